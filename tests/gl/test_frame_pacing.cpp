// The steady frame rate in a real context: however often GLUT's idle
// callback comes, a frame is drawn at most every 16 ms of the game's clock,
// so what advances per drawn frame (debris, the tractor beam's pull) runs at
// about 60 steps a second on any machine.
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
        for (int call = 0; call < 5; ++call) {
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

TEST_F(Paced, AboutSixtyFramesASecondHoweverOftenIdleComes)
{
    testing::internal::CaptureStdout();
    const int fine = framesDuring(1000, 1);
    const int coarse = framesDuring(1000, 4);
    testing::internal::GetCapturedStdout();
    EXPECT_GE(fine, 58);
    EXPECT_LE(fine, 63);
    EXPECT_GE(coarse, 49) << "every 16 ms, taken at the next idle call 4 ms apart";
    EXPECT_LE(coarse, 63);
}

TEST_F(Paced, NoFrameBeforeItsTime)
{
    testing::internal::CaptureStdout();
    const int first = framesDuring(1, 1);
    const int soon = framesDuring(15, 1);
    const int then = framesDuring(2, 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(soon, 0) << "15 ms after a frame";
    EXPECT_EQ(then, 1);
}

// A planet's debris takes a step per drawn frame: after three seconds of
// play it has shrunk by 180 steps or so, not by however many idle calls
// there were.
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
    const int frames = framesDuring(3000, 1);
    testing::internal::GetCapturedStdout();
    EXPECT_NEAR(frames, 182, 8);
    // Each frame draws the burst once; the hit flash is long gone.
    EXPECT_NEAR(burst->scale, std::pow(0.975f, float(frames)), 1e-3);
}
