/*
 * Turns the command line into an output folder, and moves each finished temporary file into place
 * or removes it.
 */
#include "output.h"

#include <sys/stat.h>

#include <cstdio>

namespace output {

std::string folder(int argc, char** argv, const char* program, const char* sub)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", program);
        return {};
    }
    const std::string dir = std::string(argv[1]) + "/" + sub;
    // The result is not checked: a folder that already exists is fine, and one that cannot be made
    // shows up later when its file cannot be written.
    mkdir(dir.c_str(), 0755);
    return dir;
}

std::string temporaryFor(const std::string& path)
{
    return path + ".part";
}

bool putInPlace(const char* program, const std::string& temporary, const std::string& path, bool written)
{
    // The rename is tried only when `written` is true, and either failure removes the temporary
    // file.
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace output
