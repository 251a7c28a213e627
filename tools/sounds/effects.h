#pragma once
#include "synth.h"

// Every sound effect of the game: its file name (sounds/<name>.flac), how it
// is made and whether it loops (a loop has no fades: its end runs into its
// start instead).
struct EffectRecipe {
    const char* name;
    synth::Signal (*make)();
    bool loops;
};

extern const EffectRecipe effectRecipes[];
extern const int effectRecipeCount;
