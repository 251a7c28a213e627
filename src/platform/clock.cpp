/*
 * Gives the game's millisecond tick from a steady clock, or a frozen value that tests set and
 * advance by hand; napFor sleeps only while the real clock runs.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace {

using Monotonic = std::chrono::steady_clock;

const Monotonic::time_point startTime = Monotonic::now();
bool frozen = false;
std::uint32_t frozenValue = 0;

} // namespace

std::uint32_t tickCount()
{
    if (frozen)
        return frozenValue;
    auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Monotonic::now() - startTime);
    return static_cast<std::uint32_t>(elapsed.count());
}

void setTickCount(std::uint32_t ms)
{
    frozen = true;
    frozenValue = ms;
}

void advanceTickCount(std::uint32_t ms)
{
    // Freezing at the current reading first makes an advance start from now rather than from an
    // old frozenValue.
    if (!frozen)
        setTickCount(tickCount());
    frozenValue += ms;
}

void useRealClock()
{
    frozen = false;
}

void napFor(std::uint32_t ms)
{
    if (frozen || ms == 0)
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
