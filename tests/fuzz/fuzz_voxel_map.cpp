// Fuzz target: the voxel cache reader on any bytes. A file it reads is a
// whole map with voxels and no bit above 19 that writes back (atomically)
// to the same bytes; any other file leaves the map empty. Built and run by ./fuzz.sh.
#include "geometry/voxel_map.h"

#include "fuzz_input.h"

#include <cstring>
#include <vector>

namespace {
std::string inputPath, outputPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietStdout();
    inputPath = fuzz::scratchPath("quox-fuzz-voxels-in");
    outputPath = fuzz::scratchPath("quox-fuzz-voxels-out");
    std::atexit([] {
        std::remove(inputPath.c_str());
        std::remove(outputPath.c_str());
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::writeInput(inputPath, data, size);
    VoxelMap map;
    map.set(3, 4, 5);  // whatever was there before must not survive a read
    VoxelMap::ReadResult result = map.read(inputPath.c_str());
    if (result == VoxelMap::ReadResult::MISSING)
        fuzz::broken("a file that is there is not missing");
    if (result == VoxelMap::ReadResult::DAMAGED) {
        if (map.count() != 0)
            fuzz::broken("a damaged file leaves the map empty");
        return 0;
    }
    if (size != std::size_t(VoxelMap::FILE_BYTES))
        fuzz::broken("only a file of exactly one map is read");
    if (map.count() == 0)
        fuzz::broken("a map read has voxels: a file of zeros is no scan");
    for (int i = 0; i < VoxelMap::SIZE; ++i)
        for (int j = 0; j < VoxelMap::SIZE; ++j)
            if (map.word(i, j).bits >> VoxelMap::SIZE)
                fuzz::broken("no word of a map read has a bit above 19");
    if (!map.write(outputPath.c_str()))
        fuzz::broken("a map read writes back");
    std::vector<unsigned char> back(size + 1);
    std::FILE* f = std::fopen(outputPath.c_str(), "rb");
    std::size_t got = f ? std::fread(back.data(), 1, back.size(), f) : 0;
    if (f)
        std::fclose(f);
    if (got != size || std::memcmp(back.data(), data, size) != 0)
        fuzz::broken("a map read writes back to the same bytes");
    return 0;
}
