// The idle callback's timetable: ticks at their delay, frames at a steady
// rate whatever the ticks do, naps in between instead of a busy loop.
#include "session/scheduler.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// What a run of idle calls did over a stretch of time.
struct Stretch {
    int ticks = 0;
    int frames = 0;
    int busyCalls = 0;          // calls that neither worked nor napped
    std::uint32_t napped = 0;   // ms
    std::uint32_t overslept = 0;  // ms a nap ran past the next due time
};

// Calls the decision like the idle callback does, from `start` for `span`
// ms: the clock moves by each nap, and by `tickCost` / `frameCost` ms for
// each tick and frame run.
Stretch play(std::uint32_t start, std::uint32_t span, int delay, std::uint32_t tickCost = 0,
         std::uint32_t frameCost = 0)
{
    Stretch run;
    std::uint32_t now = start;
    std::uint32_t nextTick = start;
    FrameSchedule frames;
    frames.due = start;
    while (now - start < span) {
        Pace pace = nextPace(now, true, delay, nextTick, frames);
        if (pace.tick) {
            ++run.ticks;
            now += tickCost;
        }
        if (pace.frame) {
            ++run.frames;
            now += frameCost;
        }
        if (pace.napMs > 0) {
            const std::uint32_t soonest =
                std::min<std::int32_t>(std::int32_t(nextTick - now), std::int32_t(frames.due - now));
            if (pace.napMs > soonest)
                run.overslept += pace.napMs - soonest;
            now += pace.napMs;
            run.napped += pace.napMs;
        } else if (!pace.tick && !pace.frame) {
            ++run.busyCalls;
            ++now;   // keeps a broken decision from looping for ever
        }
    }
    return run;
}

TEST(Pacing, FramesComeSixtyTimesASecondWhateverTheDelay)
{
    struct Case {
        int delay;
        int ticks;   // in one second
    };
    for (const Case& c : {Case{25, 40}, Case{5, 200}, Case{100, 10}, Case{16, 63}}) {
        SCOPED_TRACE(c.delay);
        Stretch run = play(1000, 1000, c.delay);
        EXPECT_EQ(run.frames, FRAMES_PER_SECOND);
        EXPECT_EQ(run.ticks, c.ticks);
        // Between them the game sleeps, and never past what is due next.
        EXPECT_EQ(run.busyCalls, 0);
        EXPECT_EQ(run.overslept, 0u);
        EXPECT_GT(run.napped, 900u);
    }
}

TEST(Pacing, DelayZeroTicksOnEveryCallAndNeverNaps)
{
    // A tick that takes 1 ms: a thousand of them in a second, and the frames
    // keep their own rate in between.
    Stretch run = play(0, 1000, 0, 1);
    EXPECT_EQ(run.ticks, 1000);
    EXPECT_EQ(run.frames, FRAMES_PER_SECOND);
    EXPECT_EQ(run.napped, 0u);
}

TEST(Pacing, AMachineTooSlowForTheRateDrawsWhatItCanWithoutCatchingUp)
{
    // Frames that take 40 ms: the ticks still come at their delay, and
    // the frames fill the time left, one after the other.
    Stretch run = play(0, 1000, 25, 0, 40);
    EXPECT_NEAR(run.ticks, 40, 1);
    EXPECT_GE(run.frames, 20);
    EXPECT_LE(run.frames, 25);

    // Ticks that take longer than their delay never catch up: frames still
    // come, about ten a second.
    run = play(0, 1000, 25, 30, 10);
    EXPECT_GE(run.frames, 8);

    // After a long stall (a universe being generated) one frame is drawn,
    // not the thirty that were missed, and the next one a period later.
    std::uint32_t nextTick = 600;
    FrameSchedule frames;
    frames.due = 100;
    Pace pace = nextPace(600, true, 25, nextTick, frames);
    EXPECT_TRUE(pace.frame);
    EXPECT_EQ(frames.due, 616u);
    pace = nextPace(601, true, 25, nextTick, frames);
    EXPECT_FALSE(pace.frame);
}

TEST(Pacing, NapsAreShortAndEndWhenSomethingIsDue)
{
    struct Case {
        std::uint32_t now, nextTick, frameDue;
        std::uint32_t nap;
    };
    const Case cases[] = {
        {100, 103, 110, 3},          // the tick first
        {100, 125, 102, 2},          // the frame first
        {100, 140, 140, LONGEST_NAP_MS},  // both far off: a short nap, then look again
        {0xFFFFFFFEu, 1, 20, 3},     // across the clock's wrap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now);
        std::uint32_t nextTick = c.nextTick;
        FrameSchedule frames;
        frames.due = c.frameDue;
        Pace pace = nextPace(c.now, true, 25, nextTick, frames);
        EXPECT_FALSE(pace.tick);
        EXPECT_FALSE(pace.frame);
        EXPECT_EQ(pace.napMs, c.nap);
        EXPECT_EQ(nextTick, c.nextTick);
        EXPECT_EQ(frames.due, c.frameDue);
    }
}

TEST(Pacing, WithoutAGameNothingIsDueAndTheGameNaps)
{
    std::uint32_t nextTick = 0;
    FrameSchedule frames;
    Pace pace = nextPace(5000, false, 25, nextTick, frames);
    EXPECT_FALSE(pace.tick);
    EXPECT_FALSE(pace.frame);
    EXPECT_EQ(pace.napMs, LONGEST_NAP_MS);
    EXPECT_EQ(nextTick, 0u);   // the schedule waits for the game
}

TEST(Pacing, TicksAndFramesSurviveTheClockWrapping)
{
    Stretch run = play(0xFFFFFF00u, 1000, 25);
    EXPECT_EQ(run.ticks, 40);
    EXPECT_EQ(run.frames, FRAMES_PER_SECOND);
    EXPECT_EQ(run.busyCalls, 0);
}

}  // namespace
