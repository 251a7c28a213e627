#pragma once
#include "audio/effects.h"

class Audio;
class WorldEvents;

// The game's sound as the shell runs it: the audio opened at start-up and
// closed at the end, the World's events turned into effects, the listener
// and the loops kept with the ship once per shown frame, and 'm'.

// Opens the device and loads the effects from where the pictures are
// (sounds/); `muted` starts the run silent. Without a device the game plays
// on silent after one line.
void openSound(bool muted);
void closeSound();

// The listener that turns the World's events into sounds: the shell hands it
// to every new World.
WorldEvents* soundEvents();

// Once per shown frame: the listener follows the ship, the engine its speed,
// the tractor's hum its hold; pause and game over hold or stop the loops.
void updateSound();

// 'm': sound off and on again; true when it is now on. Turned on without a
// device (lost, or never found), it tries to open one again.
bool toggleSound();

// The shell's own sounds (a weapon selected, a target acquired), at the ship.
void playShellSound(Effect e);

// A tick, or a shown frame's effects, begins: the World's sounds from here
// on belong to it.
void beginSoundMoment();

// A new game starts in quiet: the old game's sounds and loops stop.
void stopGameSounds();

// The audio itself, for the benchmark and the tests.
Audio& gameAudio();
