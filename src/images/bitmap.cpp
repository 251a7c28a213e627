#include "images/bitmap.h"

#include "images/ppm.h"
#include "platform/data_paths.h"

#include <GL/gl.h>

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
}

bool Bitmap::load(const char* fileName)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    delete[] pixels;
    pixels = nullptr;
    width = height = 0;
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

void Bitmap::drawPixels() const
{
    if (!loaded)
        return;
    // Rows are packed without padding; someone else may have changed this.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glDrawPixels(width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
}

void Bitmap::drawAt(float x, float y) const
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
    glDrawPixels(width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glPopAttrib();
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}
