// The matrices the ship and the entities compute in code must be the very
// products the GL matrix stack gives for the same glRotated / glTranslated
// calls, in the same order.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "geometry/matrix.h"

namespace {

struct Step {
    bool rotate;          // else translate
    double a, x, y, z;    // rotate: angle and axis; translate: a unused
};

void onStack(const std::vector<Step>& steps, double out[16])
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    for (const Step& s : steps) {
        if (s.rotate)
            glRotated(s.a, s.x, s.y, s.z);
        else
            glTranslated(s.x, s.y, s.z);
    }
    glGetDoublev(GL_MODELVIEW_MATRIX, out);
    glPopMatrix();
}

void inCode(const std::vector<Step>& steps, double out[16])
{
    matrix::identity(out);
    for (const Step& s : steps) {
        double m[16];
        if (s.rotate)
            matrix::rotation(m, s.a, s.x, s.y, s.z);
        else
            matrix::translation(m, s.x, s.y, s.z);
        matrix::multiply(out, out, m);   // as the stack does: current * new
    }
}

} // namespace

TEST(Matrix, ProductsEqualTheGlStack)
{
    const std::vector<std::vector<Step>> cases = {
        {{true, 90, 0, 0, 1}},
        {{true, -37.5, 1, 1, 1}},
        {{true, 4.2, 1, 0, 0}, {true, 6, 0, 0, 1}, {false, 0, 0, 0, -1.5}},
        {{false, 0, 3, -2, 7}, {true, 180, 0, 1, 0}, {false, 0, 1, 1, 1}},
        {{true, 25, 0.3, -0.4, 2}, {true, 25, 0.3, -0.4, 2}, {true, 725, -1, 2, 0.5}},
        {{true, 10, 0, 0, 0}},   // a zero axis leaves the matrix alone in both
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        double gl[16], code[16];
        onStack(cases[c], gl);
        inCode(cases[c], code);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(code[i], gl[i], 1e-5) << "case " << c << ", element " << i;
    }
}

TEST(Matrix, TransformAppliesTheMatrixToPointsAndDirections)
{
    double m[16], t[16];
    matrix::rotation(m, 90, 0, 0, 1);
    matrix::translation(t, 5, 0, 0);
    matrix::multiply(m, t, m);   // rotate first, then move
    double p[4];
    matrix::transform(m, 1, 0, 0, 1, p);
    EXPECT_NEAR(p[0], 5, 1e-9);
    EXPECT_NEAR(p[1], 1, 1e-9);
    matrix::transform(m, 1, 0, 0, 0, p);   // a direction is not moved
    EXPECT_NEAR(p[0], 0, 1e-9);
    EXPECT_NEAR(p[1], 1, 1e-9);
}
