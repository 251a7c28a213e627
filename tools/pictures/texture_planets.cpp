// Planet and moon maps. Each is equirectangular: longitude runs once across
// the picture and the picture wraps seamlessly left-right because every
// feature is computed on the sphere itself. The sphere draws the top and
// bottom strips of a map on the opposite caps, so the polar strips are kept
// even (ice, murk or uniform cratering) to hide that join.
#include <algorithm>
#include <cmath>
#include <vector>

#include "draw.h"
#include "noise.h"
#include "texture_maps.h"
#include "texture_sets.h"

namespace tex {
namespace {

constexpr float kDeg = kPi / 180.0f;

float mix1(float a, float b, float t) { return a + (b - a) * t; }

// The value below which the given fraction of the samples lies.
float percentile(std::vector<float> values, float fraction)
{
    size_t k = std::min(values.size() - 1, size_t(fraction * float(values.size())));
    std::nth_element(values.begin(), values.begin() + long(k), values.end());
    return values[k];
}

// A bowl with a raised rim, for heights measured in pixels.
float craterProfile(float d, float depth)
{
    float bowl = d < 1.0f ? depth * (d * d - 1.0f) : 0.0f;
    float rim = 0.3f * depth * std::exp(-((d - 1.0f) / 0.22f) * ((d - 1.0f) / 0.22f));
    return bowl + rim;
}

struct Crater {
    float lon, lat, radius;  // radians
};

// Craters of a power-law size spread: many small, few large.
std::vector<Crater> scatterCraters(Random& rng, int count, float minDeg, float maxDeg)
{
    std::vector<Crater> craters;
    for (int i = 0; i < count; ++i) {
        float lon = rng.range(0, 2 * kPi);
        float lat = std::asin(rng.range(-1, 1));  // even over the sphere's area
        float u = rng.uniform();
        float r = minDeg * std::pow(maxDeg / minDeg, u * u * u * u) * kDeg;
        craters.push_back({lon, lat, r});
    }
    return craters;
}

// Stamps craters into the height field; depth scales with the radius in
// pixels so small and large craters look alike. onPixel may brighten the
// albedo around each one.
void stampCraters(const Canvas& c, HeightField& hf, const std::vector<Crater>& craters, float depthPerPixel,
                  const std::function<void(int, int, float, const Crater&)>& onPixel = nullptr)
{
    for (const Crater& cr : craters) {
        float radiusPx = cr.radius / (2 * kPi) * float(c.width);
        float depth = depthPerPixel * radiusPx;
        constexpr float kReach = 1.6f;
        forEachNearPixel(c, cr.lon, cr.lat, cr.radius * kReach, [&](int x, int y, float d) {
            d *= kReach;
            hf.at(x, y) += craterProfile(d, depth);
            if (onPixel)
                onPixel(x, y, d, cr);
        });
    }
}

Colour lerpStops(const std::vector<std::pair<float, Colour>>& stops, float v)
{
    if (v >= stops.front().first)
        return stops.front().second;
    for (size_t i = 1; i < stops.size(); ++i)
        if (v >= stops[i].first) {
            float t = (v - stops[i].first) / (stops[i - 1].first - stops[i].first);
            return mix(stops[i].second, stops[i - 1].second, smoothstep(0, 1, t));
        }
    return stops.back().second;
}

// ---------------------------------------------------------------- Earth

Colour landColour(float height, float moisture, float latDeg)
{
    float aLat = std::fabs(latDeg);
    Colour forest = rgb(38, 92, 38), grass = rgb(92, 128, 58), desert = rgb(200, 172, 118);
    Colour tundra = rgb(128, 124, 96), rock = rgb(122, 102, 82), snow = rgb(236, 238, 242);
    // Dry belts lie near the tropics, where descending air keeps rain away.
    float dryness = std::exp(-((aLat - 24) / 10) * ((aLat - 24) / 10)) * 1.2f - (moisture - 0.5f) * 3.0f;
    Colour lowland = mix(mix(forest, grass, smoothstep(10, 40, aLat)), desert, smoothstep(0.35f, 0.8f, dryness));
    lowland = mix(lowland, tundra, smoothstep(50, 62, aLat));
    Colour ground = mix(lowland, rock, smoothstep(0.45f, 0.75f, height));
    return mix(ground, snow, smoothstep(0.82f, 0.92f, height));
}

}  // namespace

Canvas earth()
{
    Canvas c(512, 256);
    std::vector<float> elevation(c.pixels.size());
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            Vec3 p = spherePoint(c, float(x), float(y));
            Vec3 warp{fractal3(times(p, 2.0f), 5, 3), fractal3(times(p, 2.0f), 6, 3), fractal3(times(p, 2.0f), 7, 3)};
            elevation[size_t(y) * c.width + x] = fractal3(plus(times(p, 1.6f), times(warp, 1.2f)), 11, 7, 0.55f);
        }
    float sea = percentile(elevation, 0.68f);
    float top = *std::max_element(elevation.begin(), elevation.end());
    paintMap(c, [&](Vec3 p, int x, int y) {
        float latDeg = latitudeOf(c, float(y)) / kDeg;
        float e = elevation[size_t(y) * c.width + x];
        float depth = smoothstep(0.0f, 0.08f, sea - e);
        Colour water = mix(rgb(46, 120, 168), rgb(10, 34, 92), depth);
        float height = std::max(0.0f, e - sea) / (top - sea);
        float moisture = fractal3(times(p, 2.7f), 23, 5);
        Colour land = scaled(landColour(height, moisture, latDeg), 0.9f + 0.2f * fractal3(times(p, 16), 29, 3));
        Colour colour = mix(water, land, smoothstep(sea - 0.003f, sea + 0.003f, e));
        // Ice caps: ragged edges, solid beyond 66 degrees.
        float iceEdge = std::min(66.0f, 57.0f + 26.0f * (fractal3(times(p, 4), 31, 4) - 0.35f));
        if (std::fabs(latDeg) > iceEdge)
            colour = mix(rgb(222, 230, 240), rgb(248, 250, 252), fractal3(times(p, 12), 37, 3));
        // Clouds in swirling streaks, thicker along the equator.
        Vec3 swirl{fractal3(times(p, 3), 41, 3), fractal3(times(p, 3), 43, 3), fractal3(times(p, 3), 47, 3)};
        Vec3 q = plus(times(Vec3{p.x, p.y, p.z * 1.8f}, 3.0f), times(swirl, 2.0f));
        float cloud = fractal3(q, 53, 6, 0.55f) + 0.06f * std::exp(-latDeg * latDeg / 60.0f);
        float cover = smoothstep(0.53f, 0.7f, cloud) * 0.9f;
        return mix(colour, rgb(250, 250, 252), cover);
    });
    return c;
}

// ---------------------------------------------------------------- Moon

Canvas moon()
{
    Canvas c(256, 128);
    paintMap(c, [&](Vec3 p, int, int) {
        // The dark plains crowd one hemisphere, as on a tidally locked moon.
        float plains = fractal3(times(p, 1.8f), 61, 5) + 0.12f * p.x;
        float mare = smoothstep(0.53f, 0.61f, plains);
        float grain = fractal3(times(p, 14), 67, 4);
        Colour highland = scaled(rgb(170, 168, 162), 0.85f + 0.3f * grain);
        Colour plain = scaled(rgb(92, 92, 96), 0.9f + 0.2f * grain);
        return mix(highland, plain, mare);
    });
    HeightField hf(c.width, c.height);
    Random rng(71);
    std::vector<Crater> craters = scatterCraters(rng, 380, 0.9f, 12.0f);
    // A few young craters throw bright rays across whatever lies around them.
    std::vector<Crater> rayed(craters.begin(), craters.begin() + 3);
    for (Crater& cr : rayed)
        cr.radius = std::max(cr.radius, 3.0f * kDeg) * 5.0f;
    for (size_t i = 0; i < rayed.size(); ++i)
        forEachNearPixel(c, rayed[i].lon, rayed[i].lat, rayed[i].radius, [&](int x, int y, float d) {
            Vec3 p = spherePoint(c, float(x), float(y));
            float ray = std::pow(fractal3(times(p, 30), 73 + uint32_t(i), 2), 3.0f) * 2.5f;
            c.blend(x, y, rgb(235, 232, 225), clamp01(ray * (1.0f - d) * (1.0f - d)));
        });
    stampCraters(c, hf, craters, 0.26f, [&](int x, int y, float d, const Crater&) {
        if (d < 1.1f)
            c.at(x, y) = scaled(c.at(x, y), 1.04f);
    });
    shade(c, hf, 1.0f, 0.45f, 0.0f, 1.0f, false);
    return c;
}

// ---------------------------------------------------------------- Jupiter

namespace {

Colour jupiterBand(float latDeg)
{
    static const std::vector<std::pair<float, Colour>> stops = {
        {90, rgb(128, 122, 118)}, {64, rgb(140, 128, 116)}, {55, rgb(190, 168, 142)}, {45, rgb(164, 128, 100)},
        {36, rgb(222, 206, 180)}, {27, rgb(212, 188, 156)}, {20, rgb(140, 80, 50)},   {9, rgb(158, 94, 62)},
        {5, rgb(236, 226, 206)},  {-4, rgb(230, 214, 188)}, {-8, rgb(172, 104, 66)},  {-17, rgb(156, 96, 62)},
        {-20, rgb(238, 224, 198)}, {-28, rgb(228, 208, 176)}, {-32, rgb(172, 132, 102)}, {-38, rgb(214, 194, 168)},
        {-47, rgb(176, 146, 120)}, {-55, rgb(196, 176, 152)}, {-64, rgb(142, 128, 116)}, {-90, rgb(128, 122, 118)},
    };
    return lerpStops(stops, latDeg);
}

struct Storm {
    float lon, lat, halfWidth, halfHeight;  // degrees
    Colour core, rim;
};

}  // namespace

Canvas jupiter()
{
    Canvas c(512, 256);
    const Storm great{230, -22, 19, 9.0f, rgb(196, 98, 64), rgb(224, 168, 128)};
    const std::vector<Storm> ovals = {
        {40, -41, 4.5f, 2.6f, rgb(246, 240, 230), rgb(214, 192, 166)},
        {100, -42, 4.0f, 2.4f, rgb(246, 240, 230), rgb(214, 192, 166)},
        {160, -41, 4.2f, 2.5f, rgb(246, 240, 230), rgb(214, 192, 166)},
        {330, 42, 3.4f, 2.1f, rgb(240, 236, 226), rgb(210, 190, 166)},
    };
    for (int y = 0; y < c.height; ++y) {
        float latDeg = latitudeOf(c, float(y)) / kDeg;
        for (int x = 0; x < c.width; ++x) {
            float lon = 2 * kPi * (float(x) + 0.5f) / float(c.width);
            float lonDeg = lon / kDeg;
            // A cylinder stretched along the latitude axis gives streaks
            // that run along the bands and still wrap round.
            Vec3 coarse{2.0f * std::cos(lon), 2.0f * std::sin(lon), latDeg * kDeg * 9.0f};
            Vec3 fine{7.0f * std::cos(lon), 7.0f * std::sin(lon), latDeg * kDeg * 40.0f};
            Vec3 wisp{5.0f * std::cos(lon), 5.0f * std::sin(lon), latDeg * kDeg * 28.0f};
            float turbulence = (fractal3(coarse, 83, 5) - 0.5f) * 9.0f + (fractal3(wisp, 85, 4) - 0.5f) * 5.0f;
            // Belt edges churn more than the middle of a zone.
            float edge = std::fabs(jupiterBand(latDeg + 1.0f).r - jupiterBand(latDeg - 1.0f).r);
            float sampleLat = latDeg + turbulence * (0.5f + 6.0f * edge);
            // Storms turn the flow around them.
            float dLon = std::remainder(lonDeg - great.lon, 360.0f);
            float dLat = latDeg - great.lat;
            float r = std::sqrt((dLon / great.halfWidth) * (dLon / great.halfWidth) +
                                (dLat / great.halfHeight) * (dLat / great.halfHeight));
            float twist = 2.2f * std::exp(-r * r * 0.6f);
            float ca = std::cos(twist), sa = std::sin(twist);
            float tLat = dLon * 0.5f * sa + dLat * ca;
            sampleLat = mix1(sampleLat, great.lat + tLat + turbulence * 0.3f, smoothstep(2.5f, 1.0f, r));
            Colour colour = jupiterBand(std::clamp(sampleLat, -90.0f, 90.0f));
            colour = scaled(colour, 1.0f + 0.5f * (fractal3(fine, 89, 4) - 0.5f));
            if (r < 1.25f) {
                float ring = 0.5f + 0.5f * std::sin(r * 14.0f + turbulence * 0.8f);
                Colour storm = mix(great.core, great.rim, smoothstep(0.2f, 1.0f, r) * 0.7f + 0.3f * ring * r);
                colour = mix(storm, colour, smoothstep(0.95f, 1.25f, r));
            }
            for (const Storm& s : ovals) {
                float ox = std::remainder(lonDeg - s.lon, 360.0f) / s.halfWidth, oy = (latDeg - s.lat) / s.halfHeight;
                float ro = std::sqrt(ox * ox + oy * oy);
                if (ro < 1.4f)
                    colour = mix(mix(s.core, s.rim, smoothstep(0.3f, 1.0f, ro)), colour, smoothstep(0.9f, 1.4f, ro));
            }
            c.at(x, y) = colour;
        }
    }
    return c;
}

// ---------------------------------------------------------------- Europa

Canvas europa()
{
    Canvas c(256, 128);
    // Each crack follows part of a great circle (the plane through the
    // centre with normal n), wobbling a little.
    struct Crack {
        Vec3 normal, centre;
        float reach, width;
        bool doubled;
    };
    Random rng(97);
    std::vector<Crack> cracks;
    for (int i = 0; i < 46; ++i) {
        Vec3 n = normalised({rng.range(-1, 1), rng.range(-1, 1), rng.range(-1, 1)});
        Vec3 centre = normalised({rng.range(-1, 1), rng.range(-1, 1), rng.range(-1, 1)});
        float reach = rng.range(0.4f, 1.4f);
        float width = rng.range(0.006f, 0.016f);
        cracks.push_back({n, centre, reach, width, rng.uniform() < 0.4f});
    }
    paintMap(c, [&](Vec3 p, int, int) {
        float mottle = fractal3(times(p, 3), 101, 5);
        Colour ice = mix(rgb(236, 230, 218), rgb(196, 178, 150), smoothstep(0.45f, 0.7f, mottle));
        // Patches of broken, rust-stained crust.
        float chaos = fractal3(times(p, 5), 103, 4);
        ice = mix(ice, rgb(166, 124, 92), 0.6f * smoothstep(0.64f, 0.72f, chaos));
        ice = scaled(ice, 0.94f + 0.1f * fractal3(times(p, 20), 107, 3));
        for (const Crack& k : cracks) {
            if (dot(p, k.centre) < std::cos(k.reach))
                continue;
            float wobble = (fractal3(times(p, 9), 109, 3) - 0.5f) * 0.03f;
            float off = std::fabs(dot(p, k.normal) + wobble);
            // Soft over about a pixel (0.025 radians) so thin lines stay
            // continuous instead of breaking into dots.
            constexpr float kSoft = 0.012f;
            float centre = k.doubled ? std::fabs(off - k.width * 1.6f) : off;
            float line = 1.0f - smoothstep(k.width - kSoft, k.width + kSoft, centre);
            line *= k.width < 0.01f ? 0.7f : 1.0f;
            float fadeOut = smoothstep(std::cos(k.reach), std::cos(k.reach * 0.8f), dot(p, k.centre));
            ice = mix(ice, k.doubled ? rgb(150, 84, 52) : rgb(124, 70, 46), 0.7f * line * fadeOut);
        }
        return ice;
    });
    return c;
}

// ---------------------------------------------------------------- Callisto

Canvas callisto()
{
    Canvas c(256, 128);
    paintMap(c, [&](Vec3 p, int, int) {
        float n = fractal3(times(p, 4), 113, 5);
        return scaled(mix(rgb(62, 54, 46), rgb(98, 88, 74), n), 0.9f + 0.2f * fractal3(times(p, 20), 127, 3));
    });
    HeightField hf(c.width, c.height);
    // An old impact basin ringed by concentric ridges.
    const float basinLon = 200 * kDeg, basinLat = 18 * kDeg;
    forEachNearPixel(c, basinLon, basinLat, 55 * kDeg, [&](int x, int y, float d) {
        float ring = std::pow(0.5f + 0.5f * std::cos(d * 38.0f), 6.0f) * (1.0f - d);
        c.blend(x, y, rgb(176, 164, 146), 0.5f * ring + 0.35f * (1.0f - smoothstep(0.0f, 0.15f, d)));
        hf.at(x, y) += 1.2f * ring;
    });
    Random rng(131);
    stampCraters(c, hf, scatterCraters(rng, 900, 0.9f, 9.0f), 0.5f, [&](int x, int y, float d, const Crater& cr) {
        // Fresh ice shows bright in the small craters.
        if (cr.radius < 2.5f * kDeg && d < 1.0f)
            c.blend(x, y, rgb(200, 192, 180), 0.55f * (1.0f - d));
    });
    shade(c, hf, 1.0f, 0.4f, 0.0f, 1.0f, false);
    return c;
}

// ---------------------------------------------------------------- Ganymede

Canvas ganymede()
{
    Canvas c(256, 128);
    // Grooved terrain comes in tracts; within each tract the grooves run one
    // way (nearest of a few seed points on the sphere).
    Random rng(137);
    struct Tract {
        Vec3 seed, axis;
    };
    std::vector<Tract> tracts;
    for (int i = 0; i < 30; ++i) {
        Vec3 seed = normalised({rng.range(-1, 1), rng.range(-1, 1), rng.range(-1, 1)});
        Vec3 other = normalised({rng.range(-1, 1), rng.range(-1, 1), rng.range(-1, 1)});
        // An axis lying in the surface at the seed makes the grooves run in
        // near-parallel lines there rather than in rings round a point.
        tracts.push_back({seed, normalised(cross(seed, other))});
    }
    HeightField hf(c.width, c.height);
    paintMap(c, [&](Vec3 p, int x, int y) {
        Vec3 wp = plus(p, times(Vec3{fractal3(times(p, 3), 139, 3), fractal3(times(p, 3), 149, 3), 0}, 0.3f));
        const Tract* nearest = &tracts[0];
        for (const Tract& t : tracts)
            if (dot(wp, t.seed) > dot(wp, nearest->seed))
                nearest = &t;
        float groove = 0.5f + 0.5f * std::sin(dot(p, nearest->axis) * 110.0f + fractal3(times(p, 6), 151, 3) * 4);
        groove *= smoothstep(0.35f, 0.6f, fractal3(times(p, 5), 153, 3));  // grooves come and go
        float dark = smoothstep(0.5f, 0.56f, fractal3(times(p, 2.2f), 157, 5));
        Colour light = scaled(rgb(178, 172, 160), 0.92f + 0.14f * groove);
        Colour old = scaled(rgb(108, 98, 86), 0.9f + 0.2f * fractal3(times(p, 18), 163, 3));
        hf.at(x, y) = (1.0f - dark) * groove * 0.3f;
        return mix(light, old, dark);
    });
    std::vector<Crater> craters = scatterCraters(rng, 220, 1.0f, 7.0f);
    stampCraters(c, hf, craters, 0.45f);
    // Young craters splash bright ice around them.
    for (int i = 0; i < 6; ++i)
        forEachNearPixel(c, craters[size_t(i)].lon, craters[size_t(i)].lat, craters[size_t(i)].radius * 3.5f,
                         [&](int x, int y, float d) {
                             Vec3 p = spherePoint(c, float(x), float(y));
                             float ray = 0.5f + 1.5f * std::pow(fractal3(times(p, 26), 167 + uint32_t(i), 2), 2.0f);
                             c.blend(x, y, rgb(240, 240, 236), clamp01(ray * (1 - d) * (1 - d)));
                         });
    shade(c, hf, 1.0f, 0.45f, 0.0f, 1.0f, false);
    return c;
}

// ---------------------------------------------------------------- Io

Canvas io()
{
    Canvas c(256, 128);
    paintMap(c, [&](Vec3 p, int, int y) {
        float a = fractal3(times(p, 2.5f), 173, 5), b = fractal3(times(p, 6), 179, 4);
        Colour colour = mix(rgb(226, 204, 92), rgb(214, 150, 58), smoothstep(0.4f, 0.65f, a));
        colour = mix(colour, rgb(240, 236, 196), 0.8f * smoothstep(0.58f, 0.68f, b));  // frost
        colour = mix(colour, rgb(150, 110, 60), 0.5f * smoothstep(0.62f, 0.72f, a));
        // The polar regions are duskier.
        float lat = std::fabs(latitudeOf(c, float(y)));
        colour = mix(colour, rgb(150, 120, 80), smoothstep(50 * kDeg, 75 * kDeg, lat) * 0.55f);
        return scaled(colour, 0.92f + 0.16f * fractal3(times(p, 22), 181, 3));
    });
    Random rng(191);
    for (int i = 0; i < 40; ++i) {
        float lon = rng.range(0, 2 * kPi), lat = std::asin(rng.range(-0.9f, 0.9f));
        float core = rng.range(1.5f, 4.5f) * kDeg;
        bool plume = i % 6 == 0;
        float halo = core * (plume ? rng.range(4.0f, 5.0f) : rng.range(2.2f, 3.5f));
        forEachNearPixel(c, lon, lat, halo, [&](int x, int y, float d) {
            float rd = d * halo / core;  // distance in core radii
            if (plume)  // a ring of red fallout around the vent
                c.blend(x, y, rgb(190, 80, 40), 0.65f * std::exp(-(d - 0.72f) * (d - 0.72f) / 0.03f));
            else
                c.blend(x, y, rgb(112, 66, 36), 0.6f * (1.0f - d) * (1.0f - d));
            if (rd < 1.0f)
                c.blend(x, y, rgb(28, 20, 16), 1.0f - smoothstep(0.7f, 1.0f, rd));
            if (rd < 0.35f)
                c.blend(x, y, rgb(255, 120, 40), 0.8f * (1.0f - rd / 0.35f));
        });
    }
    return c;
}

}  // namespace tex
