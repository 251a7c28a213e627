#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

// The building blocks of the game's sound effects: a mono float signal at a
// fixed rate, oscillators with phase kept across a sweep, noise from our own
// generator (so every build makes the same bytes), one-pole and
// state-variable filters, and envelopes.
namespace synth {

constexpr int RATE = 44100;
constexpr float PI = 3.14159265358979f;

using Signal = std::vector<float>;

inline int samples(float seconds) { return int(seconds * RATE + 0.5f); }
inline float timeOf(int i) { return float(i) / RATE; }

// xorshift32: the same numbers on every machine and every build.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state(seed ? seed : 1u) {}
    float white()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return float(state) / 2147483648.0f - 1.0f;
    }

private:
    std::uint32_t state;
};

// Oscillators whose frequency may change every sample; the phase carries on,
// so a sweep has no jumps.
class Oscillator {
public:
    float sine(float hz) { return std::sin(advance(hz) * 2.0f * PI); }
    float saw(float hz) { return 2.0f * advance(hz) - 1.0f; }
    float square(float hz) { return advance(hz) < 0.5f ? 1.0f : -1.0f; }
    float triangle(float hz)
    {
        float p = advance(hz);
        return p < 0.5f ? 4.0f * p - 1.0f : 3.0f - 4.0f * p;
    }

private:
    float advance(float hz)
    {
        float p = phase;
        phase += hz / RATE;
        phase -= float(int(phase));
        return p;
    }
    float phase = 0.0f;
};

// A two-pole state-variable filter: low-pass, band-pass and high-pass
// outputs of one input, its cutoff free to move per sample.
class Filter {
public:
    struct Out {
        float low, band, high;
    };
    Out run(float x, float cutoffHz, float q)
    {
        float f = 2.0f * std::sin(PI * std::min(cutoffHz, RATE / 6.0f) / RATE);
        float damping = 1.0f / q;
        float high = x - low - damping * band;
        band += f * high;
        low += f * band;
        return {low, band, high};
    }

private:
    float low = 0.0f, band = 0.0f;
};

class OnePole {
public:
    float lowPass(float x, float cutoffHz)
    {
        float a = 1.0f - std::exp(-2.0f * PI * cutoffHz / RATE);
        y += a * (x - y);
        return y;
    }

private:
    float y = 0.0f;
};

// Exponential sweep from a to b over the fraction t in 0..1.
inline float sweep(float a, float b, float t) { return a * std::pow(b / a, std::clamp(t, 0.0f, 1.0f)); }

// Amplitude of an exponential decay that falls by 60 dB in `seconds`.
inline float decay(float t, float seconds) { return std::exp(-6.9f * t / seconds); }

// Raised-cosine rise over `seconds`.
inline float rise(float t, float seconds)
{
    if (t >= seconds)
        return 1.0f;
    return 0.5f - 0.5f * std::cos(PI * t / seconds);
}

// Every one-shot starts and ends at rest: short raised-cosine fades at both
// ends, so that starting or finishing a sound never clicks.
void fadeEnds(Signal& s, float inSeconds, float outSeconds);

// Scales the signal so that its largest magnitude is `peak`.
void normalize(Signal& s, float peak);

}  // namespace synth
