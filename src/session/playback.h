#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/replay.h"
#include "session/session.h"

// A file that is not one this game can play, in one line ("recorded under
// rules version 2; ..."); empty when it can be played.
std::string unplayable(const ReplayCheck& check);

// The one playback of a recorded game: a Session fed, tick by tick, what
// the recorded tick ran on, through the same door the player's ticks go
// through, with the recorded picks' outcomes and clock. Checksums at the
// recorded ticks prove it is the same game; the first one that differs
// stops it. Watching, the attract mode, --verify and the tests all play
// replays through it.
class Playback {
public:
    enum class State { PLAYING, ENDED, DIVERGED };

    // Builds the recorded game; `quiet` prints none of the replay's own
    // lines (the end, a divergence). The file's ticks are decoded one at a
    // time as they are played.
    Playback(ReplayFile replay, SessionEvents* events, bool quiet = false);
    // A replay held whole (tests and tools that make their own).
    Playback(const Replay& replay, SessionEvents* events, bool quiet = false);
    // The tick reader points into the playback's own file.
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // One tick: the next recorded one, then after the end the world going
    // on alone (the wreck bursts and settles). Nothing after a divergence.
    void step();
    State state() const { return current; }
    std::size_t ticksPlayed() const { return next; }
    std::size_t tickCount() const { return replay.ticks; }
    // The clock step of the next recorded tick, before it is played (0
    // after the last).
    std::uint32_t nextClockStep() const { return ahead ? pending.clockStep : 0; }
    const ReplayFile& recorded() const { return replay; }
    Session& session() { return *game; }

private:
    class ReplayedPicks : public Picks {
    public:
        int pickAt(int, int) override { return take(); }
        int pickInMainView(int, int, Vector&, bool&) override { return take(); }
        int take();
        const std::vector<std::int32_t>* outcomes = nullptr;   // the tick's own
        std::uint32_t next = 0, end = 0;
        bool astray = false;   // the tick picked more than the recording did
    };

    void playRecordedTick();
    void playEndingTick();
    void finish();
    void divergeAt(std::size_t tickNumber);

    ReplayFile replay;
    ReplayTickReader ticks{replay};
    // The next tick, read one ahead.
    ReplayTick pending;
    std::vector<ReplayCommand> tickCommands;
    std::vector<std::int32_t> tickPicks;
    bool ahead = false;
    bool quiet;
    std::unique_ptr<Session> game;
    ReplayedPicks picks;
    TickCommands input;
    std::size_t next = 0;
    State current = State::PLAYING;
};
