#pragma once
#include "input/command.h"

#include <cstdint>
#include <string>
#include <vector>

// Gamepads through SDL's game-controller API: any pad SDL's mapping database
// knows (SDL_GAMECONTROLLERCONFIG adds more) works out of the box. Only SDL's
// joystick and game-controller subsystems are used: the window stays with
// freeglut, and the game's idle loop polls SDL's events.
//
// The bindings, in play:
//   left stick        steer (a dead zone, then a response curve)
//   right stick, LB/RB  roll left / right
//   right / left trigger  faster / slower
//   A                 fire the selected weapon at what is in the middle
//   B                 target what is in the middle
//   X / Y             previous / next weapon
//   d-pad             next target on the radar
//   Start             pause / resume
//   Back              instruction pages
// On the help pages every button turns the page. On the title pages and at
// game over: A starts an Earth game, Y a Jupiter game, X opens the options,
// Back quits, any other button turns the page. On the options page the d-pad
// chooses (up, down) and changes (left, right), A switches, B, Back and
// Start leave.

// What a pad's stick, buttons and triggers are doing, in SDL's units
// (axes -32768..32767, y down; triggers 0..32767).
struct PadState {
    std::int16_t leftX = 0, leftY = 0, rightX = 0;
    std::int16_t leftTrigger = 0, rightTrigger = 0;
    bool fire = false, target = false;         // A, B
    bool rollLeft = false, rollRight = false;  // the shoulders
};

// A full deflection of the left stick turns the ship, each tick, as far as
// the pointer moving this many window pixels does.
constexpr int STICK_FULL_TURN = 24;
constexpr float DEFAULT_DEAD_ZONE = 0.15f;   // share of a full deflection

// The left stick's turn for one tick: nothing inside the dead zone (a
// circle), then the rest of the way to a full deflection squared, so small
// corrections are possible and a full deflection still turns at full rate.
Command stickTurn(std::int16_t x, std::int16_t y, float deadZone, bool invertPitch);

// The commands a button press gives (SDL_GameControllerButton values);
// inGame: a game is running and not over (else the title pages' meanings).
std::vector<Command> padButtonCommands(int button, bool inGame);
// The commands a button press gives on the options page.
std::vector<Command> padMenuCommands(int button);

class Gamepads {
public:
    // What happened to the pads since the last poll.
    struct Plug {
        bool connected = false;   // else pulled out
        std::string name;
        bool used = false;        // pulled out: someone had played with it
    };

    ~Gamepads();
    // What SDL's start reads from the environment, set once at the start of
    // the run, before any other thread (the sound's) is there to read it.
    static void prepareEnvironment();
    // Starts SDL's joystick and game-controller subsystems; false, quietly,
    // where SDL has no joystick support.
    bool open();
    void close();
    bool isOpen() const { return opened; }

    // Takes SDL's events: a button press goes to `commands`, in order, a pad
    // plugged or pulled to `plugs`.
    void poll(bool inGame, std::vector<Command>& commands, std::vector<Plug>& plugs);

    // The commands held sticks, shoulders and triggers give for one tick.
    void tickCommands(std::vector<Command>& commands);
    // The held A and B, aiming at the middle of the main view.
    Aim aim() const;
    bool anyPad() const { return !pads.empty(); }
    // Any pad's stick or trigger beyond the dead zone, or any button held:
    // someone is at the pads.
    bool anyHeld() const;

    // Rumbles every pad that can, strength 0..1.
    void rumble(float strength, int milliseconds);

    // The pads' state combined: the strongest deflection, any button held.
    PadState state() const;

    float deadZone = DEFAULT_DEAD_ZONE;
    bool invertPitch = false;
    bool onMenu = false;   // the options page is shown: the buttons are its own

private:
    struct Pad {
        void* controller = nullptr;   // SDL_GameController
        int instance = -1;            // SDL_JoystickID
        std::string name;
        bool used = false;   // a button pressed, a stick or trigger moved beyond the dead zone
    };
    void markUsed(int instance);

    bool opened = false;
    std::vector<Pad> pads;
    float thrustCarry = 0.0f, brakeCarry = 0.0f;   // trigger pull carried from tick to tick
};
