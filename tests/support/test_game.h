// The game a GL test or benchmark plays, one at a time, as the shell starts
// it: a Session of a chosen seed, with `world`, `ship` and `radar` standing
// for its parts, its frame drawn by the session's own routine and its picks
// made by live selection passes.
#pragma once

#include <GL/freeglut.h>

#include <cstdio>
#include <memory>

#include "platform/clock.h"
#include "session/live_picks.h"
#include "session/scene.h"
#include "session/session.h"
#include "ship/radar.h"
#include "ship/ship.h"
#include "world/world.h"

namespace test_game {

struct Current {
    std::unique_ptr<Session> session;
    Session* active = nullptr;   // the owned session, or an app's game
    unsigned seed = 1;
    SessionEvents* events = nullptr;
};

inline Current& current()
{
    static Current c;
    return c;
}

// Stands for a part of the current game, as the shell's pointers did.
template <typename T, std::unique_ptr<T> Session::*part>
struct Part {
    T* get() const { return current().active ? (current().active->*part).get() : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
};

}  // namespace test_game

inline const test_game::Part<World, &Session::world> world;
inline const test_game::Part<Ship, &Session::ship> ship;
inline const test_game::Part<Radar, &Session::radar> radar;

// The seed of the games started from here on (1 unless a test chooses).
inline void chooseSeed(unsigned seed)
{
    test_game::current().seed = seed;
}

// Who hears the games' events (null: nobody).
inline void listenToGames(SessionEvents* events)
{
    test_game::current().events = events;
}

inline Session& game()
{
    return *test_game::current().active;
}

inline bool gameRunning()
{
    return test_game::current().active != nullptr;
}

// `world`, `ship` and `radar` stand for another's game (an app's).
inline void useGameOf(Session* session)
{
    test_game::current().active = session;
}

// A new game of the chosen seed, the last one released first; prints its
// seed as the game does.
inline Session& newGame(int variant, int delay = 25)
{
    test_game::Current& c = test_game::current();
    c.active = nullptr;
    c.session.reset();
    std::printf("seed %u\n", c.seed);
    c.session = std::make_unique<Session>(variant, c.seed, delay, c.events);
    c.active = c.session.get();
    return *c.session;
}

inline void releaseGame()
{
    test_game::current().active = nullptr;
    test_game::current().session.reset();
}

inline void drawScene(bool picking, int part)
{
    drawSessionScene(game(), picking, part);
}

inline void advanceFrame()
{
    game().advanceFrame();
}

// The game's frame: cleared, drawn, swapped.
inline void display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    drawScene(false, FRAME_ALL);
    glutSwapBuffers();
}

// One tick of the current game on `input`, its picks made live, at the
// clock's time.
inline void runTick(const TickCommands& input)
{
    LivePicks picks(game());
    game().tick(input, picks, tickCount());
}

// The name a live selection pass finds at a plan point, or -1.
inline int pickAt(int planX, int planY)
{
    LivePicks picks(game());
    return picks.pickAt(planX, planY);
}
