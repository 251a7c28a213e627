#pragma once
#include <cmath>
#include <vector>

#include "../synth.h"

// The music's instruments. Each plays one note into a signal of its own,
// starting and ending at rest; the score adds the notes into its tracks.
// They keep to cheap waveforms (band-limited saws and pulses, a few sines),
// since the build makes minutes of music every time it runs.
namespace music {

using synth::Signal;

// Equal temperament from MIDI note numbers: 69 is A at 440 Hz.
inline float hz(int note) { return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f); }

Signal pad(const std::vector<int>& notes, float seconds, float brightness, float detune);
Signal pluck(int note, float seconds, float brightness);
Signal lead(int note, float seconds);
Signal bass(int note, float seconds);
Signal bell(int note, float seconds);
Signal kick();
Signal snare(std::uint32_t seed);
Signal hat(std::uint32_t seed, float seconds);

}  // namespace music
