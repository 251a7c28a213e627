// The shell's game flow in a real context: starting games releases the
// previous one, so games in a row do not grow the heap, and a new game runs
// at its delay however long the title pages were shown.
#include "../support/count_allocations.h"

#include "../support/process_memory.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "entities/entity.h"
#include "entities/sphere.h"
#include "images/message_line.h"
#include "platform/clock.h"
#include "ship/ship.h"
#include "world/world.h"

#include "../support/test_app.h"

namespace {

// Display lists and textures alive, among every name handed out so far
// (the GL driver never hands a name out twice).
int glObjectsAlive()
{
    GLuint nextList = glGenLists(1);
    glDeleteLists(nextList, 1);
    GLuint nextTexture = 0;
    glGenTextures(1, &nextTexture);
    glDeleteTextures(1, &nextTexture);
    int alive = 0;
    for (GLuint name = 1; name < nextList; ++name)
        alive += glIsList(name);
    for (GLuint name = 1; name < nextTexture; ++name)
        alive += glIsTexture(name);
    return alive;
}

void drawFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    drawScene(false, FRAME_ALL);
}

int ticksPrintedBy(App& app, int idleCalls)
{
    testing::internal::CaptureStdout();
    for (int i = 0; i < idleCalls; ++i)
        app.idle();
    std::string out = testing::internal::GetCapturedStdout();
    int ticks = 0;
    for (size_t at = out.find("tick\n"); at != std::string::npos; at = out.find("tick\n", at + 1))
        ++ticks;
    return ticks;
}

} // namespace

// What the game allocates itself is counted, not the C library's heap as a
// whole: the GL driver keeps display lists in pools of its own that grow a
// megabyte at a time as the games come and go, whatever the game releases.
TEST(GameFlow, TwentyGamesInARowDoNotGrowTheHeap)
{
    testing::internal::CaptureStdout();
    TestApp t;
    t.startGame(0);
    t.startGame(1);
    std::ptrdiff_t afterWarmUp = bytesInUse();
    int objectsAfterWarmUp = glObjectsAlive();
    for (int i = 0; i < 20; ++i)
        t.startGame(i % 2);
    std::ptrdiff_t afterTwenty = bytesInUse();
    std::string out = testing::internal::GetCapturedStdout();

    // Every replaced world said goodbye exactly once.
    int shutdowns = 0;
    for (size_t at = out.find("shutting down...."); at != std::string::npos; at = out.find("shutting down....", at + 1))
        ++shutdowns;
    EXPECT_EQ(shutdowns, 21);
    // A few kilobytes of slack for the odd buffer; a leaked world costs far
    // more than that.
    EXPECT_LT(afterTwenty, afterWarmUp + 16 * 1024) << "before " << afterWarmUp << ", after " << afterTwenty;
    // The same games (the last two of the twenty) hold as many lists and
    // textures as the warm-up's.
    EXPECT_EQ(glObjectsAlive(), objectsAfterWarmUp);
    ASSERT_NE(t.play(), nullptr);
    EXPECT_FALSE(game().gameOver);
    EXPECT_EQ(game().weapon, PARTICLE_BEAM);
    ASSERT_NE(game().messageLine, nullptr);
    EXPECT_STREQ(game().messageLine->currentText(), "* welcome *");
}

// Bursts leave the allocator holding the pages their debris took, tens of
// megabytes over a game; releasing the game gives them back to the system,
// so the game's size does not ratchet up from one game to the next.
TEST(GameFlow, ReleasingAGameGivesTheDebrisPagesBack)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own books: mallinfo2 sees none of them";
#endif
    testing::internal::CaptureStdout();
    TestApp t;
    t.startGame(0);
    for (int id = 0; id < world->entityCount; ++id) {
        Entity* e = world->entities[id];
        if (e->voxelMap && !e->isKind("Fuel"))
            world->damageEntity(1e7f, e);
    }
    for (int frame = 0; frame < 5; ++frame) {
        advanceFrame();
        display();
    }
    const long residentPlayed = residentKiB(), heapPlayed = heapInUseKiB();
    useGameOf(nullptr);
    t.app.pop();   // the game's screen goes, and its game with it
    const long residentReleased = residentKiB(), heapReleased = heapInUseKiB();
    testing::internal::GetCapturedStdout();
    const long freed = heapPlayed - heapReleased;
    ASSERT_GT(freed, 4 * 1024) << "the debris of a whole universe takes megabytes";
    EXPECT_GT(residentPlayed - residentReleased, freed / 2)
        << "resident " << residentPlayed << " -> " << residentReleased << " KiB, heap freed " << freed << " KiB";
}

TEST(GameFlow, ANewGameStartsItsTickScheduleFromNow)
{
    setTickCount(1000);          // as at start-up
    testing::internal::CaptureStdout();
    TestApp t;
    setTickCount(61000);         // a minute on the title pages
    t.startGame(0);
    testing::internal::GetCapturedStdout();

    // The clock stands still: one tick is due now, then none until the
    // delay has passed.
    EXPECT_EQ(ticksPrintedBy(t.app, 50), 1);
    advanceTickCount(game().delay);
    EXPECT_EQ(ticksPrintedBy(t.app, 50), 1);
    useRealClock();
}

TEST(GameFlow, TheScheduleSurvivesTheClockWrapping)
{
    testing::internal::CaptureStdout();
    TestApp t;
    t.startGame(0);
    testing::internal::GetCapturedStdout();
    setTickCount(0xFFFFFFF0u);
    t.play()->schedule().nextTick = 0xFFFFFFF0u;
    EXPECT_EQ(ticksPrintedBy(t.app, 5), 1);   // due at ...F0, next at ...F0 + 25 = 9 after the wrap
    setTickCount(0xFFFFFFF8u);
    EXPECT_EQ(ticksPrintedBy(t.app, 5), 0);
    setTickCount(5);
    EXPECT_EQ(ticksPrintedBy(t.app, 5), 0);
    setTickCount(9);
    EXPECT_EQ(ticksPrintedBy(t.app, 5), 1);
    useRealClock();
}

// The beam holds what the pointer picked. Once that is picked up or
// destroyed it lets go, whatever takes over the id: the entity moved into
// the gap, or a newcomer made after the table shrank past it.
TEST(GameFlow, TheTractorBeamLetsGoOfWhatLeftTheWorld)
{
    enum Newcomer { MOVED_INTO_THE_GAP, MADE_AFTERWARDS };
    for (Newcomer how : {MOVED_INTO_THE_GAP, MADE_AFTERWARDS}) {
        SCOPED_TRACE(how == MOVED_INTO_THE_GAP ? "moved into the gap" : "made afterwards");
        testing::internal::CaptureStdout();
        newGame(0);
        testing::internal::GetCapturedStdout();
        // From the origin backwards: the Earth (id 0) lies under the pointer.
        ship->reset();
        ship->moveBy(-60.0f);
        game().weapon = TRACTOR_BEAM;
        LivePicks picks(game());
        game().useWeaponOnPick(300, 300, picks);
        ASSERT_TRUE(game().tractorOn);
        Entity* earth = world->entities[0];
        const Vector start = earth->position();
        drawFrame();
        ASSERT_EQ((earth->position() - start).length(), 0.0f) << "a redraw alone pulls nothing";
        advanceFrame();
        drawFrame();
        ASSERT_NEAR((earth->position() - start).length(), 2.2f, 1e-3f) << "a shown frame pulls what the beam holds";

        if (how == MOVED_INTO_THE_GAP) {
            world->removeEntity(0);
        } else {
            while (world->entityCount > 1)
                world->removeEntity(world->entityCount - 1);
            world->removeEntity(0);
            ASSERT_EQ(world->addEntity(new TranslucentSphere("Flash", Vector(1.0f, 0.0f, 0.0f, 0.5f), 1.0f, 0.0f)), 0);
        }
        Entity* newcomer = world->entities[0];
        ASSERT_NE(newcomer, nullptr);
        const Vector before = newcomer->position();
        advanceFrame();
        drawFrame();
        EXPECT_FALSE(game().tractorOn);
        EXPECT_EQ(world->tractorId, -1) << "no halo";
        EXPECT_EQ((newcomer->position() - before).length(), 0.0f) << "the newcomer stays where it was";
        game().releaseTractor();
    }
}

TEST(GameFlow, PickingNamesTheEntityUnderThePointer)
{
    testing::internal::CaptureStdout();
    newGame(0);
    testing::internal::GetCapturedStdout();
    // From the origin backwards: the Earth (id 0) lies straight ahead.
    ship->reset();
    ship->moveBy(-60.0f);
    struct Case {
        int x, y;
        int expected;
    } cases[] = {
        {300, 300, 0},   // the middle of the main view: the Earth
        {310, 290, 0},
        {20, 20, -1},    // empty space in a corner
        {700, 100, -1},  // the status panel draws nothing to pick
    };
    for (const Case& c : cases)
        EXPECT_EQ(pickAt(c.x, c.y), c.expected) << "at " << c.x << "," << c.y;
}

namespace {

// Runs the one tick due now.
void runDueTick(TestApp& t)
{
    setTickCount(t.play()->schedule().nextTick);
    t.app.idle();
}

} // namespace

// The keys and the pointer wait for the next tick and are served there in
// the order they came; on the help pages every press turns the page.
TEST(Commands, KeysWaitForTheTickAndTheHelpTakesEveryPress)
{
    testing::internal::CaptureStdout();
    TestApp t;
    t.key('e');
    runDueTick(t);
    const float speed = ship->speed();
    t.key('w');
    t.key('w');
    t.key('3');
    EXPECT_EQ(ship->speed(), speed) << "nothing happens between ticks";
    EXPECT_EQ(game().weapon, PARTICLE_BEAM);
    runDueTick(t);
    EXPECT_NEAR(ship->speed(), speed + 0.1f, 1e-6f);
    EXPECT_EQ(game().weapon, PHOTON_TORPEDO);
    EXPECT_STREQ(game().messageLine->currentText(), "Photon Torpedo Selected");
    ASSERT_EQ(t.play()->lastInput().commands.size(), 3u);
    EXPECT_EQ(t.play()->lastInput().commands[2].type, CommandType::SELECT_WEAPON);

    // 'i' then 'w' in one tick: the help opens and the 'w' turns its page,
    // as when each key was served at once.
    t.key('i');
    t.key('w');
    runDueTick(t);
    EXPECT_TRUE(game().helpShown);
    EXPECT_TRUE(game().paused);
    EXPECT_EQ(game().helpPage, 1);
    EXPECT_NEAR(ship->speed(), speed + 0.1f, 1e-6f) << "the page turned; the ship did not speed up";
    t.key(27);   // Escape closes the help, it does not quit
    runDueTick(t);
    EXPECT_FALSE(game().helpShown);
    EXPECT_FALSE(game().paused);
    testing::internal::GetCapturedStdout();
}

// A tick's input written down and fed back through runTick plays the same
// game: the ship's pose and the world's entities end where they did.
TEST(Commands, TicksFedBackPlayTheSameGame)
{
    testing::internal::CaptureStdout();
    TestApp t(false, 4242u);
    t.key('j');
    std::vector<TickCommands> recorded;
    const char keys[] = "wwwaw3dt1wsw";
    for (int i = 0; i < 60; ++i) {
        if (i < int(sizeof keys) - 1)
            t.key(keys[i]);
        if (i % 3 == 0)
            t.app.mouseMotion(300 + (i % 7) * 9, 300 - (i % 5) * 11);
        if (i == 20)
            t.app.mouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 300, 300);
        if (i == 30)
            t.app.mouseButton(GLUT_LEFT_BUTTON, GLUT_UP, 300, 300);
        runDueTick(t);
        recorded.push_back(t.play()->lastInput());
    }
    const Vector shipAt = ship->position();
    double view[16];
    std::copy(ship->viewMatrix, ship->viewMatrix + 16, view);
    const int entities = world->entityCount;
    const Vector firstMoon = world->entities[1]->position();

    chooseSeed(4242u);
    newGame(1);
    for (const TickCommands& input : recorded)
        runTick(input);
    testing::internal::GetCapturedStdout();
    chooseSeed(1u);

    EXPECT_EQ((ship->position() - shipAt).length(), 0.0f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(ship->viewMatrix[i], view[i]) << i;
    EXPECT_EQ(world->entityCount, entities);
    EXPECT_EQ((world->entities[1]->position() - firstMoon).length(), 0.0f);
    EXPECT_GT(shipAt.length(), 0.0f);
}
