// The recipes. One-shots get fades; loops hold whole cycles of every tone, so
// they join without a seam. The level of each is set afterwards, by loudness
// (the table at the end).
#include "effects.h"

using namespace synth;

namespace {

constexpr float FADE_IN = 0.003f;
constexpr float FADE_OUT = 0.02f;

Signal finish(Signal s, float fadeIn = FADE_IN, float fadeOut = FADE_OUT)
{
    normalize(s, 0.5f);
    fadeEnds(s, fadeIn, fadeOut);
    return s;
}

// The particle beam: a bright buzz diving from high to low in a blink.
Signal bolt()
{
    Signal s(samples(0.22f));
    Oscillator tone, sub;
    Filter filter;
    Noise noise(11);
    for (int i = 0; i < int(s.size()); ++i) {
        float t = timeOf(i), f = t / 0.22f;
        float hz = sweep(2600.0f, 220.0f, f * 1.3f);
        float x = 0.6f * tone.square(hz) + 0.4f * sub.saw(hz * 0.5f) + 0.15f * noise.white();
        s[i] = filter.run(x, sweep(9000.0f, 900.0f, f), 1.2f).low * decay(t, 0.22f);
    }
    return finish(s);
}

// The torpedo: air rushing past, a band of noise sweeping up then down over
// a low rising drone.
Signal torpedo()
{
    const float length = 1.1f;
    Signal s(samples(length));
    Filter band;
    Oscillator drone;
    Noise noise(23);
    for (int i = 0; i < int(s.size()); ++i) {
        float t = timeOf(i), f = t / length;
        float centre = f < 0.35f ? sweep(300.0f, 2600.0f, f / 0.35f) : sweep(2600.0f, 500.0f, (f - 0.35f) / 0.65f);
        float whoosh = band.run(noise.white(), centre, 2.5f).band;
        float hum = 0.25f * drone.sine(sweep(70.0f, 160.0f, f));
        float shape = rise(t, 0.25f) * decay(std::max(0.0f, t - 0.3f), 0.9f);
        s[i] = (whoosh + hum) * shape;
    }
    return finish(s);
}

// A bolt or torpedo striking: a sharp crack with a short metallic ring.
Signal strike()
{
    Signal s(samples(0.3f));
    Filter ring;
    Oscillator ping;
    Noise noise(37);
    for (int i = 0; i < int(s.size()); ++i) {
        float t = timeOf(i);
        float crack = noise.white() * decay(t, 0.04f);
        float body = ring.run(noise.white(), 1800.0f, 8.0f).band * decay(t, 0.2f);
        s[i] = crack + 0.8f * body + 0.3f * ping.sine(sweep(900.0f, 600.0f, t / 0.3f)) * decay(t, 0.15f);
    }
    return finish(s, 0.001f);
}

// Debris: noise whose colour darkens as it dies, over a thump. The game plays
// it lower (so longer) for a bigger thing.
Signal burst()
{
    const float length = 1.5f;
    Signal s(samples(length));
    Filter filter;
    Oscillator thump;
    Noise noise(41);
    for (int i = 0; i < int(s.size()); ++i) {
        float t = timeOf(i), f = t / length;
        float rumble = filter.run(noise.white(), sweep(4000.0f, 250.0f, f), 0.8f).low;
        float low = thump.sine(sweep(90.0f, 40.0f, f * 2.0f)) * decay(t, 0.4f);
        s[i] = (rumble * decay(t, length) + 0.8f * low) * rise(t, 0.005f);
    }
    return finish(s);
}

// A planet bursting: a long, deep roar that swells and rolls on.
Signal roar()
{
    const float length = 4.5f;
    Signal s(samples(length));
    Filter filter;
    OnePole brown;
    Oscillator rumble, wobble;
    Noise noise(53);
    for (int i = 0; i < int(s.size()); ++i) {
        float t = timeOf(i), f = t / length;
        float deep = brown.lowPass(noise.white(), 500.0f);
        float x = filter.run(deep, sweep(900.0f, 120.0f, f), 0.9f).low;
        float roll = 0.75f + 0.25f * wobble.sine(3.0f + 2.0f * f);
        float low = 0.5f * rumble.sine(sweep(55.0f, 28.0f, f));
        s[i] = (x * 6.0f + low) * roll * rise(t, 0.12f) * decay(t, length * 1.1f);
    }
    return finish(s, 0.01f, 0.3f);
}

// A fuel pod's atomic blast: a crack, then a deep boom that keeps growling.
Signal blast()
{
    const float length = 3.2f;
    Signal s(samples(length));
    Filter crackFilter, boomFilter;
    OnePole brown;
    Oscillator boom;
    Noise noise(67);
    for (int i = 0; i < int(s.size()); ++i) {
        float t = timeOf(i), f = t / length;
        float crack = crackFilter.run(noise.white(), 6000.0f, 0.7f).low * decay(t, 0.12f);
        float growl = boomFilter.run(brown.lowPass(noise.white(), 300.0f), sweep(600.0f, 90.0f, f), 1.1f).low;
        float deep = boom.sine(sweep(60.0f, 25.0f, f * 1.5f)) * decay(t, 1.4f);
        s[i] = crack + 4.0f * growl * rise(t, 0.2f) * decay(t, length) + 0.9f * deep;
    }
    return finish(s, 0.002f, 0.3f);
}

// A bell strike: a few inharmonic partials, each dying at its own pace.
float bell(float t, float hz)
{
    if (t < 0.0f)
        return 0.0f;
    const float ratios[] = {1.0f, 2.76f, 5.4f, 8.93f};
    const float levels[] = {1.0f, 0.5f, 0.25f, 0.12f};
    const float lives[] = {0.8f, 0.45f, 0.25f, 0.12f};
    float x = 0.0f;
    for (int k = 0; k < 4; ++k)
        x += levels[k] * std::sin(2.0f * PI * hz * ratios[k] * t) * decay(t, lives[k]);
    return x * rise(t, 0.002f);
}

// Treasure and coins: two bright bell notes a fifth apart.
Signal chime()
{
    Signal s(samples(0.9f));
    for (int i = 0; i < int(s.size()); ++i) {
        float t = timeOf(i);
        s[i] = bell(t, 1046.5f) + bell(t - 0.09f, 1568.0f);
    }
    return finish(s);
}

// Fuel taken: a warm tone rising an octave and a half, with a little vibrato.
Signal fuel()
{
    const float length = 1.0f;
    Signal s(samples(length));
    Oscillator tone, second, vibrato;
    for (int i = 0; i < int(s.size()); ++i) {
        float t = timeOf(i), f = t / length;
        float hz = sweep(300.0f, 900.0f, f) * (1.0f + 0.01f * vibrato.sine(6.0f));
        float x = tone.sine(hz) + 0.3f * second.sine(hz * 2.0f);
        s[i] = x * rise(t, 0.08f) * (f < 0.75f ? 1.0f : decay(t - 0.75f, 0.3f));
    }
    return finish(s, 0.01f, 0.05f);
}

// Periodic noise for loops: the filter runs over the buffer twice and the
// second pass is kept, so the filter's state at the end is the one it had at
// the start and the noise joins itself without a seam.
Signal loopedNoise(int n, std::uint32_t seed, float cutoffHz)
{
    Signal white(n), out(n);
    Noise noise(seed);
    for (float& x : white)
        x = noise.white();
    OnePole a, b;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < n; ++i)
            out[i] = b.lowPass(a.lowPass(white[i], cutoffHz), cutoffHz);
    return out;
}

// The tractor beam holding something: a throbbing electric hum. Every
// frequency is a whole number of hertz, so one second holds whole cycles.
Signal tractor()
{
    Signal s(samples(1.0f));
    Signal hiss = loopedNoise(int(s.size()), 79, 1200.0f);
    for (int i = 0; i < int(s.size()); ++i) {
        float t = timeOf(i);
        float hum = std::sin(2 * PI * 110 * t) + 0.6f * std::sin(2 * PI * 165 * t) + 0.35f * std::sin(2 * PI * 220 * t);
        float throb = 0.7f + 0.3f * std::sin(2 * PI * 4 * t);
        float shimmer = 0.15f * std::sin(2 * PI * 880 * t) * (0.5f + 0.5f * std::sin(2 * PI * 2 * t));
        s[i] = hum * throb + shimmer + 1.0f * hiss[i];
    }
    normalize(s, 0.5f);
    return s;
}

// The ship's engine: a low drone with a breath of noise; the game raises its
// pitch and level with the speed. Two seconds of whole cycles.
Signal engine()
{
    Signal s(samples(2.0f));
    Signal breath = loopedNoise(int(s.size()), 83, 400.0f);
    for (int i = 0; i < int(s.size()); ++i) {
        float t = timeOf(i);
        float drone = std::sin(2 * PI * 55 * t) + 0.5f * std::sin(2 * PI * 110 * t) +
                      0.25f * std::sin(2 * PI * 165.5f * t) + 0.15f * std::sin(2 * PI * 220 * t);
        float pulse = 0.85f + 0.15f * std::sin(2 * PI * 7.5f * t);
        s[i] = drone * pulse + 6.0f * breath[i];
    }
    normalize(s, 0.45f);
    return s;
}

// An alien firing: a wobbling "pew" falling in pitch.
Signal alienShot()
{
    const float length = 0.35f;
    Signal s(samples(length));
    Oscillator carrier, wobble;
    for (int i = 0; i < int(s.size()); ++i) {
        float t = timeOf(i), f = t / length;
        float hz = sweep(1100.0f, 350.0f, f) * (1.0f + 0.12f * wobble.sine(28.0f));
        s[i] = (carrier.triangle(hz) + 0.3f * std::sin(2 * PI * hz * 1.5f * t)) * decay(t, length * 1.2f);
    }
    return finish(s);
}

// An egg hatching: a few cracks of the shell, then a wet rising bubble.
Signal hatch()
{
    const float length = 0.75f;
    Signal s(samples(length));
    Filter crackFilter;
    Oscillator bubble, wobble;
    Noise noise(97);
    const float cracks[] = {0.0f, 0.06f, 0.11f, 0.19f};
    for (int i = 0; i < int(s.size()); ++i) {
        float t = timeOf(i);
        float shell = 0.0f;
        for (float c : cracks)
            if (t >= c)
                shell += decay(t - c, 0.03f);
        float crack = crackFilter.run(noise.white(), 2500.0f, 3.0f).band * shell;
        float b = 0.0f;
        if (t > 0.22f) {
            float u = t - 0.22f;
            float hz = sweep(180.0f, 620.0f, u / 0.45f) * (1.0f + 0.2f * wobble.sine(17.0f));
            b = bubble.sine(hz) * rise(u, 0.03f) * decay(u, 0.55f);
        }
        s[i] = 0.35f * crack + 0.8f * b;
    }
    return finish(s, 0.001f);
}

// The hull taking a hit: a metal clang with a dull knock under it.
Signal hullHit()
{
    const float length = 0.5f;
    Signal s(samples(length));
    Oscillator knock;
    Noise noise(101);
    Filter click;
    const float partials[] = {220.0f, 587.0f, 931.0f, 1423.0f, 2011.0f};
    for (int i = 0; i < int(s.size()); ++i) {
        float t = timeOf(i);
        float clang = 0.0f;
        for (int k = 0; k < 5; ++k)
            clang += std::sin(2 * PI * partials[k] * t) * decay(t, 0.45f / (1.0f + 0.4f * k)) / (1.0f + 0.3f * k);
        float thud = knock.sine(sweep(120.0f, 50.0f, t / 0.15f)) * decay(t, 0.15f);
        float hit = click.run(noise.white(), 3000.0f, 0.8f).low * decay(t, 0.02f);
        s[i] = 0.6f * clang + thud + hit;
    }
    return finish(s, 0.001f);
}

// A crash: a heavy thud and the crunch of bent plating.
Signal crash()
{
    const float length = 1.1f;
    Signal s(samples(length));
    Oscillator thud;
    Filter crunchFilter;
    Noise noise(113), grains(127);
    float grain = 0.0f;
    for (int i = 0; i < int(s.size()); ++i) {
        float t = timeOf(i);
        if (i % 441 == 0)
            grain = 0.3f + 0.7f * std::fabs(grains.white());
        float low = thud.sine(sweep(70.0f, 32.0f, t / 0.5f)) * decay(t, 0.5f);
        float crunch = crunchFilter.run(noise.white(), sweep(3500.0f, 500.0f, t / length), 0.9f).low;
        s[i] = 1.2f * low + crunch * grain * decay(t, 0.8f);
    }
    return finish(s, 0.001f, 0.1f);
}

// The ship's wreck at game over: the explosion, then a long groan falling
// away under the rumble.
Signal wreck()
{
    const float length = 3.6f;
    Signal s(samples(length));
    Filter filter;
    OnePole brown;
    Oscillator groan, tremolo;
    Noise noise(131);
    for (int i = 0; i < int(s.size()); ++i) {
        float t = timeOf(i), f = t / length;
        float bang = filter.run(noise.white(), sweep(5000.0f, 150.0f, f), 0.8f).low * decay(t, length * 0.8f);
        float rumble = 3.0f * brown.lowPass(noise.white(), 200.0f) * decay(t, length);
        float hz = sweep(180.0f, 38.0f, f);
        float moan = (groan.saw(hz) * 0.4f) * (0.7f + 0.3f * tremolo.sine(5.0f)) * rise(t, 0.4f) * decay(t, length);
        s[i] = bang + rumble + moan;
    }
    return finish(s, 0.002f, 0.4f);
}

// Target acquired: two quick rising beeps.
Signal target()
{
    Signal s(samples(0.16f));
    for (int i = 0; i < int(s.size()); ++i) {
        float t = timeOf(i);
        float hz = t < 0.075f ? 1760.0f : 2349.0f;
        float u = t < 0.075f ? t : t - 0.085f;
        float gate = (u >= 0.0f && u < 0.07f) ? std::sin(PI * u / 0.07f) : 0.0f;
        s[i] = std::sin(2 * PI * hz * t) * gate;
    }
    return finish(s);
}

// A weapon selected: a short mechanical click.
Signal select()
{
    Signal s(samples(0.07f));
    Filter filter;
    Noise noise(149);
    for (int i = 0; i < int(s.size()); ++i) {
        float t = timeOf(i);
        float tick = filter.run(noise.white(), 4000.0f, 4.0f).band * decay(t, 0.012f);
        float latch = t > 0.03f ? std::sin(2 * PI * 2900 * (t - 0.03f)) * rise(t - 0.03f, 0.002f) * decay(t - 0.03f, 0.02f) : 0.0f;
        s[i] = tick + 0.4f * latch;
    }
    return finish(s, 0.0005f, 0.01f);
}

}  // namespace

// Where each effect sits in the mix, in LUFS (the loudest 400 ms, see
// loudness.h), as the game plays it at full level: what threatens the ship
// (a hull hit, a crash, an alien's shot, the wreck) stands out, the big
// bursts next, then the player's own weapons; what is merely good news
// (fuel, treasure) and the panel's clicks sit below, and the loops under
// everything, since they run on.
const EffectRecipe effectRecipes[] = {
    {"bolt", bolt, false, -22.0},          {"torpedo", torpedo, false, -20.0},
    {"strike", strike, false, -21.0},      {"burst", burst, false, -17.0},
    {"roar", roar, false, -16.0},          {"blast", blast, false, -16.0},
    {"chime", chime, false, -21.0},        {"fuel", fuel, false, -20.0},
    {"tractor", tractor, true, -21.0},     {"alien_shot", alienShot, false, -13.0},
    {"hatch", hatch, false, -18.0},        {"hull_hit", hullHit, false, -13.0},
    {"crash", crash, false, -13.0},        {"wreck", wreck, false, -14.0},
    {"target", target, false, -24.0},      {"select", select, false, -26.0},
    {"engine", engine, true, -20.0},
};
const int effectRecipeCount = int(sizeof(effectRecipes) / sizeof(effectRecipes[0]));
