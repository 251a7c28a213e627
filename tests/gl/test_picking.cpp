// The Picker in a real GL context: picks over real World entities drawn in
// selection mode under the main view's projection and the ship's view, the
// window-y flip, the nearest of overlapping hits, un-projecting a pick and
// the buffer's edge cases.
#include "ship/picker.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "entities/sphere.h"
#include "session/scene.h"
#include "ship/ship.h"
#include "world/world.h"

namespace {

// A ship at the origin looking down -z, and an empty world to fill.
struct Arena {
    Ship ship;
    World world{&ship};

    int sphere(float radius, Vector at)
    {
        auto* s = new Sphere("#Moon", radius, 0, 100.0f);
        s->setPosition(at);
        return world.addEntity(s);
    }
};

// One pick of the main view at window (x, y), y from the top, drawn the way
// the frame draws it when picking.
std::unique_ptr<Picker> pickMainView(Arena& a, int x, int y, bool flipY = true)
{
    auto picker = std::make_unique<Picker>(&viewports[MAIN_VIEW]);
    picker->flipY = flipY;
    glViewport(0, 0, 600, 600);
    picker->begin(x, y, 600);
    setPerspective(MAIN_VIEW);
    a.ship.loadView();
    a.world.draw(true);
    picker->end();
    return picker;
}

// Where a world point lands in the main view: window x, and y from the top.
void windowOf(Arena& a, float x, float y, float z, int& wx, int& wy)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    setPerspective(MAIN_VIEW);
    a.ship.loadView();
    GLdouble mv[16], pr[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    GLint v[4] = {0, 0, 600, 600};
    GLdouble px, py, pz;
    gluProject(x, y, z, mv, pr, v, &px, &py, &pz);
    wx = static_cast<int>(std::lround(px));
    wy = 600 - static_cast<int>(std::lround(py));
}

TEST(Picker, StartsEmpty)
{
    Picker picker(&viewports[MAIN_VIEW]);
    EXPECT_EQ(picker.nearest, nullptr);
    EXPECT_TRUE(picker.flipY);
    EXPECT_FALSE(picker.matricesSaved);
    EXPECT_EQ(picker.viewport, &viewports[MAIN_VIEW]);
    EXPECT_EQ(picker.nearestName(), -1);
}

TEST(Picker, PicksRealEntitiesByIdAndMissesEmptySpace)
{
    Arena a;
    int centre = a.sphere(2.0f, Vector(0.0f, 0.0f, -20.0f));
    int upperRight = a.sphere(2.0f, Vector(5.0f, 5.0f, -20.0f));
    int lowerRight = a.sphere(2.0f, Vector(5.0f, -5.0f, -20.0f));
    int ux, uy, lx, ly;
    windowOf(a, 5.0f, 5.0f, -20.0f, ux, uy);
    windowOf(a, 5.0f, -5.0f, -20.0f, lx, ly);
    ASSERT_GT(ux, 450);
    ASSERT_LT(uy, 150) << "upper right, counted from the top";

    struct Case {
        const char* what;
        int x, y;
        bool flipY;
        bool hit;
        int name;
    };
    const std::vector<Case> cases = {
        {"centre of the view", 300, 300, true, true, centre},
        {"upper right sphere", ux, uy, true, true, upperRight},
        {"lower right sphere", lx, ly, true, true, lowerRight},
        // Without the flip the pointer's row is taken as a GL row from the
        // bottom, so the same point picks the mirrored sphere.
        {"upper right unflipped", ux, uy, false, true, lowerRight},
        {"empty space", 100, 500, true, false, -1},
        {"empty corner", 2, 2, true, false, -1},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Picker> p = pickMainView(a, c.x, c.y, c.flipY);
        EXPECT_EQ(p->nearestName(), c.name) << c.what;
        EXPECT_EQ(p->nearest != nullptr, c.hit) << c.what;
        if (c.hit)
            EXPECT_LT(p->depth(), 1.0) << c.what;
        else
            EXPECT_DOUBLE_EQ(p->depth(), 1.0) << c.what;
    }
}

TEST(Picker, EndReportsWhetherAnythingWasHit)
{
    Arena a;
    a.sphere(2.0f, Vector(0.0f, 0.0f, -20.0f));
    auto picker = std::make_unique<Picker>(&viewports[MAIN_VIEW]);
    glViewport(0, 0, 600, 600);
    picker->begin(300, 300, 600);
    setPerspective(MAIN_VIEW);
    a.ship.loadView();
    a.world.draw(true);
    EXPECT_TRUE(picker->end());
    EXPECT_TRUE(picker->matricesSaved);

    picker->begin(50, 50, 600);
    setPerspective(MAIN_VIEW);
    a.ship.loadView();
    a.world.draw(true);
    EXPECT_FALSE(picker->end());
    EXPECT_EQ(picker->nearest, nullptr) << "a second pick forgets the first one's hit";
}

TEST(Picker, FlipsWindowYBeforeThePickMatrix)
{
    // Window y 100 of a 600 high window is GL row 500: the pick matrix must
    // be the one gluPickMatrix makes for (x, 500).
    struct Case {
        bool flipY;
        int glY;
    };
    for (const Case& c : std::vector<Case>{{true, 500}, {false, 100}}) {
        Picker picker(&viewports[MAIN_VIEW]);
        picker.flipY = c.flipY;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();   // not the pick matrix of the case before
        picker.begin(250, 100, 600);
        GLdouble made[16];
        glGetDoublev(GL_PROJECTION_MATRIX, made);
        picker.end();

        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        GLint v[4] = {0, 0, 600, 600};
        gluPickMatrix(250, c.glY, 2, 2, v);
        GLdouble expected[16];
        glGetDoublev(GL_PROJECTION_MATRIX, expected);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(made[i], expected[i], 1e-9) << "flipY " << c.flipY << " element " << i;
    }
}

TEST(Picker, NearestOfOverlappingObjectsWins)
{
    struct Case {
        const char* what;
        float firstZ, secondZ;   // both on the view axis, drawn in this order
        int winner;              // 0 first, 1 second
    };
    const std::vector<Case> cases = {
        {"far drawn first", -40.0f, -15.0f, 1},
        {"near drawn first", -15.0f, -40.0f, 0},
        {"same depth: the first record wins", -25.0f, -25.0f, 0},
    };
    for (const Case& c : cases) {
        Arena a;
        int first = a.sphere(2.0f, Vector(0.0f, 0.0f, c.firstZ));
        int second = a.sphere(2.0f, Vector(0.0f, 0.0f, c.secondZ));
        std::unique_ptr<Picker> p = pickMainView(a, 300, 300);
        EXPECT_EQ(p->nearestName(), c.winner == 0 ? first : second) << c.what;
    }
}

TEST(Picker, NearerHitHasSmallerDepth)
{
    Arena near;
    near.sphere(2.0f, Vector(0.0f, 0.0f, -10.0f));
    Arena far;
    far.sphere(2.0f, Vector(0.0f, 0.0f, -100.0f));
    double nearDepth = pickMainView(near, 300, 300)->depth();
    double farDepth = pickMainView(far, 300, 300)->depth();
    EXPECT_GT(nearDepth, 0.0);
    EXPECT_LT(nearDepth, farDepth);
    EXPECT_LT(farDepth, 1.0);
}

TEST(Picker, PointAtFindsTheSurfaceUnderThePick)
{
    // The front of a sphere of radius 2 seen along the line from the ship
    // through its centre lies 2 units short of the centre.
    struct Case {
        const char* what;
        float cx, cy, cz;
    };
    const std::vector<Case> cases = {
        {"straight ahead", 0.0f, 0.0f, -20.0f},
        {"up and to the right", 5.0f, 5.0f, -20.0f},
        {"down to the left, further out", -9.0f, -4.0f, -35.0f},
    };
    for (const Case& c : cases) {
        Arena a;
        a.sphere(2.0f, Vector(c.cx, c.cy, c.cz));
        int wx, wy;
        windowOf(a, c.cx, c.cy, c.cz, wx, wy);
        std::unique_ptr<Picker> p = pickMainView(a, wx, wy);
        ASSERT_NE(p->nearestName(), -1) << c.what;

        float distance = std::sqrt(c.cx * c.cx + c.cy * c.cy + c.cz * c.cz);
        float k = (distance - 2.0f) / distance;
        // The pick matrix is still in the saved projection: the viewport's
        // centre is the pick point, and the fractions the shell passes land
        // within a pixel of it.
        struct Point {
            const char* how;
            double x, y;
        };
        for (const Point& at : {Point{"viewport centre", 300.0, 300.0},
                                Point{"fractions", wx / 600.0, wy / 600.0}}) {
            double x = 0, y = 0, z = 0;
            EXPECT_EQ(p->pointAt(at.x, at.y, &x, &y, &z), GL_TRUE) << c.what;
            EXPECT_NEAR(x, c.cx * k, 0.15) << c.what << ", " << at.how;
            EXPECT_NEAR(y, c.cy * k, 0.15) << c.what << ", " << at.how;
            EXPECT_NEAR(z, c.cz * k, 0.15) << c.what << ", " << at.how;
        }
    }
}

TEST(Picker, PointAtBeforeAnyPickSaysSo)
{
    Picker picker(&viewports[MAIN_VIEW]);
    double x = 7, y = 7, z = 7;
    testing::internal::CaptureStdout();
    int result = picker.pointAt(300, 300, &x, &y, &z);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(result, GL_FALSE);
    EXPECT_EQ(out, "Picker::pointAt: nothing picked yet\n");
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_EQ(z, 0.0);
}

// A square across the pick point, one unit in front of the eye.
void squareAhead()
{
    glBegin(GL_QUADS);
    glVertex3f(-0.1f, -0.1f, -1.0f);
    glVertex3f(0.1f, -0.1f, -1.0f);
    glVertex3f(0.1f, 0.1f, -1.0f);
    glVertex3f(-0.1f, 0.1f, -1.0f);
    glEnd();
}

void startRawPick(Picker& picker)
{
    glViewport(0, 0, 600, 600);
    picker.begin(300, 300, 600);
    setPerspective(MAIN_VIEW);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

TEST(Picker, ObjectDrawnBeforeAnyNameIsNothing)
{
    Picker picker(&viewports[MAIN_VIEW]);
    startRawPick(picker);
    squareAhead();
    EXPECT_TRUE(picker.end()) << "the square was hit";
    ASSERT_NE(picker.nearest, nullptr);
    EXPECT_EQ(*picker.nearest, Picker::NO_NAME);
    EXPECT_EQ(picker.nearestName(), -1) << "but it carries no name of its own";
}

TEST(Picker, OverflowReadsNoRecord)
{
    // 300 named hits need 1200 words, more than the buffer holds.
    Picker picker(&viewports[MAIN_VIEW]);
    startRawPick(picker);
    for (GLuint i = 0; i < 300; ++i) {
        glLoadName(i);
        squareAhead();
    }
    EXPECT_FALSE(picker.end());
    EXPECT_EQ(picker.nearest, nullptr);
    EXPECT_EQ(picker.nearestName(), -1);
    GLint mode = 0;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    EXPECT_EQ(mode, GL_RENDER);
}

TEST(Picker, LeavesTheModelviewSelected)
{
    {
        Picker picker(&viewports[MAIN_VIEW]);
        startRawPick(picker);
        picker.end();
        glMatrixMode(GL_PROJECTION);
    }
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

}  // namespace
