// Fuzz target: the picture reader on any bytes. A picture it accepts has
// sane sizes, a buffer holding every sample, no more samples than the file
// has bytes, and reads the same as RGB. Built and run by ./fuzz.sh.
#include "images/ppm.h"

#include "fuzz_input.h"

namespace {
std::string inputPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietStdout();
    inputPath = fuzz::scratchPath("quox-fuzz-ppm");
    std::atexit([] { std::remove(inputPath.c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::writeInput(inputPath, data, size);
    int width = -1, height = -1, components = -1;
    unsigned char* pixels = readPPM(inputPath.c_str(), width, height, components);
    if (!pixels)
        return 0;
    if (width <= 0 || height <= 0 || (components != 1 && components != 3))
        fuzz::broken("sizes of an accepted picture are positive, 1 or 3 components");
    std::size_t samples = std::size_t(width) * std::size_t(height) * std::size_t(components);
    if (samples > size)
        fuzz::broken("no more samples than the file has bytes");
    // Touching both ends lets AddressSanitizer catch a buffer that is short.
    volatile unsigned char ends = pixels[0] ^ pixels[samples - 1];
    (void)ends;
    delete[] pixels;

    int rgbWidth = -1, rgbHeight = -1;
    unsigned char* rgb = readPPMAsRGB(inputPath.c_str(), rgbWidth, rgbHeight);
    if (!rgb || rgbWidth != width || rgbHeight != height)
        fuzz::broken("a picture read once reads the same as RGB");
    volatile unsigned char rgbEnds = rgb[0] ^ rgb[std::size_t(width) * std::size_t(height) * 3 - 1];
    (void)rgbEnds;
    delete[] rgb;
    return 0;
}
