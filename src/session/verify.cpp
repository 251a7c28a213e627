/*
 * Steps a playback until it stops playing; returns 1 if it diverged, else 0.
 */
#include "session/verify.h"

#include "session/playback.h"

int verifyReplay(const Replay& replay)
{
    Playback playback(replay, nullptr);
    while (playback.state() == Playback::State::PLAYING)
        playback.step();
    return playback.state() == Playback::State::DIVERGED ? 1 : 0;
}
