/*
 * Implements the toolkit. Each shape builds an inside test in layout units and passes it, with its
 * bounding box, to fillShape. fillShape turns the box into pixels, samples a grid of points in
 * each pixel, and blends the shader's colour weighted by the fraction of samples that hit. The
 * light functions add to pixels and saturate at 1 rather than blending. The text effects either
 * redraw offset copies of a string or render it into a mask, which box passes blur and paintMask
 * blends or adds back.
 */
#include "draw.h"

#include <algorithm>
#include <cmath>

void fillShape(Canvas& c, float x0, float y0, float x1, float y1, const InsideTest& inside, const Shader& shade,
               float alpha)
{
    // Four by four samples per layout unit at least: a scaled-up canvas
    // needs fewer per pixel for the same smoothness.
    const int grid = std::max(2, 4 / c.scale);
    const float s = float(c.scale);
    // The box is widened outward to whole pixels and clipped to the canvas, so parts off the
    // canvas are never sampled; at scale 4, x0 = 1.3 starts at pixel floor(5.2) = 5.
    int ix0 = std::max(0, int(std::floor(x0 * s))), iy0 = std::max(0, int(std::floor(y0 * s)));
    int ix1 = std::min(c.width, int(std::ceil(x1 * s))), iy1 = std::min(c.height, int(std::ceil(y1 * s)));
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) {
            int hits = 0;
            // Sample points sit at sub-pixel centres and are divided by the scale to get back to
            // layout units for the inside test.
            for (int sy = 0; sy < grid; ++sy)
                for (int sx = 0; sx < grid; ++sx)
                    hits += inside((x + (sx + 0.5f) / grid) / s, (y + (sy + 0.5f) / grid) / s) ? 1 : 0;
            // Pixels with no hits are left untouched. Six hits of 16 at alpha 1 blend at 0.375.
            // The shader is evaluated once, at the pixel's centre.
            if (hits > 0)
                c.blend(x, y, shade((x + 0.5f) / s, (y + 0.5f) / s), alpha * float(hits) / float(grid * grid));
        }
}

void fillShape(Canvas& c, float x0, float y0, float x1, float y1, const InsideTest& inside, Colour colour,
               float alpha)
{
    // Wraps the constant colour in a shader that ignores its point.
    fillShape(c, x0, y0, x1, y1, inside, [colour](float, float) { return colour; }, alpha);
}

// ---------------------------------------------------------------- rectangles

void verticalGradient(Canvas& c, Colour top, Colour bottom)
{
    for (int y = 0; y < c.height; ++y) {
        // t runs from 0 on the top row to 1 on the bottom. The max(1, ...) keeps a one-row canvas
        // from dividing by zero, giving t = 0.
        Colour row = mix(top, bottom, float(y) / float(std::max(1, c.height - 1)));
        for (int x = 0; x < c.width; ++x)
            c.at(x, y) = row;
    }
}

void fillRect(Canvas& c, float x, float y, float w, float h, Colour colour, float alpha)
{
    // Half-open bounds, so two rectangles that share an edge never both claim the same samples.
    auto inside = [=](float px, float py) { return px >= x && px < x + w && py >= y && py < y + h; };
    fillShape(c, x, y, x + w, y + h, inside, colour, alpha);
}

bool insideRoundRect(float x, float y, float w, float h, float radius, float px, float py)
{
    if (px < x || py < y || px > x + w || py > y + h)
        return false;
    // How far the point lies beyond the corner circles' centres.
    float dx = std::max({x + radius - px, 0.0f, px - (x + w - radius)});
    // dx and dy measure how far the point lies beyond the band between the corner centres, and are
    // zero inside it. Along a straight edge one of them is zero; only in a corner does the circle
    // test bite. Example: x = 0, w = 10, radius 2, px = 0.5 gives dx = 1.5.
    float dy = std::max({y + radius - py, 0.0f, py - (y + h - radius)});
    return dx * dx + dy * dy <= radius * radius;
}

void fillRoundRect(Canvas& c, float x, float y, float w, float h, float radius, Colour colour, float alpha)
{
    // A solid fill is a gradient with the same colour at both ends.
    gradientRoundRect(c, x, y, w, h, radius, colour, colour, alpha);
}

void gradientRoundRect(Canvas& c, float x, float y, float w, float h, float radius, Colour top, Colour bottom,
                       float alpha)
{
    auto inside = [=](float px, float py) { return insideRoundRect(x, y, w, h, radius, px, py); };
    // The gradient follows the sample's height within the box and is clamped to 0..1.
    auto shade = [=](float, float py) { return mix(top, bottom, clamp01((py - y) / h)); };
    fillShape(c, x, y, x + w, y + h, inside, shade, alpha);
}

void strokeRoundRect(Canvas& c, float x, float y, float w, float h, float radius, float width, Colour colour,
                     float alpha)
{
    float half = width * 0.5f;
    auto inside = [=](float px, float py) {
        // The stroke is centred on the given outline. The outer shape grows by half the width on
        // each side and the inner shrinks by the same; the inner radius is floored at zero.
        bool outer = insideRoundRect(x - half, y - half, w + width, h + width, radius + half, px, py);
        bool inner = insideRoundRect(x + half, y + half, w - width, h - width, std::max(0.0f, radius - half), px, py);
        return outer && !inner;
    };
    // The box is padded by the full width, more than the ring reaches; the extra pixels simply
    // test as outside.
    fillShape(c, x - width, y - width, x + w + width, y + h + width, inside, colour, alpha);
}

// ---------------------------------------------------------------- round shapes

void fillCircle(Canvas& c, float cx, float cy, float r, Colour colour, float alpha)
{
    fillEllipse(c, cx, cy, r, r, colour, alpha);
}

void fillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Colour colour, float alpha)
{
    // Zero or negative radii draw nothing, which also keeps the inside test from dividing by zero.
    if (rx <= 0 || ry <= 0)
        return;
    auto inside = [=](float x, float y) {
        float dx = (x - cx) / rx, dy = (y - cy) / ry;
        return dx * dx + dy * dy <= 1.0f;
    };
    fillShape(c, cx - rx, cy - ry, cx + rx, cy + ry, inside, colour, alpha);
}

void fillRing(Canvas& c, float cx, float cy, float rInner, float rOuter, Colour colour, float alpha)
{
    auto inside = [=](float x, float y) {
        float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        // A pixel is covered when its distance from the centre lies between the two radii,
        // inclusive of both.
        return d2 <= rOuter * rOuter && d2 >= rInner * rInner;
    };
    fillShape(c, cx - rOuter, cy - rOuter, cx + rOuter, cy + rOuter, inside, colour, alpha);
}

void strokeCircle(Canvas& c, float cx, float cy, float r, float width, Colour colour, float alpha)
{
    fillRing(c, cx, cy, r - width * 0.5f, r + width * 0.5f, colour, alpha);
}

// ---------------------------------------------------------------- polygons and lines

bool insidePolygon(const std::vector<Point>& pts, float x, float y)
{
    bool in = false;
    // This is an even-odd crossing test: j trails i, so the first pass checks the closing edge
    // from the last point to the first.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        const Point& a = pts[i];
        const Point& b = pts[j];
        // The first condition demands an edge that straddles y, so b.y - a.y is never zero here.
        // The second asks whether the edge crosses y to the right of x.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

void fillPolygon(Canvas& c, const std::vector<Point>& pts, Colour colour, float alpha)
{
    // Fewer than three points enclose no area.
    if (pts.size() < 3)
        return;
    float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
    for (const Point& p : pts) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    fillShape(c, x0, y0, x1, y1, [&pts](float x, float y) { return insidePolygon(pts, x, y); }, colour, alpha);
}

std::vector<Point> starPolygon(float cx, float cy, float outer, float inner, int points)
{
    std::vector<Point> pts;
    // The loop makes 2 * points vertices, alternating between outer and inner radius, pi/points
    // apart. Starting at -pi/2 puts the first vertex straight up, because y runs down; for a
    // five-point star the step is 36 degrees.
    for (int i = 0; i < points * 2; ++i) {
        float r = (i % 2 == 0) ? outer : inner;
        float a = -kPi / 2 + float(i) * kPi / float(points);
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return pts;
}

void drawLine(Canvas& c, float x0, float y0, float x1, float y1, float width, Colour colour, float alpha)
{
    float dx = x1 - x0, dy = y1 - y0;
    // The floor keeps a zero-length line from dividing by zero; such a line draws as a dot of the
    // given width.
    float lengthSq = std::max(dx * dx + dy * dy, 1e-6f);
    float half = width * 0.5f;
    auto inside = [=](float x, float y) {
        // The point is projected onto the segment with t clamped to 0..1, so the ends become
        // half-discs.
        float t = clamp01(((x - x0) * dx + (y - y0) * dy) / lengthSq);
        float px = x0 + t * dx - x, py = y0 + t * dy - y;
        return px * px + py * py <= half * half;
    };
    fillShape(c, std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half,
              std::max(y0, y1) + half, inside, colour, alpha);
}

// ---------------------------------------------------------------- light

void addPixelLight(Canvas& c, int x, int y, Colour colour, float amount)
{
    // Pixels off the canvas and non-positive amounts are ignored. Each channel saturates at 1.
    if (!c.inside(x, y) || amount <= 0)
        return;
    Colour& p = c.at(x, y);
    p.r = std::min(1.0f, p.r + colour.r * amount);
    p.g = std::min(1.0f, p.g + colour.g * amount);
    p.b = std::min(1.0f, p.b + colour.b * amount);
}

void addLight(Canvas& c, int x, int y, Colour colour, float amount)
{
    // Lights the scale x scale block of pixels that makes up layout unit (x, y).
    for (int py = y * c.scale; py < (y + 1) * c.scale; ++py)
        for (int px = x * c.scale; px < (x + 1) * c.scale; ++px)
            addPixelLight(c, px, py, colour, amount);
}

void glow(Canvas& c, float cx, float cy, float radius, Colour colour, float strength)
{
    const float s = float(c.scale);
    // The int casts truncate and the loops below run inclusive, so the box may overshoot. Stray
    // pixels off the canvas are dropped by addPixelLight.
    int x0 = int((cx - radius) * s), x1 = int((cx + radius) * s) + 1;
    int y0 = int((cy - radius) * s), y1 = int((cy + radius) * s) + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = std::hypot((x + 0.5f) / s - cx, (y + 0.5f) / s - cy) / radius;
            if (d >= 1.0f)
                continue;
            // The falloff is (1 - d)^4, so at half the radius a pixel gets 0.0625 of the strength.
            float fall = (1.0f - d) * (1.0f - d);
            addPixelLight(c, x, y, colour, strength * fall * fall);
        }
}

// ---------------------------------------------------------------- text effects

void drawOutlined(const Font& font, Canvas& c, int x, int baseline, const std::string& text, Colour fill,
                  Colour outline, int thickness)
{
    // Offsets cover a disc of the given thickness, with +1 of slack so that thickness 1 takes the
    // diagonals (1 + 1 <= 2). The zero offset is skipped, and the fill is drawn last so it lands
    // on top.
    for (int dy = -thickness; dy <= thickness; ++dy)
        for (int dx = -thickness; dx <= thickness; ++dx)
            if (dx * dx + dy * dy <= thickness * thickness + 1 && (dx || dy))
                font.draw(c, x + dx, baseline + dy, text, outline);
    font.draw(c, x, baseline, text, fill);
}

void drawCentredOutlined(const Font& font, Canvas& c, int cx, int baseline, const std::string& text, Colour fill,
                         Colour outline, int thickness)
{
    // Integer halving of the width, so an odd width leaves the text half a unit left of centre.
    drawOutlined(font, c, cx - font.width(text) / 2, baseline, text, fill, outline, thickness);
}

TextMask makeTextMask(const Font& font, const std::string& text, int pad, int scale)
{
    TextMask m;
    // Sizes are in layout units; scaledUp multiplies them into pixels. The baseline sits pad +
    // ascender from the top.
    int w = font.width(text) + 2 * pad;
    int h = font.lineHeight() + 2 * pad;
    m.mask = Canvas::scaledUp(w, h, scale);
    m.originX = pad;
    m.baseline = pad + font.ascender();
    // White text, so the red channel carries the text's coverage.
    font.draw(m.mask, m.originX, m.baseline, text, {1, 1, 1});
    return m;
}

// One box-blur pass along rows (or along columns) of the mask's red channel,
// from a running sum: radii grow with the mask's scale.
static void boxBlurPass(Canvas& mask, int radius, bool alongRows)
{
    int lines = alongRows ? mask.height : mask.width;
    int length = alongRows ? mask.width : mask.height;
    auto value = [&](int line, int i) -> float& { return alongRows ? mask.at(i, line).r : mask.at(line, i).r; };
    // Prefix sums: before[i + 1] holds the sum of the first i + 1 values. They are filled for a
    // whole line before any value in it is overwritten, so blurring in place reads only old
    // values.
    std::vector<double> before(size_t(length) + 1, 0.0);
    for (int line = 0; line < lines; ++line) {
        for (int i = 0; i < length; ++i)
            before[size_t(i) + 1] = before[size_t(i)] + double(value(line, i));
        for (int i = 0; i < length; ++i) {
            // Near the ends the window is clipped but still divided by the full 2 * radius + 1, as
            // if zeros lay beyond. Edges therefore fade, and radius 0 leaves the line unchanged.
            int first = std::max(0, i - radius), last = std::min(length - 1, i + radius);
            double sum = before[size_t(last) + 1] - before[size_t(first)];
            value(line, i) = float(sum / double(2 * radius + 1));
        }
    }
}

// Three rounds of box blur approximate a gaussian well enough for glows.
// The radius is in layout units.
void blurMask(Canvas& mask, int radius, int passes)
{
    for (int pass = 0; pass < passes; ++pass) {
        // The radius is multiplied by the mask's scale, so the blur spreads the same number of
        // layout units at any scale.
        boxBlurPass(mask, radius * mask.scale, true);
        boxBlurPass(mask, radius * mask.scale, false);
    }
}

void paintMask(Canvas& c, const TextMask& m, int x, int baseline, const Shader& shade, float alpha, bool additive)
{
    // The mask is drawn at its own scale; only a mask made at the canvas's
    // scale lines up with it.
    const int s = m.mask.scale;
    const float fs = float(s);
    // Converts the layout-unit origin to pixels. Example: x = 100, originX = 8 and scale 4 give
    // left = 368.
    int left = (x - m.originX) * s, top = (baseline - m.baseline) * s;
    for (int y = 0; y < m.mask.height; ++y)
        for (int mx = 0; mx < m.mask.width; ++mx) {
            float a = m.mask.at(mx, y).r * alpha;
            // Near-empty texels, such as padding and blur tails, are skipped and never reach the
            // shader.
            if (a <= 0.002f)
                continue;
            int px = left + mx, py = top + y;
            // The shader receives the pixel's top-left corner in layout units.
            Colour col = shade(float(px) / fs, float(py) / fs);
            if (additive)
                addPixelLight(c, px, py, col, a);
            else
                c.blend(px, py, col, a);
        }
}
