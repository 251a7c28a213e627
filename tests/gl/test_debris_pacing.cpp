// Debris in the real game loop: the burst takes one step per drawn frame,
// and frames come at a steady 60 a second however often GLUT's idle callback
// runs, so a burst plays out alike on a fast and a slow machine.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>

#include "entities/explosion.h"
#include "platform/clock.h"
#include "shell/frame.h"
#include "shell/globals.h"
#include "shell/input.h"
#include "world/world.h"

namespace {

int framesDrawn = 0;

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
        testing::internal::CaptureStdout();
        newGame(0);
        testing::internal::GetCapturedStdout();
        glutDisplayFunc([] { ++framesDrawn; });
        // The game's clock never runs backwards: each test starts later.
        static std::uint32_t start = 0;
        start += 1000000;
        setTickCount(start);
        nextTick = start;
        frameSchedule = FrameSchedule();
        glutMainLoopEvent();
    }
    void TearDown() override
    {
        glutDisplayFunc([] {});
        testing::internal::CaptureStdout();
        releaseGame();
        testing::internal::GetCapturedStdout();
        gameRunning = false;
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
