#pragma once
#include <string>

// Where the game reads its pictures and keeps its caches.
//
// Run from the build folder (the working directory holds instrux/ or ppm/),
// both are the working directory, as they always were: names are used as
// given. Installed, that is started anywhere else, the pictures come from the
// share folder beside the program's folder: <prefix>/share/quox for
// <prefix>/bin/quox, as `cmake --install` puts it, and for <prefix>/games/quox,
// as the Debian package does. The caches go to $XDG_CACHE_HOME/quox, or
// ~/.cache/quox when that is unset. So the game only looks elsewhere where it could not have loaded a
// single picture before.

struct DataPlaces {
    std::string pictureDir;  // empty: the working directory
    std::string cacheDir;    // empty: the working directory
};

// The choice itself, from the facts of one run, so tests can give any.
// programPath is the program's own absolute path (empty when unknown);
// xdgCacheHome and home may be null.
DataPlaces chooseDataPlaces(bool picturesInWorkingDir, const std::string& programPath, const char* xdgCacheHome,
                            const char* home);

// The choice for this process: working directory, /proc/self/exe and the
// environment, looked at on every call.
DataPlaces currentDataPlaces();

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
