// Small maths shared by every picture: the constant pi, easing and a 3D
// vector for normals, lights and points on a sphere.
#pragma once

#include <algorithm>
#include <cmath>

constexpr float kPi = 3.14159265358979f;

inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

inline float smoothstep(float edge0, float edge1, float v)
{
    float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

inline Vec3 plus(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 times(Vec3 v, float k) { return {v.x * k, v.y * k, v.z * k}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

inline Vec3 normalised(Vec3 v)
{
    float len = std::sqrt(dot(v, v));
    if (len <= 0)
        return {0, 0, 1};
    return {v.x / len, v.y / len, v.z / len};
}
