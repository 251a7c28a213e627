#pragma once
#include <string>
#include <utility>
#include <vector>

// The player's settings and their text form.
//
// A small text a person can read and edit, one setting a line:
//
//   # Quox settings (written by the game; edit it while the game is not running)
//   quox-settings 1
//   effects_volume = 100
//   sound = on
//   invert_vertical = no
//
// Lines starting with '#' are comments, empty lines are ignored. The first
// other line names the format and its version. Every other line is
// "key = value": a key of lower-case letters, digits and '_', spaces around
// the '=' as the writer likes. Numbers are whole numbers in a range of their
// own, switches "on"/"off" or "yes"/"no". A setting the file does not give
// keeps its default; a key this game does not know (a newer or older game
// wrote it) is kept and written back as it was. Every line ends with a
// newline, so a file cut short shows. The reader refuses, as damaged,
// anything else: another version, a line that is not "key = value", a key
// given twice, a value out of its range or of the wrong kind, bytes that are
// not printable ASCII, lines longer than MAX_LINE, a file larger than
// MAX_FILE.
struct Settings {
    static constexpr std::size_t MAX_LINE = 200;
    static constexpr std::size_t MAX_FILE = 8192;

    // Percentages of the mix as the game makes it; the music starts lower,
    // under the effects.
    static constexpr int DEFAULT_MUSIC_VOLUME = 70;
    int effectsVolume = 100;
    int musicVolume = DEFAULT_MUSIC_VOLUME;
    bool sound = true;
    // Percent of the pointer's usual turn: 100 turns the ship a tenth of a
    // degree a pixel.
    int mouseSensitivity = 100;
    bool invertVertical = false;   // pointer up: nose down
    // Percent of a gamepad stick's travel that steers nothing.
    int deadZone = 15;
    bool fullScreen = false;   // the build decides the default (see defaultSettings)

    // Keys another game wrote, with their values, in the file's order.
    std::vector<std::pair<std::string, std::string>> unknown;

    bool operator==(const Settings& other) const;
    bool operator!=(const Settings& other) const { return !(*this == other); }
};

// The numbers' ranges, and the steps the options page takes through them.
struct SettingRange {
    int low, high, step;
};
constexpr SettingRange VOLUME_RANGE{0, 100, 10};
constexpr SettingRange SENSITIVITY_RANGE{10, 400, 10};
constexpr SettingRange DEAD_ZONE_RANGE{0, 50, 5};

// The defaults, with the build's choice of a window or the full screen.
Settings defaultSettings(bool fullScreen);

std::string formatSettings(const Settings& settings);

struct SettingsParse {
    bool ok = false;
    Settings settings;     // read over the defaults given, when ok
    std::string problem;   // why not, when not ok ("line 3: effects_volume: out of range (0 to 100)")
};

// Reads the text over `defaults` (the settings it does not give keep theirs).
SettingsParse parseSettings(const std::string& text, const Settings& defaults);
