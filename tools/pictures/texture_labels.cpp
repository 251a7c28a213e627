// Flags, the diner billboard and the product labels. Flags and the
// billboard sit on flat signs and read as drawn; can and box labels are
// mirrored at the end (see flipHorizontal).
#include <cmath>
#include <vector>

#include "draw.h"
#include "noise.h"
#include "texture_sets.h"

namespace tex {
namespace {

// Bright edges of a can: the rolled metal rims above and below the label.
void canRims(Canvas& c, int rim)
{
    for (int y = 0; y < rim; ++y) {
        float t = float(y) / float(rim - 1);
        float shine = 0.55f + 0.4f * std::sin(t * kPi);
        for (int x = 0; x < c.width; ++x) {
            c.at(x, y) = scaled(rgb(200, 204, 210), shine);
            c.at(x, c.height - 1 - y) = scaled(rgb(200, 204, 210), shine);
        }
    }
}

void scatterStars(Canvas& c, uint32_t seed, int count, int y0, int y1, Colour colour)
{
    Random rng(seed);
    for (int i = 0; i < count; ++i) {
        float x = rng.range(0, float(c.width)), y = rng.range(float(y0), float(y1));
        float r = rng.range(1.0f, 2.6f);
        fillPolygon(c, starPolygon(x, y, r, r * 0.45f, 4), colour, rng.range(0.5f, 1.0f));
    }
}

// ---------------------------------------------------------------- flags

// Proportions in units of the flag's height (the hoist).
constexpr float kUsFly = 1.9f, kCantonHeight = 7.0f / 13.0f, kCantonWidth = 0.76f;
constexpr float kStarRowStep = 0.054f, kStarColumnStep = 0.063f, kStarDiameter = 0.0616f;

}  // namespace

Canvas starsAndStripes()
{
    Canvas c(256, 128, {1, 1, 1});
    const float sy = float(c.height);              // pixels per hoist unit, vertically
    const float sx = float(c.width) / kUsFly;      // and across the fly
    const Colour red = rgb(178, 34, 52), blue = rgb(60, 59, 110);
    for (int stripe = 0; stripe < 13; stripe += 2)
        fillRect(c, 0, float(stripe) * sy / 13.0f, float(c.width), sy / 13.0f, red);
    fillRect(c, 0, 0, kCantonWidth * sx, kCantonHeight * sy, blue);
    // Nine rows alternating six and five stars, offset half a step.
    for (int row = 0; row < 9; ++row) {
        int count = row % 2 == 0 ? 6 : 5;
        for (int k = 0; k < count; ++k) {
            float u = kStarColumnStep * float(row % 2 == 0 ? 1 + 2 * k : 2 + 2 * k);
            float v = kStarRowStep * float(row + 1);
            float r = kStarDiameter * 0.5f * sy;
            fillPolygon(c, starPolygon(u * sx, v * sy, r, r * 0.382f, 5), {1, 1, 1});
        }
    }
    return c;
}

Canvas mapleLeafFlag()
{
    Canvas c(256, 128, {1, 1, 1});
    const Colour red = rgb(216, 6, 33);
    // Red pales of a quarter of the length each, the white square between.
    fillRect(c, 0, 0, float(c.width) / 4, float(c.height), red);
    fillRect(c, float(c.width) * 3 / 4, 0, float(c.width) / 4, float(c.height), red);
    // Right half of a stylised eleven-point leaf, in leaf units (y up),
    // from the top point round to the stem; the left half mirrors it.
    static const std::vector<Point> half = {
        {0.000f, 0.500f}, {0.085f, 0.345f}, {0.160f, 0.385f}, {0.120f, 0.130f}, {0.270f, 0.280f},
        {0.300f, 0.205f}, {0.465f, 0.250f}, {0.415f, 0.110f}, {0.475f, 0.080f}, {0.255f, -0.085f},
        {0.285f, -0.175f}, {0.035f, -0.130f}, {0.040f, -0.400f},
    };
    std::vector<Point> leaf;
    const float scale = 118.0f, cx = float(c.width) / 2, cy = float(c.height) / 2 - 3;
    for (const Point& p : half)
        leaf.push_back({cx + p.x * scale, cy - p.y * scale});
    for (auto it = half.rbegin(); it != half.rend(); ++it)
        if (it->x > 0)
            leaf.push_back({cx - it->x * scale, cy - it->y * scale});
    fillPolygon(c, leaf, red);
    return c;
}

// ---------------------------------------------------------------- billboard

Canvas dinerBillboard(const std::string& fontDir)
{
    Canvas c(256, 128);
    const Colour red = rgb(196, 30, 40), cream = rgb(250, 240, 214), ink = rgb(40, 24, 20);
    const Colour teal = rgb(28, 140, 140), gold = rgb(250, 200, 60);
    verticalGradient(c, rgb(214, 44, 50), rgb(150, 18, 30));
    fillRoundRect(c, 9, 9, 238, 110, 10, cream);
    // Marquee bulbs round the border.
    for (int i = 0; i < 22; ++i) {
        float x = 8 + float(i) * 240.0f / 21.0f;
        fillEllipse(c, x, 4.5f, 2.2f, 2.2f, gold);
        fillEllipse(c, x, 123.5f, 2.2f, 2.2f, gold);
    }
    for (int i = 1; i < 10; ++i) {
        float y = 4.5f + float(i) * 119.0f / 10.0f;
        fillEllipse(c, 4.5f, y, 2.2f, 2.2f, gold);
        fillEllipse(c, 251.5f, y, 2.2f, 2.2f, gold);
    }
    // A ringed planet with a fork through it: the diner's mark.
    fillEllipse(c, 42, 56, 23, 23, teal);
    fillEllipse(c, 36, 49, 8, 6, rgb(90, 196, 190), 0.8f);
    fillShape(
        c, 6, 44, 80, 70,
        [](float x, float y) {
            float dx = (x - 42) / 36, dy = (y - 57 + (x - 42) * 0.18f) / 8;
            float d = dx * dx + dy * dy;
            bool band = d <= 1.0f && d >= 0.55f;
            bool behind = dy < 0 && (x - 42) * (x - 42) + (y - 56) * (y - 56) < 23 * 23;
            return band && !behind;
        },
        gold);
    Font small(fontDir, "DejaVuSans-Bold.ttf", 11);
    small.drawCentred(c, 42, 100, "SINCE 2387", ink);

    auto title = fittedFont(fontDir, "DejaVuSerif-Bold.ttf", "GRAVITY WELL", 164, 24);
    drawCentredOutlined(*title, c, 166, 44, "GRAVITY WELL", red, ink, 1);
    fillRoundRect(c, 100, 52, 132, 26, 5, red);
    auto diner = fittedFont(fontDir, "DejaVuSans-Bold.ttf", "D I N E R", 120, 20);
    diner->drawCentred(c, 166, 72, "D I N E R", cream);
    Font eatAt(fontDir, "DejaVuSans-Bold.ttf", 10);
    eatAt.drawCentred(c, 166, 22, "EAT AT THE", teal);
    auto menu = fittedFont(fontDir, "DejaVuSans-Bold.ttf", "PIE \xC2\xB7 COFFEE \xC2\xB7 BURGERS", 132, 12);
    menu->drawCentred(c, 166, 93, "PIE \xC2\xB7 COFFEE \xC2\xB7 BURGERS", ink);
    auto open = fittedFont(fontDir, "DejaVuSans-Bold.ttf", "OPEN 25 HOURS A DAY", 132, 10);
    open->drawCentred(c, 166, 108, "OPEN 25 HOURS A DAY", red);
    return c;
}

// ---------------------------------------------------------------- cans

namespace {

// A can's label: a background running from top to bottom, what lies on it,
// the rolled rims, and the brand panel drawn twice round the can so it shows
// from either side.
template <typename Backdrop, typename Panel>
Canvas canLabel(Colour top, Colour bottom, Backdrop backdrop, Panel panel)
{
    Canvas c(256, 128);
    verticalGradient(c, top, bottom);
    backdrop(c);
    canRims(c, 7);
    panel(c, c.width / 4);
    panel(c, c.width * 3 / 4);
    flipHorizontal(c);
    return c;
}

}  // namespace

Canvas cometColaCan(const std::string& fontDir)
{
    auto name = fittedFont(fontDir, "DejaVuSans-Bold.ttf", "COMET", 100, 34);
    Font cola(fontDir, "DejaVuSerif-Bold.ttf", 20);
    Font small(fontDir, "DejaVuSans-Bold.ttf", 8);
    auto stars = [](Canvas& c) { scatterStars(c, 211, 40, 10, 118, rgb(255, 240, 200)); };
    return canLabel(rgb(88, 30, 130), rgb(40, 10, 70), stars, [&](Canvas& c, int cx) {
        // The comet: a glowing head and a tail sweeping back over the name.
        for (int i = 0; i < 40; ++i) {
            float t = float(i) / 39.0f;
            float x = float(cx) + 40 - t * 84, y = 30 + 6 * t * t;
            fillEllipse(c, x, y, 3 + 7 * t, 2 + 5 * t, mix(rgb(255, 236, 120), rgb(255, 120, 40), t), 0.18f);
        }
        fillEllipse(c, float(cx) + 42, 30, 7, 7, rgb(255, 250, 220));
        drawCentredOutlined(*name, c, cx, 76, "COMET", rgb(255, 214, 60), rgb(40, 8, 60), 2);
        cola.drawCentred(c, cx, 100, "COLA", {1, 1, 1});
        small.drawCentred(c, cx, 114, "FROM THE OUTER RIM", rgb(220, 190, 255));
    });
}

Canvas novaFizzCan(const std::string& fontDir)
{
    auto name = fittedFont(fontDir, "DejaVuSerif-Bold.ttf", "NOVA", 92, 34);
    auto fizz = fittedFont(fontDir, "DejaVuSans-Bold.ttf", "F I Z Z", 80, 16);
    Font small(fontDir, "DejaVuSans.ttf", 8);
    auto bubbles = [](Canvas& c) {
        Random rng(223);
        for (int i = 0; i < 70; ++i) {
            float x = rng.range(0, 256), y = rng.range(12, 116), r = rng.range(0.8f, 2.4f);
            fillRing(c, x, y, r * 0.55f, r, rgb(230, 180, 80), 0.5f);
        }
        // Gold bands above and below the name.
        fillRect(c, 0, 12, 256, 4, rgb(214, 160, 40));
        fillRect(c, 0, 112, 256, 4, rgb(214, 160, 40));
    };
    return canLabel(rgb(34, 30, 28), rgb(10, 8, 8), bubbles, [&](Canvas& c, int cx) {
        // A twelve-point burst behind the name.
        fillPolygon(c, starPolygon(float(cx), 58, 44, 27, 12), rgb(120, 70, 20));
        fillPolygon(c, starPolygon(float(cx), 58, 36, 24, 12), rgb(232, 170, 50));
        fillEllipse(c, float(cx), 58, 25, 25, rgb(250, 214, 110));
        drawCentredOutlined(*name, c, cx, 70, "NOVA", rgb(40, 20, 10), rgb(255, 240, 200), 1);
        fizz->drawCentred(c, cx, 100, "F I Z Z", rgb(250, 214, 110));
        small.drawCentred(c, cx, 30, "sparkling cola", rgb(230, 220, 200));
    });
}

Canvas auroraLagerCan(const std::string& fontDir)
{
    auto name = fittedFont(fontDir, "DejaVuSerif-Bold.ttf", "AURORA", 96, 22);
    Font lager(fontDir, "DejaVuSans-Bold.ttf", 13);
    Font small(fontDir, "DejaVuSans-Bold.ttf", 7);
    auto aurora = [](Canvas& c) {
        // Curtains of light across the top, wrapping round the can.
        for (int y = 8; y < 64; ++y)
            for (int x = 0; x < c.width; ++x) {
                float phase = float(x) / 256.0f * 2 * kPi;
                float wave = 30 + 9 * std::sin(phase * 2) + 5 * std::sin(phase * 5 + 1.3f);
                float glowAmount = std::exp(-(float(y) - wave) * (float(y) - wave) / 60.0f);
                float curtain = 0.6f + 0.4f * std::sin(phase * 23 + std::sin(phase * 3) * 2);
                c.blend(x, y, mix(rgb(80, 255, 170), rgb(120, 200, 255), 0.5f + 0.5f * std::sin(phase * 2)),
                        0.75f * glowAmount * curtain);
            }
    };
    return canLabel(rgb(10, 40, 46), rgb(8, 56, 36), aurora, [&](Canvas& c, int cx) {
        // A cream shield with mountain peaks under the northern lights.
        fillRoundRect(c, float(cx) - 52, 50, 104, 64, 12, rgb(244, 236, 210));
        fillRoundRect(c, float(cx) - 49, 53, 98, 58, 10, rgb(232, 222, 190));
        fillPolygon(c,
                    {{float(cx) - 44, 76}, {float(cx) - 22, 56}, {float(cx) - 10, 66}, {float(cx) + 6, 52},
                     {float(cx) + 26, 70}, {float(cx) + 36, 62}, {float(cx) + 44, 76}},
                    rgb(60, 110, 90), 0.35f);
        drawCentredOutlined(*name, c, cx, 84, "AURORA", rgb(16, 70, 48), rgb(244, 236, 210), 1);
        lager.drawCentred(c, cx, 99, "LAGER", rgb(170, 40, 30));
        small.drawCentred(c, cx, 108, "BREWED IN ORBIT", rgb(16, 70, 48));
    });
}

// ---------------------------------------------------------------- meat tin

Canvas meatLabel(const std::string& fontDir)
{
    Canvas c(256, 128, rgb(250, 238, 206));
    const Colour green = rgb(30, 110, 70), maroon = rgb(140, 28, 30);
    fillRect(c, 0, 0, 256, 22, green);
    fillRect(c, 0, 106, 256, 22, green);
    fillRect(c, 0, 22, 256, 3, rgb(214, 170, 60));
    fillRect(c, 0, 103, 256, 3, rgb(214, 170, 60));
    // A slice of the loaf on a plate.
    fillEllipse(c, 200, 78, 44, 14, rgb(236, 236, 236));
    fillEllipse(c, 200, 77, 36, 10, rgb(250, 250, 250));
    fillRoundRect(c, 172, 46, 54, 32, 6, rgb(214, 120, 120));
    fillRoundRect(c, 172, 46, 54, 8, 4, rgb(236, 160, 150));
    Random rng(227);
    for (int i = 0; i < 14; ++i)
        fillEllipse(c, rng.range(176, 222), rng.range(56, 75), rng.range(1.0f, 2.2f), rng.range(0.8f, 1.6f),
                    rgb(246, 196, 186));
    auto name = fittedFont(fontDir, "DejaVuSerif-Bold.ttf", "LUNAR", 140, 40);
    drawOutlined(*name, c, 14, 74, "LUNAR", maroon, rgb(90, 14, 16), 1);
    auto loaf = fittedFont(fontDir, "DejaVuSerif-Bold.ttf", "LOAF", 100, 24);
    loaf->draw(c, 16, 98, "LOAF", green);
    Font top(fontDir, "DejaVuSans-Bold.ttf", 11);
    top.drawCentred(c, 128, 15, "CANNED LUNCHEON MEAT", rgb(250, 238, 206));
    Font bottom(fontDir, "DejaVuSans-Bold.ttf", 9);
    bottom.drawCentred(c, 128, 120, "NET 340 g  \xC2\xB7  KEEPS FOR A LIGHT-YEAR", rgb(250, 238, 206));
    flipHorizontal(c);
    return c;
}

}  // namespace tex
