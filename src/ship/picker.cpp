#include "ship/picker.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <cstdio>

#include "platform/viewport.h"

namespace {

// The pick region, in pixels, centred on the pointer.
constexpr double PICK_SIZE = 2.0;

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

void Picker::begin(int x, int y, int windowHeight)
{
    glRenderMode(GL_SELECT);
    glInitNames();
    // Whatever is drawn before the caller loads a name of its own carries
    // this one, which nearestName reads as "nothing".
    glPushName(NO_NAME);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    if (flipY)
        y = windowHeight - y;
    GLint v[4];
    viewportArray(viewport, v);
    gluPickMatrix(x, y, PICK_SIZE, PICK_SIZE, v);
}

bool Picker::end()
{
    nearestDepth = NO_NAME;
    nearest = nullptr;
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    matricesSaved = true;
    GLint hits = glRenderMode(GL_RENDER);
    // An overflow (negative count) leaves the buffer unusable: no record is read.
    int at = 0;
    for (GLint i = 0; i < hits; ++i) {
        if (at + 3 > BUFFER_SIZE)
            break;
        std::uint32_t count = buffer[at];
        std::uint32_t minDepth = buffer[at + 1];
        if (count > static_cast<std::uint32_t>(BUFFER_SIZE - at - 3))
            break;
        if (minDepth < nearestDepth) {
            nearestDepth = minDepth;
            // A record without names has nothing to report; its depth still
            // hides what lies behind it.
            nearest = count > 0 ? &buffer[at + 3] : nullptr;
        }
        at += 3 + static_cast<int>(count);
    }
    return hits > 0;
}

int Picker::nearestName() const
{
    if (!nearest || *nearest == NO_NAME)
        return -1;
    return static_cast<int>(*nearest);
}

double Picker::depth() const { return nearestDepth / 4294967295.0; }

int Picker::pointAt(double winX, double winY, double* x, double* y, double* z) const
{
    if (!matricesSaved) {
        std::printf("Picker::pointAt: nothing picked yet\n");
        *x = *y = *z = 0.0;
        return GL_FALSE;
    }
    GLint v[4];
    viewportArray(viewport, v);
    return gluUnProject(winX, winY, depth(), modelview, projection, v, x, y, z);
}
