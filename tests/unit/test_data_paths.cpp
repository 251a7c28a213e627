#include "platform/data_paths.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(DataPaths, ChoiceFromTheFactsOfARun)
{
    struct Case {
        const char* what;
        bool picturesHere;
        const char* program;
        const char* xdgCache;
        const char* xdgData;
        const char* home;
        const char* pictureDir;
        const char* cacheDir;
        const char* dataDir;
    };
    const Case cases[] = {
        {"run from the build folder", true, "/work/build/quox", "/c", "/d", "/home/p", "", "", ""},
        {"installed, XDG folders", false, "/usr/bin/quox", "/c", "/d", "/home/p", "/usr/share/quox", "/c/quox",
         "/d/quox"},
        {"any prefix", false, "/opt/q/bin/quox", "/c", "/d", "/home/p", "/opt/q/share/quox", "/c/quox", "/d/quox"},
        {"Debian's games folder", false, "/usr/games/quox", "/c", "/d", "/home/p", "/usr/share/quox", "/c/quox",
         "/d/quox"},
        {"games folder of any prefix", false, "/usr/local/games/quox", "/c", "/d", "/home/p",
         "/usr/local/share/quox", "/c/quox", "/d/quox"},
        {"trailing slashes", false, "/usr/bin/quox", "/c//", "/d/", "/home/p/", "/usr/share/quox", "/c/quox",
         "/d/quox"},
        {"no XDG folders", false, "/usr/bin/quox", nullptr, nullptr, "/home/p", "/usr/share/quox",
         "/home/p/.cache/quox", "/home/p/.local/share/quox"},
        {"empty XDG folders", false, "/usr/bin/quox", "", "", "/home/p", "/usr/share/quox", "/home/p/.cache/quox",
         "/home/p/.local/share/quox"},
        {"relative XDG folders are ignored", false, "/usr/bin/quox", "cache", "data", "/home/p", "/usr/share/quox",
         "/home/p/.cache/quox", "/home/p/.local/share/quox"},
        {"no home at all", false, "/usr/bin/quox", nullptr, nullptr, nullptr, "/usr/share/quox", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataPlaces places = chooseDataPlaces(c.picturesHere, c.program, c.xdgCache, c.xdgData, c.home);
        EXPECT_EQ(places.pictureDir, c.pictureDir);
        EXPECT_EQ(places.cacheDir, c.cacheDir);
        EXPECT_EQ(places.dataDir, c.dataDir);
    }
}

TEST(DataPaths, TheSettingsGoToTheConfigFolder)
{
    struct Case {
        const char* what;
        bool picturesHere;
        const char* xdgConfig;
        const char* home;
        const char* configDir;
    };
    const Case cases[] = {
        {"run from the build folder", true, "/k", "/home/p", ""},
        {"installed, XDG folder", false, "/k//", "/home/p", "/k/quox"},
        {"no XDG folder", false, nullptr, "/home/p", "/home/p/.config/quox"},
        {"a relative XDG folder is ignored", false, "config", "/home/p/", "/home/p/.config/quox"},
        {"no home at all", false, nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataPlaces places = chooseDataPlaces(c.picturesHere, "/usr/bin/quox", "/c", "/d", c.home, c.xdgConfig);
        EXPECT_EQ(places.configDir, c.configDir);
    }
}

TEST(DataPaths, UnknownProgramPathFallsBackToTheBuiltInShareFolder)
{
    DataPlaces places = chooseDataPlaces(false, "", "/c", "/d", "/home/p");
    ASSERT_FALSE(places.pictureDir.empty());
    EXPECT_EQ(places.pictureDir[0], '/');
    EXPECT_EQ(fs::path(places.pictureDir).filename(), "quox");
}

// The real process: working directory and environment decide, and the cache
// folder is made on demand.
class DataPathsInAFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char buffer[PATH_MAX];
        ASSERT_NE(getcwd(buffer, sizeof buffer), nullptr);
        startDir = buffer;
        if (const char* xdg = std::getenv("XDG_CACHE_HOME"))
            savedXdg = xdg;
        root = fs::path(::testing::TempDir()) / ("quox_paths_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "start");
        ASSERT_EQ(chdir((root / "start").c_str()), 0);
        setenv("XDG_CACHE_HOME", (root / "xdg" / "deeper").c_str(), 1);
    }
    void TearDown() override
    {
        EXPECT_EQ(chdir(startDir.c_str()), 0);
        if (savedXdg.empty())
            unsetenv("XDG_CACHE_HOME");
        else
            setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
        fs::remove_all(root);
    }

    std::string startDir;
    std::string savedXdg;
    fs::path root;
};

TEST_F(DataPathsInAFolder, ElsewhereCachesGoToTheXdgFolderMadeOnDemand)
{
    fs::path expected = root / "xdg" / "deeper" / "quox";
    ASSERT_FALSE(fs::exists(root / "xdg"));
    EXPECT_EQ(cachePath("Sphere.voxels"), (expected / "Sphere.voxels").string());
    // A path already resolved is not resolved again.
    EXPECT_EQ(cachePath((expected / "Sphere.voxels").string()), (expected / "Sphere.voxels").string());
    EXPECT_TRUE(fs::is_directory(expected));
    EXPECT_EQ((fs::status(expected).permissions() & fs::perms::all), fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(root / "start"));
}

TEST_F(DataPathsInAFolder, ElsewherePicturesComeFromTheShareFolderBesideTheProgram)
{
    fs::path prefix = fs::read_symlink("/proc/self/exe").parent_path().parent_path();
    EXPECT_EQ(picturePath("instrux/title.ppm"), (prefix / "share" / "quox" / "instrux" / "title.ppm").string());
    EXPECT_EQ(picturePath("/any/where.ppm"), "/any/where.ppm");
}

// Either picture folder here means a build folder (or a copy of one, or of
// its ppm/ alone): names are used as given and caches stay here.
TEST_F(DataPathsInAFolder, EitherPictureFolderHereMeansTheBuildFolder)
{
    for (const char* folder : {"instrux", "ppm"}) {
        SCOPED_TRACE(folder);
        fs::create_directory(folder);
        EXPECT_EQ(picturePath("ppm/gold.ppm"), "ppm/gold.ppm");
        EXPECT_EQ(cachePath("Sphere.voxels"), "Sphere.voxels");
        EXPECT_FALSE(fs::exists(root / "xdg"));
        fs::remove(folder);
    }
    std::ofstream("ppm") << "a file, not a folder";
    EXPECT_NE(picturePath("ppm/gold.ppm"), "ppm/gold.ppm");
}
