#include "images/bitmap.h"

#include "images/ppm.h"
#include "images/window_pixels.h"
#include "platform/data_paths.h"
#include "platform/viewport.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <string>

Bitmap::Bitmap(const char* fileName, int planWidth_, int planHeight_)
    : planWidth(planWidth_), planHeight(planHeight_)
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
    if (scale != 1.0f || drawnWidth() != width || drawnHeight() != height) {
        drawScaled(scale);
        return;
    }
    // Rows are packed without padding; someone else may have changed this.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDrawPixels(width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
}

int Bitmap::drawnWidth() const { return planWidth > 0 ? planWidth : width; }
int Bitmap::drawnHeight() const { return planHeight > 0 ? planHeight : height; }

// The picture as a textured quad over the window pixels its plan size would
// cover at this scale, from the raster position, at its depth and under the
// same per-fragment tests as the pixels would be. Linear filtering between
// mipmaps: a picture made larger than it is drawn keeps its text smooth
// when shrunk, and every picture's edges stay smooth when stretched.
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
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Set before the image goes in, so the mipmaps are made from it.
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    }
    {
        WindowPixels frame;
        // Texturing, its environment and blending are the caller's again
        // after the quad.
        glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_COLOR_BUFFER_BIT);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        // The corner lands where glDrawPixels would put it: on the pixel
        // whose centre the raster position is nearest (a raster position
        // a hair under a whole pixel is common).
        const float left = std::floor(raster[0] + 0.5f), bottom = std::floor(raster[1] + 0.5f), z = raster[2];
        const float right = left + std::round(float(drawnWidth()) * scale);
        const float top = bottom + std::round(float(drawnHeight()) * scale);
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
        glPopAttrib();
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
