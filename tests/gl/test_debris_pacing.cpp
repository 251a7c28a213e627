// Debris in the real game loop: the burst takes one step per drawn frame,
// and frames come at a steady 60 a second however often GLUT's idle callback
// runs, so a burst plays out alike on a fast and a slow machine.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>

#include "entities/entity.h"
#include "entities/explosion.h"
#include "platform/clock.h"
#include "ship/ship.h"
#include "world/world.h"

#include "../support/test_app.h"

namespace {

int framesDrawn = 0;
std::unique_ptr<TestApp> app;

void idle()
{
    app->app.idle();
}

// Idle calls as fast as GLUT would make them, with the clock moving by
// `step` ms between them, for `ms` of game time; GLUT draws whatever
// frames were posted. Returns the frames drawn.
int framesDuring(int ms, int step)
{
    framesDrawn = 0;
    for (int t = 0; t < ms; t += step) {
        for (int call = 0; call < 2; ++call) {
            idle();
            glutMainLoopEvent();
        }
        advanceTickCount(step);
    }
    return framesDrawn;
}

struct Paced : ::testing::Test {
    void SetUp() override
    {
        // The game's clock never runs backwards: each test starts later.
        static std::uint32_t start = 0;
        start += 1000000;
        setTickCount(start);
        testing::internal::CaptureStdout();
        app = std::make_unique<TestApp>();
        app->startGame(0);
        testing::internal::GetCapturedStdout();
        glutDisplayFunc([] { ++framesDrawn; });
        app->play()->schedule().restart(start);
        glutMainLoopEvent();
    }
    void TearDown() override
    {
        glutDisplayFunc([] {});
        testing::internal::CaptureStdout();
        app.reset();
        testing::internal::GetCapturedStdout();
        useRealClock();
    }
};

}  // namespace

// After three seconds of play a planet's debris has shrunk by 180 steps,
// not by however many idle calls there were.
TEST_F(Paced, DebrisStepsWithTheFrames)
{
    world->damageEntity(5000.0f, world->entities[0]);
    Explosion* burst = world->entities[0]->explosion;
    ASSERT_NE(burst, nullptr);
    glutDisplayFunc([] {
        ++framesDrawn;
        display();
    });
    testing::internal::CaptureStdout();
    const int frames = framesDuring(3000, 2);
    testing::internal::GetCapturedStdout();
    EXPECT_NEAR(frames, 180, 3);
    // Each frame draws the burst once; the hit flash is long gone.
    EXPECT_NEAR(burst->scale, std::pow(0.975f, float(frames)), 1e-3);
}

// What the player clicks must not change how fast things move: the picks a
// held button makes between frames, in the main view and on the radar, and
// a redraw the window asks for, leave the debris and the bolts as they
// were. Only shown frames move them on, one step each, even for the Earth
// whose hit flash draws its debris a second time.
TEST_F(Paced, PicksAndRedrawsBetweenFramesMoveNothing)
{
    ship->fuel = 1.0f;
    World::lastLaserTime = tickCount() - 1000;
    const int boltId = world->entityCount;
    world->fireLaser(ship->forward());
    ASSERT_TRUE(world->hasEntity(boltId));
    Entity* bolt = world->entities[boltId];
    ASSERT_TRUE(bolt->isKind("Laser"));
    world->damageEntity(5000.0f, world->entities[0]);
    Explosion* burst = world->entities[0]->explosion;
    ASSERT_NE(burst, nullptr);
    ASSERT_TRUE(world->entities[0]->flashing);
    // No tick in this test: nothing but the frames may move anything.
    app->play()->schedule().nextTick = tickCount() + 1000000;
    glutDisplayFunc([] {
        ++framesDrawn;
        display();
    });

    testing::internal::CaptureStdout();
    framesDrawn = 0;
    float boltSpeed = bolt->velocity.length();
    const Vector boltPlace = bolt->position();
    for (int ms = 0; framesDrawn < 3 && ms < 1000; ms += 2) {
        int before = framesDrawn;
        idle();
        glutMainLoopEvent();
        if (framesDrawn > before && boltSpeed < 500.0f)
            boltSpeed *= 1.5f;
        for (int pass = 0; pass < 3; ++pass)
            pickAt(pass == 2 ? 700 : 300, pass == 2 ? 500 : 300);
        display();
        advanceTickCount(2);
    }
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(framesDrawn, 3);
    EXPECT_NEAR(burst->scale, std::pow(0.975f, 3.0f), 1e-5);
    EXPECT_NEAR(bolt->velocity.length(), boltSpeed, 1e-2);
    EXPECT_LT(boltSpeed, 500.0f) << "the bolt is still speeding up";
    EXPECT_EQ((bolt->position() - boltPlace).length(), 0.0f);
}
