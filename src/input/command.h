#pragma once
#include <cstdint>
#include <vector>

// The player's wishes in the game's own terms. The keyboard, the mouse and
// the gamepad are translated into these (input/keyboard, input/mouse,
// input/gamepad), and a game tick consumes them in the order they came,
// never the devices: so a tick's input can be written down and fed back
// exactly. Every field is an integer; the numbers of the types are part of
// what gets written down, so they never change meaning (add new ones at the
// end).
enum class CommandType : std::uint8_t {
    TURN = 1,            // a: yaw, b: pitch, in TURN_STEPS per turn unit; positive turns left, raises the nose
    ROLL = 2,            // a: 1 banks right, 0 banks left
    THRUST = 3,          // speed up one step
    BRAKE = 4,           // slow down one step
    BACK_UP = 5,         // a short hop backwards
    RESET_SHIP = 6,      // back to the origin, facing the start direction
    SELECT_WEAPON = 7,   // a: the Weapon
    CYCLE_TARGET = 8,    // the next of the radar's targets
    PAUSE = 9,           // a: 0 pause or resume, 1 pause only (a pad was pulled)
    HELP = 10,           // show the instruction pages
    DELAY = 11,          // a: milliseconds added to the game delay (negative: faster)
    SOUND = 12,          // sound on or off
    QUIT = 13,           // leave the game (on the help pages: close them)
    START_GAME = 14,     // a: the star system, 0 Earth, 1 Jupiter
    PAGE = 15,           // a key with no other meaning: turns a title or help page
    FULL_SCREEN = 16,    // between window and full screen; served at once, never by a tick
    CYCLE_WEAPON = 17,   // a: 1 the next weapon, -1 the previous one, in the order of the keys 1, 2, 3
};

// The weapons, by the numbers the game has always given them.
enum Weapon { PARTICLE_BEAM = 1, PHOTON_TORPEDO = 2, TRACTOR_BEAM = 3 };

// Turns are counted in 1/TURN_STEPS of the ship's turn unit (0.1 degree),
// so that finer devices than a pointer on a small window lose nothing and
// a sum of turns is still exact.
constexpr std::int32_t TURN_STEPS = 64;

struct Command {
    CommandType type = CommandType::PAGE;
    std::int32_t a = 0;
    std::int32_t b = 0;   // TURN: the pitch; any other: HELD when a held control asks for it

    bool operator==(const Command& other) const { return type == other.type && a == other.a && b == other.b; }
    bool operator!=(const Command& other) const { return !(*this == other); }
};

// What is being aimed at as a tick begins: the held weapon buttons and the
// point they aim at, in plan pixels (the 800 x 600 layout, y from the top).
// A held button is served on every tick it is held, not once per press.
struct Aim {
    bool fire = false;     // use the selected weapon (the left button)
    bool target = false;   // pick a target (the right button)
    std::int32_t x = 300, y = 300;

    bool held() const { return fire || target; }
    bool operator==(const Aim& other) const
    {
        return fire == other.fire && target == other.target && x == other.x && y == other.y;
    }
    bool operator!=(const Aim& other) const { return !(*this == other); }
};

// One tick's input: the commands since the last tick, in order, and the aim.
struct TickCommands {
    std::vector<Command> commands;
    Aim aim;
};

// The commands waiting for the next tick. Translators push; the tick takes
// them all at once, which is the boundary between one tick's input and the
// next.
class CommandStream {
public:
    void push(const Command& command) { waiting.push_back(command); }
    // Moves the waiting commands into `tick` (its own are dropped; its
    // buffer is reused, so a tick allocates nothing once warmed up).
    void take(const Aim& aim, TickCommands& tick);
    void clear() { waiting.clear(); }
    bool empty() const { return waiting.empty(); }

private:
    std::vector<Command> waiting;
};

// Marks a command a held control (a pad's trigger, shoulder or stick) asks
// for on every tick it is held, as against a press.
constexpr std::int32_t HELD = 1;

// A command that comes from a key press (or a pad's button) rather than a
// motion or a held control: on the help pages any such press turns the page.
bool isPress(const Command& command);
