#include "geometry/view_volume.h"

#include "geometry/matrix.h"

#include <cmath>

ViewVolume::ViewVolume(const double projection[16], const double modelview[16])
{
    double clip[16];
    matrix::multiply(clip, projection, modelview);
    // Row r of the column-major clip matrix.
    auto row = [&](int r, int k) { return clip[4 * k + r]; };
    // Inside means -w <= x, y, z <= w: each side is row 3 plus or minus
    // row 0, 1 or 2.
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            double* p = planes[2 * axis + side];
            const double sign = side == 0 ? 1.0 : -1.0;
            for (int k = 0; k < 4; ++k)
                p[k] = row(3, k) + sign * row(axis, k);
            double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
            if (length > 0)
                for (int k = 0; k < 4; ++k)
                    p[k] /= length;
        }
}

bool ViewVolume::excludes(float x, float y, float z, float radius) const
{
    for (const double* p : planes)
        if (p[0] * x + p[1] * y + p[2] * z + p[3] < -radius)
            return true;
    return false;
}
