#pragma once
#include <string>

// Drawing the shell's text pages (the best scores, the options) in the main
// view: one unit a pixel, y down from its top edge, whatever the window's
// size, in the game's bitmap text.

struct Colour {
    float r, g, b;
};
constexpr Colour HEADING{0.55f, 0.75f, 1.0f};
constexpr Colour PLAIN{0.9f, 0.9f, 0.9f};
constexpr Colour CHOSEN{1.0f, 1.0f, 0.0f};
constexpr Colour NOTE{0.55f, 0.6f, 0.7f};

// Between these two, the main view is laid out in pixels as above; the GL
// state is restored after.
void beginPagePixels();
void endPagePixels();

// A dark translucent panel.
void shadePanel(int left, int top, int right, int bottom, float alpha);
// A filled rectangle in a colour of its own.
void fillRect(int left, int top, int right, int bottom, Colour c, float alpha);

// Text with its baseline at y, starting at x (or ending there when
// rightAligned).
void pageText(const std::string& s, int x, int y, Colour c, bool rightAligned = false);
// Text centred on x.
void pageTextCentred(const std::string& s, int x, int y, Colour c);
