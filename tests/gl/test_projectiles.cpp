// Projectiles, the plain cube and the Selector in a real GL context: how a
// bolt speeds up with every draw, what the burst and the bolt look like, what
// the picking pass sees, and the Selector's fading, riding and ending, which
// need GL because its cubes share a display list.
#include "entities/projectiles.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "gl_frame.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../support/same_address.h"
#include "entities/cube.h"
#include "entities/selector.h"
#include "ship/ship.h"
#include "world/world.h"
#include "geometry/random.h"

namespace {

using namespace gltest;
constexpr double FOVY = 60.0;

bool lit(Rgb c) { return c.r + c.g + c.b > 30; }

// Camera at the origin looking down -z, no lighting or depth test, so the
// colours drawn are the colours read.
void resetScene()
{
    glViewport(0, 0, WIDTH, HEIGHT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(FOVY, double(WIDTH) / HEIGHT, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Window pixel of a point in eye space.
void project(const Vector& p, double& x, double& y)
{
    double model[16], proj[16], z;
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, proj);
    glGetIntegerv(GL_VIEWPORT, viewport);
    gluProject(p[0], p[1], p[2], model, proj, viewport, &x, &y, &z);
}

// Selection hits of one render pass around window pixel (x, y).
int hitsAt(double x, double y, Entity& e)
{
    int hits = gltest::pickAt(x, y, 5, FOVY, 7, [&] { e.render(true, true); }).hits;
    resetScene();
    return hits;
}

// Each shown frame the bolt speeds up by half until it is at least 500
// fast; drawing it, in the frame or in a picking pass, changes nothing.
TEST(Laser, SpeedsUpByHalfEachFrameUntilItIsAtLeast500)
{
    resetScene();
    Laser bolt("Laser", Vector(0, 0, -1), Vector(0, 0, 0));
    bolt.setPosition(Vector(0, 0, -20));
    bolt.setVelocity(Vector(0, 0, -75));
    const std::vector<float> speeds = {112.5f, 168.75f, 253.125f, 379.6875f, 569.53125f, 569.53125f};
    for (size_t i = 0; i < speeds.size(); ++i) {
        bolt.advanceFrame();
        bolt.render(false, true);
        bolt.render(true, true);
        EXPECT_NEAR(bolt.velocity.length(), speeds[i], 1e-3f) << "frame " << i + 1;
    }
    Vector heading = bolt.velocity;
    heading.normalize();
    EXPECT_NEAR(heading[2], -1.0f, 1e-6f) << "only the speed changes";
}

TEST(Projectiles, PickingSeesTheBoltButNeverTheTorpedo)
{
    resetScene();
    Ship ship;
    World world(&ship);
    Laser bolt("Laser", Vector(1, 0, 0), Vector(0, 0, 0));
    bolt.setPosition(Vector(-2, 0, -10));
    PhotonTorpedo torpedo("Photon Torpedo", &world, nullptr);
    torpedo.setPosition(Vector(0, 0, -10));

    double x, y;
    project(Vector(0, 0, -10), x, y);   // on the bolt's line and at the burst's centre
    EXPECT_EQ(hitsAt(x, y, bolt), 1);
    EXPECT_EQ(hitsAt(x, y, torpedo), 0);
}

TEST(Projectiles, BurstAndBoltAsThePlayerSeesThem)
{
    resetScene();
    seedRandom(3);
    Ship ship;
    World world(&ship);
    PhotonTorpedo torpedo("Photon Torpedo", &world, nullptr);
    torpedo.setPosition(Vector(-1.2f, 0.3f, -4));
    Laser bolt("Laser", Vector(0, 0.6f, -0.8f), Vector(0, 0, 0));
    bolt.setPosition(Vector(1.5f, -2.2f, -6));
    torpedo.render(false, true);
    bolt.render(false, true);
    Frame frame;
    frame.save("torpedo_and_bolt");

    // The burst: rays of up to one unit around its centre, in the torpedo
    // colours (blue, white, green, cyan), nothing beyond.
    double cx, cy, ex, ey;
    project(Vector(-1.2f, 0.3f, -4), cx, cy);
    project(Vector(-0.2f, 0.3f, -4), ex, ey);
    const int reach = int(ex - cx) + 3;
    const int x0 = int(cx) - reach, x1 = int(cx) + reach, y0 = int(cy) - reach, y1 = int(cy) + reach;
    EXPECT_GT(frame.count(x0, y0, x1, y1, lit), 800);
    EXPECT_TRUE(lit(frame.at(int(cx), int(cy)))) << "every ray passes through the centre";
    const int blue = frame.count(x0, y0, x1, y1, [](Rgb c) { return c.b > 100 && c.r < 60 && c.g < 60; });
    const int green = frame.count(x0, y0, x1, y1, [](Rgb c) { return c.g > 100 && c.r < 60 && c.b < 60; });
    const int cyan = frame.count(x0, y0, x1, y1, [](Rgb c) { return c.g > 80 && c.b > 80 && c.r < 60; });
    EXPECT_GT(blue, 20);
    EXPECT_GT(green, 20);
    EXPECT_GT(cyan, 20);
    // No red component in any colour but white, so no pure red anywhere.
    EXPECT_EQ(frame.count([](Rgb c) { return c.r > 100 && c.g < 50 && c.b < 50; }), 0);

    // The bolt: a white line four pixels wide from its place ten units along
    // its direction.
    double bx, by, tx, ty;
    project(Vector(1.5f, -2.2f, -6), bx, by);
    project(Vector(1.5f, -2.2f + 6.0f, -6 - 8.0f), tx, ty);
    const double mx = (bx + tx) / 2, my = (by + ty) / 2;
    int across = 0;
    for (int dx = -10; dx <= 10; ++dx) {
        Rgb c = frame.at(int(mx) + dx, int(my));
        across += c.r > 200 && c.g > 200 && c.b > 200;
    }
    EXPECT_GE(across, 3);
    EXPECT_LE(across, 6);
    EXPECT_TRUE(lit(frame.at(int(bx), int(by) + 2)));
    EXPECT_FALSE(lit(frame.at(int(tx), int(ty) + 12))) << "the line ends at ten units";
}

TEST(Cube, DrawsItsGreyFacesScaledToItsSize)
{
    resetScene();
    Cube small(0.5f), large(1.0f);
    EXPECT_EQ(small.colour.size(), 4);
    EXPECT_FLOAT_EQ(small.colour[0], 0.5f);
    EXPECT_FLOAT_EQ(small.colour[3], 1.0f);
    EXPECT_EQ(Cube::list(), Cube::list());
    EXPECT_TRUE(glIsList(Cube::list()));

    glTranslatef(-2, 0, -10);
    small.draw();
    glLoadIdentity();
    glTranslatef(2, 0, -10);
    large.draw();
    glLoadIdentity();
    Frame frame;
    frame.save("cubes");

    // Both sit at eye height, so down the middle column only the front face
    // (at z = +size) shows: as tall as the cube's size projects there.
    for (auto [centre, size] : std::vector<std::pair<float, float>>{{-2, 0.5f}, {2, 1.0f}}) {
        double cx, cy, tx, ty;
        project(Vector(centre, 0, -10), cx, cy);
        project(Vector(centre, size, -10 + size), tx, ty);
        int seen = 0;
        for (int y = 0; y < HEIGHT; ++y) {
            Rgb c = frame.at(int(cx), y);
            seen += std::abs(c.r - 128) <= 2 && c.r == c.g && c.g == c.b;
        }
        EXPECT_NEAR(seen, 2 * (ty - cy), 2) << "cube of size " << size;
    }
}

struct SelectorWorld : ::testing::Test {
    Ship ship;
    World world{&ship};

    void SetUp() override { resetScene(); }

    template <class T>
    T* add(T* e, const Vector& at, float radius = 1.0f)
    {
        e->setPosition(at);
        e->setRadius(radius);
        EXPECT_GE(world.addEntity(e), 0);
        return e;
    }
    Selector* selectorOf(Entity* e)
    {
        const int before = world.entityCount;
        world.locate(e);
        EXPECT_EQ(world.entityCount, before + 1);
        return static_cast<Selector*>(world.entities[world.entityCount - 1]);
    }
};

class Rock : public Entity {
public:
    Rock() : Entity("Rock", 0.0f) {}
    void draw(bool, bool) override {}
};

TEST_F(SelectorWorld, LocateMarksAnEntityOfTheWorldAndNothingElse)
{
    Rock* rock = add(new Rock(), Vector(3, 4, -20), 1.5f);
    world.addToRadar(rock);
    world.addCollider(rock);
    Selector* s = selectorOf(rock);
    EXPECT_STREQ(s->name(), "Selector");
    EXPECT_EQ(s->target, rock);
    EXPECT_EQ((s->position() - rock->position()).length(), 0.0f);
    EXPECT_EQ(s->lifetime, 200);
    EXPECT_EQ(s->actPeriod, 1);
    EXPECT_EQ(world.radarCount, 1);
    EXPECT_EQ(world.colliderCount, 1);
    for (int i = 0; i < Selector::CUBE_COUNT; ++i)
        EXPECT_FLOAT_EQ(s->cubes[i]->size, 1.5f * i) << "cube " << i;

    Rock stray;
    testing::internal::CaptureStdout();
    world.locate(&stray);
    world.locate(nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "World::locate(): entity not found !\nWorld::locate(): entity not found !\n");
    EXPECT_EQ(world.entityCount, 2);
}

TEST_F(SelectorWorld, ThePrototypeHasNoTargetAndKeepsTheBaseSettings)
{
    Selector prototype(nullptr);
    EXPECT_EQ(prototype.target, nullptr);
    EXPECT_EQ(prototype.lifetime, -1);
    EXPECT_EQ(prototype.actPeriod, 0x0EFFFFFF);
    EXPECT_EQ(prototype.cubes[7]->size, 0.0f);
    prototype.update();   // moves nowhere, reads nothing
    EXPECT_EQ(prototype.position().length(), 0.0f);
    EXPECT_EQ(prototype.lifetime, -1);
}

TEST_F(SelectorWorld, OuterCubeFadesOutWhileTheNextFadesInThenThePairStepsInward)
{
    Rock* rock = add(new Rock(), Vector(0, 0, -20));
    Selector* s = selectorOf(rock);
    struct Row {
        int updates;          // acts on updates 1, 3, 5, ...
        int current, previous;
        float outer, inner;   // alpha of current and previous
    };
    const std::vector<Row> rows = {
        {0, 7, 6, 0.5f, 0.25f},
        {1, 7, 6, 0.48f, 0.275f},
        {2, 7, 6, 0.48f, 0.275f},
        {3, 7, 6, 0.46f, 0.3f},
        {24, 7, 6, 0.26f, 0.55f},      // 12 acts: 0.26 is not below 0.25 yet
        {25, 6, 5, 0.575f, 0.25f},     // the 13th act steps inward
        {26, 6, 5, 0.575f, 0.25f},
        {27, 6, 5, 0.555f, 0.275f},
    };
    int done = 0;
    for (const Row& row : rows) {
        for (; done < row.updates; ++done)
            s->update();
        SCOPED_TRACE(testing::Message() << row.updates << " updates");
        EXPECT_EQ(s->current, row.current);
        EXPECT_EQ(s->previous, row.previous);
        EXPECT_NEAR(s->alpha[s->current], row.outer, 1e-4f);
        EXPECT_NEAR(s->alpha[s->previous], row.inner, 1e-4f);
    }
    EXPECT_NEAR(s->alpha[7], 0.24f, 1e-4f) << "the stepped-off cube keeps its last alpha";
}

TEST_F(SelectorWorld, FadingInStopsAtThreeQuartersAndTheStepsEndAtTheSmallestCube)
{
    Rock* rock = add(new Rock(), Vector(0, 0, -20));
    Selector* s = selectorOf(rock);
    float highest = 0.0f;
    int lastCurrent = s->current;
    for (int i = 0; i < 199; ++i) {
        s->update();
        for (float a : s->alpha)
            highest = std::max(highest, a);
        EXPECT_GE(s->current, lastCurrent - 1) << "one step at a time";
        EXPECT_GE(s->previous, -1);
        lastCurrent = s->current;
    }
    EXPECT_FLOAT_EQ(highest, 0.75f);
    EXPECT_LT(s->current, 7);
}

TEST_F(SelectorWorld, RidesOnItsTargetAndEndsWithItsLife)
{
    Rock* rock = add(new Rock(), Vector(0, 0, -20));
    rock->setVelocity(Vector(100, 0, 0));
    selectorOf(rock);
    const char* message = nullptr;
    for (int tick = 1; tick <= 200; ++tick) {
        world.step(message);
        if (tick < 200) {
            ASSERT_EQ(world.entityCount, 2) << "tick " << tick;
            ASSERT_EQ((world.entities[1]->position() - rock->position()).length(), 0.0f) << "tick " << tick;
        }
    }
    EXPECT_EQ(world.entityCount, 1) << "the marker lives 200 ticks";
    EXPECT_EQ(world.entities[0], rock);
}

// Once its target is gone the marker must not read it, nor follow whatever
// took over the target's id or address: it stays put and ends.
TEST_F(SelectorWorld, EndsWhereItIsWhenTheTargetIsGone)
{
    enum Loss { REMOVED, SAME_ID, SAME_ADDRESS };
    struct Row {
        const char* what;
        Loss loss;
    };
    const std::vector<Row> rows = {
        {"target removed", REMOVED},
        {"newcomer took the target's id", SAME_ID},
        {"newcomer took the target's address", SAME_ADDRESS},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        World w(&ship);
        Entity* target = row.loss == SAME_ADDRESS ? static_cast<Entity*>(new SameAddress("alien")) : new Rock();
        target->setPosition(Vector(5, 0, -20));
        ASSERT_EQ(w.addEntity(target), 0);
        w.locate(target);
        ASSERT_EQ(w.entityCount, 2);
        Selector* s = static_cast<Selector*>(w.entities[1]);
        const char* message = nullptr;
        w.step(message);
        const Vector markedAt = s->position();

        // Removing id 0 moves the marker into it; the newcomer then takes
        // id 1 and, for SameAddress, the old address too.
        w.removeEntity(0);
        ASSERT_EQ(w.entities[0], s);
        if (row.loss != REMOVED) {
            Entity* newcomer = row.loss == SAME_ADDRESS ? static_cast<Entity*>(new SameAddress("newcomer")) : new Rock();
            newcomer->setPosition(Vector(-30, 10, -50));
            ASSERT_EQ(w.addEntity(newcomer), 1);
            if (row.loss == SAME_ADDRESS) {
                ASSERT_EQ(newcomer, target);
            }
        }
        s->update();
        EXPECT_EQ((s->position() - markedAt).length(), 0.0f) << "stayed where it was";
        EXPECT_EQ(s->target, nullptr);
        EXPECT_TRUE(s->isDead()) << "ends at once";
        w.step(message);
        EXPECT_EQ(w.indexOf(s), -1) << "and the world removes it";
    }
}

TEST_F(SelectorWorld, DrawsTwoWhiteSeeThroughCubesAndNothingWhenPicking)
{
    Rock* rock = add(new Rock(), Vector(0, 0, -30), 1.0f);
    Selector* s = selectorOf(rock);
    glEnable(GL_CULL_FACE);   // as when the world draws it: front faces only
    s->render(false, true);
    glDisable(GL_CULL_FACE);
    Frame frame;
    frame.save("selector");
    double cx, cy;
    project(Vector(0, 0, -30), cx, cy);
    // Inside the inner cube: white at 0.25 over white at 0.5 over black.
    Rgb centre = frame.at(int(cx), int(cy));
    EXPECT_EQ(centre.r, centre.g);
    EXPECT_EQ(centre.g, centre.b);
    EXPECT_NEAR(centre.r, 0.625 * 255, 3);
    // Between the two outlines only the outer cube covers.
    double ex, ey;
    project(Vector(6.5f, 0, -30 + 7), ex, ey);
    Rgb ring = frame.at(int(ex), int(cy));
    EXPECT_NEAR(ring.r, 0.5 * 255, 3);
    EXPECT_EQ(ring.r, ring.b);
    EXPECT_FALSE(lit(frame.at(int(ex) + 40, int(cy)))) << "nothing outside the outer cube";
    EXPECT_EQ(hitsAt(cx, cy, *s), 0);
}

}  // namespace
