// Text rendering onto a Canvas with FreeType (anti-aliased, alpha-blended).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "canvas.h"

// A font face at one pixel size. Fonts are DejaVu files under the font
// directory given to the generator, e.g. "DejaVuSans-Bold.ttf". Sizes and
// positions are in layout units: on a scaled-up canvas the glyphs are drawn
// from the face at scale times the size, at the pen positions of the
// face at the layout's size, so the layout stays as it is at scale 1.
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
    // The face at scale times the size, opened at the first draw at that scale.
    void* faceAt(int scale) const;

    void* library = nullptr;  // FT_Library
    void* face = nullptr;     // FT_Face
    std::string path;
    int layoutSize = 0;
    mutable std::map<int, void*> scaledFaces;  // FT_Face for each scale above 1
};

// The font at the largest size up to maxPixels at which the text fits in
// maxWidth.
std::unique_ptr<Font> fittedFont(const std::string& fontDir, const std::string& fileName, const std::string& text,
                                 int maxWidth, int maxPixels);
