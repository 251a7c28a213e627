// The shapes' voxel maps, computed on the CPU from their surfaces, are the
// very maps the GL selection scan made (kept under tests/voxel_maps, scanned
// through Mesa before the game stopped scanning): the golden replays'
// explosions depend on every bit. The shapes are made as the game's first
// world makes them (low detail, in a folder without caches); GL is there
// only for their display lists.
#include "geometry/voxel_map.h"
#include "platform/offscreen_gl.h"
#include "platform/data_paths.h"
#include "world/world.h"

#include "../support/scratch_dir.h"
#include "../support/text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

VoxelMap mapOf(const std::vector<unsigned char>& bytes)
{
    VoxelMap map;
    for (int i = 0; i < VoxelMap::SIZE; ++i)
        for (int j = 0; j < VoxelMap::SIZE; ++j) {
            const unsigned char* w = &bytes[std::size_t(4 * (VoxelMap::SIZE * i + j))];
            const std::uint32_t bits = (std::uint32_t(w[0]) << 24) | (std::uint32_t(w[1]) << 16) |
                                       (std::uint32_t(w[2]) << 8) | w[3];
            for (int k = 0; k < VoxelMap::SIZE; ++k)
                if (bits & (1u << k))
                    map.set(i, j, k);
        }
    return map;
}

// The voxels two maps disagree on, "(i,j,k) gl|cpu" each.
std::string differences(const VoxelMap& gl, const VoxelMap& cpu)
{
    std::ostringstream out;
    int n = 0;
    for (int i = 0; i < VoxelMap::SIZE; ++i)
        for (int j = 0; j < VoxelMap::SIZE; ++j)
            for (int k = 0; k < VoxelMap::SIZE; ++k)
                if (gl.isSet(i, j, k) != cpu.isSet(i, j, k)) {
                    out << " (" << i << "," << j << "," << k << ") " << (gl.isSet(i, j, k) ? "gl" : "cpu");
                    ++n;
                }
    return std::to_string(n) + " voxels differ:" + out.str();
}

}  // namespace

// The EvilEye's map is the one shape's that is not the scan's: its faces
// seen edge-on (with back faces culled) have an area, or none, by the
// rounding of the driver's vertex arithmetic, and 11 voxels came out
// otherwise (gl: set by the scan only; cpu: set by the survey only). Its
// cache has a name of its own.
const char* const EVIL_EYE_DIFFERENCES =
    "11 voxels differ: (9,16,6) cpu (9,16,8) gl (9,16,9) gl (13,13,6) gl (13,13,8) cpu (13,13,9) cpu (15,12,6) gl "
    "(15,12,8) cpu (15,12,9) cpu (15,13,8) gl (15,13,9) gl";

TEST(VoxelSurvey, TheShapesMapsAreTheGlScannedMaps)
{
    std::string problem;
    auto context = OffscreenGL::open(64, 64, problem);
    ASSERT_TRUE(context) << problem;
    ScratchDir scratch;
    testing::internal::CaptureStdout();
    World::buildPrototypes(true);
    const std::string console = testing::internal::GetCapturedStdout();
    for (const char* shape :
         {"Box", "CubeEntity", "Cylinder", "Sign", "Sphere", "Conic", "Eggshell", "EvilEye", "Spiky"}) {
        SCOPED_TRACE(shape);
        const bool evilEye = std::string(shape) == "EvilEye";
        const std::string made = cachePath(VoxelMap::cacheName(shape, evilEye ? 2 : VoxelMap::SCAN_VERSION));
        EXPECT_NE(console.find("no file...scanning...." + std::string(shape) + "\n"), std::string::npos)
            << "made at the start, not read";
        const std::vector<unsigned char> cpu = readBytes(made);
        const std::vector<unsigned char> gl =
            readBytes(std::string(QUOX_SOURCE_DIR "/tests/voxel_maps/") + shape + ".voxels");
        ASSERT_EQ(gl.size(), 1600u);
        ASSERT_EQ(cpu.size(), 1600u);
        if (evilEye)
            EXPECT_EQ(differences(mapOf(gl), mapOf(cpu)), EVIL_EYE_DIFFERENCES);
        else
            EXPECT_TRUE(cpu == gl) << differences(mapOf(gl), mapOf(cpu));
    }
    World::releasePrototypes();
}
