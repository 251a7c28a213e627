#pragma once
#include <memory>
#include <optional>
#include <string>

#include "files/settings.h"
#include "files/settings_file.h"
#include "shell/options_page.h"

// The player's settings as the shell keeps them.
//
// Two sets are held: the one in force for this run, and the one kept in
// the settings file. They differ only where the command line said otherwise
// for this run (--mute, --fullscreen, --window, --music-volume): such a
// choice is never written back. What the player changes in the game (on the
// options page, 'm', F11) changes both, and the file is written: at once
// for 'm' and F11, when the page closes for the page's changes, and at the
// end of the run for anything not written yet.
class PlayerSettings {
public:
    // At the start of a run: reads the settings file (from `path`; none when
    // empty, as in the tests), and lets the command line win for this run.
    // `fullScreenDefault` is the build's choice. Returns the settings in
    // force; the window, the sound and the music are then opened with them.
    const Settings& start(const std::string& path, bool fullScreenDefault, bool muted,
                          std::optional<bool> fullScreen = std::nullopt,
                          std::optional<int> musicVolume = std::nullopt);
    const Settings& current() const { return running; }
    Settings& current() { return running; }
    const Settings& kept() const { return keptSet; }

    // 'm' and F11 were pressed: the new state is kept, and written.
    void rememberSound(bool on);
    void rememberFullScreen(bool on);
    // The options page changed one setting in force: the file keeps it too.
    void changed(Option option);
    // Writes what is not written yet (the page closed, the run ends).
    void keep();

private:
    void save();

    Settings running;
    Settings keptSet;
    std::unique_ptr<SettingsFile> file;
    bool unsaved = false;
};
