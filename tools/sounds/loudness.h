#pragma once
#include <vector>

// How loud a sound is heard, in LUFS (EBU R128): the loudest 400 ms of it
// (the standard's momentary loudness), K-weighted. A game's effects are
// mostly shorter than the 3 s short-term window and are heard at their
// loudest moment, so this, rather than the whole file's integrated loudness
// (which a long fading tail pulls down), is what sets them against each
// other. A sound shorter than the window is measured as the window holding
// it. -70 for silence.
double loudestMomentary(const std::vector<float>& mono, int rate);

// Brings a sound to `lufs` as measured above. Where that would push a
// transient (the click of a hit, the crack of a blast) above `ceiling`, a
// limiter holds the peak down and the level is taken again, so the sound
// stays as loud as asked without clipping. A loop is only scaled: a limiter
// would leave its end at another level than its start.
void levelTo(std::vector<float>& mono, int rate, double lufs, bool loops, float ceiling = 0.89f);

// The integrated loudness of a whole stereo piece in LUFS (EBU R128, gated):
// how loud music is heard over the minutes it plays. -70 for silence.
double integratedLoudness(const std::vector<float>& left, const std::vector<float>& right, int rate);
