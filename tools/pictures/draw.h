// The drawing toolkit of every picture, pages and textures alike:
// anti-aliased shapes, light and glows, and text effects. Shapes are given
// in layout units (y down; a unit is canvas.scale pixels) and sample their
// coverage on a grid of at least 4 x 4 per unit, so edges stay smooth.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "canvas.h"
#include "maths.h"
#include "text.h"

struct Point {
    float x = 0, y = 0;
};

// Tells whether a point lies inside a shape.
using InsideTest = std::function<bool(float x, float y)>;
// The colour of a shape at a point, for gradients and shading.
using Shader = std::function<Colour(float x, float y)>;

// Coverage-sampled fill of every pixel in the box [x0,x1) x [y0,y1).
void fillShape(Canvas& c, float x0, float y0, float x1, float y1, const InsideTest& inside, const Shader& shade,
               float alpha = 1.0f);
void fillShape(Canvas& c, float x0, float y0, float x1, float y1, const InsideTest& inside, Colour colour,
               float alpha = 1.0f);

// Fills the whole canvas with colour running from top to bottom.
void verticalGradient(Canvas& c, Colour top, Colour bottom);

// Rectangles are given by their top left corner, width and height.
void fillRect(Canvas& c, float x, float y, float w, float h, Colour colour, float alpha = 1.0f);
void fillRoundRect(Canvas& c, float x, float y, float w, float h, float radius, Colour colour, float alpha = 1.0f);
// Rounded rectangle whose colour runs from top to bottom.
void gradientRoundRect(Canvas& c, float x, float y, float w, float h, float radius, Colour top, Colour bottom,
                       float alpha = 1.0f);
void strokeRoundRect(Canvas& c, float x, float y, float w, float h, float radius, float width, Colour colour,
                     float alpha = 1.0f);
bool insideRoundRect(float x, float y, float w, float h, float radius, float px, float py);

void fillCircle(Canvas& c, float cx, float cy, float r, Colour colour, float alpha = 1.0f);
void fillEllipse(Canvas& c, float cx, float cy, float rx, float ry, Colour colour, float alpha = 1.0f);
void fillRing(Canvas& c, float cx, float cy, float rInner, float rOuter, Colour colour, float alpha = 1.0f);
void strokeCircle(Canvas& c, float cx, float cy, float r, float width, Colour colour, float alpha = 1.0f);

void fillPolygon(Canvas& c, const std::vector<Point>& pts, Colour colour, float alpha = 1.0f);
bool insidePolygon(const std::vector<Point>& pts, float x, float y);
// A regular star of the given points, first point straight up.
std::vector<Point> starPolygon(float cx, float cy, float outer, float inner, int points);

// A line with round ends.
void drawLine(Canvas& c, float x0, float y0, float x1, float y1, float width, Colour colour, float alpha = 1.0f);

// Adds light (not a blend): used for glows, stars and flares. addLight
// lights one layout unit (scale x scale pixels), addPixelLight one pixel.
void addLight(Canvas& c, int x, int y, Colour colour, float amount);
void addPixelLight(Canvas& c, int x, int y, Colour colour, float amount);
// A soft radial glow that fades out by radius.
void glow(Canvas& c, float cx, float cy, float radius, Colour colour, float strength);

// Text with a dark outline all round, so it stays legible on busy labels.
void drawOutlined(const Font& font, Canvas& c, int x, int baseline, const std::string& text, Colour fill,
                  Colour outline, int thickness);
void drawCentredOutlined(const Font& font, Canvas& c, int cx, int baseline, const std::string& text, Colour fill,
                         Colour outline, int thickness);

// A grey mask (in the red channel) of one line of text, with room around it
// for blurring, for halos and soft shadows. Made at the scale of the canvas
// it will be painted on.
struct TextMask {
    Canvas mask{1, 1};
    int originX = 0;  // where the text's baseline starts inside the mask
    int baseline = 0;
};
TextMask makeTextMask(const Font& font, const std::string& text, int pad, int scale = 1);
void blurMask(Canvas& mask, int radius, int passes);
// Draws the mask onto the canvas with its text baseline starting at (x, baseline).
void paintMask(Canvas& c, const TextMask& m, int x, int baseline, const Shader& shade, float alpha, bool additive);
