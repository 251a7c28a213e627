/*
 * Maps each Effect to the name of its sound file, in the enum's order; any value outside the enum
 * gives "?".
 */
#include "audio/effects.h"

namespace {

const char* const names[EFFECT_COUNT] = {
    "bolt", "torpedo", "strike", "burst", "roar", "blast", "chime", "fuel", "tractor",
    "alien_shot", "hatch", "hull_hit", "crash", "wreck", "target", "select", "engine",
};

}  // namespace

const char* effectName(Effect e)
{
    int i = int(e);
    return i >= 0 && i < EFFECT_COUNT ? names[i] : "?";
}
