#pragma once
#include <string>

// Where the game reads its pictures and keeps its caches and best scores.
//
// The program's own folder decides, never the working directory: a program
// with instrux/ or ppm/ beside it is the build folder (or a copy of it), and
// all three places are that folder. Names are then used as given when the
// game was started there, as it always is from the build folder, and put
// under that folder when it was started elsewhere. Any other program is
// installed: the pictures come from the share folder beside the program's
// folder, <prefix>/share/quox for <prefix>/bin/quox, as `cmake --install` puts
// it, and for <prefix>/games/quox, as the Debian package does. The caches go
// to $XDG_CACHE_HOME/quox, or ~/.cache/quox when that is unset, and the best
// scores, which are worth keeping unlike the caches, to $XDG_DATA_HOME/quox,
// or ~/.local/share/quox. So a folder the player stands in, whatever it
// holds, never receives a file (`cd /usr/share/quox && quox` writes nothing
// there).

struct DataPlaces {
    std::string pictureDir;  // empty: the working directory
    std::string cacheDir;    // empty: the working directory
    std::string dataDir;     // empty: the working directory
    std::string configDir;   // the settings; empty: the working directory
};

// The choice itself, from the facts of one run, so tests can give any.
// programPath is the program's own absolute path (empty when unknown);
// picturesBesideProgram says its folder holds instrux/ or ppm/, startedThere
// that the working directory is that folder. xdgCacheHome, xdgDataHome and
// home may be null; relative ones are ignored, as the XDG rules ask.
// The settings go to xdgConfigHome/quox, or ~/.config/quox.
DataPlaces chooseDataPlaces(bool picturesBesideProgram, bool startedThere, const std::string& programPath,
                            const char* xdgCacheHome, const char* xdgDataHome, const char* home,
                            const char* xdgConfigHome = nullptr);

// The choice for this process: /proc/self/exe, the working directory (only
// to know whether names may stay relative) and the environment, looked at
// on every call.
DataPlaces currentDataPlaces();

// Tests and benchmarks run the game's code from programs that live away from
// the game's pictures: they name the folder that stands for the build folder
// (pictures read, caches and scores kept there). An empty name gives the
// choice back to the program's own folder.
void useLocalFolder(const std::string& folder);

// Full path of a picture named as the game names it ("instrux/title.ppm").
// Absolute names are returned as they are.
std::string picturePath(const std::string& name);

// Full path of a sound the game names ("sounds"): the effects live beside
// the pictures, in the build folder and installed alike.
std::string soundPath(const std::string& name);

// Full path of a cache file ("Sphere.voxels"). Creates the cache folder, and
// the folders above it, when missing. Absolute names are returned as they
// are, so a path already resolved stays put.
std::string cachePath(const std::string& name);

// Full path of the best-scores table, decided on the first call and kept for
// the run: a game that changed folder or environment on the way must still
// write the table it read. The folder is not made here; the writer makes it
// when it first has something to keep.
const std::string& scoresPath();

// Full path of the player's settings, decided on the first call and kept
// for the run, like the best scores'. The folder is made by the writer.
const std::string& settingsPath();

// The folder of the replays of the games in the best scores, beside the
// table and decided the same way. Not made here either.
const std::string& replaysPath();

// Like mkdir -p, private to the user as the XDG rules ask. Failures show
// later, when a file in it cannot be written.
void makeFolders(const std::string& path);
