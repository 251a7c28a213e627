#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <functional>

namespace {

// Decodes one UTF-8 sequence starting at i and advances i.
unsigned long nextCodepoint(const std::string& s, size_t& i)
{
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80)
        return c;
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : 1;
    unsigned long cp = c & (0x3F >> extra);
    while (extra-- > 0 && i < s.size())
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

}  // namespace

Font::Font(const std::string& fontDir, const std::string& fileName, int pixelSize)
{
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        std::printf("FreeType could not start\n");
        return;
    }
    library = lib;
    std::string path = fontDir + "/" + fileName;
    FT_Face f = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &f) != 0) {
        std::printf("cannot open font %s\n", path.c_str());
        return;
    }
    FT_Set_Pixel_Sizes(f, 0, pixelSize);
    face = f;
}

Font::~Font()
{
    if (face)
        FT_Done_Face(static_cast<FT_Face>(face));
    if (library)
        FT_Done_FreeType(static_cast<FT_Library>(library));
}

int Font::ascender() const
{
    return face ? int(static_cast<FT_Face>(face)->size->metrics.ascender >> 6) : 0;
}

int Font::lineHeight() const
{
    return face ? int(static_cast<FT_Face>(face)->size->metrics.height >> 6) : 0;
}

namespace {

// Walks the glyphs of a UTF-8 text from pen (26.6 fixed point) with kerning,
// loading each with loadFlags and handing the loaded ones to onGlyph at their
// pen position. Returns the pen after the last glyph.
long layOut(FT_Face f, const std::string& text, long pen, FT_Int32 loadFlags,
            const std::function<void(long)>& onGlyph)
{
    FT_UInt previous = 0;
    for (size_t i = 0; i < text.size();) {
        FT_UInt glyph = FT_Get_Char_Index(f, nextCodepoint(text, i));
        if (previous && FT_HAS_KERNING(f)) {
            FT_Vector k;
            FT_Get_Kerning(f, previous, glyph, FT_KERNING_DEFAULT, &k);
            pen += k.x;
        }
        previous = glyph;
        if (FT_Load_Glyph(f, glyph, loadFlags) != 0)
            continue;
        if (onGlyph)
            onGlyph(pen);
        pen += f->glyph->advance.x;
    }
    return pen;
}

}  // namespace

int Font::width(const std::string& text) const
{
    if (!face)
        return 0;
    return int(layOut(static_cast<FT_Face>(face), text, 0, FT_LOAD_DEFAULT, nullptr) >> 6);
}

int Font::draw(Canvas& canvas, int x, int baseline, const std::string& text, Colour colour) const
{
    if (!face)
        return x;
    FT_Face f = static_cast<FT_Face>(face);
    long end = layOut(f, text, long(x) << 6, FT_LOAD_RENDER, [&](long pen) {
        const FT_Bitmap& bm = f->glyph->bitmap;
        int left = int(pen >> 6) + f->glyph->bitmap_left;
        int top = baseline - f->glyph->bitmap_top;
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col) {
                float a = bm.buffer[row * bm.pitch + col] / 255.0f;
                canvas.blend(left + int(col), top + int(row), colour, a);
            }
    });
    return int(end >> 6);
}

void Font::drawCentred(Canvas& canvas, int cx, int baseline, const std::string& text, Colour colour) const
{
    draw(canvas, cx - width(text) / 2, baseline, text, colour);
}

std::unique_ptr<Font> fittedFont(const std::string& fontDir, const std::string& fileName, const std::string& text,
                                 int maxWidth, int maxPixels)
{
    auto font = std::make_unique<Font>(fontDir, fileName, maxPixels);
    for (int size = maxPixels - 1; size > 6 && font->ok() && font->width(text) > maxWidth; --size)
        font = std::make_unique<Font>(fontDir, fileName, size);
    return font;
}
