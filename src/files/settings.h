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
// Lines whose first character other than blanks is '#' are comments, blank
// lines are ignored. The first other line names the format and its version.
// Every other line is "key = value": a key of letters, digits and '_' (read
// without regard to case), blanks around the '=' as the writer likes. Numbers
// are whole numbers in a range of their own, switches "on"/"off" or
// "yes"/"no". A setting the file does not give keeps its default; a key this
// game does not know (a newer or older game wrote it) is kept and written
// back as it was. The file is written with a newline after every line; the
// reader also takes CRLF line ends, tabs, and a last line without its end, as
// an editor may leave them.
//
// A file is edited by hand, so the reader forgives what it can: a line it
// cannot read (a value out of its range or of the wrong kind, a key given a
// second time, a line that is not "key = value", bytes that are not printable
// ASCII, a line longer than MAX_LINE) is skipped and said, and the other
// lines keep their effect. The file as a whole is refused only when it is not
// a settings file of this version: no version line first, another version,
// larger than MAX_FILE, or more unknown keys than the game could write back.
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
    std::string problem;   // why the whole file is refused, when not ok ("line 1: not a settings file")
    // The lines skipped, each with where and why ("line 3: effects_volume:
    // out of range (0 to 100)"), and their text as found, made printable.
    struct Skipped {
        std::string problem;
        std::string text;
    };
    std::vector<Skipped> skipped;
};

// Reads the text over `defaults` (the settings it does not give keep theirs).
SettingsParse parseSettings(const std::string& text, const Settings& defaults);

// Puts onto `onto` every setting that differs between `before` and `after`
// (what one game changed), leaving the others, and the keys this game does
// not know, as they are there.
void copyChangedSettings(const Settings& before, const Settings& after, Settings& onto);

// The settings as text, with the lines of an earlier file that could not be
// read kept below them as comments, so that a hand-made line is never lost
// when the game writes its settings.
std::string formatSettings(const Settings& settings, const std::vector<SettingsParse::Skipped>& skipped);
