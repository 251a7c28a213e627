#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "files/replay.h"
#include "session/session.h"

// The one recorder of a game: the seed and the run's state at its start,
// then for every tick what it ran on (the commands, the aim, the frames
// shown before it, the outcome of every pick, the launchers' clock) and, at
// regular ticks, the world's checksum. The live game, the golden recorder
// and the benchmarks record through it alike.
class Recorder {
public:
    // Starts the record of a session that has not ticked yet.
    void begin(const Session& session);
    bool recording() const { return recorder.recording(); }

    // One frame of the game was shown (after its advanceFrame).
    void frameShown() { ++frames; }
    // The picks a tick makes through `live`, their outcomes written down.
    Picks& through(Picks& live);
    // After each tick, on the input it ran on.
    // Before a tick: a quit among its commands ends the game in the middle
    // of the tick, after the commands before it, and the file then ends with
    // the world as the last whole tick left it, which playback reaches.
    void tickStarting(const TickCommands& input, const Session& session);
    void tickPlayed(const TickCommands& input, const Session& session);
    // The whole record, ending now; empty when the game was too long for
    // one. Recording stops.
    std::string finish(const Session& session);

    // A command the record keeps: neither the sound nor the full screen,
    // which change no game (a watcher's sound is the watcher's).
    static bool recordable(CommandType type);

private:
    class RecordedPicks : public Picks {
    public:
        int pickAt(int planX, int planY) override;
        int pickInMainView(int planX, int planY, Vector& touch, bool& touched) override;
        Picks* live = nullptr;
        std::vector<std::int32_t> outcomes;
    };

    ReplayRecorder recorder;
    RecordedPicks picks;
    std::vector<ReplayCommand> commands;
    std::uint32_t lastClock = 0;
    std::uint32_t frames = 0;
    bool quitInTick = false;
    std::uint64_t checksumBeforeTick = 0;
    int scoreBeforeTick = 0;
};
