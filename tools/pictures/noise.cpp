/*
 * Deterministic noise and random numbers. Integer lattice points are hashed to values in 0..1 and
 * blended with a smooth fade between them. The 2D octave can wrap by reducing lattice indices
 * modulo a period, and octaves sums them at doubling frequency, normalised by total amplitude so
 * results stay in 0..1. noise3 and fractal3 do the same in three dimensions without wrapping, and
 * Random is an xorshift32 stream.
 */
#include "noise.h"

#include <cmath>

namespace {

uint32_t hash3(int x, int y, int z, uint32_t seed)
{
    // Multiplies each coordinate and the seed by an odd constant and then mixes them with
    // xor-shift rounds; equal inputs always give the same value.
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du ^ uint32_t(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// Keeps the low 24 bits and divides by their maximum, so lattice values span 0..1 inclusive.
float lattice(int x, int y, int z, uint32_t seed) { return float(hash3(x, y, z, seed) & 0xFFFFFF) / float(0xFFFFFF); }

// The fade has zero slope at 0 and 1, so neighbouring cells join without creases.
float fade(float t) { return t * t * (3.0f - 2.0f * t); }

// Period 0 leaves i as it is. The double modulo maps negative indices into range: i = -1 with
// period 4 gives 3.
int wrapIndex(int i, int period) { return period > 0 ? ((i % period) + period) % period : i; }

// One octave of plane noise, wrapping with the given periods (0: none).
float octave(float x, float y, int px, int py, uint32_t seed)
{
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = fade(x - float(x0)), fy = fade(y - float(y0));
    // With the indices wrapped, x and x + period read the same lattice values, so the plane tiles.
    int xa = wrapIndex(x0, px), xb = wrapIndex(x0 + 1, px);
    int ya = wrapIndex(y0, py), yb = wrapIndex(y0 + 1, py);
    float a = lattice(xa, ya, 0, seed), b = lattice(xb, ya, 0, seed);
    float c = lattice(xa, yb, 0, seed), d = lattice(xb, yb, 0, seed);
    float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
}

// Octaves at doubling frequency; the periods double with them so the sum
// wraps as the first octave does. Each octave draws on its own seed.
float octaves(float x, float y, int px, int py, uint32_t seed, uint32_t seedStep, int count, float persistence)
{
    float sum = 0, amplitude = 1, total = 0;
    int scale = 1;
    for (int i = 0; i < count; ++i) {
        // Frequency and period double together: with px = 8, the second octave samples 2x with
        // period 16, so it too repeats every 8 units of x.
        sum += octave(x * float(scale), y * float(scale), px * scale, py * scale, seed + uint32_t(i) * seedStep) *
               amplitude;
        total += amplitude;
        amplitude *= persistence;
        scale *= 2;
    }
    // The weighted mean of values in 0..1 stays in 0..1.
    return sum / total;
}

}  // namespace

float valueNoise(float x, float y, uint32_t seed) { return octave(x, y, 0, 0, seed); }

float fractalNoise(float x, float y, uint32_t seed, int count, float persistence)
{
    return octaves(x, y, 0, 0, seed, 101u, count, persistence);
}

float wrappedNoise(float x, float y, float period, uint32_t seed, int count, float persistence)
{
    // The period is truncated to an integer and y does not wrap.
    return octaves(x, y, int(period), 0, seed, 101u, count, persistence);
}

float tiledNoise(float x, float y, int periodX, int periodY, uint32_t seed, int count, float persistence)
{
    return octaves(x, y, periodX, periodY, seed, 977u, count, persistence);
}

float noise3(Vec3 p, uint32_t seed)
{
    int x0 = int(std::floor(p.x)), y0 = int(std::floor(p.y)), z0 = int(std::floor(p.z));
    float fx = fade(p.x - float(x0)), fy = fade(p.y - float(y0)), fz = fade(p.z - float(z0));
    float v[2];
    for (int dz = 0; dz < 2; ++dz) {
        float a = lattice(x0, y0, z0 + dz, seed), b = lattice(x0 + 1, y0, z0 + dz, seed);
        float c = lattice(x0, y0 + 1, z0 + dz, seed), d = lattice(x0 + 1, y0 + 1, z0 + dz, seed);
        float near = a + (b - a) * fx, far = c + (d - c) * fx;
        v[dz] = near + (far - near) * fy;
    }
    // Trilinear blend of the eight corners, faded along each axis.
    return v[0] + (v[1] - v[0]) * fz;
}

float fractal3(Vec3 p, uint32_t seed, int count, float persistence)
{
    float sum = 0, amplitude = 1, total = 0, frequency = 1;
    for (int i = 0; i < count; ++i) {
        // Offsetting each octave keeps the lattice points of successive
        // octaves from lining up into visible grid artefacts.
        Vec3 q{p.x * frequency + 17.3f * float(i), p.y * frequency - 9.1f * float(i), p.z * frequency + 5.7f * float(i)};
        sum += noise3(q, seed + uint32_t(i) * 1013u) * amplitude;
        total += amplitude;
        amplitude *= persistence;
        // A step of 2.03 rather than 2 keeps octave lattices from coinciding at the origin scale.
        frequency *= 2.03f;
    }
    return sum / total;
}

uint32_t Random::next()
{
    // xorshift32: small, fast and identical on every platform.
    state ^= state << 13;
    // A state of zero maps to zero forever, so the stream depends on a non-zero start.
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// The top 24 bits fit a float exactly, giving values in [0, 1) that never reach 1.
float Random::uniform() { return float(next() >> 8) / float(1u << 24); }
// The result lies in [lo, hi).
float Random::range(float lo, float hi) { return lo + (hi - lo) * uniform(); }
