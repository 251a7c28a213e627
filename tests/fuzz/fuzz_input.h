// Shared by the fuzz targets: the readers take file names, as the game gives
// them, so each input goes through a file of its own in QUOX_FUZZ_DIR (or
// /tmp); and a broken promise of a reader stops the run like a crash does.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

inline std::string scratchPath(const char* name)
{
    const char* dir = std::getenv("QUOX_FUZZ_DIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/" + name + "-" + std::to_string(getpid());
}

inline void writeInput(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

[[noreturn]] inline void broken(const char* promise)
{
    std::fprintf(stderr, "reader broke its promise: %s\n", promise);
    std::abort();
}

// Makes a scratch folder, which must not be there yet.
inline void makeFolder(const std::string& folder)
{
    if (mkdir(folder.c_str(), 0700) != 0)
        broken("a scratch folder of its own");
}

// A folder of the run's own, for the readers that write beside their input
// (set-aside copies, temporary files); removed when the run ends. One a run.
inline std::string scratchFolder(const char* name)
{
    static std::string made;
    made = scratchPath(name);
    makeFolder(made);
    std::atexit([] { std::filesystem::remove_all(made); });
    return made;
}

// Empties a scratch folder for the next input.
inline void emptyFolder(const std::string& folder)
{
    std::filesystem::remove_all(folder);
    makeFolder(folder);
}

// The readers report damaged files on standard output; a million of those
// lines would only slow the run down.
inline void quietStdout()
{
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
}

}  // namespace fuzz
