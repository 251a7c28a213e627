/*
 * Runs one GL selection pass. begin sets up the name stack and pick region, the caller draws, and
 * end leaves selection mode and scans the hit records for the nearest; unProject turns a window
 * point back into object coordinates.
 */
#include "geometry/selection.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace selection {

void begin(double x, double y, const int viewport[4], double size)
{
    glRenderMode(GL_SELECT);
    glInitNames();
    // glLoadName replaces the top of the name stack, so an entry must be there before the caller
    // loads its names.
    glPushName(NO_NAME);
    glMatrixMode(GL_PROJECTION);
    // gluPickMatrix multiplies onto the current matrix, hence the identity first.
    glLoadIdentity();
    GLint v[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
    gluPickMatrix(x, y, size, size, v);
}

Nearest end(const std::uint32_t* buffer, int size, double modelview[16], double projection[16])
{
    // Read before leaving selection mode, so the saved projection still has the pick matrix under
    // the caller's own.
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    GLint hits = glRenderMode(GL_RENDER);
    Nearest nearest;
    nearest.hit = hits > 0;
    // An overflow (negative count) leaves the buffer unusable: no record is read.
    int at = 0;
    // Each record is a name count, minimum and maximum depth, then that many names. Example: {1,
    // 100, 200, 7, 0, 50, 60} with size 7 first finds depth 100 with names at word 3. The second
    // record, with no names and depth 50, then wins with null names.
    for (GLint i = 0; i < hits; ++i) {
        if (at + 3 > size)
            break;
        std::uint32_t count = buffer[at];
        std::uint32_t minDepth = buffer[at + 1];
        // A record whose names would run past `size` ends the walk.
        if (count > static_cast<std::uint32_t>(size - at - 3))
            break;
        // Strict less-than keeps the first of several records at equal depth.
        if (minDepth < nearest.depth) {
            nearest.depth = minDepth;
            // A record without names has nothing to report; its depth still
            // hides what lies behind it.
            nearest.names = count > 0 ? &buffer[at + 3] : nullptr;
        }
        at += 3 + static_cast<int>(count);
    }
    return nearest;
}

int unProject(double winX, double winY, double winZ, const double modelview[16], const double projection[16],
              const int viewport[4], double* x, double* y, double* z)
{
    // Copied into GLint because gluUnProject takes that type.
    GLint v[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
    return gluUnProject(winX, winY, winZ, modelview, projection, v, x, y, z);
}

}  // namespace selection
