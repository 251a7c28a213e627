#include "images/bitmap.h"

#include "images/ppm.h"
#include "images/window_pixels.h"
#include "platform/data_paths.h"
#include "platform/viewport.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <string>

Bitmap::Bitmap(const char* fileName)
{
    loaded = load(fileName);
    if (loaded) {
        std::printf("bitmap %s (%d,%d) loaded successfully\n", picturePath(fileName).c_str(), width, height);
        std::fflush(stdout);
    }
}

Bitmap::~Bitmap()
{
    delete[] pixels;
    if (texture)
        glDeleteTextures(1, &texture);
}

bool Bitmap::load(const char* fileName)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    delete[] pixels;
    pixels = nullptr;
    width = height = 0;
    if (texture)
        glDeleteTextures(1, &texture);
    texture = 0;
    // Grey pictures come back expanded, so the buffer always holds the RGB
    // bytes that glDrawPixels is told about.
    int w = 0, h = 0;
    std::string path = fileName ? picturePath(fileName) : std::string();
    pixels = fileName ? readPPMAsRGB(path.c_str(), w, h) : nullptr;
    loaded = (pixels != nullptr);
    if (!loaded) {
        std::printf("error loading image file <%s> !\n", path.c_str());
        return false;
    }
    width = w;
    height = h;
    return true;
}

void Bitmap::drawPixels()
{
    if (!loaded)
        return;
    const float scale = currentLayout().scale;
    if (scale != 1.0f) {
        drawScaled(scale);
        return;
    }
    // Rows are packed without padding; someone else may have changed this.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDrawPixels(width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
}

// The picture as a textured quad over the window pixels it would cover at
// this scale, from the raster position, at its depth and under the same
// per-fragment tests as the pixels would be. Linear filtering: the pages'
// text and the pictures' edges stay smooth at any scale.
void Bitmap::drawScaled(float scale)
{
    float raster[3], colour[4];
    if (!currentRaster(raster, colour))
        return;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (!texture) {
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    }
    {
        WindowPixels frame;
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        const float left = std::floor(raster[0]), bottom = std::floor(raster[1]), z = raster[2];
        const float right = left + std::round(width * scale), top = bottom + std::round(height * scale);
        glBegin(GL_QUADS);
        glTexCoord2f(0, 0);
        glVertex3f(left, bottom, z);
        glTexCoord2f(1, 0);
        glVertex3f(right, bottom, z);
        glTexCoord2f(1, 1);
        glVertex3f(right, top, z);
        glTexCoord2f(0, 1);
        glVertex3f(left, top, z);
        glEnd();
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
}

void Bitmap::drawAt(float x, float y)
{
    if (!loaded)
        return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    // On top of the caller's projection, not instead of it: where the
    // picture lands is the caller's choice.
    glOrtho(-1, 1, -1, 1, 0, 1);
    glRasterPos3f(x, y, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Pictures lie over everything drawn before them: the debris of the
    // ship's wreck sits right at the camera and would otherwise hide the
    // game-over picture.
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_DEPTH_TEST);
    drawPixels();
    glPopAttrib();
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
