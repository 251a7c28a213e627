// Surfaces for the world textures: equirectangular maps of a sphere and
// height fields shaded by a light.
#pragma once

#include <functional>
#include <vector>

#include "canvas.h"
#include "maths.h"

namespace tex {

// Equirectangular pictures: the point of the unit sphere behind a pixel
// (longitude across, latitude from +90 at the top row to -90 at the bottom).
Vec3 spherePoint(const Canvas& c, float x, float y);
float latitudeOf(const Canvas& c, float y);  // radians
Vec3 fromLonLat(float lon, float lat);
// Sets every pixel of an equirectangular map from the point of the sphere
// behind it.
void paintMap(Canvas& c, const std::function<Colour(Vec3 p, int x, int y)>& colourAt);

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

}  // namespace tex
