/*
 * Maps pixels of an equirectangular picture to points on the unit sphere, paints such maps, finds
 * the pixels near a point, and shades pictures by a height field. spherePoint builds on latitudeOf
 * and fromLonLat, and both paintMap and forEachNearPixel sample pixel centres through it, so
 * features found by one line up with colours painted by the other. shade reads neighbouring
 * heights through HeightField::get, which always wraps columns and wraps rows only when asked.
 */
#include "texture_maps.h"

#include <algorithm>
#include <cmath>

namespace tex {

namespace {

// Keeps the result in [0, period) even for negative i: wrapIndex(-1, 128) is ((-1 % 128) + 128) %
// 128 = 127. The period must not be zero.
int wrapIndex(int i, int period) { return ((i % period) + period) % period; }

}  // namespace

// ---------------------------------------------------------------- spheres

float latitudeOf(const Canvas& c, float y) { return kPi * (0.5f - (y + 0.5f) / float(c.height)); }

Vec3 fromLonLat(float lon, float lat)
{
    return {std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
}

Vec3 spherePoint(const Canvas& c, float x, float y)
{
    // The +0.5 samples the pixel centre, so column 0 of a 256-wide map sits at longitude
    // 2π·0.5/256, not at 0.
    float lon = 2.0f * kPi * (x + 0.5f) / float(c.width);
    return fromLonLat(lon, latitudeOf(c, y));
}

void paintMap(Canvas& c, const std::function<Colour(Vec3 p, int x, int y)>& colourAt)
{
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            c.at(x, y) = colourAt(spherePoint(c, float(x), float(y)), x, y);
}

void forEachNearPixel(const Canvas& c, float lon, float lat, float angularRadius,
                      const std::function<void(int x, int y, float d)>& visit)
{
    Vec3 centre = fromLonLat(lon, lat);
    float rowAngle = kPi / float(c.height);
    // Rows covering the cap's latitude range, padded by one row each side, then clamped to the
    // picture.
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
            // The cap's longitude half-width grows as 1/cos(latitude); once it reaches π the row
            // keeps the full half-width.
            float span = angularRadius / cosLat;
            if (span < kPi)
                halfSpan = std::min(halfSpan, int(std::ceil(span * float(c.width) / (2 * kPi))) + 2);
        }
        // wrapIndex below brings columns from a negative longitude or one past 2π back onto the
        // map.
        int xc = int(std::floor(lon / (2 * kPi) * float(c.width)));
        for (int dx = -halfSpan; dx <= halfSpan; ++dx) {
            int x = wrapIndex(xc + dx, c.width);
            if (halfSpan == c.width / 2 && dx == halfSpan)
                continue;  // a full-width row would otherwise visit one column twice
            float cosD = dot(spherePoint(c, float(x), float(y)), centre);
            // Testing the cosine skips acos for pixels outside the cap.
            if (cosD < cosRadius)
                continue;
            // The clamp keeps rounding just past ±1 out of acos.
            float d = std::acos(std::clamp(cosD, -1.0f, 1.0f)) / angularRadius;
            visit(x, y, d);
        }
    }
}

float HeightField::get(int x, int y, bool wrapY) const
{
    x = wrapIndex(x, width);
    // Without wrapY, rows clamp at the top and bottom edges instead of reading the far edge.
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
            // Central differences: with relief 1, heights 3 on the right and 1 on the left give dx
            // = 1.
            float dx = (hf.get(x + 1, y, wrapY) - hf.get(x - 1, y, wrapY)) * 0.5f * relief;
            float dy = (hf.get(x, y + 1, wrapY) - hf.get(x, y - 1, wrapY)) * 0.5f * relief;
            Vec3 n = normalised({-dx, -dy, 1.0f});
            // Flat ground has n = (0,0,1), so the diffuse term is exactly 1 and lit is 1; slopes
            // facing the light rise above 1 and brighten.
            float diffuse = std::max(0.0f, dot(n, light)) / light.z;  // flat ground keeps its colour
            float lit = ambient + (1.0f - ambient) * diffuse;
            float glint = specular * std::pow(std::max(0.0f, dot(n, halfway)), shininess);
            Colour& p = c.at(x, y);
            p = added(scaled(p, lit), {glint, glint, glint});
        }
}

}  // namespace tex
