#pragma once
#include <vector>

#include "../synth.h"

// The game's three pieces, composed here note by note.
namespace music {

struct Piece {
    std::vector<synth::Signal> channels;   // all of one length
};

Piece titleTheme();
Piece playScore();
Piece gameOverSting();

// The loudness every piece is levelled to (the RMS of its full mix, in dB
// below full scale) and the highest peak any of them may reach.
constexpr float TARGET_RMS_DB = -21.0f;
constexpr float PEAK_LIMIT = 0.8f;

}  // namespace music
