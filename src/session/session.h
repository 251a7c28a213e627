#pragma once
#include <cstdint>
#include <memory>

#include "geometry/vector.h"
#include "images/message_line.h"
#include "input/command.h"
#include "world/world_events.h"

class Entity;
class Radar;
class Ship;
class World;

// What a session tells whoever runs it, beyond the World's own events: the
// moments the player hears or the shell must act on. The World reports to
// the same listener. Every method does nothing by default: a replay checked
// unseen listens to nothing.
class SessionEvents : public WorldEvents {
public:
    virtual void weaponSelected() {}
    virtual void targetAcquired() {}
    // Commands that are the player's, not the game's: leaving, and the sound
    // on or off. A replay holds neither, and its listener ignores them.
    virtual void quitAsked() {}
    virtual void soundAsked() {}
};

// Where a tick's picks come from: a selection pass over the frame in a live
// game, the recorded outcome in a replay. The tick asks, and never knows
// which.
class Picks {
public:
    virtual ~Picks() = default;
    // The name drawn nearest at a plan point (in the part of the frame under
    // it: an entity id in the main view), or -1.
    virtual int pickAt(int planX, int planY) = 0;
    // The same in the main view alone. `touch`, when the pass can tell,
    // becomes the world point the pick touched (where the tractor beam
    // first holds); else it is left alone.
    virtual int pickInMainView(int planX, int planY, Vector& touch, bool& touched) = 0;
};

// One game: the ship, the world, the radar, the message line and the state
// the player's commands change. tick() is the only way it advances; what
// happens goes out through the listener. It knows no window, no device and
// no shell: it runs as well in a window as unseen.
class Session {
public:
    // A new game of the system (0 Earth, 1 Jupiter) from its seed, at the
    // game delay given; the ship is flown to its start pose.
    Session(int variant, unsigned seed, int delay, SessionEvents* events);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // One game tick at time `now` (the launchers' clock) on the commands
    // since the last one and the held buttons' aim: serves the commands in
    // order, takes up the world's game over, flies the ship, serves the aim,
    // steps the world. Prints "tick" unless quiet.
    void tick(const TickCommands& input, Picks& picks, std::uint32_t now);
    // Once per shown frame: the effects that move with the frames, the
    // tractor beam's pull.
    void advanceFrame();

    // The game ended at the last tick (the ship was destroyed): true for
    // that tick only.
    bool gameOverBegan() const { return overBegan; }
    // Ticks since the game ended, 0 while it goes on.
    int ticksSinceGameOver() const { return overTicks; }
    // The world steps: not paused, no help shown, no options page held open.
    bool stepping() const { return !paused && !optionsHeld; }
    // In play: not over, not paused, no help, no options page.
    bool inPlay() const { return !gameOver && !paused && !helpShown && !optionsHeld; }

    void showMessage(const char* text);
    void replaceMessageLine(float x, float y, int duration, const char* text);
    void releaseTractor();
    // Crosshair look for the last tick's held buttons.
    int crosshairMode() const;

    // The held weapon used on what is at a plan point (the tractor beam
    // holds it, a torpedo is launched at it), and the target picked there:
    // what a held button does once the crosshair has settled.
    void useWeaponOnPick(int planX, int planY, Picks& picks);
    void acquireTarget(int planX, int planY, Picks& picks);

    // The options page was opened or closed over the game: the game holds
    // still meanwhile (as a recorded command, so a replay holds still too).
    void toggleOptionsHold();

    int variant;
    unsigned seed;
    SessionEvents* events;
    bool quiet = false;   // no "tick" and no delay lines (a replay)
    // The line that stays on the message line once the game is over, if
    // any (a replay keeps the last message).
    const char* gameOverLine = nullptr;
    int scoreAtGameOver = 0;   // the score as the game ended, before the world went on

    std::unique_ptr<Ship> ship;
    std::unique_ptr<World> world;   // after the ship: it holds the ship by a borrowed pointer
    std::unique_ptr<Radar> radar;
    std::unique_ptr<MessageLine> messageLine;

    int weapon;
    int delay;
    bool paused = false;
    bool helpShown = false;
    int helpPage = 0;
    bool optionsHeld = false;
    bool gameOver = false;
    Aim aim;   // the last tick's held buttons
    std::uint32_t clock = 0;   // the time the current tick began

    // What the tractor beam holds: the entity and its serial, since an id
    // or an address alone could come to name a newcomer once it is gone.
    bool tractorOn = false;
    Entity* tractorEntity = nullptr;
    std::uint64_t tractorSerial = 0;
    Vector tractorPoint;

private:
    void serve(const Command& command);
    void serveAim(const Aim& aim, Picks& picks);
    void helpPress(bool close);
    void changeDelay(int step);
    void selectWeapon(int chosen);
    void pullWithTheTractorBeam();
    void printCensus();

    bool overBegan = false;
    int overTicks = 0;
    bool quitting = false;
    char messageBuffer[64] = "";
    std::uint32_t lastCensus = 0;
};
