/*
 * Keeps one generator state for the whole run. makeState spreads the seed over the words, seeded
 * runs the warm-up draws, and every randomNumber call advances that shared state through next;
 * randomState and restoreRandomState read and replace it whole.
 */
#include "geometry/random.h"

namespace {

RandomState makeState(unsigned seed)
{
    RandomState state;
    if (seed == 0)
        seed = 1;
    // Example: seed 1 fills the first two words with 1 and then 16807.
    std::int32_t word = std::int32_t(seed);
    state.words[0] = word;
    for (int i = 1; i < RandomState::WORDS; ++i) {
        // 16807 * word % (2^31 - 1) without overflowing 32 bits.
        const std::int32_t hi = word / 127773;
        const std::int32_t lo = word % 127773;
        word = 16807 * lo - 2836 * hi;
        if (word < 0)
            word += 2147483647;
        state.words[i] = word;
    }
    state.front = 3;
    state.rear = 0;
    return state;
}

int next(RandomState& s)
{
    // front stays three words ahead of rear. The sum wraps modulo 2^32 and is stored back, and
    // dropping its lowest bit keeps the result within 0 to RANDOM_MAX.
    const std::uint32_t sum = std::uint32_t(s.words[s.front]) + std::uint32_t(s.words[s.rear]);
    s.words[s.front] = std::int32_t(sum);
    s.front = (s.front + 1) % RandomState::WORDS;
    s.rear = (s.rear + 1) % RandomState::WORDS;
    return int(sum >> 1);
}

RandomState seeded(unsigned seed)
{
    RandomState state = makeState(seed);
    // The first 310 draws are discarded.
    for (int i = 0; i < 10 * RandomState::WORDS; ++i)
        next(state);
    return state;
}

// Like the C library, a run that never chose a seed draws the sequence of 1.
RandomState current = seeded(1);

}  // namespace

void seedRandom(unsigned seed) { current = seeded(seed); }

int randomNumber() { return next(current); }

const RandomState& randomState() { return current; }

void restoreRandomState(const RandomState& state) { current = state; }
