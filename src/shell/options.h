#pragma once
#include <optional>
#include <string>

#include "files/settings.h"
#include "shell/options_page.h"

// The player's settings as the shell keeps them, and the options page.
//
// Two sets are held: the one in force for this run, and the one kept in
// the settings file. They differ only where the command line said otherwise
// for this run (--mute, --fullscreen, --window, --music-volume): such a
// choice is never
// written back. What the player changes in the game (on the options page,
// 'm', F11) changes both, and the file is written: at once for 'm' and F11,
// when the page closes for the page's changes, and at the end of the run
// for anything not written yet.

// At the start of a run: reads the settings file (from `path`; none when
// empty, as in the tests), and lets the command line win for this run.
// `fullScreenDefault` is the build's choice. Returns the settings in force;
// the window, the sound and the music are then opened with them.
const Settings& startSettings(const std::string& path, bool fullScreenDefault, bool muted,
                              std::optional<bool> fullScreen, std::optional<int> musicVolume = std::nullopt);
// The settings in force now.
const Settings& currentSettings();
// The settings the file keeps (or would, when it cannot be written).
const Settings& keptSettings();

// 'm' and F11 were pressed: the new state is kept.
void rememberSound(bool on);
void rememberFullScreen(bool on);
// The end of the run: writes what is not written yet.
void keepSettings();
void releaseSettings();

// The page. Opened from the title pages and the game-over screen, where it
// takes the place of the page, and in a game, which it pauses until it
// closes. It changes nothing in the world: its moves are served at once.
bool optionsShown();
void openOptions();
void closeOptions();
int optionsRow();
// A move on the page, from a key or a pad's button (closing is
// closeOptions).
void optionsMove(MenuMove move);
// A mouse button while the page is shown, at a plan position.
void optionsButton(int button, int state, int planX, int planY);
