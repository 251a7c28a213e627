#include "images/bitmap_text.h"

#include "images/alpha_texture.h"
#include "images/window_pixels.h"
#include "platform/viewport.h"

#include <GL/freeglut.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

const char* textFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

namespace {

void* const LAYOUT_FONT = GLUT_BITMAP_HELVETICA_18;

// DejaVu's capitals at this size stand as tall as the layout font's, so
// the glyphs fill the room the layout gives them; DejaVu is a little wider,
// and a line is spread to the layout's width (see draw).
constexpr float EM_AT_PLAN_SIZE = 16.5f;

bool printable(unsigned char c) { return (c >= 32 && c <= 126) || c >= 160; }

// freeglut's own table of the layout font, which it exports: its metrics
// serve where GLUT is not started (a video drawn with no display), and
// freeglut's calls refuse to run before glutInit.
struct GlutBitmapFont {
    const char* name;
    int quantity;
    int height;
    const unsigned char** characters;   // each glyph's first byte is its advance
    float xorig, yorig;
};
extern "C" GlutBitmapFont fgFontHelvetica18;

int layoutGlyphWidth(unsigned char c)
{
    if (glutGet(GLUT_INIT_STATE))
        return glutBitmapWidth(LAYOUT_FONT, c);
    const GlutBitmapFont& font = fgFontHelvetica18;
    return c < font.quantity && font.characters[c] ? font.characters[c][0] : 0;
}

struct Glyph {
    int left = 0, top = 0, width = 0, height = 0;   // the bitmap from the pen, pixels, y up
    float advance = 0;                              // DejaVu's own, hinted, pixels
    float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
};

struct Font {
    bool tried = false;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    int size = 0;   // pixels; 0 before the first glyphs
    GLuint texture = 0;
    Glyph glyphs[256];
} font;

bool openFont()
{
    if (font.tried)
        return font.face != nullptr;
    font.tried = true;
    if (FT_Init_FreeType(&font.library) == 0) {
        // DejaVu's own instructions in both directions: stems on whole
        // pixels, sharp at every size (the default interpreter hints
        // heights only and leaves the stems soft).
        FT_UInt classic = TT_INTERPRETER_VERSION_35;
        FT_Property_Set(font.library, "truetype", "interpreter-version", &classic);
        if (FT_New_Face(font.library, textFontFile, 0, &font.face) == 0)
            return true;
    }
    std::printf("error loading font file <%s> !\n", textFontFile);
    if (font.library)
        FT_Done_FreeType(font.library);
    font.library = nullptr;
    font.face = nullptr;
    return false;
}

int powerOfTwo(int n)
{
    int p = 64;
    while (p < n)
        p *= 2;
    return p;
}

// Every printable glyph at `size` pixels, hinted, in rows of one texture
// (a pixel of air around each, so no neighbour bleeds in), drawn texel for
// texel.
void renderGlyphs(int size)
{
    FT_Set_Pixel_Sizes(font.face, 0, FT_UInt(size));
    struct Rendered {
        std::vector<unsigned char> coverage;
        int x = 0, y = 0;
    };
    std::vector<Rendered> rendered(256);
    const int width = powerOfTwo(16 * (size + 2));
    int x = 1, y = 1, rowHeight = 0;
    for (int c = 0; c < 256; ++c) {
        Glyph& g = font.glyphs[c];
        g = Glyph();
        if (!printable(static_cast<unsigned char>(c)) ||
            FT_Load_Char(font.face, FT_ULong(c), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0)
            continue;
        const FT_GlyphSlot slot = font.face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        g.advance = float(slot->advance.x) / 64.0f;
        if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
            continue;
        g.left = slot->bitmap_left, g.top = slot->bitmap_top;
        g.width = int(bitmap.width), g.height = int(bitmap.rows);
        if (x + g.width + 1 > width)
            x = 1, y += rowHeight + 1, rowHeight = 0;
        Rendered& r = rendered[size_t(c)];
        r.x = x, r.y = y;
        r.coverage.resize(size_t(g.width) * g.height);
        for (int row = 0; row < g.height; ++row)
            std::copy_n(bitmap.buffer + row * bitmap.pitch, g.width, &r.coverage[size_t(row) * g.width]);
        x += g.width + 1;
        rowHeight = std::max(rowHeight, g.height);
    }
    const int height = powerOfTwo(y + rowHeight + 1);
    // The texture's rows go up and FreeType's down: each glyph is put in
    // upside down, so that t0 is its bottom.
    std::vector<unsigned char> texels(size_t(width) * height, 0);
    for (int c = 0; c < 256; ++c) {
        Glyph& g = font.glyphs[c];
        const Rendered& r = rendered[size_t(c)];
        if (r.coverage.empty())
            continue;
        for (int row = 0; row < g.height; ++row)
            std::copy_n(&r.coverage[size_t(row) * g.width], g.width,
                        &texels[size_t(r.y + g.height - 1 - row) * width + r.x]);
        g.s0 = float(r.x) / width, g.s1 = float(r.x + g.width) / width;
        g.t0 = float(r.y) / height, g.t1 = float(r.y + g.height) / height;
    }
    if (font.texture)
        glDeleteTextures(1, &font.texture);
    font.texture = makeAlphaTexture(width, height, texels.data());
    font.size = size;
}

// The glyphs from the pen at (x, y) in window pixels, spread so the line
// ends `room` pixels on; returns where it ends. Each glyph starts on a whole
// pixel, as its hinting means it to.
float draw(const unsigned char* text, float x, float y, float z, float room)
{
    float own = 0;
    for (const unsigned char* c = text; *c; ++c)
        own += font.glyphs[*c].advance;
    const float spread = own > 0 ? room / own : 1.0f;
    const float baseline = std::floor(y);
    float pen = x;
    glBindTexture(GL_TEXTURE_2D, font.texture);
    glBegin(GL_QUADS);
    for (const unsigned char* c = text; *c; ++c) {
        const Glyph& g = font.glyphs[*c];
        if (g.width > 0) {
            const float left = std::floor(pen + 0.5f) + g.left, top = baseline + g.top;
            const float right = left + g.width, bottom = top - g.height;
            glTexCoord2f(g.s0, g.t0);
            glVertex3f(left, bottom, z);
            glTexCoord2f(g.s1, g.t0);
            glVertex3f(right, bottom, z);
            glTexCoord2f(g.s1, g.t1);
            glVertex3f(right, top, z);
            glTexCoord2f(g.s0, g.t1);
            glVertex3f(left, top, z);
        }
        pen += g.advance * spread;
    }
    glEnd();
    return x + room;
}

int layoutWidth(const unsigned char* text)
{
    int width = 0;
    for (const unsigned char* c = text; *c; ++c)
        if (printable(*c))
            width += layoutGlyphWidth(*c);
    return width;
}

}  // namespace

int textPixelSize(float scale) { return std::max(6, int(std::lround(EM_AT_PLAN_SIZE * scale))); }

int bitmapTextWidth(const char* text) { return text ? layoutWidth(reinterpret_cast<const unsigned char*>(text)) : 0; }

void drawBitmapText(const char* text)
{
    if (!text || !*text)
        return;
    // Bytes the font has no glyph for take no room and draw nothing (their
    // glyphs stay empty, with no advance).
    const auto* shown = reinterpret_cast<const unsigned char*>(text);
    if (!openFont()) {
        for (const unsigned char* c = shown; *c; ++c)
            if (printable(*c))
                glutBitmapCharacter(LAYOUT_FONT, *c);
        return;
    }
    float raster[3], colour[4];
    if (!currentRaster(raster, colour))
        return;   // nothing drawn, and the raster position stays invalid
    const float scale = currentLayout().scale;
    const int size = textPixelSize(scale);
    if (size != font.size)
        renderGlyphs(size);
    const float room = layoutWidth(shown) * scale;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    {
        WindowPixels frame;
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Untouched texels leave the depth buffer alone, as a bitmap's
        // unset bits do.
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);
        glColor4fv(colour);
        draw(shown, raster[0], raster[1], raster[2], room);
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    // The raster position moves on past the text, as the layout font's
    // characters would have moved it.
    glBitmap(0, 0, 0, 0, room, 0, nullptr);
}

void releaseBitmapText()
{
    if (font.texture)
        glDeleteTextures(1, &font.texture);
    font.texture = 0;
    font.size = 0;
    if (font.face)
        FT_Done_Face(font.face);
    if (font.library)
        FT_Done_FreeType(font.library);
    font.face = nullptr;
    font.library = nullptr;
    font.tried = false;
}
