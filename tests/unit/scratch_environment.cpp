// The unit tests build shapes as well, without a GL context, so the voxel
// maps they scan come out empty and are written to the working directory. A
// build directory holding such caches would give the game debris-less
// explosions, so the tests run in a scratch folder, linked to the build's
// pictures and picture generator, which goes with them.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "../support/scratch_dir.h"

namespace {

class ScratchEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        scratch = std::make_unique<ScratchDir>();
        if (std::filesystem::exists(scratch->home / "tools"))
            std::filesystem::create_directory_symlink(scratch->home / "tools", scratch->path / "tools");
    }
    void TearDown() override { scratch.reset(); }

private:
    std::unique_ptr<ScratchDir> scratch;
};

[[maybe_unused]] ::testing::Environment* const registered =
    ::testing::AddGlobalTestEnvironment(new ScratchEnvironment);

}  // namespace
