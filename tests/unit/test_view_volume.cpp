// The view volume that drawing uses to skip what cannot show: spheres in
// front are kept, spheres wholly behind, beside or beyond the far plane are
// excluded, and a sphere reaching in across an edge is kept.
#include "geometry/view_volume.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry/matrix.h"

namespace {

// gluPerspective(fovy, aspect, near, far), column-major.
void perspective(double m[16], double fovyDegrees, double aspect, double near, double far)
{
    const double f = 1.0 / std::tan(fovyDegrees * M_PI / 360.0);
    for (int i = 0; i < 16; ++i)
        m[i] = 0;
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (far + near) / (near - far);
    m[11] = -1;
    m[14] = 2 * far * near / (near - far);
}

TEST(ViewVolume, KeepsWhatReachesTheViewAndExcludesTheRest)
{
    double projection[16], view[16];
    perspective(projection, 45, 1, 0.1, 600);
    // The eye at (0, 0, 50) looking down -z.
    matrix::translation(view, 0, 0, -50);
    ViewVolume volume(projection, view);
    struct Case {
        const char* what;
        float x, y, z, radius;
        bool excluded;
    };
    // The view's half width at distance d is d * tan(22.5 degrees) = 0.414 d.
    const Case cases[] = {
        {"straight ahead", 0, 0, 0, 1, false},
        {"behind the eye", 0, 0, 60, 1, true},
        {"behind, but big enough to reach round", 0, 0, 52, 5, false},
        {"far to the right", 40, 0, 0, 1, true},
        {"just past the right edge, reaching in", 22, 0, 0, 3, false},
        {"just past the right edge, too small to reach in", 22, 0, 0, 0.5f, true},
        {"above the view", 0, 40, 0, 1, true},
        {"beyond the far plane", 0, 0, -600, 1, true},
        {"just inside the far plane", 0, 0, -540, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(volume.excludes(c.x, c.y, c.z, c.radius), c.excluded) << c.what;
}

TEST(ViewVolume, FollowsTheViewsTurn)
{
    double projection[16], view[16];
    perspective(projection, 45, 1, 0.1, 600);
    // Turned a quarter to the left: what was on the left is now ahead.
    matrix::rotation(view, -90, 0, 1, 0);
    ViewVolume volume(projection, view);
    EXPECT_FALSE(volume.excludes(-100, 0, 0, 1));
    EXPECT_TRUE(volume.excludes(0, 0, -100, 1));
    EXPECT_TRUE(volume.excludes(100, 0, 0, 1));
}

}  // namespace
