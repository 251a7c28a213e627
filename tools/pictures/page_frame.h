// The common look of the instruction pages: fonts, backdrop, title bar,
// panels, footer, and text that must fit the room given to it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "canvas.h"
#include "text.h"

const int pageSize = 540;
// Pixels per layout unit of the pages and the game-over picture: at 4K full
// screen the layout is 3.6 times the 600-pixel plan, so four keeps them
// sharp there (the game draws them mipmapped at the layout's size).
const int pageResolution = 4;

struct PageFonts {
    explicit PageFonts(const std::string& dir)
        : body(dir, "DejaVuSans.ttf", 16),
          bold(dir, "DejaVuSans-Bold.ttf", 17),
          small(dir, "DejaVuSans.ttf", 14),
          heading(dir, "DejaVuSans-Bold.ttf", 24),
          key(dir, "DejaVuSansCondensed-Bold.ttf", 14),
          bigKey(dir, "DejaVuSansCondensed-Bold.ttf", 17),
          tagline(dir, "DejaVuSans-Oblique.ttf", 18)
    {
    }
    bool ok() const { return body.ok() && bold.ok() && small.ok() && heading.ok() && key.ok() && bigKey.ok() && tagline.ok(); }

    Font body;
    Font bold;
    Font small;
    Font heading;
    Font key;
    Font bigKey;
    Font tagline;
};

// Deep space: a dark gradient, a faint nebula in two tints and a star field.
void spaceBackdrop(Canvas& c, uint32_t seed, Colour nebulaA, Colour nebulaB, float nebulaStrength, int starCount);
// Page backdrop: deep space with a nebula in the page's tints.
void pageBackdrop(Canvas& c, uint32_t seed, Colour nebulaA, Colour nebulaB);
// Rounded title bar across the top in the page's accent colour.
void titleBar(Canvas& c, const PageFonts& fonts, const std::string& title, Colour accent);
// "page N of 5 - ..." along the bottom.
void pageFooter(Canvas& c, const PageFonts& fonts, const std::string& text);
// A dark translucent panel with a thin accent edge.
void panel(Canvas& c, float x, float y, float w, float h, Colour accent);

// Text that must fit: each prints a line naming the text and returns false
// when it would need more than maxLines lines (or more than the width), so
// that a page whose words outgrow their room fails the build. The paragraph
// helpers move baseline on to the line after the text.
bool fitParagraph(Canvas& c, const Font& font, int x, int& baseline, int width, const std::string& text,
                  Colour colour, int maxLines);
// A bold lead-in followed by plain text on the same first line.
bool fitLeadParagraph(Canvas& c, const Font& leadFont, const Font& font, int x, int& baseline, int width,
                      const std::string& lead, const std::string& text, Colour leadColour, Colour colour,
                      int maxLines);
// Splits text into lines no wider than maxWidth.
std::vector<std::string> wrapText(const Font& font, const std::string& text, int maxWidth);
bool fitLine(Canvas& c, const Font& font, int x, int baseline, int width, const std::string& text, Colour colour);

// Polished lettering for the game's big titles: a halo, a drop shadow, a
// dark edge and a metal gradient with a sharp horizon across the middle.
struct ChromeStyle {
    Colour halo;
    float haloStrength = 1.6f;
    Colour top, aboveHorizon, belowHorizon, bottom;
};
ChromeStyle blueChrome();
// scale shrinks the halo, shadow and edge for lettering smaller than the
// page titles (1 for those).
void chromeText(Canvas& c, const Font& font, int cx, int baseline, const std::string& text, const ChromeStyle& style,
                float scale = 1.0f);
// A centred line that must fit the width.
bool fitCentred(Canvas& c, const Font& font, int cx, int baseline, int width, const std::string& text, Colour colour);
