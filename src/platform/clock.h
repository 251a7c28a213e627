#pragma once
#include <cstdint>

// The game's millisecond tick counter: unsigned 32-bit milliseconds since
// start-up, wrapping like any tick counter. Tests can freeze it at a value
// and move it by hand.
std::uint32_t tickCount();

void setTickCount(std::uint32_t ms);      // freeze the clock at ms
void advanceTickCount(std::uint32_t ms);  // move a frozen clock forward (wraps)
void useRealClock();                      // back to the monotonic clock

// Gives the processor away for about ms milliseconds. A frozen clock stands
// still, so there is nothing to wait for: it returns at once.
void napFor(std::uint32_t ms);
