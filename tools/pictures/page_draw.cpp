/*
 * Draws anti-aliased shapes, additive light, blurred text masks, a seeded space backdrop and
 * wrapped text onto a Canvas. Each shape function builds an inside-test lambda and a shader, then
 * passes them to fillShape with a bounding box padded to cover partly covered pixels. fillShape
 * turns the fraction of sub-pixel hits into blend weight. The light functions add colour and clamp
 * it instead of blending, so overlapping glows brighten. Text effects run in order: makeTextMask
 * renders white text into a padded canvas, blurMask softens its red channel, and paintMask stamps
 * it at a baseline.
 */
#include "page_draw.h"

#include <algorithm>
#include <cmath>

// Maps 0..255 to 0..1 with no clamping, so 255 gives 1.0 and 128 gives about 0.502.
Colour rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

Colour scaled(Colour c, float k) { return {c.r * k, c.g * k, c.b * k}; }

// The shader is sampled once at the pixel centre, but coverage comes from 16 samples. For example,
// 6 hits with alpha 1 blend at weight 6/16 = 0.375, and pixels with no hits are left untouched.
void fillShape(Canvas& c, float x0, float y0, float x1, float y1, const InsideTest& inside, const Shader& shade,
               float alpha)
{
    const int grid = 4;
    // Floor of the start and ceil of the end include partly covered pixels at both sides. Clamping
    // to 0 and to the canvas size keeps the loops on the canvas, with the end exclusive.
    int ix0 = std::max(0, int(std::floor(x0))), iy0 = std::max(0, int(std::floor(y0)));
    int ix1 = std::min(c.width, int(std::ceil(x1))), iy1 = std::min(c.height, int(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            int hits = 0;
            for (int sy = 0; sy < grid; ++sy)
                for (int sx = 0; sx < grid; ++sx)
                    hits += inside(x + (sx + 0.5f) / grid, y + (sy + 0.5f) / grid) ? 1 : 0;
            if (hits > 0)
                c.blend(x, y, shade(x + 0.5f, y + 0.5f), alpha * float(hits) / float(grid * grid));
        }
}

static Shader flat(Colour colour)
{
    return [colour](float, float) { return colour; };
}

void fillCircle(Canvas& c, float cx, float cy, float r, Colour colour, float alpha)
{
    fillEllipse(c, cx, cy, r, r, colour, alpha);
}

void fillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Colour colour, float alpha)
{
    // The point is scaled into unit-circle space, so the test is one comparison against 1 for any
    // ellipse.
    auto inside = [=](float x, float y) {
        float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    };
    fillShape(c, cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 1, inside, flat(colour), alpha);
}

void strokeCircle(Canvas& c, float cx, float cy, float r, float width, Colour colour, float alpha)
{
    // A ring of the given width centred on radius r: a point is inside when its distance from the
    // centre is within width/2 of r.
    auto inside = [=](float x, float y) {
        float d = std::hypot(x - cx, y - cy);
        return std::fabs(d - r) <= width * 0.5f;
    };
    float e = r + width;
    fillShape(c, cx - e - 1, cy - e - 1, cx + e + 1, cy + e + 1, inside, flat(colour), alpha);
}

// Even-odd ray test. j trails i and starts at the last point, so the closing edge is included. An
// edge toggles the result when it straddles y and crosses to the right of x. The straddle check
// guarantees that b.y differs from a.y before dividing.
bool insidePolygon(const std::vector<Point>& pts, float x, float y)
{
    bool in = false;
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const Point& a = pts[i];
        const Point& b = pts[j];
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

void fillPolygon(Canvas& c, const std::vector<Point>& pts, Colour colour, float alpha)
{
    // Fewer than three points enclose no area, so nothing is drawn.
    if (pts.size() < 3)
        return;
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Point& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // The lambda holds pts by reference, which is enough because fillShape finishes before
    // returning.
    fillShape(c, x0 - 1, y0 - 1, x1 + 1, y1 + 1, [&pts](float x, float y) { return insidePolygon(pts, x, y); },
              flat(colour), alpha);
}

bool insideRoundRect(float x, float y, float w, float h, float radius, float px, float py)
{
    // Points outside the plain rectangle are rejected first. The clamp then pulls the point onto
    // the rectangle shrunk by radius, and only corner points end up far from that shrunk
    // rectangle. With rect (0,0,100,50) and radius 10, (2,2) clamps to (10,10) at distance 11.3
    // and falls outside, while (5,30) clamps to (10,30) at distance 5 and falls inside.
    if (px < x || py < y || px > x + w || py > y + h)
        return false;
    float cx = std::clamp(px, x + radius, x + w - radius);
    float cy = std::clamp(py, y + radius, y + h - radius);
    return std::hypot(px - cx, py - cy) <= radius;
}

void fillRoundRect(Canvas& c, float x, float y, float w, float h, float radius, Colour colour, float alpha)
{
    gradientRoundRect(c, x, y, w, h, radius, colour, colour, alpha);
}

void gradientRoundRect(Canvas& c, float x, float y, float w, float h, float radius, Colour top, Colour bottom,
                       float alpha)
{
    auto inside = [=](float px, float py) { return insideRoundRect(x, y, w, h, radius, px, py); };
    // The gradient parameter runs from 0 at the top edge to 1 at the bottom and is clamped, so
    // samples outside the box keep the end colours.
    auto shade = [=](float, float py) { return mix(top, bottom, std::clamp((py - y) / h, 0.0f, 1.0f)); };
    fillShape(c, x, y, x + w, y + h, inside, shade, alpha);
}

void strokeRoundRect(Canvas& c, float x, float y, float w, float h, float radius, float width, Colour colour,
                     float alpha)
{
    // The band lies between the rectangle grown by half the width and the one shrunk by half.
    // Corner radii grow and shrink by the same amount so the edges stay concentric: width 2 and
    // radius 10 give radii 11 and 9. The inner radius is floored at 0.
    float half = width * 0.5f;
    auto inside = [=](float px, float py) {
        bool outer = insideRoundRect(x - half, y - half, w + width, h + width, radius + half, px, py);
        bool inner = insideRoundRect(x + half, y + half, w - width, h - width, std::max(0.0f, radius - half), px, py);
        return outer && !inner;
    };
    fillShape(c, x - width, y - width, x + w + width, y + h + width, inside, flat(colour), alpha);
}

void drawLine(Canvas& c, float x0, float y0, float x1, float y1, float width, Colour colour, float alpha)
{
    float dx = x1 - x0, dy = y1 - y0;
    float lengthSq = dx * dx + dy * dy;
    float half = width * 0.5f;
    auto inside = [=](float px, float py) {
        // Projects the point onto the segment, with t clamped to [0,1] so the ends are rounded
        // caps. A zero-length line tests distance to (x0,y0) and draws a disc.
        float t = lengthSq > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / lengthSq, 0.0f, 1.0f) : 0.0f;
        return std::hypot(px - (x0 + t * dx), py - (y0 + t * dy)) <= half;
    };
    fillShape(c, std::min(x0, x1) - width, std::min(y0, y1) - width, std::max(x0, x1) + width,
              std::max(y0, y1) + width, inside, flat(colour), alpha);
}

void addLight(Canvas& c, int x, int y, Colour colour, float amount)
{
    // Points off the canvas and non-positive amounts are ignored. Each channel is summed and
    // capped at 1, so repeated light saturates to white rather than overshooting.
    if (!c.inside(x, y) || amount <= 0)
        return;
    Colour& p = c.at(x, y);
    p.r = std::min(1.0f, p.r + colour.r * amount);
    p.g = std::min(1.0f, p.g + colour.g * amount);
    p.b = std::min(1.0f, p.b + colour.b * amount);
}

void glow(Canvas& c, float cx, float cy, float radius, Colour colour, float strength)
{
    int x0 = int(cx - radius), x1 = int(cx + radius) + 1;
    int y0 = int(cy - radius), y1 = int(cy + radius) + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // d is the pixel centre's distance as a fraction of radius, and pixels at or beyond
            // the radius are skipped. The loop box may reach off the canvas, but addLight discards
            // those pixels.
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / radius;
            if (d >= 1.0f)
                continue;
            // The falloff is squared here and squared again in the call, giving (1-d)^4. At d =
            // 0.5 that is 0.0625 times strength.
            float fall = (1.0f - d) * (1.0f - d);
            addLight(c, x, y, colour, strength * fall * fall);
        }
}

TextMask makeTextMask(const Font& font, const std::string& text, int pad)
{
    TextMask m;
    // pad is added on every side so later blur has room to spread. For example, pad 30 with
    // ascender 20 puts the baseline at row 50 and the text start at column 30.
    int w = font.width(text) + 2 * pad;
    int h = font.lineHeight() + 2 * pad;
    m.mask = Canvas(w, h);
    m.originX = pad;
    m.baseline = pad + font.ascender();
    // The text is drawn in white, so the red channel alone carries coverage.
    font.draw(m.mask, m.originX, m.baseline, text, {1, 1, 1});
    return m;
}

// One box-blur pass along rows (or along columns) of the mask's red channel.
static void boxBlurPass(Canvas& mask, int radius, bool alongRows)
{
    // Rows and columns swap roles so one loop serves both directions. value returns a reference so
    // the same lambda reads and writes.
    int lines = alongRows ? mask.height : mask.width;
    int length = alongRows ? mask.width : mask.height;
    auto value = [&](int line, int i) -> float& { return alongRows ? mask.at(i, line).r : mask.at(line, i).r; };
    // Results are written back only after a whole line is averaged, so every average reads
    // unblurred values.
    std::vector<float> out(size_t(length), 0.0f);
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < length; ++i) {
            float sum = 0;
            // Near the ends the window is cut short but the divisor stays 2*radius+1, so values
            // fade toward the mask border. With radius 2 at i = 0, three samples each weigh 1/5.
            for (int k = std::max(0, i - radius); k <= std::min(length - 1, i + radius); ++k)
                sum += value(line, k);
            out[size_t(i)] = sum / float(2 * radius + 1);
        }
        for (int i = 0; i < length; ++i)
            value(line, i) = out[size_t(i)];
    }
}

// Three rounds of box blur approximate a gaussian well enough for glows.
void blurMask(Canvas& mask, int radius, int passes)
{
    // Each pass blurs rows and then columns. A passes value of 0 leaves the mask unchanged.
    for (int pass = 0; pass < passes; ++pass) {
        boxBlurPass(mask, radius, true);
        boxBlurPass(mask, radius, false);
    }
}

void paintMask(Canvas& c, const TextMask& m, int x, int baseline, const Shader& shade, float alpha, bool additive)
{
    // Aligns the mask's recorded origin with the requested point. Mask origin (30,50) drawn at
    // x=100 and baseline=200 gives left 70 and top 150.
    int left = x - m.originX, top = baseline - m.baseline;
    for (int y = 0; y < m.mask.height; ++y)
        for (int mx = 0; mx < m.mask.width; ++mx) {
            // alpha may exceed 1, which thickens soft mask edges. Near-zero coverage is skipped to
            // save work.
            float a = m.mask.at(mx, y).r * alpha;
            if (a <= 0.002f)
                continue;
            int px = left + mx, py = top + y;
            Colour col = shade(float(px), float(py));
            if (additive)
                addLight(c, px, py, col, a);
            else
                c.blend(px, py, col, a);
        }
}

float Dice::next()
{
    // A 32-bit linear congruential step that relies on unsigned wraparound.
    state = state * 1664525u + 1013904223u;
    // Takes the top 24 bits and divides by 2^24, giving values in [0,1) that a float holds
    // exactly.
    return float(state >> 8) / float(1u << 24);
}

void spaceBackdrop(Canvas& c, uint32_t seed, Colour nebulaA, Colour nebulaB, float nebulaStrength, int starCount)
{
    Colour top = rgb(4, 6, 18), bottom = rgb(10, 8, 26);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            // Every pixel is overwritten, so the backdrop must come first.
            float fx = float(x) / c.width, fy = float(y) / c.height;
            Colour base = mix(top, bottom, fy);
            float n = fractalNoise(fx * 3.0f, fy * 3.0f, seed, 5);
            float m = fractalNoise(fx * 2.0f + 7.3f, fy * 2.0f + 1.1f, seed + 17u, 5);
            // Wispy clouds: only the upper part of the noise shows.
            float cloudA = std::pow(std::clamp((n - 0.45f) * 2.2f, 0.0f, 1.0f), 1.6f);
            float cloudB = std::pow(std::clamp((m - 0.5f) * 2.4f, 0.0f, 1.0f), 1.6f);
            Colour p = base;
            p.r += (nebulaA.r * cloudA + nebulaB.r * cloudB) * nebulaStrength;
            p.g += (nebulaA.g * cloudA + nebulaB.g * cloudB) * nebulaStrength;
            p.b += (nebulaA.b * cloudA + nebulaB.b * cloudB) * nebulaStrength;
            c.at(x, y) = p;
        }
    // Dice is seeded from the same seed, so a given seed always yields the same star field. Each
    // star draws four values in a fixed order.
    Dice dice(seed);
    for (int i = 0; i < starCount; ++i) {
        float x = dice.next() * c.width, y = dice.next() * c.height;
        float size = dice.next();
        float tint = dice.next();
        // The tint picks one of three star colours with shares of 20%, 20% and 60%.
        Colour col = tint < 0.2f ? rgb(255, 220, 180) : tint < 0.4f ? rgb(180, 200, 255) : rgb(240, 240, 255);
        float bright = 0.25f + 0.75f * size * size;
        // Only the largest 7% of stars get a glow and a cross of short lines. Brightness runs from
        // 0.25 to 1.
        if (size > 0.93f) {
            glow(c, x, y, 6.0f, col, 0.5f);
            drawLine(c, x - 5, y, x + 5, y, 0.8f, col, 0.35f);
            drawLine(c, x, y - 5, x, y + 5, 0.8f, col, 0.35f);
        }
        addLight(c, int(x), int(y), col, bright);
    }
}

std::vector<std::string> wrapText(const Font& font, const std::string& text, int maxWidth)
{
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
    // Greedy wrapping on single spaces. A word is moved to a new line only if the current line is
    // non-empty, so a word wider than maxWidth sits alone on its own line. Empty text returns no
    // lines.
    while (i < text.size()) {
        size_t end = text.find(' ', i);
        if (end == std::string::npos)
            end = text.size();
        std::string word = text.substr(i, end - i);
        std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && font.width(candidate) > maxWidth) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        i = end + 1;
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

int drawParagraph(Canvas& c, const Font& font, int x, int baseline, int maxWidth, const std::string& text,
                  Colour colour, int lineGap)
{
    for (const std::string& line : wrapText(font, text, maxWidth)) {
        font.draw(c, x, baseline, line, colour);
        // The returned baseline is where a following line would go.
        baseline += font.lineHeight() + lineGap;
    }
    return baseline;
}
