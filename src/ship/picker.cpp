/*
 * Runs one GL selection pick over a viewport. begin() converts the pointer to GL window
 * coordinates and starts selection; end() keeps the nearest record's names and depth and saves the
 * modelview and projection matrices. The queries read only what end() stored, so they belong after
 * it.
 */
#include "ship/picker.h"

#include <GL/gl.h>
#include <cstdio>

#include "geometry/selection.h"
#include "platform/viewport.h"

namespace {

void viewportArray(const ViewportRect* v, GLint out[4])
{
    out[0] = v->x;
    out[1] = v->y;
    out[2] = v->width;
    out[3] = v->height;
}

}  // namespace

Picker::Picker(const ViewportRect* viewport) : viewport(viewport)
{
    for (int i = 0; i < 16; ++i)
        modelview[i] = projection[i] = (i % 5 == 0) ? 1.0 : 0.0;
    glSelectBuffer(BUFFER_SIZE, buffer);
}

Picker::~Picker()
{
    glFlush();
    glMatrixMode(GL_MODELVIEW);
}

void Picker::begin(double x, double y, int windowHeight)
{
    // GL's window origin is the lower left: with windowHeight 600, y = 10 from the top becomes
    // 590.
    if (flipY)
        y = windowHeight - y;
    GLint v[4];
    viewportArray(viewport, v);
    selection::begin(x, y, v, regionSize);
}

bool Picker::end()
{
    selection::Nearest found = selection::end(buffer, BUFFER_SIZE, modelview, projection);
    // Set whether or not anything was hit, so pointAt works after any end().
    matricesSaved = true;
    nearestDepth = found.depth;
    nearest = found.names;
    return found.hit;
}

int Picker::nearestName() const
{
    if (!nearest || *nearest == NO_NAME)
        return -1;
    return static_cast<int>(*nearest);
}

double Picker::depth() const { return selection::depthFraction(nearestDepth); }

int Picker::pointAt(double winX, double winY, double* x, double* y, double* z) const
{
    if (!matricesSaved) {
        std::printf("Picker::pointAt: nothing picked yet\n");
        *x = *y = *z = 0.0;
        return GL_FALSE;
    }
    GLint v[4];
    viewportArray(viewport, v);
    return selection::unProject(winX, winY, depth(), modelview, projection, v, x, y, z);
}
