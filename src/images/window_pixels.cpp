/*
 * Sets up and tears down a pixel-exact drawing state for one scope. The constructor saves
 * attributes and both matrices, then maps one unit to one window pixel; the destructor pops both
 * matrices and then the attributes. currentRaster reads the raster position and colour only when
 * GL reports them valid.
 */
#include "images/window_pixels.h"

#include <GL/gl.h>

WindowPixels::WindowPixels()
{
    // Asked once, on the first construction; a zero width means not yet asked.
    static GLint largest[2] = {0, 0};
    if (!largest[0])
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    // The matrix mode too (GL_TRANSFORM_BIT): a caller that pushed its
    // projection pops it after drawing here, and must find the mode it left.
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_VIEWPORT_BIT | GL_COLOR_BUFFER_BIT | GL_TRANSFORM_BIT);
    glViewport(0, 0, largest[0], largest[1]);
    glDepthRange(0.0, 1.0);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Near 0 and far -1 give z_ndc = 2z - 1, so an eye z of 0.3 lands at window depth 0.3.
    glOrtho(0, largest[0], 0, largest[1], 0, -1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
}

WindowPixels::~WindowPixels()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

bool currentRaster(float position[3], float colour[4])
{
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    if (!valid)
        return false;
    GLfloat raster[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    position[0] = raster[0], position[1] = raster[1], position[2] = raster[2];
    glGetFloatv(GL_CURRENT_RASTER_COLOR, colour);
    return true;
}
