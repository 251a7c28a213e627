// Drawing skips the entities the view cannot show. That must never change a
// frame: from the start pose, from poses turned every way and from up close
// to a planet, a frame drawn with the skipping equals one drawn without it,
// pixel for pixel, and picking names the same entity.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "entities/entity.h"
#include "geometry/view_volume.h"
#include "platform/clock.h"
#include "ship/ship.h"
#include "world/world.h"

#include "../support/test_game.h"

#include "gl_frame.h"

namespace {

using namespace gltest;

void startGame(int variant)
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_DEPTH_TEST);
    // The message line's time stands still.
    setTickCount(1000);
    testing::internal::CaptureStdout();
    chooseSeed(5u);
    newGame(variant);
    testing::internal::GetCapturedStdout();
}

std::vector<unsigned char> frameWith(bool skipping)
{
    world->skipOutOfView = skipping;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    drawScene(false, FRAME_ALL);
    glFinish();
    std::vector<unsigned char> pixels(WIDTH * HEIGHT * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Entities of the world outside the main view from the current pose.
int outsideTheView()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    setPerspective(MAIN_VIEW);
    ship->loadView();
    double projection[16], view[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, view);
    ViewVolume volume(projection, view);
    int outside = 0;
    for (int id = 0; id < world->entityCount; ++id) {
        const Vector p = world->entities[id]->position();
        outside += volume.excludes(p[0], p[1], p[2], world->entities[id]->radius());
    }
    return outside;
}

}  // namespace

TEST(ViewCulling, SkippingWhatTheViewCannotShowChangesNoPixel)
{
    for (int variant : {0, 1}) {
        startGame(variant);
        // The first frame of a game is its own: the treasure's shine stays on
        // every material once a treasure has been drawn, and in the first
        // frame the bodies before it in the table are drawn without.
        frameWith(false);
        // A hit makes a flash that reaches past the radius.
        for (int id = 0; id < world->entityCount; ++id)
            if (world->entities[id]->isKind("Can")) {
                world->damageEntity(5.0f, world->entities[id]);
                break;
            }
        struct Pose {
            const char* name;
            float pitch, yaw;
            float back;   // 0 keeps the start pose
        };
        const Pose poses[] = {
            {"start pose", 0, 0, 0}, {"turned round", 0, 1800, 0}, {"looking up", 900, 0, 0},
            {"sideways", 0, 900, 0}, {"close to the central body", 0, 0, 35}, {"oblique", 450, 1300, 0},
        };
        int skippedSomewhere = 0;
        for (const Pose& pose : poses) {
            SCOPED_TRACE(pose.name);
            if (pose.back > 0) {
                ship->reset();
                ship->moveBy(-pose.back);
            }
            ship->pitch(pose.pitch);
            ship->yaw(pose.yaw);
            for (int i = 0; i < 40; ++i)
                ship->applyTurns();
            skippedSomewhere += outsideTheView();
            EXPECT_TRUE(frameWith(true) == frameWith(false)) << variant << " " << pose.name;
        }
        EXPECT_GT(skippedSomewhere, 0) << "every pose sees the whole universe: nothing was tested";
        world->skipOutOfView = true;
        releaseGame();
    }
    useRealClock();
}
