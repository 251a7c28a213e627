// Deterministic noise and random numbers, so every run writes the same bytes.
#pragma once

#include <cstdint>

#include "maths.h"

// Value noise over the plane and fractal sums of it, in [0,1].
float valueNoise(float x, float y, uint32_t seed);
float fractalNoise(float x, float y, uint32_t seed, int octaves, float persistence = 0.5f);
// Fractal noise that wraps horizontally with the given period (in lattice
// units of the first octave), for pictures that wrap round.
float wrappedNoise(float x, float y, float period, uint32_t seed, int octaves, float persistence = 0.5f);
// Fractal noise that tiles with the given integer periods (0: no tiling).
float tiledNoise(float x, float y, int periodX, int periodY, uint32_t seed, int octaves, float persistence = 0.5f);
// Value noise in space; sampled on the unit sphere it wraps seamlessly.
float noise3(Vec3 p, uint32_t seed);
float fractal3(Vec3 p, uint32_t seed, int octaves, float persistence = 0.5f);

// Tiny random stream, so scattered features repeat exactly.
class Random {
public:
    explicit Random(uint32_t seed) : state(seed * 2654435761u + 0x6D2B79F5u) {}
    uint32_t next();
    float uniform();                  // [0,1)
    float range(float lo, float hi);  // [lo,hi)
private:
    uint32_t state;
};
