/*
 * Renders UTF-8 text onto a Canvas with FreeType. Each Font starts its own library and opens one
 * face at the layout size. layOut walks a text's glyphs with kerning in 26.6 fixed point, and both
 * width and draw use it, so a measured width matches the drawn one. On a scaled-up canvas, draw
 * advances the pen with the layout face but draws each glyph from a second face opened at scale
 * times the size, which faceAt caches per scale. fittedFont rebuilds a font one pixel smaller at a
 * time until a text fits.
 */
#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <functional>

namespace {

// Decodes one UTF-8 sequence starting at i and advances i.
unsigned long nextCodepoint(const std::string& s, size_t& i)
{
    // Bytes below 0x80 are ASCII and stand for themselves.
    unsigned char c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80)
        return c;
    // The lead byte gives the count of continuation bytes: three from 0xF0 up, two from 0xE0 up,
    // otherwise one.
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : 1;
    // Keeps the lead byte's payload bits: 5 for a two-byte sequence, 4 for three bytes, 3 for
    // four.
    unsigned long cp = c & (0x3F >> extra);
    // Each continuation byte adds six bits; a sequence cut short by the end of the string stops
    // with the bits read so far.
    while (extra-- > 0 && i < s.size())
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp;
}

}  // namespace

Font::Font(const std::string& fontDir, const std::string& fileName, int pixelSize)
{
    FT_Library lib = nullptr;
    // On failure library and face stay null, so ok() is false, every measure gives 0 and draw
    // returns x unchanged.
    if (FT_Init_FreeType(&lib) != 0) {
        std::printf("FreeType could not start\n");
        return;
    }
    // Stored before the face is opened so the destructor frees the library even when the face
    // fails.
    library = lib;
    path = fontDir + "/" + fileName;
    layoutSize = pixelSize;
    FT_Face f = nullptr;
    if (FT_New_Face(lib, path.c_str(), 0, &f) != 0) {
        std::printf("cannot open font %s\n", path.c_str());
        return;
    }
    // A width of 0 makes FreeType use the same value as the height.
    FT_Set_Pixel_Sizes(f, 0, pixelSize);
    face = f;
}

Font::~Font()
{
    // Every face is closed before the library that owns them is freed.
    for (auto& entry : scaledFaces)
        if (entry.second)
            FT_Done_Face(static_cast<FT_Face>(entry.second));
    if (face)
        FT_Done_Face(static_cast<FT_Face>(face));
    if (library)
        FT_Done_FreeType(static_cast<FT_Library>(library));
}

void* Font::faceAt(int scale) const
{
    // Scale 1 and below use the layout face itself.
    if (scale <= 1)
        return face;
    auto found = scaledFaces.find(scale);
    if (found != scaledFaces.end())
        return found->second;
    FT_Face f = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(library), path.c_str(), 0, &f) != 0) {
        std::printf("cannot open font %s\n", path.c_str());
        f = nullptr;
    } else {
        FT_Set_Pixel_Sizes(f, 0, FT_UInt(layoutSize * scale));
    }
    // A failed open is cached as null too, so it is not retried and draws at that scale draw
    // nothing.
    scaledFaces[scale] = f;
    return f;
}

int Font::ascender() const
{
    // FreeType metrics are 26.6 fixed point; shifting by 6 drops the fraction to whole pixels.
    return face ? int(static_cast<FT_Face>(face)->size->metrics.ascender >> 6) : 0;
}

int Font::lineHeight() const
{
    return face ? int(static_cast<FT_Face>(face)->size->metrics.height >> 6) : 0;
}

namespace {

// Walks the glyphs of a UTF-8 text from pen (26.6 fixed point) with kerning,
// loading each with loadFlags and handing the loaded ones to onGlyph with
// their pen position and glyph index. Returns the pen after the last glyph.
long layOut(FT_Face f, const std::string& text, long pen, FT_Int32 loadFlags,
            const std::function<void(long, FT_UInt)>& onGlyph)
{
    FT_UInt previous = 0;
    for (size_t i = 0; i < text.size();) {
        FT_UInt glyph = FT_Get_Char_Index(f, nextCodepoint(text, i));
        // Kerning needs a previous glyph, so the first glyph gets none.
        if (previous && FT_HAS_KERNING(f)) {
            FT_Vector k;
            FT_Get_Kerning(f, previous, glyph, FT_KERNING_DEFAULT, &k);
            pen += k.x;
        }
        previous = glyph;
        // A glyph that fails to load is skipped without moving the pen, though it still counts as
        // the previous glyph for kerning.
        if (FT_Load_Glyph(f, glyph, loadFlags) != 0)
            continue;
        if (onGlyph)
            onGlyph(pen, glyph);
        pen += f->glyph->advance.x;
    }
    return pen;
}

}  // namespace

int Font::width(const std::string& text) const
{
    if (!face)
        return 0;
    // Loaded without rendering, since only the advances are needed.
    return int(layOut(static_cast<FT_Face>(face), text, 0, FT_LOAD_DEFAULT, nullptr) >> 6);
}

namespace {

void blitGlyph(Canvas& canvas, const FT_GlyphSlot slot, int penX, int baseline, Colour colour)
{
    const FT_Bitmap& bm = slot->bitmap;
    int left = penX + slot->bitmap_left;
    // bitmap_top is measured upward from the baseline while canvas rows run downward.
    int top = baseline - slot->bitmap_top;
    for (unsigned row = 0; row < bm.rows; ++row)
        for (unsigned col = 0; col < bm.width; ++col) {
            // Each byte of the 8-bit coverage bitmap becomes the blend alpha for its pixel.
            float a = bm.buffer[row * bm.pitch + col] / 255.0f;
            canvas.blend(left + int(col), top + int(row), colour, a);
        }
}

}  // namespace

int Font::draw(Canvas& canvas, int x, int baseline, const std::string& text, Colour colour) const
{
    if (!face)
        return x;
    FT_Face f = static_cast<FT_Face>(face);
    FT_Face drawn = static_cast<FT_Face>(faceAt(canvas.scale));
    if (!drawn)
        return x;
    const long s = canvas.scale;
    // At scale 1 the glyph the pen walks is the one drawn; above it the pen
    // walks this face's glyphs and the scaled face's glyph is drawn there.
    FT_Int32 walkFlags = (drawn == f) ? FT_LOAD_RENDER : FT_LOAD_DEFAULT;
    long end = layOut(f, text, long(x) << 6, walkFlags, [&](long pen, FT_UInt glyph) {
        if (drawn == f) {
            blitGlyph(canvas, f->glyph, int(pen >> 6), baseline, colour);
            return;
        }
        if (FT_Load_Glyph(drawn, glyph, FT_LOAD_RENDER) == 0)
            blitGlyph(canvas, drawn->glyph, int((pen * s) >> 6), baseline * int(s), colour);
    });
    // The returned x is in layout units, so callers keep laying out at scale 1.
    return int(end >> 6);
}

void Font::drawCentred(Canvas& canvas, int cx, int baseline, const std::string& text, Colour colour) const
{
    // width uses the layout face, so the centring is the same at every canvas scale.
    draw(canvas, cx - width(text) / 2, baseline, text, colour);
}

std::unique_ptr<Font> fittedFont(const std::string& fontDir, const std::string& fileName, const std::string& text,
                                 int maxWidth, int maxPixels)
{
    auto font = std::make_unique<Font>(fontDir, fileName, maxPixels);
    // Sizes drop one pixel at a time from maxPixels and never below 7; if a face fails to open the
    // loop stops and that failed font is returned. For example, with maxPixels 20 and a text that
    // first fits at 15, fonts of 20, 19, 18, 17, 16 and 15 are made.
    for (int size = maxPixels - 1; size > 6 && font->ok() && font->width(text) > maxWidth; --size)
        font = std::make_unique<Font>(fontDir, fileName, size);
    return font;
}
