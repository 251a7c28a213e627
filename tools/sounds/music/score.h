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

// The loudness the pieces are levelled to (EBU R128 integrated, of the mix
// as mostly heard) and the highest peak any of them may reach. The effects
// are levelled by their loudest moment: the dangers at -13 to -14 LUFS, the
// player's weapons at -20 to -22. The score sits under all of them: its
// loudest moment with every layer up is near -21 LUFS, so a danger stands
// seven dB or more over it with the music at full volume, thirteen at the
// default volume. The sting, an event of its own, is a little louder.
constexpr double MUSIC_LUFS = -24.0;
constexpr double STING_LUFS = -22.0;
constexpr float PEAK_LIMIT = 0.8f;

}  // namespace music
