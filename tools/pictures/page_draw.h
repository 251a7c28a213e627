// Drawing tools for the designed pictures (pages, game over, HUD cards):
// anti-aliased shapes, glows, text effects and the space backdrop. Shapes
// sample their coverage on a 4 x 4 grid per pixel so edges stay smooth.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "canvas.h"
#include "text.h"

struct Point {
    float x = 0, y = 0;
};

// Tells whether a point (canvas pixels, y down) lies inside a shape.
using InsideTest = std::function<bool(float x, float y)>;
// The colour of a shape at a point, for gradients and shading.
using Shader = std::function<Colour(float x, float y)>;

// Colour from 0..255 components, as designers write them.
Colour rgb(int r, int g, int b);
Colour scaled(Colour c, float k);

// Coverage-sampled fill of every pixel in the box [x0,x1) x [y0,y1).
void fillShape(Canvas& c, float x0, float y0, float x1, float y1, const InsideTest& inside, const Shader& shade,
               float alpha = 1.0f);

void fillCircle(Canvas& c, float cx, float cy, float r, Colour colour, float alpha = 1.0f);
void fillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Colour colour, float alpha = 1.0f);
void strokeCircle(Canvas& c, float cx, float cy, float r, float width, Colour colour, float alpha = 1.0f);
void fillPolygon(Canvas& c, const std::vector<Point>& pts, Colour colour, float alpha = 1.0f);
void fillRoundRect(Canvas& c, float x, float y, float w, float h, float radius, Colour colour, float alpha = 1.0f);
void strokeRoundRect(Canvas& c, float x, float y, float w, float h, float radius, float width, Colour colour,
                     float alpha = 1.0f);
// Rounded rectangle whose colour runs from top to bottom.
void gradientRoundRect(Canvas& c, float x, float y, float w, float h, float radius, Colour top, Colour bottom,
                       float alpha = 1.0f);
void drawLine(Canvas& c, float x0, float y0, float x1, float y1, float width, Colour colour, float alpha = 1.0f);

bool insidePolygon(const std::vector<Point>& pts, float x, float y);
bool insideRoundRect(float x, float y, float w, float h, float radius, float px, float py);

// Adds light (not a blend): used for glows, stars and flares.
void addLight(Canvas& c, int x, int y, Colour colour, float amount);
// A soft radial glow that fades out by radius.
void glow(Canvas& c, float cx, float cy, float radius, Colour colour, float strength);

// A grey mask (in the red channel) of one line of text, with room around it
// for blurring. The text's left end of the baseline is at (pad, pad + ascender).
struct TextMask {
    Canvas mask{1, 1};
    int originX = 0;  // where the text's baseline starts inside the mask
    int baseline = 0;
};
TextMask makeTextMask(const Font& font, const std::string& text, int pad);
void blurMask(Canvas& mask, int radius, int passes);
// Draws the mask onto the canvas with its text baseline starting at (x, baseline).
void paintMask(Canvas& c, const TextMask& m, int x, int baseline, const Shader& shade, float alpha, bool additive);

// Deep space: a dark gradient, a faint nebula in two tints and a star field.
void spaceBackdrop(Canvas& c, uint32_t seed, Colour nebulaA, Colour nebulaB, float nebulaStrength, int starCount);

// Small deterministic generator for star positions and the like.
struct Dice {
    uint32_t state;
    explicit Dice(uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    float next();  // in [0,1)
};

// Splits text into lines no wider than maxWidth.
std::vector<std::string> wrapText(const Font& font, const std::string& text, int maxWidth);
// Draws wrapped text from the given first baseline; returns the baseline
// after the last line.
int drawParagraph(Canvas& c, const Font& font, int x, int baseline, int maxWidth, const std::string& text,
                  Colour colour, int lineGap = 0);
