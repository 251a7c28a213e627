#include "images/bitmap_text.h"

#include "images/alpha_texture.h"

#include <GL/freeglut.h>

#include <cmath>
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
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (!valid)
        return;   // nothing drawn, and the raster position stays invalid
    if (!atlas)
        capture();
    GLfloat raster[4], colour[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    glGetFloatv(GL_CURRENT_RASTER_COLOR, colour);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);

    // Window coordinates one to one, over the largest viewport there is, so
    // that nothing in the window is cut off (bitmaps are not held to the
    // viewport); window depth straight through: z_ndc = 2 z - 1. (Asking
    // freeglut for the window's size would cost a round trip to the X
    // server on every line of text.)
    static GLint largest[2] = {0, 0};
    if (!largest[0])
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_VIEWPORT_BIT | GL_COLOR_BUFFER_BIT);
    glViewport(0, 0, largest[0], largest[1]);
    glDepthRange(0.0, 1.0);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, largest[0], 0, largest[1], 0, -1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glColor4fv(colour);

    float x = raster[0];
    const float y = raster[1], z = raster[2];
    glBegin(GL_QUADS);
    for (const char* c = text; *c; ++c) {
        const Glyph& g = glyphs[*c - FIRST];
        if (g.width > 0) {
            const float left = std::floor(x) + g.left, bottom = std::floor(y) + g.bottom;
            const float right = left + g.width, top = bottom + g.height;
            glTexCoord2f(g.s0, g.t0);
            glVertex3f(left, bottom, z);
            glTexCoord2f(g.s1, g.t0);
            glVertex3f(right, bottom, z);
            glTexCoord2f(g.s1, g.t1);
            glVertex3f(right, top, z);
            glTexCoord2f(g.s0, g.t1);
            glVertex3f(left, top, z);
        }
        x += g.advance;
    }
    glEnd();

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    // The raster position moves on past the text, as the characters would
    // have moved it.
    glBitmap(0, 0, 0, 0, x - raster[0], 0, nullptr);
}

void releaseBitmapText()
{
    if (atlas)
        glDeleteTextures(1, &atlas);
    atlas = 0;
}
