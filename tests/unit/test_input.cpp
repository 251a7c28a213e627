// Device events into the game's commands: the keyboard's table, the pointer's
// steering and warps, and the stream a tick takes its commands from.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include "input/command.h"
#include "input/keyboard.h"
#include "input/mouse.h"
#include "platform/viewport.h"

namespace {

Command command(CommandType type, int a = 0, int b = 0)
{
    Command c;
    c.type = type;
    c.a = a;
    c.b = b;
    return c;
}

} // namespace

TEST(Keyboard, EveryBoundKeyGivesItsCommand)
{
    struct Case {
        unsigned char key;
        Command expected;
    } cases[] = {
        {27, command(CommandType::QUIT)},
        {' ', command(CommandType::PAUSE)},
        {'+', command(CommandType::DELAY, -5)},
        {'-', command(CommandType::DELAY, 5)},
        {'1', command(CommandType::SELECT_WEAPON, PARTICLE_BEAM)},
        {'2', command(CommandType::SELECT_WEAPON, TRACTOR_BEAM)},
        {'3', command(CommandType::SELECT_WEAPON, PHOTON_TORPEDO)},
        {'m', command(CommandType::SOUND)},
        {'a', command(CommandType::ROLL, 1)},
        {'d', command(CommandType::ROLL, 0)},
        {'w', command(CommandType::THRUST)},
        {'s', command(CommandType::BRAKE)},
        {'z', command(CommandType::BACK_UP)},
        {'r', command(CommandType::RESET_SHIP)},
        {'i', command(CommandType::HELP)},
        {'t', command(CommandType::CYCLE_TARGET)},
        {'e', command(CommandType::START_GAME, 0)},
        {'j', command(CommandType::START_GAME, 1)},
        // Keys are case-sensitive, and any other key turns a page.
        {'W', command(CommandType::PAGE)},
        {'x', command(CommandType::PAGE)},
        {'\r', command(CommandType::PAGE)},
        {255, command(CommandType::PAGE)},
    };
    for (const Case& c : cases) {
        Command got = keyCommand(c.key);
        EXPECT_EQ(int(got.type), int(c.expected.type)) << "key " << int(c.key);
        EXPECT_EQ(got, c.expected) << "key " << int(c.key);
        EXPECT_TRUE(isPress(got.type));
    }
}

TEST(Keyboard, OnlyF11AmongTheSpecialKeys)
{
    Command got;
    ASSERT_TRUE(specialKeyCommand(GLUT_KEY_F11, got));
    EXPECT_EQ(got, command(CommandType::FULL_SCREEN));
    for (int key : {GLUT_KEY_F1, GLUT_KEY_F10, GLUT_KEY_F12, GLUT_KEY_LEFT, GLUT_KEY_HOME}) {
        Command untouched = command(CommandType::PAUSE);
        EXPECT_FALSE(specialKeyCommand(key, untouched)) << key;
        EXPECT_EQ(untouched, command(CommandType::PAUSE)) << key;
    }
}

TEST(CommandStream, ATickTakesEverythingInOrderAndTheNextStartsEmpty)
{
    CommandStream stream;
    stream.push(command(CommandType::THRUST));
    stream.push(command(CommandType::TURN, 64, -128));
    stream.push(command(CommandType::TURN, 64, -128));   // kept apart, as they came
    stream.push(command(CommandType::ROLL, 1));
    Aim aim;
    aim.fire = true;
    aim.x = 123;
    aim.y = 456;
    TickCommands tick;
    tick.commands.push_back(command(CommandType::QUIT));   // a previous tick's: dropped
    stream.take(aim, tick);
    ASSERT_EQ(tick.commands.size(), 4u);
    EXPECT_EQ(tick.commands[0], command(CommandType::THRUST));
    EXPECT_EQ(tick.commands[1], command(CommandType::TURN, 64, -128));
    EXPECT_EQ(tick.commands[2], command(CommandType::TURN, 64, -128));
    EXPECT_EQ(tick.commands[3], command(CommandType::ROLL, 1));
    EXPECT_EQ(tick.aim, aim);
    EXPECT_TRUE(stream.empty());

    stream.take(Aim(), tick);
    EXPECT_TRUE(tick.commands.empty());
    EXPECT_FALSE(tick.aim.held());
}

// Moves within the band turn the ship by the distance moved and leave the
// pointer where it is; a move past a limit warps that coordinate back to the
// centre of the main view.
TEST(PointerSteering, TurnsByTheMoveAndWarpsBackFromTheLimits)
{
    const Layout layout = Layout::fit(800, 600);
    struct Case {
        const char* name;
        int x, y;                  // window pixels, from the centre (300, 300)
        int yaw, pitch;            // turn units
        bool warp;
        int warpX, warpY;
    } cases[] = {
        {"right and up", 310, 290, -10, 10, false, 0, 0},
        {"left and down", 250, 320, 50, -20, false, 0, 0},
        {"left limit", 75, 300, 225, 0, true, 300, 300},
        {"right limit", 525, 310, -225, -10, true, 300, 310},
        {"top limit", 290, 100, 10, 200, true, 290, 300},
        {"bottom limit", 300, 500, 0, -200, true, 300, 300},
        // Both limits in one event: one warp puts both coordinates back.
        {"corner", 530, 90, -230, 210, true, 300, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerSteering steering;
        PointerSteering::Move move = steering.move(c.x, c.y, layout);
        EXPECT_EQ(move.turn.type, CommandType::TURN);
        EXPECT_EQ(move.turn.a, c.yaw * TURN_STEPS);
        EXPECT_EQ(move.turn.b, c.pitch * TURN_STEPS);
        EXPECT_EQ(move.planX, c.x);
        EXPECT_EQ(move.planY, c.y);
        ASSERT_EQ(move.warp, c.warp);
        if (!c.warp)
            continue;
        EXPECT_EQ(move.warpX, c.warpX);
        EXPECT_EQ(move.warpY, c.warpY);
        // The event the warp itself causes turns nothing: no jolt.
        PointerSteering::Move after = steering.move(move.warpX, move.warpY, layout);
        EXPECT_EQ(after.turn.a, 0);
        EXPECT_EQ(after.turn.b, 0);
        EXPECT_FALSE(after.warp);
    }
}
