#pragma once
#include "files/replay.h"

// Plays a replay through as fast as the machine goes, unseen and unheard:
// prints its end ("replay ended: score N, checksum C") and, when one of its
// checksums differs, "replay diverged at tick N". Returns 0 when it matched
// its recording throughout, 1 when it did not. It needs a GL context (the
// world's textures and lists) and nothing else: no window, no sound.
int verifyReplay(const Replay& replay);
