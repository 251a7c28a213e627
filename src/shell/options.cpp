/*
 * Holds the settings in force and the settings the file keeps, and decides when the file is
 * written. start loads the file, or the defaults when the path is empty, into both sets, and the
 * command line then changes only the running one; changed marks a page edit unsaved until keep
 * writes it.
 */
#include "shell/options.h"

#include "audio/music.h"

// A player without settings hears the music as it was mixed to sit under
// the effects.
static_assert(Settings::DEFAULT_MUSIC_VOLUME == Music::DEFAULT_VOLUME, "the settings' default is the music's");

const Settings& PlayerSettings::start(const std::string& path, bool fullScreenDefault, bool muted,
                                      std::optional<bool> fullScreen, std::optional<int> musicVolume)
{
    file = path.empty() ? nullptr : std::make_unique<SettingsFile>(path);
    const Settings defaults = defaultSettings(fullScreenDefault);
    keptSet = file ? file->load(defaults) : defaults;
    running = keptSet;
    if (muted)
        running.sound = false;
    if (fullScreen)
        running.fullScreen = *fullScreen;
    if (musicVolume)
        running.musicVolume = *musicVolume;
    unsaved = false;
    return running;
}

void PlayerSettings::save()
{
    // Cleared even without a file, so a later keep does nothing more.
    unsaved = false;
    if (file)
        file->save(keptSet);
}

void PlayerSettings::rememberSound(bool on)
{
    running.sound = keptSet.sound = on;
    save();
}

void PlayerSettings::rememberFullScreen(bool on)
{
    running.fullScreen = keptSet.fullScreen = on;
    save();
}

void PlayerSettings::changed(Option option)
{
    copyOption(running, keptSet, option);
    unsaved = true;
}

void PlayerSettings::keep()
{
    if (unsaved)
        save();
}
