#include "images/bitmap_text.h"

#include "images/alpha_texture.h"
#include "images/ppm.h"
#include "images/window_pixels.h"
#include "platform/data_paths.h"
#include "platform/viewport.h"

#include <GL/freeglut.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void* const FONT = GLUT_BITMAP_HELVETICA_18;
constexpr int FIRST = 32, LAST = 126;
constexpr int GLYPHS = LAST - FIRST + 1;

// The capture: every glyph drawn in its own cell of a grid, white on black,
// with its raster position ORIGIN pixels in from the cell's lower left
// corner and half a pixel into that pixel, so that no rounding is in doubt.
constexpr int CELL = 32, ORIGIN = 8, COLUMNS = 16, ROWS = (GLYPHS + COLUMNS - 1) / COLUMNS;
constexpr int ATLAS_WIDTH = CELL * COLUMNS, ATLAS_HEIGHT = 256;
static_assert(ROWS * CELL <= ATLAS_HEIGHT, "the grid fits the texture");

struct Glyph {
    // The lit pixels' box, relative to the pixel the raster position is in;
    // empty (width 0) for a blank.
    int left = 0, bottom = 0, width = 0, height = 0;
    float advance = 0.0f;
    float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
};

GLuint atlas = 0;
Glyph glyphs[GLYPHS];

// Draws the font into a corner of the back buffer, reads it back into the
// atlas and puts the corner's pixels back: whatever frame is being drawn
// when the first text is wanted stays as it was.
void capture()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_FOG);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelZoom(1.0f, 1.0f);
    glViewport(0, 0, ATLAS_WIDTH, ATLAS_HEIGHT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, ATLAS_WIDTH, 0, ATLAS_HEIGHT, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    glReadBuffer(GL_BACK);
    glDrawBuffer(GL_BACK);
    std::vector<unsigned char> saved(size_t(ATLAS_WIDTH) * ATLAS_HEIGHT * 4);
    glReadPixels(0, 0, ATLAS_WIDTH, ATLAS_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, saved.data());

    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glColor4f(0, 0, 0, 1);
    glRecti(0, 0, ATLAS_WIDTH, ATLAS_HEIGHT);
    glColor4f(1, 1, 1, 1);
    for (int i = 0; i < GLYPHS; ++i) {
        const int x = (i % COLUMNS) * CELL + ORIGIN, y = (i / COLUMNS) * CELL + ORIGIN;
        glRasterPos2f(x + 0.5f, y + 0.5f);
        glutBitmapCharacter(FONT, FIRST + i);
    }
    std::vector<unsigned char> drawn(size_t(ATLAS_WIDTH) * ATLAS_HEIGHT);
    glReadPixels(0, 0, ATLAS_WIDTH, ATLAS_HEIGHT, GL_RED, GL_UNSIGNED_BYTE, drawn.data());

    glRasterPos2i(0, 0);
    glDrawPixels(ATLAS_WIDTH, ATLAS_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, saved.data());

    for (int i = 0; i < GLYPHS; ++i) {
        Glyph& g = glyphs[i];
        g.advance = float(glutBitmapWidth(FONT, FIRST + i));
        const int cx = (i % COLUMNS) * CELL, cy = (i / COLUMNS) * CELL;
        int x0 = CELL, y0 = CELL, x1 = -1, y1 = -1;
        for (int y = 0; y < CELL; ++y)
            for (int x = 0; x < CELL; ++x) {
                unsigned char& p = drawn[size_t(cy + y) * ATLAS_WIDTH + cx + x];
                p = p > 127 ? 255 : 0;
                if (!p)
                    continue;
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        if (x1 < 0)
            continue;
        g.left = x0 - ORIGIN, g.bottom = y0 - ORIGIN;
        g.width = x1 - x0 + 1, g.height = y1 - y0 + 1;
        g.s0 = float(cx + x0) / ATLAS_WIDTH, g.s1 = float(cx + x1 + 1) / ATLAS_WIDTH;
        g.t0 = float(cy + y0) / ATLAS_HEIGHT, g.t1 = float(cy + y1 + 1) / ATLAS_HEIGHT;
    }

    atlas = makeAlphaTexture(ATLAS_WIDTH, ATLAS_HEIGHT, drawn.data());

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

// The large font: DejaVu Sans glyphs drawn by the picture generator at 48
// pixels, anti-aliased, one to a cell with the pen origin at the same place
// in each, and their advances in the atlas's top row, in quarter pixels
// (tools/pictures/font_atlas.cpp). Mipmapped, it reads well from half the
// plan's size to four times it, where the captured bitmaps would be blown
// up into blocks. The glyphs are about as tall as the small font's, and a
// line is spread to the small font's width: the layout's captions and
// readouts, centred and placed by that width, take the same room at every
// size.
namespace large {
constexpr int EM = 48, CELL = 64, COLUMNS = 16, ORIGIN_X = 4, ORIGIN_Y = 14;
constexpr int WIDTH = CELL * COLUMNS, HEIGHT = 512;
constexpr float EM_AT_PLAN_SIZE = 16.5f;   // pixels, beside the 18-point bitmaps
GLuint atlas = 0;
bool tried = false;
float advances[GLYPHS];   // atlas texels

bool load()
{
    if (tried)
        return atlas != 0;
    tried = true;
    int w = 0, h = 0;
    const std::string path = picturePath("ppm/font.pgm");
    unsigned char* rgb = readPPMAsRGB(path.c_str(), w, h);
    if (!rgb || w != WIDTH || h != HEIGHT) {
        delete[] rgb;
        std::printf("error loading image file <%s> !\n", path.c_str());
        return false;
    }
    std::vector<unsigned char> alpha(size_t(w) * h);
    for (size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = rgb[i * 3];
    for (int i = 0; i < GLYPHS; ++i) {
        advances[i] = alpha[size_t(HEIGHT - 1) * WIDTH + i] / 4.0f;
        alpha[size_t(HEIGHT - 1) * WIDTH + i] = 0;
    }
    delete[] rgb;
    atlas = makeAlphaTexture(w, h, alpha.data(), true);
    return true;
}

// The glyphs from the pen at (x, y) in window pixels; returns the pen after.
float draw(const char* text, float x, float y, float z, float scale)
{
    const float k = EM_AT_PLAN_SIZE * scale / EM;   // window pixels per atlas texel
    const float size = CELL * k;
    float own = 0, small = 0;
    for (const char* c = text; *c; ++c) {
        own += advances[*c - FIRST] * k;
        small += glyphs[*c - FIRST].advance * scale;
    }
    const float spread = own > 0 ? small / own : 1.0f;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glBegin(GL_QUADS);
    for (const char* c = text; *c; ++c) {
        const int i = *c - FIRST;
        const float s0 = float((i % COLUMNS) * CELL) / WIDTH, s1 = s0 + float(CELL) / WIDTH;
        const float t0 = float((i / COLUMNS) * CELL) / HEIGHT, t1 = t0 + float(CELL) / HEIGHT;
        const float left = x - ORIGIN_X * k, bottom = y - ORIGIN_Y * k;
        glTexCoord2f(s0, t0);
        glVertex3f(left, bottom, z);
        glTexCoord2f(s1, t0);
        glVertex3f(left + size, bottom, z);
        glTexCoord2f(s1, t1);
        glVertex3f(left + size, bottom + size, z);
        glTexCoord2f(s0, t1);
        glVertex3f(left, bottom + size, z);
        x += advances[i] * k * spread;
    }
    glEnd();
    return x;
}
}  // namespace large

// The captured bitmaps, pixel for pixel at the plan's size.
float drawCaptured(const char* text, float x, float y, float z, float scale)
{
    glBindTexture(GL_TEXTURE_2D, atlas);
    glBegin(GL_QUADS);
    for (const char* c = text; *c; ++c) {
        const Glyph& g = glyphs[*c - FIRST];
        if (g.width > 0) {
            const float left = std::floor(x) + g.left * scale, bottom = std::floor(y) + g.bottom * scale;
            const float right = left + g.width * scale, top = bottom + g.height * scale;
            glTexCoord2f(g.s0, g.t0);
            glVertex3f(left, bottom, z);
            glTexCoord2f(g.s1, g.t0);
            glVertex3f(right, bottom, z);
            glTexCoord2f(g.s1, g.t1);
            glVertex3f(right, top, z);
            glTexCoord2f(g.s0, g.t1);
            glVertex3f(left, top, z);
        }
        x += g.advance * scale;
    }
    glEnd();
    return x;
}

bool plain(const char* text)
{
    for (const char* c = text; *c; ++c)
        if (static_cast<unsigned char>(*c) < FIRST || static_cast<unsigned char>(*c) > LAST)
            return true;
    return glIsEnabled(GL_TEXTURE_2D);
}

}  // namespace

int bitmapTextWidth(const char* text)
{
    int width = 0;
    for (const char* c = text; c && *c; ++c)
        width += glutBitmapWidth(FONT, static_cast<unsigned char>(*c));
    return width;
}

void drawBitmapText(const char* text)
{
    if (!text || !*text)
        return;
    if (plain(text)) {
        for (const char* c = text; *c; ++c)
            glutBitmapCharacter(FONT, static_cast<unsigned char>(*c));
        return;
    }
    float raster[3], colour[4];
    if (!currentRaster(raster, colour))
        return;   // nothing drawn, and the raster position stays invalid
    if (!atlas)
        capture();   // the advances serve both fonts
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Text grows with the layout, as everything else on the plan does; at
    // the plan's own size it is the bitmaps themselves.
    const float scale = currentLayout().scale;
    float x = raster[0];
    {
        WindowPixels frame;
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);
        glColor4fv(colour);
        if (scale != 1.0f && large::load())
            x = large::draw(text, std::floor(x), std::floor(raster[1]), raster[2], scale);
        else
            x = drawCaptured(text, x, raster[1], raster[2], scale);
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    // The raster position moves on past the text, as the characters would
    // have moved it.
    glBitmap(0, 0, 0, 0, x - raster[0], 0, nullptr);
}

void releaseBitmapText()
{
    if (large::atlas)
        glDeleteTextures(1, &large::atlas);
    large::atlas = 0;
    large::tried = false;
    if (atlas)
        glDeleteTextures(1, &atlas);
    atlas = 0;
}
