#include "loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>

double loudestMomentary(const std::vector<float>& mono, int rate)
{
    constexpr double SILENT = -70.0;
    ebur128_state* state = ebur128_init(1, unsigned(rate), EBUR128_MODE_M);
    if (!state)
        return SILENT;
    // Every 10 ms the last 400 ms are measured; silence after the sound lets
    // its end pass through a whole window too.
    const std::size_t hop = std::size_t(rate / 100);
    std::vector<float> padded(mono);
    padded.resize(mono.size() + std::size_t(rate * 4 / 10), 0.0f);
    double loudest = SILENT;
    for (std::size_t at = 0; at < padded.size(); at += hop) {
        const std::size_t n = std::min(hop, padded.size() - at);
        ebur128_add_frames_float(state, padded.data() + at, n);
        double now = SILENT;
        if (ebur128_loudness_momentary(state, &now) == EBUR128_SUCCESS)
            loudest = std::max(loudest, now);
    }
    ebur128_destroy(&state);
    return loudest;
}

double integratedLoudness(const std::vector<float>& left, const std::vector<float>& right, int rate)
{
    constexpr double SILENT = -70.0;
    ebur128_state* state = ebur128_init(2, unsigned(rate), EBUR128_MODE_I);
    if (!state)
        return SILENT;
    const std::size_t n = std::min(left.size(), right.size());
    std::vector<float> frames;
    const std::size_t hop = std::size_t(rate);
    for (std::size_t at = 0; at < n; at += hop) {
        const std::size_t m = std::min(hop, n - at);
        frames.resize(2 * m);
        for (std::size_t i = 0; i < m; ++i) {
            frames[2 * i] = left[at + i];
            frames[2 * i + 1] = right[at + i];
        }
        ebur128_add_frames_float(state, frames.data(), m);
    }
    double lufs = SILENT;
    if (ebur128_loudness_global(state, &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs))
        lufs = SILENT;
    ebur128_destroy(&state);
    return std::max(lufs, SILENT);
}

namespace {

// A look-ahead peak limiter: the gain is down to what the loudest sample
// allows by the time it arrives (a straight ramp over the 2 ms before it)
// and recovers over about 60 ms after it, so it never clicks itself.
void limit(std::vector<float>& x, int rate, float ceiling)
{
    const std::size_t n = x.size();
    if (n == 0)
        return;
    std::vector<float> gain(n);
    for (std::size_t i = 0; i < n; ++i)
        gain[i] = std::fabs(x[i]) > ceiling ? ceiling / std::fabs(x[i]) : 1.0f;
    const float attackStep = 1.0f / (0.002f * float(rate));
    for (std::size_t i = n - 1; i-- > 0;)
        gain[i] = std::min(gain[i], gain[i + 1] + attackStep);
    const float release = 1.0f - std::exp(-1.0f / (0.06f * float(rate) / 6.9f));
    for (std::size_t i = 1; i < n; ++i)
        gain[i] = std::min(gain[i], gain[i - 1] + (1.0f - gain[i - 1]) * release);
    for (std::size_t i = 0; i < n; ++i)
        x[i] *= gain[i];
}

}  // namespace

void levelTo(std::vector<float>& mono, int rate, double lufs, bool loops, float ceiling)
{
    // The limiter takes a little loudness with it; a few rounds settle it.
    for (int round = 0; round < 8; ++round) {
        const double now = loudestMomentary(mono, rate);
        if (now <= -70.0)
            return;
        const float k = float(std::pow(10.0, (lufs - now) / 20.0));
        for (float& v : mono)
            v *= k;
        if (loops)
            return;
        limit(mono, rate, ceiling);
    }
}
