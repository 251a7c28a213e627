// A fresh working directory for a test program that builds shapes: the
// shapes write their voxel-map caches into the working directory, and a test
// must leave none behind in the build or source tree. The folder links to
// the pictures and sounds (ppm/, instrux/, sounds/) of the directory the
// program started in and is removed, caches and all, when the ScratchDir
// goes. The scratch folder stands for the build folder while it lasts: the
// test programs live away from the pictures, so their own folder would make
// them an installed game.
#pragma once

#include "platform/data_paths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

class ScratchDir {
public:
    ScratchDir() : home(std::filesystem::current_path())
    {
        char pattern[] = "/tmp/quox-test-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::perror("ScratchDir: mkdtemp");
            std::exit(2);
        }
        path = pattern;
        for (const char* pictures : {"ppm", "instrux", "sounds"})
            if (std::filesystem::exists(home / pictures))
                std::filesystem::create_directory_symlink(home / pictures, path / pictures);
        std::filesystem::current_path(path);
        useLocalFolder(path.string());
    }
    ~ScratchDir()
    {
        useLocalFolder("");
        std::error_code ignored;
        std::filesystem::current_path(home, ignored);
        std::filesystem::remove_all(path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path home;   // where the program started
    std::filesystem::path path;   // the scratch folder, now the working directory
};
