#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void Canvas::blend(int x, int y, Colour c, float alpha)
{
    if (!inside(x, y) || alpha <= 0.0f)
        return;
    alpha = std::min(alpha, 1.0f);
    at(x, y) = mix(at(x, y), c, alpha);
}

Colour mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

static unsigned char toByte(float v)
{
    v = std::clamp(v, 0.0f, 1.0f);
    return static_cast<unsigned char>(std::lround(v * 255.0f));
}

bool writePPM(const std::string& path, const Canvas& canvas)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::printf("cannot write %s\n", path.c_str());
        return false;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", canvas.width, canvas.height);
    std::vector<unsigned char> row(size_t(canvas.width) * 3);
    for (int y = canvas.height - 1; y >= 0; --y) {
        for (int x = 0; x < canvas.width; ++x) {
            const Colour& c = canvas.at(x, y);
            row[size_t(x) * 3] = toByte(c.r);
            row[size_t(x) * 3 + 1] = toByte(c.g);
            row[size_t(x) * 3 + 2] = toByte(c.b);
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    bool ok = std::ferror(f) == 0;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok)
        std::printf("cannot write %s\n", path.c_str());
    return ok;
}

static float hashLattice(int x, int y, uint32_t seed)
{
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

static float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

static float latticeNoise(float x, float y, uint32_t seed, int wrap)
{
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = smooth(x - float(x0)), fy = smooth(y - float(y0));
    int x1 = x0 + 1;
    if (wrap > 0) {
        x0 = ((x0 % wrap) + wrap) % wrap;
        x1 = ((x1 % wrap) + wrap) % wrap;
    }
    float a = hashLattice(x0, y0, seed), b = hashLattice(x1, y0, seed);
    float c = hashLattice(x0, y0 + 1, seed), d = hashLattice(x1, y0 + 1, seed);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float valueNoise(float x, float y, uint32_t seed) { return latticeNoise(x, y, seed, 0); }

float fractalNoise(float x, float y, uint32_t seed, int octaves, float persistence)
{
    float sum = 0, amplitude = 1, total = 0, frequency = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += latticeNoise(x * frequency, y * frequency, seed + uint32_t(i) * 101u, 0) * amplitude;
        total += amplitude;
        amplitude *= persistence;
        frequency *= 2;
    }
    return sum / total;
}

float wrappedNoise(float x, float y, float period, uint32_t seed, int octaves, float persistence)
{
    // x runs over [0, period) in lattice units of the first octave.
    float sum = 0, amplitude = 1, total = 0;
    int wrap = int(period);
    float frequency = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += latticeNoise(x * frequency, y * frequency, seed + uint32_t(i) * 101u, wrap * int(frequency)) * amplitude;
        total += amplitude;
        amplitude *= persistence;
        frequency *= 2;
    }
    return sum / total;
}
