// Drawing tools for the world textures: anti-aliased shapes, noise that
// tiles or wraps round a sphere, height-field shading and small text helpers.
// Everything lives in namespace tex so it cannot clash with the page tools.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "canvas.h"
#include "text.h"

namespace tex {

constexpr float kPi = 3.14159265358979f;

struct Pt {
    float x = 0, y = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

Colour rgb(int r, int g, int b);
Colour scaled(Colour c, float k);
Colour added(Colour a, Colour b);
float clamp01(float v);
float smoothstep(float edge0, float edge1, float v);

// Tiny deterministic random stream, so scattered features repeat exactly.
class Random {
public:
    explicit Random(uint32_t seed) : state(seed * 2654435761u + 0x6D2B79F5u) {}
    uint32_t next();
    float uniform();                  // [0,1)
    float range(float lo, float hi);  // [lo,hi)
private:
    uint32_t state;
};

// --- Shapes, in canvas pixels (y down), coverage sampled 4 x 4 per pixel.
using InsideTest = std::function<bool(float x, float y)>;
void fillShape(Canvas& c, float x0, float y0, float x1, float y1, const InsideTest& inside, Colour colour,
               float alpha = 1.0f);
void fillRect(Canvas& c, float x0, float y0, float x1, float y1, Colour colour, float alpha = 1.0f);
void fillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Colour colour, float alpha = 1.0f);
void fillRing(Canvas& c, float cx, float cy, float rInner, float rOuter, Colour colour, float alpha = 1.0f);
void fillPolygon(Canvas& c, const std::vector<Pt>& pts, Colour colour, float alpha = 1.0f);
void fillRoundRect(Canvas& c, float x0, float y0, float x1, float y1, float radius, Colour colour, float alpha = 1.0f);
void drawLine(Canvas& c, float x0, float y0, float x1, float y1, float width, Colour colour, float alpha = 1.0f);
bool insidePolygon(const std::vector<Pt>& pts, float x, float y);
// A regular star of the given points, first point straight up.
std::vector<Pt> starPolygon(float cx, float cy, float outer, float inner, int points);

// Mirror left-right. Cans and boxes run their texture coordinate against the
// direction seen from outside, so labels meant for them are stored mirrored.
void flipHorizontal(Canvas& c);

// --- Noise.
// Value noise over the plane that tiles with the given integer periods.
float tiledNoise(float x, float y, int periodX, int periodY, uint32_t seed, int octaves, float persistence = 0.5f);
// Value noise in space; sampled on the unit sphere it wraps seamlessly.
float noise3(Vec3 p, uint32_t seed);
float fractal3(Vec3 p, uint32_t seed, int octaves, float persistence = 0.5f);

// Equirectangular pictures: the point of the unit sphere behind a pixel
// (longitude across, latitude from +90 at the top row to -90 at the bottom).
Vec3 spherePoint(const Canvas& c, float x, float y);
float latitudeOf(const Canvas& c, float y);  // radians
float dot(Vec3 a, Vec3 b);
Vec3 normalised(Vec3 v);
Vec3 fromLonLat(float lon, float lat);

// A crater (or any round feature) on an equirectangular picture: calls visit
// for each pixel within angularRadius of the centre with the angular
// distance divided by that radius (0 at the centre, 1 at the edge).
void forEachNearPixel(const Canvas& c, float lon, float lat, float angularRadius,
                      const std::function<void(int x, int y, float d)>& visit);

// A height field over a picture, wrapped left-right (and top-bottom when
// asked), shaded with a light from the upper left.
struct HeightField {
    int width, height;
    std::vector<float> h;
    HeightField(int w, int hgt) : width(w), height(hgt), h(size_t(w) * hgt, 0.0f) {}
    float& at(int x, int y) { return h[size_t(y) * width + x]; }
    float get(int x, int y, bool wrapY) const;
};
// Multiplies each pixel by the light on the surface (ambient + diffuse) and
// adds a specular glint of the given strength.
void shade(Canvas& c, const HeightField& hf, float relief, float ambient, float specular, float shininess,
           bool wrapY);

// Text: draws with a dark outline/shadow so it stays legible on busy labels.
void drawOutlined(const Font& font, Canvas& c, int x, int baseline, const std::string& text, Colour fill,
                  Colour outline, int thickness);
void drawCentredOutlined(const Font& font, Canvas& c, int cx, int baseline, const std::string& text, Colour fill,
                         Colour outline, int thickness);

}  // namespace tex
