#pragma once
#include <optional>
#include <string>

struct DataPlaces;

// What the command line asks for: help, the version, or a game, with the
// seed its universes replay when one is given and whether it starts with the
// sound off. GLUT's X options (-display, -geometry, ...) pass through to
// glutInit.
enum class StartAction { PLAY, HELP, VERSION, BAD_ARGUMENTS };

struct StartRequest {
    StartAction action = StartAction::PLAY;
    std::string complaint;  // for BAD_ARGUMENTS: the one line saying what is wrong
    std::optional<unsigned> seed;  // --seed N, else the environment's QUOX_SEED
    bool muted = false;     // --mute: the run starts with the sound off
    std::optional<int> musicVolume;   // --music-volume N, 0 to 100
    std::optional<bool> fullScreen;   // --fullscreen / --window (the last one wins), else the build's default
    bool sizeGiven = false;           // -geometry gave the window's size
    std::string replay;     // --replay FILE: watch that game instead of playing
    bool verify = false;    // --verify (with --replay): check it as fast as possible, no window to watch
    std::string record;     // --record FILE: each game's replay is also written there
    // --export OUT (with --replay): the replay made into a video at
    // --size WxH and --fps N, with no window.
    std::string exportPath;
    int exportWidth = 1920, exportHeight = 1080;
    int exportFps = 60;
};

// The program's exit statuses (--help and the manual list them): 1 is kept
// for a replay that diverged and means nothing else, so a script checking
// replays can tell a broken rule from a broken machine.
namespace quit_status {
constexpr int OK = 0;
constexpr int DIVERGED = 1;        // --verify: the replay did not match its recording
constexpr int BAD_ARGUMENTS = 2;   // the command line was wrong
constexpr int BAD_REPLAY = 3;      // --replay: the file cannot be read or played
constexpr int NO_GL = 4;           // --verify: no offscreen GL context
}  // namespace quit_status

// seedVariable is the value of QUOX_SEED (null when unset); --seed wins.
StartRequest readCommandLine(int argc, const char* const* argv, const char* seedVariable = nullptr);

// The --help text: controls, options, and the files read and written in the
// given places.
std::string usageText(const DataPlaces& places);

// "Quox <version>"
std::string versionText();
