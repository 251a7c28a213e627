/*
 * Decides where pictures, sounds, caches, scores, settings and replays live: currentDataPlaces
 * gathers the program path from /proc/self/exe, whether its folder holds instrux/ or ppm/, the
 * working directory and the XDG and HOME variables, and chooseDataPlaces turns these facts into a
 * DataPlaces, unless useLocalFolder names one folder for all places. The path helpers join a name
 * to the chosen folder, and the scores, settings and replays paths are fixed on their first call.
 */
#include "platform/data_paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#ifndef QUOX_INSTALL_DATADIR
#define QUOX_INSTALL_DATADIR "/usr/share/quox"
#endif

namespace {

bool isDirectory(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool sameFolder(const std::string& a, const std::string& b)
{
    struct stat one, other;
    // Compares device and inode rather than names, so "." and an absolute path to the same folder,
    // or two routes through symbolic links, match; a failed stat on either side counts as
    // different.
    return stat(a.c_str(), &one) == 0 && stat(b.c_str(), &other) == 0 && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}

// The folder set by useLocalFolder, if any.
std::string& localFolderOverride()
{
    static std::string folder;
    return folder;
}

bool holdsPictures(const std::string& folder)
{
    return isDirectory(folder + "/instrux") || isDirectory(folder + "/ppm");
}

// The places of a build folder: names as given when the game stands in it.
DataPlaces localPlaces(const std::string& folder, bool startedThere)
{
    DataPlaces places;
    // Started in the folder, all four stay empty and names stay relative to the working directory;
    // started elsewhere, all four are that folder.
    if (!startedThere)
        places.pictureDir = places.cacheDir = places.dataDir = places.configDir = folder;
    return places;
}

std::string withoutTrailingSlashes(std::string path)
{
    // A lone "/" is kept: "/home/x//" becomes "/home/x", "/" stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Everything before the last '/', so "/usr/bin/quox" gives "/usr/bin" and
// "/bin" gives "" (the root).
std::string parentOf(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::string join(const std::string& dir, const std::string& name)
{
    return dir.empty() ? name : dir + "/" + name;
}

std::string programPath()
{
    std::vector<char> buffer(4096);
    // One byte is held back; a result that reaches it may have been cut short, so it is refused
    // like a failure and the path is empty.
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (length <= 0 || size_t(length) >= buffer.size() - 1)
        return std::string();
    return std::string(buffer.data(), size_t(length));
}

// A relative HOME is as invalid as a relative XDG folder: it would put the
// files wherever the game happens to be started.
const char* homeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return home;
    const passwd* entry = getpwuid(getuid());
    return entry ? entry->pw_dir : nullptr;
}

// A relative XDG base folder is invalid and is ignored, as the XDG rules
// say; then the fallback under the home folder, if there is a home.
std::string xdgFolder(const char* xdgValue, const char* home, const char* underHome)
{
    if (xdgValue && xdgValue[0] == '/')
        return withoutTrailingSlashes(xdgValue) + "/quox";
    if (home && home[0] == '/')
        return withoutTrailingSlashes(home) + underHome + "/quox";
    // With no home at all the working directory is the one place left.
    return std::string();
}

}  // namespace

void makeFolders(const std::string& path)
{
    // Starts after the first character so a leading '/' is not tried as an empty folder; each
    // prefix up to a '/' is made in turn, so "/a/b" tries "/a" and then "/a/b".
    for (std::string::size_type slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        std::string part = slash == std::string::npos ? path : path.substr(0, slash);
        // An existing folder is fine; any other failure stops, since the folders below it could
        // not be made either.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return;
        if (slash == std::string::npos)
            return;
    }
}

DataPlaces chooseDataPlaces(bool picturesBesideProgram, bool startedThere, const std::string& program,
                            const char* xdgCacheHome, const char* xdgDataHome, const char* home,
                            const char* xdgConfigHome)
{
    if (picturesBesideProgram && !program.empty())
        return localPlaces(parentOf(program).empty() ? "/" : parentOf(program), startedThere);

    DataPlaces places;
    places.pictureDir = program.empty() ? std::string(QUOX_INSTALL_DATADIR)
                                        : parentOf(parentOf(program)) + "/share/quox";
    places.cacheDir = xdgFolder(xdgCacheHome, home, "/.cache");
    places.dataDir = xdgFolder(xdgDataHome, home, "/.local/share");
    places.configDir = xdgFolder(xdgConfigHome, home, "/.config");
    return places;
}

void useLocalFolder(const std::string& folder)
{
    localFolderOverride() = folder;
}

DataPlaces currentDataPlaces()
{
    const std::string& local = localFolderOverride();
    if (!local.empty())
        return localPlaces(local, sameFolder(local, "."));
    const std::string program = programPath();
    const std::string folder = parentOf(program).empty() ? "/" : parentOf(program);
    // startedThere matters only when the program's folder is the build folder, since only
    // localPlaces reads it.
    const bool besideProgram = !program.empty() && holdsPictures(folder);
    return chooseDataPlaces(besideProgram, besideProgram && sameFolder(folder, "."), program,
                            std::getenv("XDG_CACHE_HOME"), std::getenv("XDG_DATA_HOME"), homeFolder(),
                            std::getenv("XDG_CONFIG_HOME"));
}

std::string picturePath(const std::string& name)
{
    if (!name.empty() && name[0] == '/')
        return name;
    return join(currentDataPlaces().pictureDir, name);
}

std::string soundPath(const std::string& name)
{
    return picturePath(name);
}

std::string cachePath(const std::string& name)
{
    if (!name.empty() && name[0] == '/')
        return name;
    std::string dir = currentDataPlaces().cacheDir;
    if (!dir.empty())
        makeFolders(dir);
    return join(dir, name);
}

const std::string& scoresPath()
{
    // The function-local static fixes the path on the first call; later changes of environment,
    // working directory or override do not move it.
    static const std::string path = join(currentDataPlaces().dataDir, "scores");
    return path;
}

const std::string& settingsPath()
{
    static const std::string path = join(currentDataPlaces().configDir, "settings");
    return path;
}

const std::string& replaysPath()
{
    static const std::string path = join(currentDataPlaces().dataDir, "replays");
    return path;
}
