/*
 * Shapes whole signals in place: fades both ends to silence, or scales to a peak.
 */
#include "synth.h"

namespace synth {

void fadeEnds(Signal& s, float inSeconds, float outSeconds)
{
    const int n = int(s.size());
    const int in = std::min(samples(inSeconds), n);
    const int out = std::min(samples(outSeconds), n);
    for (int i = 0; i < in; ++i)
        s[i] *= 0.5f - 0.5f * std::cos(PI * i / in);
    // Counts back from the last sample, so i = 0 scales it by 0: both the first and the last
    // sample end at exactly zero.
    for (int i = 0; i < out; ++i)
        s[n - 1 - i] *= 0.5f - 0.5f * std::cos(PI * i / out);
}

void normalize(Signal& s, float peak)
{
    float largest = 0.0f;
    for (float x : s)
        largest = std::max(largest, std::fabs(x));
    // A silent signal is left as it is, with no division by zero.
    if (largest <= 0.0f)
        return;
    const float k = peak / largest;
    for (float& x : s)
        x *= k;
}

}  // namespace synth
