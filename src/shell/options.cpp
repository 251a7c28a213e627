#include "shell/options.h"

#include "audio/audio.h"
#include "files/settings_file.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "audio/music.h"
#include "shell/globals.h"
#include "shell/input.h"
#include "shell/music.h"
#include "shell/sound.h"

#include <GL/freeglut.h>

// A player without settings hears the music as it was mixed to sit under
// the effects.
static_assert(Settings::DEFAULT_MUSIC_VOLUME == Music::DEFAULT_VOLUME, "the settings' default is the music's");

namespace {

// freeglut's wheel turns, as buttons.
constexpr int WHEEL_UP = 3, WHEEL_DOWN = 4;

Settings running;
Settings kept;
SettingsFile* file = nullptr;
bool unsaved = false;

OptionsPage page;
bool shown = false;
bool pausedBefore = false;

void save()
{
    unsaved = false;
    if (file)
        file->save(kept);
}

// Puts one setting in force.
void apply(Option option)
{
    switch (option) {
    case Option::SOUND:
        gameAudio().setMuted(!running.sound);
        break;
    case Option::EFFECTS_VOLUME:
        gameAudio().setEffectsVolume(float(running.effectsVolume) / 100.0f);
        break;
    case Option::FULL_SCREEN:
        if (isFullScreen() != running.fullScreen)
            toggleFullScreen();
        break;
    case Option::MUSIC_VOLUME:
        setMusicVolume(running.musicVolume);
        break;
    case Option::DEAD_ZONE:
        setGamepadDeadZone(float(running.deadZone) / 100.0f);
        break;
    case Option::MOUSE_SENSITIVITY:
    case Option::INVERT_VERTICAL:
        // Read where they are used, as they are used.
        break;
    }
}

void changed(int option)
{
    if (option < 0)
        return;
    copyOption(running, kept, Option(option));
    apply(Option(option));
    unsaved = true;
}

}  // namespace

const Settings& startSettings(const std::string& path, bool fullScreenDefault, bool muted,
                              std::optional<bool> fullScreen, std::optional<int> musicVolume)
{
    delete file;
    file = path.empty() ? nullptr : new SettingsFile(path);
    const Settings defaults = defaultSettings(fullScreenDefault);
    kept = file ? file->load(defaults) : defaults;
    running = kept;
    if (muted)
        running.sound = false;
    if (fullScreen)
        running.fullScreen = *fullScreen;
    if (musicVolume)
        running.musicVolume = *musicVolume;
    unsaved = false;
    gameAudio().setEffectsVolume(float(running.effectsVolume) / 100.0f);
    setGamepadDeadZone(float(running.deadZone) / 100.0f);
    return running;
}

const Settings& currentSettings()
{
    return running;
}

const Settings& keptSettings()
{
    return kept;
}

void rememberSound(bool on)
{
    running.sound = kept.sound = on;
    save();
}

void rememberFullScreen(bool on)
{
    running.fullScreen = kept.fullScreen = on;
    save();
}

void keepSettings()
{
    if (unsaved)
        save();
}

void releaseSettings()
{
    delete file;
    file = nullptr;
}

bool optionsShown()
{
    return shown;
}

void openOptions()
{
    if (shown)
        return;
    shown = true;
    page.reset();
    pausedBefore = paused;
    paused = true;
    glutPostRedisplay();
}

void closeOptions()
{
    if (!shown)
        return;
    shown = false;
    paused = pausedBefore;
    // The game goes on from now, not from when the page opened.
    nextTick = tickCount();
    keepSettings();
    glutPostRedisplay();
}

int optionsRow()
{
    return page.row();
}

void optionsMove(MenuMove move)
{
    if (move == MenuMove::CLOSE)
        closeOptions();
    else
        changed(page.move(move, running));
    glutPostRedisplay();
}

void optionsButton(int button, int state, int planX, int planY)
{
    if (state != GLUT_DOWN)
        return;
    if (button == GLUT_LEFT_BUTTON)
        changed(page.click(planX, planY, running));
    else if (button == WHEEL_UP)
        changed(page.move(MenuMove::MORE, running));
    else if (button == WHEEL_DOWN)
        changed(page.move(MenuMove::LESS, running));
    glutPostRedisplay();
}
