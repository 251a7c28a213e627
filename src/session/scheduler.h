#pragma once
#include <cstdint>

// The idle callback's timetable. Ticks keep their own schedule, one every
// gameDelay ms (at delay 0 one on every call, as fast as the machine goes),
// and frames are drawn FRAMES_PER_SECOND times a second whatever the ticks
// do, so the effects that advance once per drawn frame (the bolt's speed-up,
// the tractor pull, the debris, the selector's fading) run at the same pace
// on every machine. While nothing is due the game naps instead of spinning.
constexpr int FRAMES_PER_SECOND = 60;
// The longest nap: input that comes in meanwhile waits at most this long.
constexpr std::uint32_t LONGEST_NAP_MS = 5;

// When the next frame is due. 1000 / 60 ms is not a whole number: the
// remainder is carried from frame to frame, so a second holds 60 frames.
struct FrameSchedule {
    std::uint32_t due = 0;
    int carried = 0;     // in 1/FRAMES_PER_SECOND ms
};

// What one idle call does.
struct Pace {
    bool tick = false;         // run one game tick
    bool frame = false;        // draw a frame
    std::uint32_t napMs = 0;   // nothing due: sleep this long
};

// The decision at time `now`; moves the schedules on past what it says to
// do. Without a running game nothing is due and the caller just naps. A
// frame more than one period late is drawn once, not caught up on: the
// schedule starts again from now. Ticks that fell behind their schedule
// run first (one per call, at delay 0 ticks never fall behind), holding a
// due frame back for a while. Comparisons are by signed difference, so
// both schedules survive the clock wrapping.
Pace nextPace(std::uint32_t now, bool playing, int delay, std::uint32_t& nextTick, FrameSchedule& frames);

// The one timetable of a game on screen, live or watched: ticks every
// `interval` ms on their own schedule, frames at the frame rate.
class Scheduler {
public:
    // Ticks are due from now on, and a frame at once. Without this a game
    // would catch up on the time spent before it started.
    void restart(std::uint32_t now);
    // What to do at `now`. A game that does not tick (a watched one held
    // still) still gets its frames, and ticks again from when it goes on.
    // With dropLagMs, ticks further behind than that are given up rather
    // than caught up on (a watched game in fast forward on a slow machine).
    Pace next(std::uint32_t now, bool ticking, int interval, std::uint32_t dropLagMs = 0);

    std::uint32_t nextTick = 0;
    FrameSchedule frames;
};
