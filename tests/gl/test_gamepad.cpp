// A gamepad through SDL's virtual joystick (no hardware, no udev) drives the
// real input code: the game's own SDL set-up, its polling from the idle
// loop, the pad's translator and the tick. The stick turns the ship as far as
// the matching pointer motion, the dead zone holds it still, each button does
// what the bindings say, unplugging pauses, and a hull hit rumbles.
#include <GL/freeglut.h>
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <memory>
#include <string>

#include "images/message_line.h"
#include "input/gamepad.h"
#include "platform/clock.h"
#include "shell/options.h"
#include "shell/screens/game_over.h"
#include "shell/screens/options.h"
#include "shell/screens/title.h"
#include "ship/radar.h"
#include "ship/ship.h"
#include "world/world.h"
#include "world/world_events.h"

#include "../support/test_app.h"

namespace {

int rumbles = 0;
Uint16 lastRumble = 0;

int SDLCALL countRumble(void*, Uint16 low, Uint16)
{
    ++rumbles;
    lastRumble = low;
    return 0;
}

// One virtual pad with every button and axis a game controller has.
class VirtualPad {
public:
    VirtualPad()
    {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1u;
        desc.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1u;
        desc.name = "Test Pad";
        desc.Rumble = countRumble;
        index = SDL_JoystickAttachVirtualEx(&desc);
        if (index < 0)
            return;
        joystick = SDL_JoystickOpen(index);
        // SDL reads a trigger's raw axis from -32768 (at rest) up.
        release(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        release(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    }
    void release(SDL_GameControllerAxis trigger) { axis(trigger, -32768); }
    ~VirtualPad() { unplug(); }

    bool attached() const { return joystick != nullptr; }
    void axis(SDL_GameControllerAxis which, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick, which, value); }
    void button(SDL_GameControllerButton which, bool down)
    {
        SDL_JoystickSetVirtualButton(joystick, which, down ? 1 : 0);
    }
    void unplug()
    {
        if (!joystick)
            return;
        SDL_JoystickClose(joystick);
        SDL_JoystickDetachVirtual(index);
        joystick = nullptr;
    }

private:
    int index = -1;
    SDL_Joystick* joystick = nullptr;
};

// Lets the game's idle loop take SDL's events (the virtual pad's changes
// reach SDL on its next update) without running a tick.
std::unique_ptr<TestApp> t;

void pollPads()
{
    for (int i = 0; i < 3; ++i)
        t->app.pollPads();
}

void runDueTick()
{
    setTickCount(t->play()->schedule().nextTick);
    t->app.idle();
}

bool optionsShown()
{
    return t->topIs<OptionsScreen>() != nullptr;
}

// The ship's heading change: the angle between the forward direction now and
// before, in degrees.
float degreesBetween(const Vector& a, const Vector& b)
{
    const float* p = a.data();
    const float* q = b.data();
    double cx = double(p[1]) * q[2] - double(p[2]) * q[1];
    double cy = double(p[2]) * q[0] - double(p[0]) * q[2];
    double cz = double(p[0]) * q[1] - double(p[1]) * q[0];
    return float(std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), double(dot(a, b))) * 57.29578);
}

// The ship's up in the world: the eye's y axis (column-major matrix).
Vector shipUp()
{
    return Vector(float(ship->shipMatrix[4]), float(ship->shipMatrix[5]), float(ship->shipMatrix[6]));
}

class Gamepad : public testing::Test {
protected:
    void SetUp() override
    {
        testing::internal::CaptureStdout();
        t = std::make_unique<TestApp>(true);
        ASSERT_TRUE(t->app.pads.isOpen()) << SDL_GetError();
        t->startGame(0);
        pad = std::make_unique<VirtualPad>();
        ASSERT_TRUE(pad->attached()) << SDL_GetError();
        pollPads();
        runDueTick();   // the first tick: play takes the pointer
        plugLines = testing::internal::GetCapturedStdout();
        testing::internal::CaptureStdout();
    }
    // The game prints a line a tick: what a failed test printed besides
    // (its failures among it) is shown without them.
    void TearDown() override
    {
        pad.reset();
        pollPads();
        std::string out = testing::internal::GetCapturedStdout();
        if (HasFailure()) {
            std::istringstream lines(out);
            for (std::string line; std::getline(lines, line);)
                if (line != "tick")
                    std::printf("%s\n", line.c_str());
        }
        t.reset();
        useRealClock();
    }

    // Lets the turns queued so far play out in full.
    void settleTurns()
    {
        for (int i = 0; i < 60; ++i)
            runDueTick();
    }

    std::unique_ptr<VirtualPad> pad;
    std::string plugLines;
};

} // namespace

TEST_F(Gamepad, APadPluggedInSaysItsName)
{
    EXPECT_NE(plugLines.find("gamepad: Test Pad\n"), std::string::npos) << plugLines;
    EXPECT_TRUE(t->app.pads.anyPad());
}

// A full deflection for one tick turns the ship as far as the pointer moving
// STICK_FULL_TURN window pixels; a share of it, by the response curve.
TEST_F(Gamepad, TheStickTurnsAsFarAsTheMatchingPointerMotion)
{
    settleTurns();
    const Vector start = ship->forward();
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pollPads();
    runDueTick();
    runDueTick();
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pollPads();
    settleTurns();
    const float byStick = degreesBetween(start, ship->forward());

    const Vector before = ship->forward();
    t->app.mouseMotion(300 + STICK_FULL_TURN, 300);   // the same for two ticks
    t->app.mouseMotion(300 + 2 * STICK_FULL_TURN, 300);
    settleTurns();
    const float byPointer = degreesBetween(before, ship->forward());
    EXPECT_NEAR(byStick, 2 * STICK_FULL_TURN * 0.1f, 0.05f);
    EXPECT_NEAR(byStick, byPointer, 0.05f);
}

TEST_F(Gamepad, TheDeadZoneHoldsTheShipStill)
{
    settleTurns();
    t->app.pads.deadZone = 0.2f;
    const Vector start = ship->forward();
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 6000);    // 0.18 of the way
    pad->axis(SDL_CONTROLLER_AXIS_LEFTY, -1500);
    pollPads();
    settleTurns();
    EXPECT_EQ(degreesBetween(start, ship->forward()), 0.0f);
    // Just past it, a small correction: a fraction of a degree a tick.
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 9000);
    pad->axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    pollPads();
    runDueTick();
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pollPads();
    settleTurns();
    const float small = degreesBetween(start, ship->forward());
    EXPECT_GT(small, 0.0f);
    EXPECT_LT(small, 0.1f);
}

// Each binding, against the state before the press.
TEST_F(Gamepad, EachButtonDoesWhatTheBindingsSay)
{
    auto press = [&](SDL_GameControllerButton button) {
        pad->button(button, true);
        pollPads();
        runDueTick();
        pad->button(button, false);
        pollPads();
    };
    ASSERT_EQ(game().weapon, PARTICLE_BEAM);
    press(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(game().weapon, TRACTOR_BEAM) << "Y: the next weapon, as key 2";
    press(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(game().weapon, PHOTON_TORPEDO);
    press(SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(game().weapon, TRACTOR_BEAM) << "X: the previous weapon";
    press(SDL_CONTROLLER_BUTTON_X);
    press(SDL_CONTROLLER_BUTTON_X);
    EXPECT_EQ(game().weapon, PHOTON_TORPEDO) << "round past the first";
    press(SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(game().weapon, PARTICLE_BEAM);

    // The radar lists its targets as it is drawn.
    drawScene(false, FRAME_ALL);
    const int selected = radar->selected;
    press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_NE(radar->selected, selected) << "the d-pad: the next target";

    // Triggers: speed up, then slow down.
    const float speed = ship->speed();
    pad->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    pollPads();
    for (int i = 0; i < 10; ++i)
        runDueTick();
    pad->release(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    pollPads();
    EXPECT_NEAR(ship->speed(), speed + 5 * 0.05f, 1e-4f) << "a step every other tick";
    pad->axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767);
    pollPads();
    for (int i = 0; i < 10; ++i)
        runDueTick();
    pad->release(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    pollPads();
    EXPECT_EQ(ship->speed(), 0.0f);

    // The shoulders roll: the ship's up turns.
    const Vector up = shipUp();
    pad->button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    pollPads();
    for (int i = 0; i < 10; ++i)
        runDueTick();
    pad->button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    pollPads();
    settleTurns();
    EXPECT_GT(degreesBetween(up, shipUp()), 10.0f) << "held, it rolls on";

    // A: the particle beam fires while it is held.
    const int entities = world->entityCount;
    pad->button(SDL_CONTROLLER_BUTTON_A, true);
    pollPads();
    runDueTick();
    EXPECT_GT(world->entityCount, entities) << "a bolt";
    pad->button(SDL_CONTROLLER_BUTTON_A, false);
    pollPads();

    // Start pauses and resumes; Back shows the help, whose pages any button
    // turns.
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_TRUE(game().paused);
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(game().paused);
    press(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_TRUE(game().helpShown);
    EXPECT_EQ(game().helpPage, 0);
    press(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(game().helpPage, 1);
    for (int i = 0; i < 4; ++i)
        press(SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(game().helpShown) << "closed after the last page";
    EXPECT_FALSE(game().paused);
}

TEST_F(Gamepad, UnpluggingDuringPlayPausesAndSaysSo)
{
    ASSERT_FALSE(game().paused);
    pad->button(SDL_CONTROLLER_BUTTON_X, true);   // played with
    pollPads();
    pad->button(SDL_CONTROLLER_BUTTON_X, false);
    pollPads();
    runDueTick();
    pad->unplug();
    pollPads();
    runDueTick();
    EXPECT_TRUE(game().paused);
    EXPECT_STREQ(game().messageLine->currentText(), "game paused... <space> to resume");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("gamepad: Test Pad unplugged, game paused\n"), std::string::npos) << out;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(t->app.pads.anyPad());
}

TEST_F(Gamepad, AHullHitRumbles)
{
    const int before = rumbles;
    world->events->hullHit(0.2f);
    pollPads();
    EXPECT_EQ(rumbles, before + 1);
    EXPECT_GT(lastRumble, 0);
    world->events->crashed();
    pollPads();
    EXPECT_EQ(rumbles, before + 2);
    EXPECT_EQ(lastRumble, 65535);
}

// On the title pages the pad starts a game.
TEST_F(Gamepad, ATitlePageStartsAJupiterGameWithY)
{
    useGameOf(nullptr);
    t->app.pop();   // back on the title pages
    pad->button(SDL_CONTROLLER_BUTTON_Y, true);
    pollPads();
    pad->button(SDL_CONTROLLER_BUTTON_Y, false);
    ASSERT_NE(t->play(), nullptr);
    EXPECT_EQ(t->play()->session().variant, 1);
}

// The options page with the pad: the d-pad chooses the dead zone and widens
// it, the sticks steer nothing while the page is up, B leaves, and the wider
// dead zone then holds the ship still where the usual one would turn it.
TEST_F(Gamepad, ThePadDrivesTheOptionsPageAndItsDeadZoneHoldsTheShip)
{
    settleTurns();
    auto press = [&](SDL_GameControllerButton button) {
        pad->button(button, true);
        pollPads();
        pad->button(button, false);
        pollPads();
    };
    t->key('o');
    runDueTick();
    ASSERT_TRUE(optionsShown());
    for (int i = 0; i < int(Option::DEAD_ZONE); ++i)
        press(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(t->topIs<OptionsScreen>()->row(), int(Option::DEAD_ZONE));
    for (int i = 0; i < 8; ++i)
        press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(t->app.settings.current().deadZone, 50) << "from 15 in steps of 5, stopping at the top";
    EXPECT_EQ(t->app.pads.deadZone, 0.5f);

    const Vector start = ship->forward();
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);   // 0.6 of the way: past the new dead zone
    pollPads();
    settleTurns();
    EXPECT_EQ(degreesBetween(start, ship->forward()), 0.0f) << "the stick is not the ship's on the page";
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    press(SDL_CONTROLLER_BUTTON_B);
    runDueTick();
    EXPECT_FALSE(optionsShown());
    EXPECT_FALSE(game().paused);

    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 13000);   // 0.4: inside 0.5, well past the usual 0.15
    pollPads();
    settleTurns();
    EXPECT_EQ(degreesBetween(start, ship->forward()), 0.0f);
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 20000);
    pollPads();
    runDueTick();
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pollPads();
    settleTurns();
    EXPECT_GT(degreesBetween(start, ship->forward()), 0.0f) << "past it the stick steers";
}

// A second pad nobody plays with can be pulled out without pausing the
// game; and while the game is paused, or the help is shown, what the pad
// holds (the stick, the fire button) acts on nothing.
TEST_F(Gamepad, AnUnusedPadPausesNothingAndHeldControlsRestWhilePaused)
{
    auto other = std::make_unique<VirtualPad>();
    ASSERT_TRUE(other->attached()) << SDL_GetError();
    pollPads();
    runDueTick();
    other->unplug();
    pollPads();
    runDueTick();
    EXPECT_FALSE(game().paused) << "nobody played with that pad";
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("gamepad: Test Pad unplugged\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("game paused"), std::string::npos) << out;
    testing::internal::CaptureStdout();

    settleTurns();
    for (CommandType hold : {CommandType::PAUSE, CommandType::HELP}) {
        SCOPED_TRACE(hold == CommandType::PAUSE ? "paused" : "help shown");
        t->key(hold == CommandType::PAUSE ? ' ' : 'i');
        runDueTick();
        ASSERT_TRUE(game().paused);
        ship->fuel = 1.0f;
        const Vector start = ship->forward();
        const int entities = world->entityCount;
        pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
        pad->button(SDL_CONTROLLER_BUTTON_A, true);
        pollPads();
        for (int i = 0; i < 10; ++i)
            runDueTick();
        pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
        pad->button(SDL_CONTROLLER_BUTTON_A, false);
        pollPads();
        settleTurns();
        EXPECT_EQ(degreesBetween(start, ship->forward()), 0.0f) << "the held stick turned the ship";
        EXPECT_EQ(world->entityCount, entities) << "the held A fired";
        // Resume: space, or Escape on the help pages.
        t->key(hold == CommandType::PAUSE ? ' ' : 27);
        runDueTick();
        ASSERT_FALSE(game().paused);
    }
}

// At game over the pad's A still fires for a moment, as the player may
// still be pressing it: it starts no game until the moment has passed.
TEST_F(Gamepad, AAtGameOverStartsNoGameAtOnce)
{
    ship->hull = 0.0f;
    world->gameOver = true;
    runDueTick();
    ASSERT_NE(t->topIs<GameOverScreen>(), nullptr);
    auto press = [&](SDL_GameControllerButton button) {
        pad->button(button, true);
        pollPads();
        pad->button(button, false);
        pollPads();
    };
    press(SDL_CONTROLLER_BUTTON_A);
    runDueTick();
    EXPECT_NE(t->topIs<GameOverScreen>(), nullptr) << "A just after the end started a game";
    while (game().ticksSinceGameOver() < GameOverScreen::PAD_GRACE_TICKS)
        runDueTick();
    press(SDL_CONTROLLER_BUTTON_A);
    ASSERT_NE(t->topIs<PlayScreen>(), nullptr) << "A once the moment has passed starts the Earth game";
    EXPECT_FALSE(t->play()->session().gameOver);
    useGameOf(&t->play()->session());
}

// On the title pages a pad's held stick is the player's activity, as a key
// is: the attract mode waits while it is held.
TEST_F(Gamepad, AHeldStickKeepsTheTitlePagesFromTheAttractMode)
{
    useGameOf(nullptr);
    t->app.pop();   // back on the title pages
    TitleScreen* title = t->topIs<TitleScreen>();
    ASSERT_NE(title, nullptr);
    setTickCount(5000000);
    t->app.idle();
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    pollPads();
    for (int i = 0; i < 10; ++i) {
        advanceTickCount(5000);
        t->app.idle();
    }
    EXPECT_EQ(title->idleFor(), 0u) << "fifty seconds with the stick held count as play";
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pollPads();
    t->app.idle();
    advanceTickCount(5000);
    t->app.idle();
    EXPECT_EQ(title->idleFor(), 5000u) << "let go, the pages are left alone";
}
