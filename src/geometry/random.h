#pragma once
#include <cstdint>

// The game's one source of chance. Every number a universe, an alien or a
// burst of debris draws comes from here, so that a game's seed and its
// player's commands make the same game again, and so that the generator's
// state can go into a game's checksum (the C library's rand() keeps its
// state out of reach).
//
// The numbers are those of the GNU C library's rand() for the same seed
// (its additive feedback generator: 34 words, taps 3 and 31, 310 warm-up
// draws), so the universes seeds were printed for stay the same.

constexpr int RANDOM_MAX = 2147483647;

struct RandomState {
    static constexpr int WORDS = 31;
    std::int32_t words[WORDS] = {};
    int front = 3;   // the tap that is added to and returned
    int rear = 0;
};

// Starts the sequence of `seed` (0 is taken as 1, as the C library does).
void seedRandom(unsigned seed);
// The next number, 0 to RANDOM_MAX.
int randomNumber();
// The generator as it stands, for the checksum, and put back, for a game
// that must leave the run's sequence as it found it.
const RandomState& randomState();
void restoreRandomState(const RandomState& state);
