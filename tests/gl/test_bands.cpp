// The fuel pod's rings in a real GL context: the ribbon's random gaps, drawn
// through a see-through pattern, against the same gaps drawn as one quad per
// half-degree segment; and the state the rings leave for what comes next.
#include "entities/bands.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "gl_frame.h"
#include "geometry/random.h"

namespace {

using namespace gltest;

constexpr unsigned SEED = 7;
constexpr double HALF_DEGREE = M_PI / 360;
constexpr float HALF_HEIGHT = 0.04363323f;

bool lit(Rgb c) { return c.r > 20 || c.g > 20 || c.b > 20; }

// The ring seen from just above its plane and close by, so that the near
// half's segments are several pixels wide; unlit.
void pose()
{
    resetScene();
    glTranslatef(0.0f, 0.0f, -1.4f);
    glRotatef(-84.0f, 1.0f, 0.0f, 0.0f);
}

}  // namespace

TEST(Band, RibbonHasTheGapsOfOneQuadPerSegment)
{
    // The first band made draws the gaps: 720 draws of rand(), in order.
    seedRandom(SEED);
    Band band("Fuel", Vector(1.0f, 0.0f, 0.75f, 0.6f));
    seedRandom(SEED);
    std::vector<bool> present;
    for (int i = -360; i < 360; ++i)
        present.push_back(randomNumber() % 2 == 0);

    pose();
    band.draw(false, true);
    Frame drawn;
    drawn.save("band");

    pose();
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glColor4f(1.0f, 0.0f, 0.75f, 0.6f);
    glBegin(GL_QUADS);
    for (int i = -360; i < 360; ++i) {
        if (!present[i + 360])
            continue;
        const double a = i * HALF_DEGREE, b = a - HALF_DEGREE;
        glVertex3f(float(std::cos(b)), float(std::sin(b)), -HALF_HEIGHT);
        glVertex3f(float(std::cos(b)), float(std::sin(b)), HALF_HEIGHT);
        glVertex3f(float(std::cos(a)), float(std::sin(a)), HALF_HEIGHT);
        glVertex3f(float(std::cos(a)), float(std::sin(a)), -HALF_HEIGHT);
    }
    glEnd();
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    Frame expected;
    expected.save("band_expected");

    // The gaps run across the ribbon, so each column of the window shows
    // the ribbon or a gap. (Along the ribbon, its chords stray from the
    // circle by up to a pixel this close, so single pixels may differ.)
    int columns = 0, agreeing = 0;
    for (int x = 0; x < WIDTH; ++x) {
        const bool a = drawn.count(x, 0, x + 1, HEIGHT / 2, lit) > 0;
        const bool b = expected.count(x, 0, x + 1, HEIGHT / 2, lit) > 0;
        columns += a || b;
        agreeing += a == b && a;
    }
    ASSERT_GT(columns, 300) << "the ring's near half spans the window";
    // A gap pattern shifted by a segment or turned round would agree on
    // about half of them.
    EXPECT_GE(agreeing, columns * 95 / 100) << agreeing << " of " << columns << " columns agree";
}

// The rings leave the state every other entity expects: nothing textured,
// no alpha test, no blending, faces culled, colours not tracked.
TEST(BandCluster, LeavesTheFramesStateBehind)
{
    BandCluster cluster("Fuel");
    resetScene();
    glEnable(GL_LIGHTING);
    glTranslatef(0.0f, 0.0f, -8.0f);
    cluster.draw(false, true);
    Frame frame;
    EXPECT_GT(frame.count(lit), 500) << "the rings are drawn";
    const struct {
        GLenum capability;
        GLboolean expected;
        const char* name;
    } states[] = {
        {GL_TEXTURE_2D, GL_FALSE, "texturing"},       {GL_ALPHA_TEST, GL_FALSE, "alpha test"},
        {GL_BLEND, GL_FALSE, "blending"},             {GL_CULL_FACE, GL_TRUE, "face culling"},
        {GL_COLOR_MATERIAL, GL_FALSE, "colour material"},
    };
    for (const auto& s : states)
        EXPECT_EQ(glIsEnabled(s.capability), s.expected) << s.name;
    glDisable(GL_LIGHTING);
}
