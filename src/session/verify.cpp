#include "session/verify.h"

#include "session/playback.h"

#include <utility>

int verifyReplay(ReplayFile replay, std::size_t maxTicks)
{
    Playback playback(std::move(replay), nullptr);
    for (std::size_t n = 0; n < maxTicks && playback.state() == Playback::State::PLAYING; ++n)
        playback.step();
    return playback.state() == Playback::State::DIVERGED ? 1 : 0;
}
