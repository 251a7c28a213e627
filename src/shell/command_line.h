#pragma once
#include <string>

struct DataPlaces;

// What the command line asks for. The game's own options are help, version
// and --mute; GLUT's X options (-display, -geometry, ...) pass through
// to glutInit.
enum class StartAction { PLAY, HELP, VERSION, BAD_ARGUMENTS };

struct StartRequest {
    StartAction action = StartAction::PLAY;
    std::string complaint;  // for BAD_ARGUMENTS: the one line saying what is wrong
    bool muted = false;     // --mute: the run starts with the sound off
};

StartRequest readCommandLine(int argc, const char* const* argv);

// The --help text: controls, options, and the files read and written in the
// given places.
std::string usageText(const DataPlaces& places);

// "Quox <version>"
std::string versionText();
