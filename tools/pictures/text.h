// Text rendering onto a Canvas with FreeType (anti-aliased, alpha-blended).
#pragma once

#include <memory>
#include <string>

#include "canvas.h"

// A font face at one pixel size. Fonts are DejaVu files under the font
// directory given to the generator, e.g. "DejaVuSans-Bold.ttf".
class Font {
public:
    Font(const std::string& fontDir, const std::string& fileName, int pixelSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool ok() const { return face != nullptr; }
    // Width in pixels of the text as drawn (advance sum, with kerning).
    int width(const std::string& text) const;
    int ascender() const;
    int lineHeight() const;
    // Draws UTF-8 text with its baseline at y, starting at x. Returns the x
    // after the last glyph.
    int draw(Canvas& canvas, int x, int baseline, const std::string& text, Colour colour) const;
    // Centred on cx.
    void drawCentred(Canvas& canvas, int cx, int baseline, const std::string& text, Colour colour) const;

private:
    void* library = nullptr;  // FT_Library
    void* face = nullptr;     // FT_Face
};

// The font at the largest size up to maxPixels at which the text fits in
// maxWidth.
std::unique_ptr<Font> fittedFont(const std::string& fontDir, const std::string& fileName, const std::string& text,
                                 int maxWidth, int maxPixels);
