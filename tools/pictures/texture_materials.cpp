// Surfaces of pickups, aliens and props: metals, shells, cloth and bricks.
#include <algorithm>
#include <cmath>
#include <vector>

#include "draw.h"
#include "noise.h"
#include "texture_maps.h"
#include "texture_sets.h"

namespace tex {
namespace {

// Distance from (x, y) to (cx, cy) on a picture that tiles with the given
// size, so features near an edge continue on the other side.
float wrappedDistance(float x, float y, float cx, float cy, float w, float h)
{
    float dx = std::fabs(x - cx), dy = std::fabs(y - cy);
    dx = std::min(dx, w - dx);
    dy = std::min(dy, h - dy);
    return std::sqrt(dx * dx + dy * dy);
}

// Stamps a round feature on a tiling picture (drawn again across each edge).
void tiledEllipse(Canvas& c, float cx, float cy, float rx, float ry, Colour colour, float alpha)
{
    for (int oy = -1; oy <= 1; ++oy)
        for (int ox = -1; ox <= 1; ++ox)
            fillEllipse(c, cx + float(ox * c.width), cy + float(oy * c.height), rx, ry, colour, alpha);
}

}  // namespace

// ---------------------------------------------------------------- fuel pod

Canvas plutonium()
{
    // On the sphere a pixel spans twice the angle across as it does down,
    // so round marks are drawn half as wide as they are tall.
    Canvas c(128, 128);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            float n = tiledNoise(float(x) / 16, float(y) / 32, 8, 4, 233, 5);
            float vein = 1.0f - std::fabs(2.0f * tiledNoise(float(x) / 32, float(y) / 32, 4, 4, 239, 4) - 1.0f);
            Colour colour = mix(rgb(16, 96, 24), rgb(120, 240, 80), smoothstep(0.3f, 0.75f, n));
            colour = mix(colour, rgb(230, 255, 190), std::pow(vein, 8.0f));
            c.at(x, y) = colour;
        }
    // Yellow and black hazard bands towards both poles.
    auto hazard = [&](int y0, int y1) {
        fillRect(c, 0, float(y0) - 1, 128, 1, rgb(20, 20, 20));
        fillRect(c, 0, float(y1), 128, 1, rgb(20, 20, 20));
        fillShape(
            c, 0, float(y0), 128, float(y1),
            [](float x, float y) { return std::fmod(2.0f * x + y + 256.0f, 16.0f) < 8.0f; }, rgb(250, 210, 20));
        fillShape(
            c, 0, float(y0), 128, float(y1),
            [](float x, float y) { return std::fmod(2.0f * x + y + 256.0f, 16.0f) >= 8.0f; }, rgb(24, 22, 18));
    };
    hazard(14, 24);
    hazard(104, 114);
    // Two radiation trefoils on the equator, on opposite sides.
    for (float cx : {32.0f, 96.0f}) {
        const float cy = 64, r = 26;
        fillEllipse(c, cx, cy, r * 0.5f + 1.5f, r + 3, rgb(20, 20, 20));
        fillEllipse(c, cx, cy, r * 0.5f, r, rgb(250, 210, 20));
        fillShape(
            c, cx - r, cy - r, cx + r, cy + r,
            [cx, cy, r](float x, float y) {
                float u = (x - cx) * 2 / r, v = (y - cy) / r;
                float d = std::sqrt(u * u + v * v);
                if (d < 0.16f)
                    return true;
                if (d < 0.26f || d > 0.86f)
                    return false;
                float a = std::atan2(v, u) / kPi * 180.0f + 360.0f;
                return std::fmod(a + 30.0f, 120.0f) < 60.0f;
            },
            rgb(20, 20, 20));
    }
    return c;
}

// ---------------------------------------------------------------- spam bot

Canvas robotPanel()
{
    Canvas c(128, 128);
    // Brushed steel: fine streaks running across.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            float streak = tiledNoise(float(x) / 64, float(y) * 0.9f, 2, 115, 241, 3);
            float patch = tiledNoise(float(x) / 32, float(y) / 32, 4, 4, 251, 3);
            c.at(x, y) = scaled(rgb(150, 156, 164), 0.8f + 0.25f * streak + 0.15f * patch);
        }
    // Panel seams and a raised frame.
    fillRect(c, 0, 0, 128, 3, rgb(60, 64, 70));
    fillRect(c, 0, 125, 128, 3, rgb(60, 64, 70));
    fillRect(c, 0, 0, 3, 128, rgb(60, 64, 70));
    fillRect(c, 125, 0, 3, 128, rgb(60, 64, 70));
    fillRect(c, 3, 3, 122, 2, rgb(210, 214, 220), 0.6f);
    fillRect(c, 3, 3, 2, 122, rgb(210, 214, 220), 0.6f);
    fillRect(c, 3, 86, 122, 2, rgb(60, 64, 70));
    // The visor: dark glass with a red scanning eye.
    fillRoundRect(c, 14, 22, 100, 36, 14, rgb(40, 42, 48));
    fillRoundRect(c, 17, 25, 94, 30, 11, rgb(12, 10, 18));
    for (int x = 17; x < 111; ++x)
        for (int y = 25; y < 55; ++y) {
            float d = std::hypot((float(x) - 64) / 30, (float(y) - 40) / 9);
            c.blend(x, y, rgb(255, 40, 30), 0.9f * std::exp(-d * d * 1.6f));
        }
    fillEllipse(c, 64, 40, 9, 5, rgb(255, 190, 150));
    fillRoundRect(c, 24, 28, 42, 4, 2, {1, 1, 1}, 0.25f);
    // Speaker grille.
    for (int i = 0; i < 5; ++i)
        fillRoundRect(c, 30, 64 + float(i) * 4, 68, 2, 1, rgb(30, 32, 36));
    // Rivets: dark rim, light top.
    auto rivet = [&](float x, float y) {
        fillEllipse(c, x + 0.6f, y + 0.8f, 3.2f, 3.2f, rgb(50, 52, 58));
        fillEllipse(c, x, y, 2.6f, 2.6f, rgb(190, 196, 204));
        fillEllipse(c, x - 0.8f, y - 0.8f, 1.1f, 1.1f, {1, 1, 1}, 0.9f);
    };
    for (float p : {10.0f, 37.0f, 64.0f, 91.0f, 118.0f}) {
        rivet(p, 10);
        rivet(p, 118);
    }
    for (float p : {37.0f, 64.0f, 91.0f}) {
        rivet(10, p);
        rivet(118, p);
    }
    // A warning stripe and a small status lamp on the lower plate.
    fillShape(
        c, 20, 96, 108, 110,
        [](float x, float y) { return std::fmod(x + y, 12.0f) < 6.0f; }, rgb(240, 190, 20));
    fillShape(
        c, 20, 96, 108, 110,
        [](float x, float y) { return std::fmod(x + y, 12.0f) >= 6.0f; }, rgb(30, 30, 30));
    fillEllipse(c, 100, 72, 4, 4, rgb(40, 220, 80));
    fillEllipse(c, 99, 71, 1.5f, 1.5f, {1, 1, 1}, 0.8f);
    return c;
}

// ---------------------------------------------------------------- evil eye

namespace {

// The eye face of the alien uses the triangle (0.5, 0), (0, 0.75), (1, 0.75)
// of the picture on an equilateral face. Face units make that face's
// incircle round: u across, v along the picture's height.
struct FacePoint {
    float u, v;
};

FacePoint faceCoordinates(const Canvas& c, float x, float y)
{
    float s = x / float(c.width), t = 1.0f - y / float(c.height);
    return {s - 0.5f, (t - 0.5f) * 1.1547f};
}

Colour eyeColour(FacePoint f)
{
    const float ball = 0.27f, iris = 0.15f;
    float r = std::sqrt(f.u * f.u + f.v * f.v);
    float angle = std::atan2(f.v, f.u);
    float grain = tiledNoise(angle / (2 * kPi) * 64 + 64, r * 40, 64, 0, 257, 3);
    if (r > ball) {
        // Scaly skin around the socket, darkest at the lid.
        float scales = tiledNoise(f.u * 60 + 100, f.v * 60 + 100, 0, 0, 263, 3);
        Colour skin = mix(rgb(44, 70, 40), rgb(90, 60, 110), scales);
        return scaled(skin, 0.5f + 0.5f * smoothstep(ball, ball + 0.12f, r));
    }
    if (r > iris) {
        // Bloodshot white: veins thicken towards the rim.
        float vein = 1.0f - std::fabs(2.0f * tiledNoise(angle / (2 * kPi) * 24 + 24, r * 30, 24, 0, 269, 4) - 1.0f);
        float veins = std::pow(vein, 10.0f) * smoothstep(iris, ball, r) * 1.6f;
        Colour white = mix(rgb(250, 244, 214), rgb(200, 170, 140), smoothstep(ball - 0.05f, ball, r));
        return mix(white, rgb(190, 20, 24), clamp01(veins + 0.15f * grain * smoothstep(iris, ball, r)));
    }
    // Iris: radial fibres from acid yellow to fiery orange, dark limbal ring.
    float fibres = 0.5f + 0.5f * std::sin(angle * 36 + grain * 6);
    Colour colour = mix(rgb(250, 120, 20), rgb(200, 230, 40), smoothstep(0.03f, iris, r));
    colour = scaled(colour, 0.75f + 0.35f * fibres);
    colour = mix(colour, rgb(30, 20, 10), smoothstep(iris - 0.025f, iris, r));
    // A slit pupil with a faint red glow in its depths.
    float slit = (f.u / 0.028f) * (f.u / 0.028f) + (f.v / 0.12f) * (f.v / 0.12f);
    if (slit < 1.0f)
        colour = mix(rgb(70, 0, 0), rgb(0, 0, 0), smoothstep(0.0f, 0.8f, 1.0f - slit));
    return colour;
}

}  // namespace

Canvas alienEye()
{
    Canvas c(256, 128);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            Colour sum;
            for (int sy = 0; sy < 2; ++sy)
                for (int sx = 0; sx < 2; ++sx)
                    sum = added(sum, eyeColour(faceCoordinates(c, float(x) + 0.25f + 0.5f * float(sx),
                                                               float(y) + 0.25f + 0.5f * float(sy))));
            c.at(x, y) = scaled(sum, 0.25f);
        }
    // A wet highlight over the iris (wider than tall, as the face stretches it).
    fillEllipse(c, 128 - 20, 64 - 13, 9, 4, {1, 1, 1}, 0.85f);
    fillEllipse(c, 128 + 14, 64 + 8, 3, 1.5f, {1, 1, 1}, 0.5f);
    return c;
}

// ---------------------------------------------------------------- bricks

Canvas brickWall()
{
    Canvas c(128, 128, rgb(176, 168, 150));  // mortar
    const int brickW = 32, brickH = 16, mortar = 2;
    Random rng(271);
    for (int row = 0; row < c.height / brickH; ++row) {
        int offset = (row % 2) * brickW / 2;
        for (int col = 0; col <= c.width / brickW; ++col) {
            Colour base = mix(rgb(150, 52, 36), rgb(188, 84, 54), rng.uniform());
            base = mix(base, rgb(96, 40, 32), rng.uniform() < 0.15f ? 0.5f : 0.0f);
            int x0 = col * brickW - offset;
            for (int y = row * brickH + mortar / 2; y < (row + 1) * brickH - mortar / 2; ++y)
                for (int xx = x0 + mortar / 2; xx < x0 + brickW - mortar / 2; ++xx) {
                    int x = (xx + c.width) % c.width;
                    float n = tiledNoise(float(x) / 8, float(y) / 8, 16, 16, 277, 4);
                    // Worn, slightly darker edges.
                    int edge = std::min({xx - x0 - mortar / 2, x0 + brickW - mortar / 2 - 1 - xx,
                                         y - row * brickH - mortar / 2, (row + 1) * brickH - mortar / 2 - 1 - y});
                    float rim = edge == 0 ? 0.8f : 1.0f;
                    c.at(x, y) = scaled(base, (0.8f + 0.4f * n) * rim);
                }
        }
    }
    // Grit in the mortar.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            float g = tiledNoise(float(x) / 2, float(y) / 2, 64, 64, 281, 2);
            c.at(x, y) = scaled(c.at(x, y), 0.92f + 0.16f * g);
        }
    return c;
}

// ---------------------------------------------------------------- eggshell

Canvas eggShell()
{
    // Every facet of the egg carries the whole picture, so it tiles.
    Canvas c(128, 128);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            float n = tiledNoise(float(x) / 32, float(y) / 32, 4, 4, 283, 5);
            Colour shell = mix(rgb(206, 226, 190), rgb(236, 232, 206), n);
            // Soft, cloudy mottling under the speckles.
            float blotch = tiledNoise(float(x) / 16, float(y) / 16, 8, 8, 287, 4);
            c.at(x, y) = mix(shell, rgb(150, 172, 120), 0.55f * smoothstep(0.55f, 0.75f, blotch));
        }
    Random rng(293);
    for (int i = 0; i < 260; ++i) {
        float r = rng.uniform() < 0.85f ? rng.range(0.5f, 1.4f) : rng.range(1.6f, 3.2f);
        Colour speck = mix(rgb(80, 40, 70), rgb(60, 80, 40), rng.uniform());
        tiledEllipse(c, rng.range(0, 128), rng.range(0, 128), r, r * rng.range(0.6f, 1.0f), speck,
                     rng.range(0.5f, 0.95f));
    }
    return c;
}

// ---------------------------------------------------------------- gold

Canvas gold()
{
    // Polished, gently rippled gold, tiled so it wraps the treasure ball.
    Canvas c(128, 128);
    HeightField hf(c.width, c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            float swell = tiledNoise(float(x) / 32, float(y) / 32, 4, 4, 311, 3);
            float ripple = tiledNoise(float(x) / 8, float(y) / 8, 16, 16, 307, 2);
            hf.at(x, y) = 40.0f * swell + 4.0f * ripple;
            float tone = tiledNoise(float(x) / 32, float(y) / 32, 4, 4, 313, 3);
            c.at(x, y) = mix(rgb(190, 128, 16), rgb(232, 178, 44), tone);
        }
    shade(c, hf, 1.0f, 0.5f, 0.0f, 1.0f, true);
    // Gold reflects in its own colour: the brightest slopes bloom towards a
    // pale yellow rather than white.
    for (Colour& p : c.pixels) {
        float bright = std::max(0.0f, p.r - 0.8f) * 3.0f;
        p = mix(p, rgb(255, 240, 170), clamp01(bright));
    }
    return c;
}

// ---------------------------------------------------------------- tartan

Canvas tartan()
{
    // One thread count for warp and weft. Across the ball a pixel spans twice
    // the angle it spans down, so the warp repeats twice as often to keep the
    // checks square on the sphere.
    struct Thread {
        Colour colour;
        int count;
    };
    const Colour red = rgb(176, 24, 34), green = rgb(20, 76, 44), navy = rgb(20, 30, 70);
    const Colour black = rgb(16, 16, 18), yellow = rgb(238, 200, 40), white = rgb(236, 234, 226);
    const std::vector<Thread> sett = {{red, 24}, {black, 4}, {green, 14}, {yellow, 2}, {green, 14},
                                      {black, 4}, {red, 8},  {navy, 12}, {white, 2},  {navy, 12},
                                      {red, 8},  {black, 4}, {green, 16}, {black, 4}};  // 128 threads
    std::vector<Colour> weft;
    for (const Thread& t : sett)
        weft.insert(weft.end(), size_t(t.count), t.colour);
    Canvas c(128, 128);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            Colour warpColour = weft[size_t(x * 2) % weft.size()];
            Colour weftColour = weft[size_t(y) % weft.size()];
            // A 2/2 twill: each thread passes over two and under two, the
            // pattern stepping one thread per row into diagonals.
            bool warpOnTop = ((x + y) & 3) < 2;
            Colour top = warpOnTop ? warpColour : weftColour;
            Colour under = warpOnTop ? weftColour : warpColour;
            c.at(x, y) = mix(top, under, 0.18f);
            float fuzz = tiledNoise(float(x) / 2, float(y) / 2, 64, 64, 317, 2);
            c.at(x, y) = scaled(c.at(x, y), 0.9f + 0.16f * fuzz);
        }
    return c;
}

// ---------------------------------------------------------------- silver

Canvas lumpySilver()
{
    Canvas c(128, 128);
    HeightField hf(c.width, c.height);
    Random rng(331);
    struct Lump {
        float x, y, r, h;
    };
    std::vector<Lump> lumps;
    for (int i = 0; i < 60; ++i)
        lumps.push_back({rng.range(0, 128), rng.range(0, 128), rng.range(6, 18), rng.range(4, 10)});
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            float h = 0;
            for (const Lump& l : lumps) {
                float d = wrappedDistance(float(x), float(y), l.x, l.y, 128, 128) / l.r;
                if (d < 1.0f)
                    h += l.h * (1.0f - d * d) * (1.0f - d * d);
            }
            hf.at(x, y) = h + 3.0f * tiledNoise(float(x) / 8, float(y) / 8, 16, 16, 337, 4);
            float tint = tiledNoise(float(x) / 32, float(y) / 32, 4, 4, 347, 3);
            c.at(x, y) = mix(rgb(150, 154, 164), rgb(200, 204, 212), tint);
        }
    shade(c, hf, 0.6f, 0.4f, 0.6f, 24.0f, true);
    return c;
}

// ---------------------------------------------------------------- coins

Canvas coinPile()
{
    Canvas c(128, 128);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            c.at(x, y) = scaled(rgb(60, 20, 40), 0.7f + 0.4f * tiledNoise(float(x) / 16, float(y) / 16, 8, 8, 353, 3));
    struct Coin {
        float x, y, r;
        bool silver;
    };
    Random rng(359);
    std::vector<Coin> coins;
    for (int i = 0; i < 26; ++i)
        coins.push_back({rng.range(0, 128), rng.range(0, 128), rng.range(14, 22), rng.uniform() < 0.3f});
    for (const Coin& k : coins) {
        Colour face = k.silver ? rgb(196, 200, 208) : rgb(226, 172, 48);
        Colour dark = scaled(face, 0.55f), light = mix(face, {1, 1, 1}, 0.45f);
        for (int oy = -1; oy <= 1; ++oy)
            for (int ox = -1; ox <= 1; ++ox) {
                float x = k.x + float(ox * 128), y = k.y + float(oy * 128);
                if (x + k.r + 4 < 0 || x - k.r - 4 > 128 || y + k.r + 4 < 0 || y - k.r - 4 > 128)
                    continue;
                fillEllipse(c, x + 2.5f, y + 3, k.r, k.r, {0, 0, 0}, 0.45f);  // shadow
                fillEllipse(c, x, y, k.r, k.r, dark);                         // edge
                fillEllipse(c, x - 0.7f, y - 0.7f, k.r - 1.2f, k.r - 1.2f, light);
                fillEllipse(c, x, y, k.r - 2.0f, k.r - 2.0f, face);
                fillRing(c, x, y, k.r * 0.72f, k.r * 0.78f, dark, 0.6f);
                // An embossed star: light edge up-left, shadow down-right.
                float s = k.r * 0.5f;
                fillPolygon(c, starPolygon(x + 0.8f, y + 0.8f, s, s * 0.45f, 5), dark);
                fillPolygon(c, starPolygon(x - 0.5f, y - 0.5f, s, s * 0.45f, 5), light);
                fillPolygon(c, starPolygon(x, y, s, s * 0.45f, 5), face);
            }
    }
    return c;
}

}  // namespace tex
