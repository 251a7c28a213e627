// Selection passes in a real game: Mesa keeps the vertex buffer of any
// immediate-mode geometry (glBegin/glEnd) drawn in selection mode, so a pass
// that draws some grows the process by half a megabyte every so often, for
// good. Every kind of pass the shell makes runs here with everything alive
// that a pass can draw: bolts, a torpedo, a Selector, the tractor's halo, a
// flashing entity, planets and radar blips.
#include "../support/process_memory.h"

#include <GL/freeglut.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include "entities/entity.h"
#include "platform/clock.h"
#include "../support/test_game.h"
#include "input/mouse_state.h"
#include "ship/radar.h"
#include "ship/ship.h"
#include "world/world.h"

namespace {

int begins = 0;                 // glBegin calls of the game, in any mode
int immediateInSelection = 0;   // those executed in selection mode

}  // namespace

// Every glBegin of the game comes through here on its way to the driver; one
// executed in selection mode (not merely compiled into a list) is counted.
extern "C" void glBegin(GLenum mode)
{
    using Begin = void (*)(GLenum);
    static const Begin driverBegin = reinterpret_cast<Begin>(dlsym(RTLD_NEXT, "glBegin"));
    GLint renderMode = GL_RENDER, list = 0, listMode = GL_COMPILE;
    glGetIntegerv(GL_RENDER_MODE, &renderMode);
    glGetIntegerv(GL_LIST_INDEX, &list);
    glGetIntegerv(GL_LIST_MODE, &listMode);
    ++begins;
    if (renderMode == GL_SELECT && (list == 0 || listMode != GL_COMPILE))
        ++immediateInSelection;
    driverBegin(mode);
}

namespace {

struct Pass {
    const char* what;
    int x, y;   // pointer, window pixels from the top left
};

const Pass PASSES[] = {
    {"main view", 300, 300},
    {"radar", 700, 500},
    {"status panel", 700, 100},
};

// A frame as the player sees it, then a pick in each part of it, as while a
// button is held.
void frameAndPicks(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        display();
        for (const Pass& pass : PASSES)
            pickAt(pass.x, pass.y);
    }
}

int countOf(const char* kind)
{
    int n = 0;
    for (int id = 0; id < world->entityCount; ++id)
        n += world->entities[id]->isKind(kind);
    return n;
}

// An Earth game with the ship at the start pose and, in front of it, a
// volley of bolts, a torpedo, a Selector on the Earth, the tractor's halo
// around the Moon and the plaid ball flashing from a hit. The clock stands
// still and the world is never stepped, so all of them stay alive.
class SelectionPasses : public ::testing::Test {
protected:
    // As many as fit beside the universe's scenery in the World's 128 ids.
    static constexpr int BOLTS = 60;

    void SetUp() override
    {
        testing::internal::CaptureStdout();
        newGame(0);
        // Launchers rested, whatever an earlier test fired.
        World::lastLaserTime = World::lastTorpedoTime = 0;
        std::uint32_t now = 1000000;
        ship->fuel = 1.0f;
        // The launchers read the clock of the tick they are fired in.
        for (int i = 0; i < BOLTS; ++i) {
            game().clock = now += 300;
            world->fireLaser(ship->forward());
        }
        game().clock = now += 2000;
        world->fireTorpedo(0, ship->forward());
        world->locate(world->entities[0]);
        world->tractor(1);
        world->entities[3]->takeDamage(1.0f);
        display();
        testing::internal::GetCapturedStdout();

        ASSERT_EQ(countOf("Laser"), BOLTS);
        ASSERT_EQ(countOf("Photon Torpedo"), 1);
        ASSERT_EQ(countOf("Selector"), 1);
        ASSERT_EQ(world->tractorId, 1);
        ASSERT_TRUE(world->entities[3]->flashing);
        ASSERT_GT(radar->blipCount, 0) << "the radar pass has blips to draw";
    }

    void TearDown() override
    {
        releaseGame();
        useRealClock();
    }
};

TEST_F(SelectionPasses, DrawNoImmediateModeGeometry)
{
    for (const Pass& pass : PASSES) {
        display();
        immediateInSelection = 0;
        pickAt(pass.x, pass.y);
        EXPECT_EQ(immediateInSelection, 0) << pass.what;
    }
    // The count sees the game's own calls: the torpedo's burst in the
    // visible frame is immediate-mode geometry. (Drawn in selection mode
    // it would lose the driver a buffer and spoil the next test.)
    Entity* torpedo = nullptr;
    for (int id = 0; id < world->entityCount; ++id)
        if (world->entities[id]->isKind("Photon Torpedo"))
            torpedo = world->entities[id];
    ASSERT_NE(torpedo, nullptr);
    const int before = begins;
    torpedo->render(false, true);
    EXPECT_EQ(begins, before + 1);
}

// The smallest heap and resident sizes seen over `rounds` of a frame and
// picks. The driver keeps one or two vertex buffers of its own at a time,
// so a single reading wanders by half a megabyte either way; the floor over
// many rounds is steadier, and a lost buffer raises it for good.
struct Floor {
    long heap = -1, resident = -1;
};

Floor floorOver(int rounds)
{
    Floor f;
    for (int i = 0; i < rounds; ++i) {
        frameAndPicks(1);
        const long h = heapInUseKiB(), r = residentKiB();
        if (f.heap < 0 || h < f.heap)
            f.heap = h;
        if (f.resident < 0 || r < f.resident)
            f.resident = r;
    }
    return f;
}

TEST_F(SelectionPasses, ManyPicksDoNotGrowTheProcess)
{
    frameAndPicks(30);
    const Floor before = floorOver(50);
    frameAndPicks(250);
    const Floor after = floorOver(50);
    const long heapGrowth = after.heap - before.heap;
    const long residentGrowth = after.resident - before.resident;
    std::printf("over 300 frames and 900 picks: heap %+ld KiB, resident %+ld KiB\n", heapGrowth,
                residentGrowth);
    // Passes that draw immediate-mode geometry lose a 512 KiB buffer every
    // hundred rounds or so here, five to seven in all; the driver's own
    // swapping accounts for one at most. The resident size wanders further
    // with the driver's mappings, so it is only reported.
    EXPECT_LT(heapGrowth, 1024);
}

}  // namespace
