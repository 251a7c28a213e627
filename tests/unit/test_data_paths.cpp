#include "platform/data_paths.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <pwd.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(DataPaths, ChoiceFromTheFactsOfARun)
{
    struct Case {
        const char* what;
        bool picturesBeside;
        bool startedThere;
        const char* program;
        const char* xdgCache;
        const char* xdgData;
        const char* home;
        const char* pictureDir;
        const char* cacheDir;
        const char* dataDir;
    };
    const Case cases[] = {
        {"run from the build folder", true, true, "/work/build/quox", "/c", "/d", "/home/p", "", "", ""},
        {"the build's program started from elsewhere", true, false, "/work/build/quox", "/c", "/d", "/home/p",
         "/work/build", "/work/build", "/work/build"},
        {"installed, started in its share folder", false, false, "/usr/bin/quox", "/c", "/d", "/home/p",
         "/usr/share/quox", "/c/quox", "/d/quox"},
        {"installed, XDG folders", false, false, "/usr/bin/quox", "/c", "/d", "/home/p", "/usr/share/quox",
         "/c/quox", "/d/quox"},
        {"any prefix", false, false, "/opt/q/bin/quox", "/c", "/d", "/home/p", "/opt/q/share/quox", "/c/quox",
         "/d/quox"},
        {"Debian's games folder", false, false, "/usr/games/quox", "/c", "/d", "/home/p", "/usr/share/quox",
         "/c/quox", "/d/quox"},
        {"games folder of any prefix", false, false, "/usr/local/games/quox", "/c", "/d", "/home/p",
         "/usr/local/share/quox", "/c/quox", "/d/quox"},
        {"trailing slashes", false, false, "/usr/bin/quox", "/c//", "/d/", "/home/p/", "/usr/share/quox", "/c/quox",
         "/d/quox"},
        {"no XDG folders", false, false, "/usr/bin/quox", nullptr, nullptr, "/home/p", "/usr/share/quox",
         "/home/p/.cache/quox", "/home/p/.local/share/quox"},
        {"empty XDG folders", false, false, "/usr/bin/quox", "", "", "/home/p", "/usr/share/quox",
         "/home/p/.cache/quox", "/home/p/.local/share/quox"},
        {"relative XDG folders are ignored", false, false, "/usr/bin/quox", "cache", "data", "/home/p",
         "/usr/share/quox", "/home/p/.cache/quox", "/home/p/.local/share/quox"},
        {"a relative home is ignored too", false, false, "/usr/bin/quox", "/c", nullptr, "home/p", "/usr/share/quox",
         "/c/quox", ""},
        {"no home at all", false, false, "/usr/bin/quox", nullptr, nullptr, nullptr, "/usr/share/quox", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataPlaces places =
            chooseDataPlaces(c.picturesBeside, c.startedThere, c.program, c.xdgCache, c.xdgData, c.home);
        EXPECT_EQ(places.pictureDir, c.pictureDir);
        EXPECT_EQ(places.cacheDir, c.cacheDir);
        EXPECT_EQ(places.dataDir, c.dataDir);
    }
}

TEST(DataPaths, UnknownProgramPathFallsBackToTheBuiltInShareFolder)
{
    for (bool picturesBeside : {false, true}) {
        DataPlaces places = chooseDataPlaces(picturesBeside, true, "", "/c", "/d", "/home/p");
        ASSERT_FALSE(places.pictureDir.empty());
        EXPECT_EQ(places.pictureDir[0], '/');
        EXPECT_EQ(fs::path(places.pictureDir).filename(), "quox");
        EXPECT_EQ(places.cacheDir, "/c/quox");
    }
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
        // The scratch folder the test program runs in stands for the build
        // folder; these tests look at the program's own choice.
        useLocalFolder("");
    }
    void TearDown() override
    {
        useLocalFolder(startDir);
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

// The working directory never decides: this test program's own folder holds
// no pictures, so a folder with instrux/ or ppm/ that the player stands in
// (cd /usr/share/quox && quox) is not taken for the build folder, and
// nothing is written into it.
TEST_F(DataPathsInAFolder, APictureFolderWhereThePlayerStandsChangesNothing)
{
    useLocalFolder("");
    const fs::path expected = root / "xdg" / "deeper" / "quox";
    for (const char* folder : {"instrux", "ppm"}) {
        SCOPED_TRACE(folder);
        fs::create_directory(folder);
        EXPECT_NE(picturePath("ppm/gold.ppm"), "ppm/gold.ppm");
        EXPECT_EQ(cachePath("Sphere.voxels"), (expected / "Sphere.voxels").string());
        EXPECT_EQ(currentDataPlaces().dataDir.find((root / "start").string()), std::string::npos);
        fs::remove(folder);
    }
    EXPECT_TRUE(fs::is_empty(root / "start"));
}

// The folder that stands for the build folder: names as given when the game
// stands in it, under it when the game stands elsewhere.
TEST_F(DataPathsInAFolder, TheBuildFolderKeepsEverythingWhereverTheGameStands)
{
    fs::create_directories(root / "build" / "ppm");
    useLocalFolder((root / "build").string());
    EXPECT_EQ(picturePath("ppm/gold.ppm"), (root / "build" / "ppm" / "gold.ppm").string());
    EXPECT_EQ(cachePath("Sphere.voxels"), (root / "build" / "Sphere.voxels").string());
    EXPECT_EQ(currentDataPlaces().dataDir, (root / "build").string());
    ASSERT_EQ(chdir((root / "build").c_str()), 0);
    EXPECT_EQ(picturePath("ppm/gold.ppm"), "ppm/gold.ppm");
    EXPECT_EQ(cachePath("Sphere.voxels"), "Sphere.voxels");
    EXPECT_FALSE(fs::exists(root / "xdg"));
}

// A relative HOME would put the best scores under whatever folder the game
// is started in; it is ignored like a relative XDG folder, and the home
// folder of the user's account is taken instead.
TEST_F(DataPathsInAFolder, ARelativeHomeIsIgnored)
{
    const char* home = std::getenv("HOME");
    const std::string savedHome = home ? home : "";
    const char* data = std::getenv("XDG_DATA_HOME");
    const std::string savedData = data ? data : "";
    setenv("HOME", "start", 1);
    unsetenv("XDG_DATA_HOME");
    const passwd* account = getpwuid(getuid());
    const std::string dataDir = currentDataPlaces().dataDir;
    if (home)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
    if (data)
        setenv("XDG_DATA_HOME", savedData.c_str(), 1);
    ASSERT_NE(account, nullptr);
    EXPECT_EQ(dataDir, std::string(account->pw_dir) + "/.local/share/quox");
}
