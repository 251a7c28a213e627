#pragma once
#include "synth.h"

// Every sound effect of the game: its file name (sounds/<name>.flac), how it
// is made, whether it loops (a loop has no fades: its end runs into its
// start instead) and how loud it is made, in LUFS (see loudness.h).
struct EffectRecipe {
    const char* name;
    synth::Signal (*make)();
    bool loops;
    double loudness;
};

extern const EffectRecipe effectRecipes[];
extern const int effectRecipeCount;
