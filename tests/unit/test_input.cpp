// Device events into the game's commands: the keyboard's table, the pointer's
// steering and warps, and the stream a tick takes its commands from.
#include <gtest/gtest.h>

#include <GL/freeglut.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "input/command.h"
#include "input/gamepad.h"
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
        EXPECT_TRUE(isPress(got));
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

// The same hand movement crosses the same window pixels on any screen, and
// turns the ship as far: at 4K as at the default window and at 800 x 600.
TEST(PointerSteering, TheSameMoveTurnsAsFarAtEverySize)
{
    for (auto [width, height] : {std::pair{800, 600}, std::pair{1152, 864}, std::pair{3840, 2160}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const Layout layout = Layout::fit(width, height);
        PointerSteering steering;
        int x = 0, y = 0;
        steering.recentre(layout, x, y);
        PointerSteering::Move move = steering.move(x + 40, y - 25, layout);
        EXPECT_EQ(move.turn.a, -40 * TURN_STEPS);
        EXPECT_EQ(move.turn.b, 25 * TURN_STEPS);
        EXPECT_FALSE(move.warp);
        // The band is the layout's: the pointer is warped back at the same
        // place on the plan, which is further in window pixels at 4K.
        int edgeX = 0, edgeY = 0;
        layout.toWindow(530, 300, edgeX, edgeY);
        move = steering.move(edgeX, edgeY, layout);
        EXPECT_TRUE(move.warp);
        EXPECT_EQ(move.warpX, x);
        EXPECT_EQ(move.warpY, edgeY);
        EXPECT_EQ(move.turn.a, (x + 40 - edgeX) * TURN_STEPS);
    }
}

TEST(PointerSteering, SensitivityAndInvertedPitchScaleTheTurn)
{
    const Layout layout = Layout::fit(800, 600);
    PointerSteering steering;
    steering.sensitivity = 1.5f;
    steering.invertPitch = true;
    PointerSteering::Move move = steering.move(310, 290, layout);
    EXPECT_EQ(move.turn.a, -15 * TURN_STEPS);
    EXPECT_EQ(move.turn.b, -15 * TURN_STEPS) << "up lowers the nose";
    steering.sensitivity = 0.3f;
    move = steering.move(311, 290, layout);
    EXPECT_EQ(move.turn.a, -19) << "a fraction of a unit, rounded to a step";
}

// A free pointer (a paused game in a window) still steers but is never
// warped back, even past the limits; once it has left the window, where it
// comes back turns nothing.
TEST(PointerSteering, AFreePointerSteersButIsNeverWarped)
{
    const Layout layout = Layout::fit(800, 600);
    PointerSteering steering;
    struct Step {
        int x, y;
        int yaw, pitch;   // turn units
    } steps[] = {{320, 300, -20, 0}, {20, 590, 300, -290}, {790, 10, -770, 580}, {-50, 700, 840, -690}};
    for (const Step& s : steps) {
        PointerSteering::Move move = steering.move(s.x, s.y, layout, false);
        EXPECT_EQ(move.turn.a, s.yaw * TURN_STEPS) << s.x << "," << s.y;
        EXPECT_EQ(move.turn.b, s.pitch * TURN_STEPS) << s.x << "," << s.y;
        EXPECT_FALSE(move.warp);
        EXPECT_EQ(move.planX, s.x);
        EXPECT_EQ(move.planY, s.y);
    }
    steering.lose();
    PointerSteering::Move move = steering.move(400, 200, layout, false);
    EXPECT_EQ(move.turn.a, 0) << "back in the window, somewhere else";
    EXPECT_EQ(move.turn.b, 0);
    move = steering.move(410, 200, layout, false);
    EXPECT_EQ(move.turn.a, -10 * TURN_STEPS) << "and steering again from there";
}

// The left stick: still inside the dead zone, then the rest of the way
// squared, a full deflection turning STICK_FULL_TURN units a tick, up
// raising the nose.
TEST(Gamepad, TheStickHasADeadZoneAndAResponseCurve)
{
    struct Case {
        const char* name;
        std::int16_t x, y;
        float deadZone;
        bool invert;
        int yaw, pitch;   // turn steps
    } cases[] = {
        {"at rest", 0, 0, 0.15f, false, 0, 0},
        {"inside the dead zone", 4000, -2000, 0.15f, false, 0, 0},
        {"full right", 32767, 0, 0.15f, false, -STICK_FULL_TURN * TURN_STEPS, 0},
        {"full left, past the end", -32768, 0, 0.15f, false, STICK_FULL_TURN * TURN_STEPS, 0},
        {"full up raises the nose", 0, -32767, 0.15f, false, 0, STICK_FULL_TURN * TURN_STEPS},
        {"inverted", 0, -32767, 0.15f, true, 0, -STICK_FULL_TURN * TURN_STEPS},
        // Half way past a dead zone of 0.2: a quarter of the full turn.
        {"half way, squared", 19661, 0, 0.2f, false, -STICK_FULL_TURN * TURN_STEPS / 4, 0},
        {"no dead zone: a slight touch turns", 1000, 0, 0.0f, false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Command turn = stickTurn(c.x, c.y, c.deadZone, c.invert);
        EXPECT_EQ(turn.type, CommandType::TURN);
        EXPECT_NEAR(turn.a, c.yaw, 1);
        EXPECT_NEAR(turn.b, c.pitch, 1);
    }
    // A diagonal turns as far as the same deflection straight ahead.
    Command diagonal = stickTurn(23170, 23170, 0.15f, false);
    EXPECT_NEAR(std::hypot(diagonal.a, diagonal.b), STICK_FULL_TURN * TURN_STEPS, 2);
}

TEST(Gamepad, ButtonsMeanOneThingInPlayAndAnotherOnTheTitlePages)
{
    struct Case {
        int button;
        Command inGame, onTitle;
    } cases[] = {
        {SDL_CONTROLLER_BUTTON_A, command(CommandType::PAGE), command(CommandType::START_GAME, 0)},
        {SDL_CONTROLLER_BUTTON_B, command(CommandType::PAGE), command(CommandType::PAGE)},
        {SDL_CONTROLLER_BUTTON_X, command(CommandType::CYCLE_WEAPON, -1), command(CommandType::PAGE)},
        {SDL_CONTROLLER_BUTTON_Y, command(CommandType::CYCLE_WEAPON, 1), command(CommandType::START_GAME, 1)},
        {SDL_CONTROLLER_BUTTON_START, command(CommandType::PAUSE), command(CommandType::PAGE)},
        {SDL_CONTROLLER_BUTTON_BACK, command(CommandType::HELP), command(CommandType::QUIT)},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, command(CommandType::CYCLE_TARGET), command(CommandType::PAGE)},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, command(CommandType::CYCLE_TARGET), command(CommandType::PAGE)},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, command(CommandType::PAGE), command(CommandType::PAGE)},
    };
    for (const Case& c : cases) {
        std::vector<Command> play = padButtonCommands(c.button, true);
        std::vector<Command> title = padButtonCommands(c.button, false);
        ASSERT_EQ(play.size(), 1u) << c.button;
        ASSERT_EQ(title.size(), 1u) << c.button;
        EXPECT_EQ(play[0], c.inGame) << c.button;
        EXPECT_EQ(title[0], c.onTitle) << c.button;
        EXPECT_TRUE(isPress(play[0]));
    }
    EXPECT_TRUE(padButtonCommands(SDL_CONTROLLER_BUTTON_GUIDE, true).empty()) << "the pad's own button is the system's";
}
