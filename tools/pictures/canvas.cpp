/*
 * Pixel helpers for the picture tools: blending a colour into one canvas pixel, float colour
 * arithmetic, a horizontal mirror, and saving a canvas as a binary PPM or, with a separate alpha
 * plane, as an RGBA PNG through libpng's simplified API. Colours are floats that are only clamped
 * to 0..1 when turned into bytes, so sums and scalings may overshoot along the way.
 */
#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <png.h>

void Canvas::blend(int x, int y, Colour c, float alpha)
{
    // Points off the canvas and zero or negative alpha change nothing.
    if (!inside(x, y) || alpha <= 0.0f)
        return;
    // Capping alpha at 1 keeps mix from overshooting past c.
    alpha = std::min(alpha, 1.0f);
    at(x, y) = mix(at(x, y), c, alpha);
}

Colour mix(Colour a, Colour b, float t)
{
    // Linear interpolation: t 0 gives a, t 1 gives b, and t 0.25 from black to white gives 0.25.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// rgb(255, 128, 0) gives (1, about 0.502, 0).
Colour rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }
Colour scaled(Colour c, float k) { return {c.r * k, c.g * k, c.b * k}; }
Colour added(Colour a, Colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

void flipHorizontal(Canvas& c)
{
    // Only the first width / 2 columns swap, so for an odd width the middle column stays; width 5
    // swaps 0 with 4 and 1 with 3.
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width / 2; ++x)
            std::swap(c.at(x, y), c.at(c.width - 1 - x, y));
}

static unsigned char toByte(float v)
{
    v = std::clamp(v, 0.0f, 1.0f);
    // Clamping first saturates overshoots; lround rounds half away from zero, so 0.5 becomes 127.5
    // and then 128.
    return static_cast<unsigned char>(std::lround(v * 255.0f));
}

bool writePPM(const std::string& path, const Canvas& canvas)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::printf("cannot write %s\n", path.c_str());
        return false;
    }
    std::fprintf(f, "P6\n%d %d\n255\n", canvas.width, canvas.height);
    std::vector<unsigned char> row(size_t(canvas.width) * 3);
    // PPM lists the top row first, so the highest y is written first.
    for (int y = canvas.height - 1; y >= 0; --y) {
        for (int x = 0; x < canvas.width; ++x) {
            const Colour& c = canvas.at(x, y);
            row[size_t(x) * 3] = toByte(c.r);
            row[size_t(x) * 3 + 1] = toByte(c.g);
            row[size_t(x) * 3 + 2] = toByte(c.b);
        }
        std::fwrite(row.data(), 1, row.size(), f);
    }
    bool ok = std::ferror(f) == 0;
    // fclose runs even after a write error, and a buffered error that only shows at fclose still
    // fails the call.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok)
        std::printf("cannot write %s\n", path.c_str());
    return ok;
}

bool writePNG(const std::string& path, const Canvas& canvas, const std::vector<float>& alpha)
{
    // One alpha value per pixel is required.
    if (alpha.size() != canvas.pixels.size()) {
        std::printf("cannot write %s: alpha does not match the picture\n", path.c_str());
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(canvas.width);
    image.height = png_uint_32(canvas.height);
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> bytes(canvas.pixels.size() * 4);
    for (size_t i = 0; i < canvas.pixels.size(); ++i) {
        const Colour& c = canvas.pixels[i];
        bytes[4 * i] = toByte(c.r);
        bytes[4 * i + 1] = toByte(c.g);
        bytes[4 * i + 2] = toByte(c.b);
        bytes[4 * i + 3] = toByte(alpha[i]);
    }
    // A row stride of 0 makes libpng take rows packed at width * 4 bytes.
    bool ok = png_image_write_to_file(&image, path.c_str(), 0, bytes.data(), 0, nullptr) != 0;
    if (!ok)
        std::printf("cannot write %s: %s\n", path.c_str(), image.message);
    return ok;
}
