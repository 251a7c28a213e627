/*
 * Builds single instrument notes as sample buffers at synth::RATE, each starting and ending at
 * rest so the score can add them into its tracks. Every function allocates a zeroed buffer of the
 * note's length and fills it sample by sample from its own oscillators, filters and envelope.
 * Nothing is shared between calls, so the same arguments give the same samples. Saw is a phase
 * accumulator with a polyBLEP correction at the wrap, and envelope shapes the sustained voices.
 * The drums have fixed lengths, and their noise comes from a caller's seed.
 */
#include "instruments.h"

namespace music {

namespace {

using synth::RATE;
using synth::samples;
using synth::timeOf;

// A saw without the harsh fold-over of a naive one: the jump is smoothed
// by a two-sample polynomial (polyBLEP), enough for pads and bass.
class Saw {
public:
    // phase is the position in the cycle; next() wraps it into [0, 1) after each sample.
    explicit Saw(float startPhase = 0.0f) : phase(startPhase) {}
    float next(float hz)
    {
        // dt is the phase advance per sample: if hz is a tenth of RATE, dt is 0.1 and a cycle
        // takes ten samples.
        const float dt = hz / RATE;
        // The naive saw 2·phase−1 climbs from −1 to 1; blep is subtracted only within one sample
        // of the wrap.
        float value = 2.0f * phase - 1.0f - blep(phase, dt);
        phase += dt;
        // Dropping the integer part wraps the phase; this relies on phase and dt being
        // non-negative.
        phase -= float(int(phase));
        return value;
    }

private:
    // At t=0 this returns −1, so the saw reads 2·0−1+1 = 0. As t nears 1 from below it returns
    // about 1, so the saw reads about 1−1 = 0. Both sides of the jump therefore meet at zero.
    static float blep(float t, float dt)
    {
        if (t < dt) {
            t /= dt;
            return t + t - t * t - 1.0f;
        }
        if (t > 1.0f - dt) {
            t = (t - 1.0f) / dt;
            return t * t + t + t + 1.0f;
        }
        return 0.0f;
    }
    float phase;
};

// Attack, then hold, then a release that ends at zero by the note's end.
float envelope(float t, float seconds, float attack, float release)
{
    float level = synth::rise(t, attack);
    const float left = seconds - t;
    // The release is a squared ramp: with seconds=2, release=0.5 and t=1.75, left is 0.25, the
    // ratio is 0.5 and the level is scaled by 0.25. The clamp keeps t past the end at zero.
    if (left < release)
        level *= std::max(0.0f, left / release) * std::max(0.0f, left / release);
    return level;
}

}  // namespace

Signal pad(const std::vector<int>& notes, float seconds, float brightness, float detune)
{
    Signal s(std::size_t(samples(seconds)), 0.0f);
    // Each chord note's saws start at staggered phases, so the voices don't begin in step. b's
    // phase is 2.7 times a's, wrapped: 0.13 gives 0.351.
    float startPhase = 0.13f;
    for (int note : notes) {
        Saw a(startPhase), b(startPhase * 2.7f - float(int(startPhase * 2.7f)));
        startPhase += 0.29f;
        synth::Filter filter;
        const float f = hz(note);
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float t = timeOf(int(i));
            // The detune spreads the pair apart: 0.005 at 220 Hz gives 221.1 and 218.9 Hz, which
            // beat at about 2.2 Hz.
            const float x = a.next(f * (1.0f + detune)) + b.next(f * (1.0f - detune));
            // The filter opens slowly through the chord, then closes a little.
            const float cutoff = brightness * (500.0f + 500.0f * synth::rise(t, seconds * 0.5f));
            // Each note has its own filter, so one note's state never leaks into another's.
            s[i] += 0.25f * filter.run(x, cutoff, 0.8f).low;
        }
    }
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] *= envelope(timeOf(int(i)), seconds, 0.6f, std::min(1.2f, seconds * 0.4f));
    return s;
}

Signal pluck(int note, float seconds, float brightness)
{
    Signal s(std::size_t(samples(seconds)), 0.0f);
    synth::Oscillator o;
    synth::Filter filter;
    const float f = hz(note);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(int(i));
        // A pulse of a third's width: hollow, glassy once filtered.
        const float x = (o.saw(f) > 0.33f ? 1.0f : -0.5f);
        const float cutoff = brightness * (300.0f + 2500.0f * synth::decay(t, 0.4f));
        // The envelope's 0.05 s release brings the decaying note to zero by its last sample.
        s[i] = filter.run(x, cutoff, 1.2f).low * synth::decay(t, seconds) * envelope(t, seconds, 0.004f, 0.05f);
    }
    return s;
}

Signal lead(int note, float seconds)
{
    Signal s(std::size_t(samples(seconds)), 0.0f);
    synth::Oscillator o, octave;
    synth::OnePole soft;
    const float f = hz(note);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(int(i));
        // The vibrato comes in once the note has settled, as a player's would.
        const float vibrato = 1.0f + 0.006f * synth::rise(t, 0.5f) * std::sin(2.0f * synth::PI * 5.2f * t);
        // The octave uses the same vibrato factor, so both oscillators move together. At 440 Hz
        // the 0.6% depth swings about ±2.6 Hz at 5.2 Hz.
        const float x = o.triangle(f * vibrato) + 0.25f * octave.sine(2.0f * f * vibrato);
        // The release is half the note, at most 0.3 s.
        s[i] = soft.lowPass(x, 3000.0f) * envelope(t, seconds, 0.04f, std::min(0.3f, seconds * 0.5f));
    }
    return s;
}

Signal bass(int note, float seconds)
{
    Signal s(std::size_t(samples(seconds)), 0.0f);
    Saw saw;
    synth::Oscillator sub;
    synth::Filter filter;
    const float f = hz(note);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(int(i));
        // The cutoff starts at 1080 Hz and falls towards 180 Hz, giving each note a short bright
        // attack.
        const float cutoff = 180.0f + 900.0f * synth::decay(t, 0.25f);
        const float x = 0.6f * saw.next(f) + 0.6f * sub.sine(f);
        s[i] = filter.run(x, cutoff, 1.4f).low * envelope(t, seconds, 0.005f, 0.04f);
    }
    return s;
}

Signal bell(int note, float seconds)
{
    Signal s(std::size_t(samples(seconds)), 0.0f);
    // Partials out of tune with each other, each dying at its own pace.
    const float ratios[] = {1.0f, 2.0f, 2.76f, 5.4f};
    const float levels[] = {1.0f, 0.35f, 0.3f, 0.12f};
    const float lives[] = {1.0f, 0.7f, 0.45f, 0.2f};
    const float f = hz(note);
    // Each partial gets its own oscillator and dies over seconds·lives[p]: for a 2 s note that is
    // 2, 1.4, 0.9 and 0.4 s.
    for (int p = 0; p < 4; ++p) {
        synth::Oscillator o;
        for (std::size_t i = 0; i < s.size(); ++i) {
            const float t = timeOf(int(i));
            s[i] += levels[p] * o.sine(f * ratios[p]) * synth::decay(t, seconds * lives[p]);
        }
    }
    // The exponential-style decays needn't reach zero by the end, so the edges are faded to rest.
    synth::fadeEnds(s, 0.003f, 0.05f);
    return s;
}

Signal kick()
{
    Signal s(std::size_t(samples(0.35f)), 0.0f);
    synth::Oscillator o;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(int(i));
        // The sweep's position t/0.12 reaches 1 at 0.12 s, where the pitch has fallen from 130 to
        // 42 Hz.
        s[i] = o.sine(synth::sweep(130.0f, 42.0f, t / 0.12f)) * synth::decay(t, 0.35f);
    }
    synth::fadeEnds(s, 0.002f, 0.03f);
    return s;
}

// The seed picks the noise sequence, so the same seed gives the same snare and different seeds
// vary the hits.
Signal snare(std::uint32_t seed)
{
    Signal s(std::size_t(samples(0.22f)), 0.0f);
    synth::Noise noise(seed);
    synth::Filter filter;
    synth::Oscillator body;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(int(i));
        const float rattle = filter.run(noise.white(), 2200.0f, 0.9f).band * synth::decay(t, 0.2f);
        s[i] = 0.8f * rattle + 0.5f * body.sine(190.0f) * synth::decay(t, 0.08f);
    }
    synth::fadeEnds(s, 0.001f, 0.03f);
    return s;
}

// seconds sets both the buffer length and the decay time, so a longer hat rings open.
Signal hat(std::uint32_t seed, float seconds)
{
    Signal s(std::size_t(samples(seconds)), 0.0f);
    synth::Noise noise(seed);
    synth::Filter filter;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const float t = timeOf(int(i));
        s[i] = filter.run(noise.white(), 6500.0f, 1.5f).band * synth::decay(t, seconds);
    }
    synth::fadeEnds(s, 0.001f, 0.01f);
    return s;
}

}  // namespace music
