#include "session/scheduler.h"

#include <algorithm>

namespace {

constexpr std::uint32_t FRAME_MS = 1000 / FRAMES_PER_SECOND;
constexpr int FRAME_REMAINDER = 1000 % FRAMES_PER_SECOND;
// About ten frames a second at least, however far behind the ticks are.
constexpr std::int32_t MAX_FRAME_LAG_MS = 100;

// Milliseconds until `due`; 0 or less when it is due now.
std::int32_t until(std::uint32_t due, std::uint32_t now)
{
    return static_cast<std::int32_t>(due - now);
}

void advance(FrameSchedule& frames)
{
    frames.due += FRAME_MS;
    frames.carried += FRAME_REMAINDER;
    if (frames.carried >= FRAMES_PER_SECOND) {
        frames.carried -= FRAMES_PER_SECOND;
        ++frames.due;
    }
}

}  // namespace

Pace nextPace(std::uint32_t now, bool playing, int delay, std::uint32_t& nextTick, FrameSchedule& frames)
{
    Pace pace;
    if (!playing) {
        pace.napMs = LONGEST_NAP_MS;
        return pace;
    }
    bool catchingUp = false;
    if (until(nextTick, now) <= 0) {
        pace.tick = true;
        nextTick += static_cast<std::uint32_t>(std::max(delay, 0));
        catchingUp = delay > 0 && until(nextTick, now) <= 0;
    }
    // Ticks that fell behind (after a slow frame, say) come first, so the
    // game keeps its pace on a machine that cannot draw at the full rate;
    // a frame waits for them, but never longer than MAX_FRAME_LAG_MS.
    const std::int32_t frameDue = until(frames.due, now);
    if (frameDue <= 0 && (!catchingUp || frameDue <= -MAX_FRAME_LAG_MS)) {
        pace.frame = true;
        advance(frames);
        if (until(frames.due, now) <= 0) {
            frames.due = now;
            frames.carried = 0;
            advance(frames);
        }
    }
    if (pace.tick || pace.frame)
        return pace;
    const std::int32_t soonest = std::min(until(nextTick, now), until(frames.due, now));
    pace.napMs = std::min(static_cast<std::uint32_t>(soonest), LONGEST_NAP_MS);
    return pace;
}

void Scheduler::restart(std::uint32_t now)
{
    nextTick = now;
    frames.due = now;
    frames.carried = 0;
}

Pace Scheduler::next(std::uint32_t now, bool ticking, int interval, std::uint32_t dropLagMs)
{
    if (!ticking)
        nextTick = now + LONGEST_NAP_MS;
    else if (dropLagMs > 0 && until(now, nextTick) > std::int32_t(dropLagMs))
        nextTick = now;
    return nextPace(now, true, interval, nextTick, frames);
}
