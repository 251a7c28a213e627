#pragma once

#include "files/settings.h"

class Bitmap;

// The options page on screen, in the main view: over the title page dimmed
// (backdrop) when reached from the title pages, over the game darkened when
// reached from pause (no backdrop). `chosen` is the row the keys change.
void drawOptionsPage(const Settings& settings, int chosen, Bitmap* backdrop);

// The line shown in the main view while a game is paused, naming the key
// that opens the options.
void drawPauseNote();
