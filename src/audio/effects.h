#pragma once

// The game's sound effects, one file each in sounds/ (made by the build's
// sound generator, tools/sounds).
enum class Effect {
    BOLT, TORPEDO, STRIKE, BURST, ROAR, BLAST, CHIME, FUEL, TRACTOR,
    ALIEN_SHOT, HATCH, HULL_HIT, CRASH, WRECK, TARGET, SELECT, ENGINE,
    COUNT
};

constexpr int EFFECT_COUNT = int(Effect::COUNT);

// The file's name without folder and extension: "bolt" for sounds/bolt.flac.
const char* effectName(Effect e);
