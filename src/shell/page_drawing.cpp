/*
 * Lays out the main view in pixels for the shell's text pages, and draws translucent rectangles
 * and bitmap text there. beginPagePixels pushes the GL attributes and both matrices it changes,
 * and endPagePixels pops them, so the two must pair up with all page drawing between them.
 */
#include "shell/page_drawing.h"

#include "images/bitmap_text.h"
#include "platform/viewport.h"

#include <GL/freeglut.h>

void beginPagePixels()
{
    const ViewportRect& v = viewports[MAIN_VIEW];
    const ViewportRect window = currentLayout().toWindow(MAIN_VIEW);
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_COLOR_BUFFER_BIT | GL_VIEWPORT_BIT | GL_TRANSFORM_BIT);
    glViewport(window.x, window.y, window.width, window.height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Bottom and top are swapped so y grows downward. Units follow the main view's own size while
    // the viewport is its place in the window, so the page scales with the window.
    glOrtho(0, v.width, v.height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_COLOR_MATERIAL);
}

void endPagePixels()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
    // White is set as the current colour after the restore.
    glColor4f(1, 1, 1, 1);
}

void fillRect(int left, int top, int right, int bottom, Colour c, float alpha)
{
    // Blending is on only for this rectangle; an alpha of 1 draws it opaque.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(c.r, c.g, c.b, alpha);
    glRecti(left, top, right, bottom);
    glDisable(GL_BLEND);
}

void shadePanel(int left, int top, int right, int bottom, float alpha)
{
    fillRect(left, top, right, bottom, Colour{0.0f, 0.02f, 0.06f}, alpha);
}

void pageText(const std::string& s, int x, int y, Colour c, bool rightAligned)
{
    glColor4f(c.r, c.g, c.b, 1.0f);
    // Shifting left by the text's width makes x the point where the text ends.
    if (rightAligned)
        x -= bitmapTextWidth(s.c_str());
    glRasterPos2i(x, y);
    drawBitmapText(s.c_str());
}

void pageTextCentred(const std::string& s, int x, int y, Colour c)
{
    pageText(s, x - bitmapTextWidth(s.c_str()) / 2, y, c);
}
