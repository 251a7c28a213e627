// The picture generator's output as the game reads it: the generator runs
// into fresh directories (removed when the test program ends) and pictures
// are loaded through the game's own reader. Tests run from the build
// directory, where the generator lives in tools/.
#pragma once

#include "images/ppm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace generated_pictures {

inline const char* const FONT_DIR = "/usr/share/fonts/truetype/dejavu";

struct OutputDirs {
    std::vector<std::string> dirs;
    ~OutputDirs()
    {
        for (const std::string& d : dirs)
            std::filesystem::remove_all(d);
    }
};

inline std::string runGenerator(const std::string& name)
{
    static OutputDirs outputs;
    std::string dir = ::testing::TempDir() + "quox_pictures_" + std::to_string(getpid()) + "_" + name;
    mkdir(dir.c_str(), 0755);
    outputs.dirs.push_back(dir);
    std::string command = "tools/quoxpics " + dir + " " + FONT_DIR + " > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << "the generator failed: " << command;
    return dir;
}

// The pictures the build made beside the game (the build directory is the
// tests' working directory).
inline const std::string& generated()
{
    static const std::string dir = ".";
    return dir;
}

// A second, independent run, for checking that the output is repeatable.
inline const std::string& generatedAgain()
{
    static const std::string dir = runGenerator("again");
    return dir;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    bool loaded() const { return !rgb.empty(); }
    // yTop counts from the top of the picture as the game shows it: the
    // game takes the file's first row as the bottom row.
    const unsigned char* at(int x, int yTop) const
    {
        return &rgb[(size_t(height - 1 - yTop) * width + x) * 3];
    }
    int red(int x, int y) const { return at(x, y)[0]; }
    int green(int x, int y) const { return at(x, y)[1]; }
    int blue(int x, int y) const { return at(x, y)[2]; }
    int brightness(int x, int y) const { return (red(x, y) + green(x, y) + blue(x, y)) / 3; }
};

inline Picture load(const std::string& file)
{
    Picture p;
    int components = 0;
    std::unique_ptr<unsigned char[]> data(
        readPPM((generated() + "/" + file).c_str(), p.width, p.height, components));
    if (data && components == 3)
        p.rgb.assign(data.get(), data.get() + size_t(p.width) * p.height * 3);
    return p;
}

// A picture file and the size it must have.
struct Expected {
    const char* file;
    int width, height;
};

// Spread between the darkest and the brightest pixel: a placeholder or a
// failed drawing shows up as (nearly) one colour.
inline int contrastOf(const Picture& p)
{
    int lo = 255, hi = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            lo = std::min(lo, p.brightness(x, y));
            hi = std::max(hi, p.brightness(x, y));
        }
    return hi - lo;
}

inline std::vector<unsigned char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace generated_pictures
