/*
 * Draws the shared parts of the instruction and title pictures: the space backdrop, title bar,
 * footer, panels, text that must fit, and layered chrome lettering. Every fit helper draws its
 * text even when it overflows, then prints a message and returns false through reportOverflow.
 * Callers combine those results to fail the build. chromeText builds four text masks of decreasing
 * padding and paints them back to front: halo, shadow, edge and metal body.
 */
#include "page_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "draw.h"
#include "noise.h"

// The nebula loop covers every pixel of c. Star coordinates span only c.width / c.scale by
// c.height / c.scale.
void spaceBackdrop(Canvas& c, uint32_t seed, Colour nebulaA, Colour nebulaB, float nebulaStrength, int starCount)
{
    Colour top = rgb(4, 6, 18), bottom = rgb(10, 8, 26);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            float fx = float(x) / c.width, fy = float(y) / c.height;
            Colour base = mix(top, bottom, fy);
            float n = fractalNoise(fx * 3.0f, fy * 3.0f, seed, 5);
            float m = fractalNoise(fx * 2.0f + 7.3f, fy * 2.0f + 1.1f, seed + 17u, 5);
            // Wispy clouds: only the upper part of the noise shows.
            float cloudA = std::pow(std::clamp((n - 0.45f) * 2.2f, 0.0f, 1.0f), 1.6f);
            float cloudB = std::pow(std::clamp((m - 0.5f) * 2.4f, 0.0f, 1.0f), 1.6f);
            Colour nebula = added(scaled(nebulaA, cloudA), scaled(nebulaB, cloudB));
            c.at(x, y) = added(base, scaled(nebula, nebulaStrength));
        }
    Random rng(seed);
    for (int i = 0; i < starCount; ++i) {
        // Integer division of the canvas size by scale happens before the float conversion.
        float x = rng.uniform() * float(c.width / c.scale), y = rng.uniform() * float(c.height / c.scale);
        float size = rng.uniform();
        float tint = rng.uniform();
        Colour col = tint < 0.2f ? rgb(255, 220, 180) : tint < 0.4f ? rgb(180, 200, 255) : rgb(240, 240, 255);
        float bright = 0.25f + 0.75f * size * size;
        if (size > 0.93f) {
            glow(c, x, y, 6.0f, col, 0.5f);
            drawLine(c, x - 5, y, x + 5, y, 0.8f, col, 0.35f);
            drawLine(c, x, y - 5, x, y + 5, 0.8f, col, 0.35f);
        }
        addLight(c, int(x), int(y), col, bright);
    }
}

// Greedy wrap on single spaces. An overlong word still gets its own line.
std::vector<std::string> wrapText(const Font& font, const std::string& text, int maxWidth)
{
    std::vector<std::string> lines;
    std::string line;
    size_t i = 0;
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

void pageBackdrop(Canvas& c, uint32_t seed, Colour nebulaA, Colour nebulaB)
{
    // A quieter nebula than the title page: text sits on top of it.
    spaceBackdrop(c, seed, nebulaA, nebulaB, 0.3f, 260);
}

void titleBar(Canvas& c, const PageFonts& fonts, const std::string& title, Colour accent)
{
    // The bar is inset 16 on each side, so it is 508 wide on a 540 page.
    float x = 16, y = 14, w = pageSize - 32, h = 44;
    // Layer order matters: an offset black shadow at half alpha, the body gradient from a
    // lightened to a darkened accent, a faint highlight over the upper 45%, and then the outline
    // on top.
    fillRoundRect(c, x + 2, y + 3, w, h, 10, rgb(0, 0, 0), 0.5f);
    gradientRoundRect(c, x, y, w, h, 10, mix(accent, {1, 1, 1}, 0.25f), scaled(accent, 0.45f));
    // Glassy upper half.
    gradientRoundRect(c, x + 3, y + 3, w - 6, h * 0.45f, 8, {1, 1, 1}, accent, 0.18f);
    strokeRoundRect(c, x, y, w, h, 10, 1.2f, mix(accent, {1, 1, 1}, 0.6f), 0.8f);
    // The title is drawn black one pixel down and right, then white over it, to form a drop
    // shadow.
    fonts.heading.draw(c, 33, 46, title, rgb(0, 0, 0));
    fonts.heading.draw(c, 32, 45, title, rgb(255, 255, 255));
    std::string name = "QUOX";
    // The fixed name is right-aligned 16 pixels inside the bar's right edge.
    fonts.bold.draw(c, int(x + w) - 16 - fonts.bold.width(name), 42, name, mix(accent, {1, 1, 1}, 0.75f));
}

void pageFooter(Canvas& c, const PageFonts& fonts, const std::string& text)
{
    // The rule runs from 40 to 500 at y 507, and the text is centred at x 270 below it.
    drawLine(c, 40, 507, pageSize - 40, 507, 1.0f, rgb(150, 160, 200), 0.35f);
    fonts.small.drawCentred(c, pageSize / 2, 527, text, rgb(170, 178, 205));
}

void panel(Canvas& c, float x, float y, float w, float h, Colour accent)
{
    fillRoundRect(c, x, y, w, h, 8, rgb(8, 11, 28), 0.72f);
    strokeRoundRect(c, x, y, w, h, 8, 1.0f, accent, 0.4f);
}

// Returning false lets callers write `fits ? true : reportOverflow(text)` in one expression.
static bool reportOverflow(const std::string& text)
{
    std::printf("page text does not fit: %s\n", text.c_str());
    return false;
}

// All lines are drawn even beyond maxLines. The baseline advances by lineHeight with no gap, so on
// return it sits one line below the last drawn. For example, 4 lines with maxLines 3 are drawn,
// then the function prints and returns false.
bool fitParagraph(Canvas& c, const Font& font, int x, int& baseline, int width, const std::string& text,
                  Colour colour, int maxLines)
{
    std::vector<std::string> lines = wrapText(font, text, width);
    for (const std::string& line : lines) {
        font.draw(c, x, baseline, line, colour);
        baseline += font.lineHeight();
    }
    return int(lines.size()) <= maxLines ? true : reportOverflow(text);
}

bool fitLeadParagraph(Canvas& c, const Font& leadFont, const Font& font, int x, int& baseline, int width,
                      const std::string& lead, const std::string& text, Colour leadColour, Colour colour,
                      int maxLines)
{
    // The indent uses the lead font and includes a trailing space, so the body text starts one
    // lead-font space after the lead.
    int indent = leadFont.width(lead + " ");
    leadFont.draw(c, x, baseline, lead, leadColour);
    // The first line has the lead-in's width less room; take the words that
    // fit there, then wrap the rest to the full width.
    std::vector<std::string> first = wrapText(font, text, width - indent);
    std::string firstLine = first.empty() ? "" : first[0];
    // Skips the first line and the single space after it. For example, "fire the main engine" with
    // first line "fire the" leaves "main engine". When the first line holds everything, rest is
    // empty.
    std::string rest = text.size() > firstLine.size() ? text.substr(firstLine.size() + 1) : "";
    font.draw(c, x + indent, baseline, firstLine, colour);
    std::vector<std::string> lines = rest.empty() ? std::vector<std::string>{} : wrapText(font, rest, width);
    for (const std::string& line : lines) {
        baseline += font.lineHeight();
        font.draw(c, x, baseline, line, colour);
    }
    baseline += font.lineHeight();
    // The +1 counts the shared first line.
    return int(lines.size()) + 1 <= maxLines ? true : reportOverflow(lead + " " + text);
}

bool fitLine(Canvas& c, const Font& font, int x, int baseline, int width, const std::string& text, Colour colour)
{
    font.draw(c, x, baseline, text, colour);
    // The text is drawn before the width check, so an overflowing line still shows in the picture.
    return font.width(text) <= width ? true : reportOverflow(text);
}

ChromeStyle blueChrome()
{
    ChromeStyle s;
    // haloStrength keeps its default of 1.6.
    s.halo = rgb(60, 140, 255);
    s.top = rgb(255, 255, 255);
    s.aboveHorizon = rgb(150, 178, 220);
    s.belowHorizon = rgb(30, 44, 90);
    s.bottom = rgb(200, 225, 255);
    return s;
}

void chromeText(Canvas& c, const Font& font, int cx, int baseline, const std::string& text, const ChromeStyle& style,
                float scale)
{
    // Pads, blurs and offsets in pixels of the full-size titles, at least one.
    auto px = [scale](int v) { return std::max(1, int(std::lround(float(v) * scale))); };
    int x = cx - font.width(text) / 2;
    // Treats 0.72 of the ascender as the cap height. The metal gradient's t therefore runs from 0
    // at cap top to 1 at the baseline.
    float capTop = baseline - font.ascender() * 0.72f;
    float capHeight = baseline - capTop;
    // Each mask is padded more than its blur radius needs, so the blur is not cut off at the mask
    // border.
    TextMask halo = makeTextMask(font, text, px(30), c.scale);
    blurMask(halo.mask, px(9), 3);
    Colour haloColour = style.halo;
    // The halo is added as light, so it brightens the backdrop rather than covering it.
    paintMask(c, halo, x, baseline, [haloColour](float, float) { return haloColour; }, style.haloStrength, true);
    TextMask shadow = makeTextMask(font, text, px(8), c.scale);
    blurMask(shadow.mask, px(2), 2);
    paintMask(c, shadow, x + px(4), baseline + px(5), [](float, float) { return Colour{0, 0, 0}; }, 0.9f, false);
    TextMask edge = makeTextMask(font, text, px(4), c.scale);
    blurMask(edge.mask, px(1), 1);
    // An alpha of 1.6 pushes the blurred coverage toward full, which gives a thicker dark outline
    // around the body.
    paintMask(c, edge, x, baseline, [](float, float) { return rgb(10, 12, 30); }, 1.6f, false);
    TextMask body = makeTextMask(font, text, px(2), c.scale);
    // Up to t = 0.52 the colour fades from top to aboveHorizon. It then jumps to belowHorizon and
    // brightens to twice that by t = 0.6, then eases to bottom at t = 1, clamped beyond. For
    // example, t = 0.56 is halfway into that brightening.
    auto metal = [=](float, float y) {
        float t = (y - capTop) / capHeight;
        if (t < 0.52f)
            return mix(style.top, style.aboveHorizon, std::max(0.0f, t) / 0.52f);
        Colour horizon = scaled(style.belowHorizon, 2.0f);
        if (t < 0.6f)
            return mix(style.belowHorizon, horizon, (t - 0.52f) / 0.08f);
        return mix(horizon, style.bottom, std::min(1.0f, (t - 0.6f) / 0.4f));
    };
    paintMask(c, body, x, baseline, metal, 1.0f, false);
}

bool fitCentred(Canvas& c, const Font& font, int cx, int baseline, int width, const std::string& text, Colour colour)
{
    font.drawCentred(c, cx, baseline, text, colour);
    return font.width(text) <= width ? true : reportOverflow(text);
}
