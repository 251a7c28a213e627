// The picture every maker draws on: an RGB canvas of float colours, colour
// arithmetic and binary PPM (and, for icons, PNG) output.
#pragma once

#include <string>
#include <vector>

struct Colour {
    float r = 0, g = 0, b = 0;   // 0..1
};

// width, height, at() and blend() count the canvas's own pixels. The drawing
// toolkit (draw.h, text.h) takes coordinates, sizes and fonts in layout
// units instead, `scale` pixels each: a page laid out on a 540-unit square
// comes out sharp at four times that size, with the same layout.
struct Canvas {
    int width = 0;
    int height = 0;
    int scale = 1;               // pixels per layout unit
    std::vector<Colour> pixels;  // row 0 is the top row of the picture

    Canvas(int w, int h, Colour fill = {}) : width(w), height(h), pixels(size_t(w) * h, fill) {}
    // A canvas of w x h layout units at scale pixels each.
    static Canvas scaledUp(int w, int h, int scale)
    {
        Canvas c(w * scale, h * scale);
        c.scale = scale;
        return c;
    }
    Colour& at(int x, int y) { return pixels[size_t(y) * width + x]; }
    const Colour& at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    // Alpha-blend c over the pixel (clipped).
    void blend(int x, int y, Colour c, float alpha);
};

// Writes a binary PPM (P6, maxval 255). The game's loader takes the first row
// of the file as the bottom row of the picture, so rows are written bottom-up
// here: row 0 of the canvas (its top) ends up last in the file. Returns false
// and prints a line when the file cannot be written.
bool writePPM(const std::string& path, const Canvas& canvas);

// Writes an RGBA PNG, top row first, with alpha (0..1) for each pixel in the
// canvas's order: for the desktop icons, which need a transparent outside.
// Returns false and prints a line when the file cannot be written.
bool writePNG(const std::string& path, const Canvas& canvas, const std::vector<float>& alpha);

Colour mix(Colour a, Colour b, float t);
// Colour from 0..255 components, as designers write them.
Colour rgb(int r, int g, int b);
Colour scaled(Colour c, float k);
Colour added(Colour a, Colour b);

// Mirror left-right. Cans and boxes run their texture coordinate against the
// direction seen from outside, so labels meant for them are stored mirrored.
void flipHorizontal(Canvas& c);
