/*
 * Drawing helpers for generated textures: colour arithmetic, a seeded generator, anti-aliased
 * shapes, hashed value noise, and helpers for sphere maps whose rows are latitudes and columns
 * longitudes. Every fill passes through fillShape, which takes any shape as an inside test,
 * samples a 4 x 4 grid in each pixel of its box and blends by the fraction of hits. Noise comes
 * from hash3 through lattice values blended with fade, either tiled in 2D or in 3D with fractal
 * octaves. shade lights a canvas from a height field, and the outlined text helpers stack Font
 * draws.
 */
#include "texture_draw.h"

#include <algorithm>
#include <cmath>

namespace tex {

Colour rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }
Colour scaled(Colour c, float k) { return {c.r * k, c.g * k, c.b * k}; }
Colour added(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float smoothstep(float edge0, float edge1, float v)
{
    // Values outside the edges give exactly 0 or 1.
    float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

// A zero state stays zero forever, so the generator needs a nonzero seed.
uint32_t Random::next()
{
    // xorshift32: small, fast and identical on every platform.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// The top 24 bits fit a float's mantissa exactly, giving evenly spaced values in [0, 1) that never
// reach 1.
float Random::uniform() { return float(next() >> 8) / float(1u << 24); }
float Random::range(float lo, float hi) { return lo + (hi - lo) * uniform(); }

// ---------------------------------------------------------------- shapes

void fillShape(Canvas& c, float x0, float y0, float x1, float y1, const InsideTest& inside, Colour colour,
               float alpha)
{
    // 16 samples per pixel: a pixel with 8 samples inside is blended with half of alpha.
    constexpr int kGrid = 4;
    // The box is clipped to the canvas, and floor and ceil take in every pixel it touches.
    int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
    int ix1 = std::min(c.width, int(std::ceil(x1))), iy1 = std::min(c.height, int(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < kGrid; ++sy)
                for (int sx = 0; sx < kGrid; ++sx)
                    if (inside(x + (sx + 0.5f) / kGrid, y + (sy + 0.5f) / kGrid))
                        ++hits;
            // Pixels with no sample inside are left untouched.
            if (hits)
                c.blend(x, y, colour, alpha * float(hits) / (kGrid * kGrid));
        }
}

void fillRect(Canvas& c, float x0, float y0, float x1, float y1, Colour colour, float alpha)
{
    // Half-open bounds: a rectangle from 2 to 5 fully covers pixels 2, 3 and 4 and none of pixel
    // 5.
    fillShape(
        c, x0, y0, x1, y1, [&](float x, float y) { return x >= x0 && x < x1 && y >= y0 && y < y1; }, colour,
        alpha);
}

void fillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Colour colour, float alpha)
{
    // A zero or negative radius would divide by zero in the test, so nothing is drawn.
    if (rx <= 0 || ry <= 0)
        return;
    fillShape(
        c, cx - rx, cy - ry, cx + rx, cy + ry,
        [&](float x, float y) {
            float dx = (x - cx) / rx, dy = (y - cy) / ry;
            return dx * dx + dy * dy <= 1.0f;
        },
        colour, alpha);
}

void fillRing(Canvas& c, float cx, float cy, float rInner, float rOuter, Colour colour, float alpha)
{
    fillShape(
        c, cx - rOuter, cy - rOuter, cx + rOuter, cy + rOuter,
        [&](float x, float y) {
            float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            // Both bounds are inclusive; an inner radius of 0 fills a whole disc.
            return d2 <= rOuter * rOuter && d2 >= rInner * rInner;
        },
        colour, alpha);
}

bool insidePolygon(const std::vector<Pt>& pts, float x, float y)
{
    bool in = false;
    // j trails i by one and starts at the last vertex, so every edge, the closing one included, is
    // tested once.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const Pt& a = pts[i];
        const Pt& b = pts[j];
        // Even-odd rule: each edge crossing a ray to the right toggles the result; the first test
        // makes a.y and b.y differ, so the division never sees zero.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

void fillPolygon(Canvas& c, const std::vector<Pt>& pts, Colour colour, float alpha)
{
    if (pts.size() < 3)
        return;
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Pt& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    fillShape(c, x0, y0, x1 + 1, y1 + 1, [&](float x, float y) { return insidePolygon(pts, x, y); }, colour, alpha);
}

void fillRoundRect(Canvas& c, float x0, float y0, float x1, float y1, float radius, Colour colour, float alpha)
{
    fillShape(
        c, x0, y0, x1, y1,
        [&](float x, float y) {
            if (x < x0 || x >= x1 || y < y0 || y >= y1)
                return false;
            // dx and dy are how far the sample lies past a rectangle shrunk by radius; both are
            // zero in the straight parts, so only corners round off. With radius 6, a sample 3 in
            // from both edges of a corner gives 9 + 9 <= 36 and is inside, one 0.5 in gives 30.25
            // + 30.25 > 36 and is outside.
            float dx = std::max({x0 + radius - x, 0.0f, x - (x1 - radius)});
            float dy = std::max({y0 + radius - y, 0.0f, y - (y1 - radius)});
            return dx * dx + dy * dy <= radius * radius;
        },
        colour, alpha);
}

void drawLine(Canvas& c, float x0, float y0, float x1, float y1, float width, Colour colour, float alpha)
{
    float dx = x1 - x0, dy = y1 - y0;
    // The floor keeps a zero-length line from dividing by zero; it then draws a dot of diameter
    // width.
    float len2 = std::max(dx * dx + dy * dy, 1e-6f);
    float half = width * 0.5f;
    fillShape(
        c, std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half, std::max(y0, y1) + half,
        [&](float x, float y) {
            // Clamping t measures distance to the nearest end beyond the segment, giving round
            // caps of radius half.
            float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0f, 1.0f);
            float px = x0 + t * dx - x, py = y0 + t * dy - y;
            return px * px + py * py <= half * half;
        },
        colour, alpha);
}

std::vector<Pt> starPolygon(float cx, float cy, float outer, float inner, int points)
{
    std::vector<Pt> pts;
    for (int i = 0; i < points * 2; ++i) {
        float r = (i % 2 == 0) ? outer : inner;
        // Starts straight up, at -pi/2 with y running down, stepping pi/points and alternating
        // outer and inner; 5 points give 10 vertices 36 degrees apart.
        float a = -kPi / 2 + float(i) * kPi / float(points);
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

void flipHorizontal(Canvas& c)
{
    // Only the left half is walked, so each pair swaps once; an odd width's middle column stays
    // put.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width / 2; ++x)
            std::swap(c.at(x, y), c.at(c.width - 1 - x, y));
}

// ---------------------------------------------------------------- noise

static uint32_t hash3(int x, int y, int z, uint32_t seed)
{
    // The seed and each coordinate are multiplied by separate constants and combined, then shifts
    // and multiplies mix the bits so neighbouring cells get unrelated values.
    uint32_t h = seed * 0x9E3779B1u ^ uint32_t(x) * 0x85EBCA77u ^ uint32_t(y) * 0xC2B2AE3Du ^ uint32_t(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// The low 24 bits scaled to [0, 1], both ends included.
static float lattice(int x, int y, int z, uint32_t seed) { return float(hash3(x, y, z, seed) & 0xFFFFFF) / float(0xFFFFFF); }

// Zero slope at each lattice point, so the blend shows no creases along cell edges.
static float fade(float t) { return t * t * (3.0f - 2.0f * t); }

// A positive modulo, so wrapIndex(-1, 8) is 7; a period of 0 or less leaves i as it is.
static int wrapIndex(int i, int period) { return period > 0 ? ((i % period) + period) % period : i; }

static float tiledOctave(float x, float y, int px, int py, uint32_t seed)
{
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = fade(x - float(x0)), fy = fade(y - float(y0));
    // The wrapped indices make cell period - 1 blend into cell 0, so the octave repeats every px
    // by py cells.
    int xa = wrapIndex(x0, px), xb = wrapIndex(x0 + 1, px);
    int ya = wrapIndex(y0, py), yb = wrapIndex(y0 + 1, py);
    float a = lattice(xa, ya, 0, seed), b = lattice(xb, ya, 0, seed);
    float c = lattice(xa, yb, 0, seed), d = lattice(xb, yb, 0, seed);
    float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
}

float tiledNoise(float x, float y, int periodX, int periodY, uint32_t seed, int octaves, float persistence)
{
    float sum = 0, amplitude = 1, total = 0;
    int scale = 1;
    for (int i = 0; i < octaves; ++i) {
        // Frequency and period double together, so every octave repeats at the same place and the
        // sum tiles at periodX by periodY; each octave gets its own seed.
        sum += tiledOctave(x * float(scale), y * float(scale), periodX * scale, periodY * scale, seed + uint32_t(i) * 977u) *
               amplitude;
        total += amplitude;
        amplitude *= persistence;
        scale *= 2;
    }
    // Dividing by the summed amplitudes keeps the result in the lattice range 0 to 1.
    return sum / total;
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
    // Trilinear blend: the two z layers, each blended in x then y, are blended by fz.
    return v[0] + (v[1] - v[0]) * fz;
}

float fractal3(Vec3 p, uint32_t seed, int octaves, float persistence)
{
    float sum = 0, amplitude = 1, total = 0, frequency = 1;
    for (int i = 0; i < octaves; ++i) {
        // Offsetting each octave keeps the lattice points of successive
        // octaves from lining up into visible grid artefacts.
        Vec3 q{p.x * frequency + 17.3f * float(i), p.y * frequency - 9.1f * float(i), p.z * frequency + 5.7f * float(i)};
        sum += noise3(q, seed + uint32_t(i) * 1013u) * amplitude;
        total += amplitude;
        amplitude *= persistence;
        // The frequency grows by slightly more than 2 per octave.
        frequency *= 2.03f;
    }
    return sum / total;
}

// ---------------------------------------------------------------- spheres

float latitudeOf(const Canvas& c, float y) { return kPi * (0.5f - (y + 0.5f) / float(c.height)); }

Vec3 fromLonLat(float lon, float lat)
{
    // z points to the north pole and longitude 0 lies along x.
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

Vec3 spherePoint(const Canvas& c, float x, float y)
{
    // Columns are sampled at their centres across a full turn of longitude.
    float lon = 2.0f * kPi * (x + 0.5f) / float(c.width);
    return fromLonLat(lon, latitudeOf(c, y));
}

float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3 normalised(Vec3 v)
{
    float len = std::sqrt(dot(v, v));
    // A zero vector has no direction, so it maps to z instead of dividing by zero.
    if (len <= 0)
        return {0, 0, 1};
    return {v.x / len, v.y / len, v.z / len};
}

void forEachNearPixel(const Canvas& c, float lon, float lat, float angularRadius,
                      const std::function<void(int x, int y, float d)>& visit)
{
    Vec3 centre = fromLonLat(lon, lat);
    float rowAngle = kPi / float(c.height);
    // The rows spanning lat plus and minus the radius, one extra row each side, clamped to the
    // canvas.
    int yTop = int(std::floor((kPi / 2 - (lat + angularRadius)) / rowAngle)) - 1;
    int yBottom = int(std::ceil((kPi / 2 - (lat - angularRadius)) / rowAngle)) + 1;
    yTop = std::max(yTop, 0);
    yBottom = std::min(yBottom, c.height - 1);
    float cosRadius = std::cos(angularRadius);
    for (int y = yTop; y <= yBottom; ++y) {
        float rowLat = latitudeOf(c, float(y));
        float cosLat = std::cos(rowLat);
        // Near the poles a small circle spans every longitude.
        int halfSpan = c.width / 2;
        if (cosLat > 1e-3f) {
            // A circle's longitude half-width grows as 1 / cos(lat): at the equator, radius 0.1 on
            // a 1024-wide map gives ceil(16.3) + 2 = 19 columns each side.
            float span = angularRadius / cosLat;
            if (span < kPi)
                halfSpan = std::min(halfSpan, int(std::ceil(span * float(c.width) / (2 * kPi))) + 2);
        }
        // The centre column; the offsets below wrap around longitude.
        int xc = int(std::floor(lon / (2 * kPi) * float(c.width)));
        for (int dx = -halfSpan; dx <= halfSpan; ++dx) {
            int x = wrapIndex(xc + dx, c.width);
            if (halfSpan == c.width / 2 && dx == halfSpan)
                continue;  // a full-width row would otherwise visit one column twice
            float cosD = dot(spherePoint(c, float(x), float(y)), centre);
            // The exact test: only pixels whose direction lies within the angular radius of the
            // centre are visited.
            if (cosD < cosRadius)
                continue;
            // d is 0 at the centre and 1 at the rim.
            float d = std::acos(std::clamp(cosD, -1.0f, 1.0f)) / angularRadius;
            visit(x, y, d);
        }
    }
}

float HeightField::get(int x, int y, bool wrapY) const
{
    x = wrapIndex(x, width);
    // x always wraps; y wraps only when asked and otherwise repeats the edge row.
    y = wrapY ? wrapIndex(y, height) : std::clamp(y, 0, height - 1);
    return h[size_t(y) * width + x];
}

void shade(Canvas& c, const HeightField& hf, float relief, float ambient, float specular, float shininess,
           bool wrapY)
{
    const Vec3 light = normalised({-0.6f, -0.55f, 0.6f});  // from the upper left (y runs down)
    const Vec3 halfway = normalised({light.x, light.y, light.z + 1.0f});
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // Central differences give the slope, scaled by relief.
            float dx = (hf.get(x + 1, y, wrapY) - hf.get(x - 1, y, wrapY)) * 0.5f * relief;
            float dy = (hf.get(x, y + 1, wrapY) - hf.get(x, y - 1, wrapY)) * 0.5f * relief;
            Vec3 n = normalised({-dx, -dy, 1.0f});
            float diffuse = std::max(0.0f, dot(n, light)) / light.z;  // flat ground keeps its colour
            // lit runs from ambient on slopes turned from the light upward; slopes facing the
            // light can pass 1 and brighten the colour.
            float lit = ambient + (1.0f - ambient) * diffuse;
            // Blinn-Phong highlight with the viewer looking straight down, added as white on top
            // of the lit colour.
            float glint = specular * std::pow(std::max(0.0f, dot(n, halfway)), shininess);
            Colour& p = c.at(x, y);
            p = added(scaled(p, lit), {glint, glint, glint});
        }
}

// ---------------------------------------------------------------- text

void drawOutlined(const Font& font, Canvas& c, int x, int baseline, const std::string& text, Colour fill,
                  Colour outline, int thickness)
{
    for (int dy = -thickness; dy <= thickness; ++dy)
        for (int dx = -thickness; dx <= thickness; ++dx)
            if (dx * dx + dy * dy <= thickness * thickness + 1 && (dx || dy))
                font.draw(c, x + dx, baseline + dy, text, outline);
    font.draw(c, x, baseline, text, fill);
}

void drawCentredOutlined(const Font& font, Canvas& c, int cx, int baseline, const std::string& text, Colour fill,
                         Colour outline, int thickness)
{
    // Centred by the layout width, so the outline does not shift the centre.
    drawOutlined(font, c, cx - font.width(text) / 2, baseline, text, fill, outline, thickness);
}

}  // namespace tex
