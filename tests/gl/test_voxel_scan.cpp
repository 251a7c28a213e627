// Scanning shapes into voxel maps in a real GL context: the console lines of
// a first scan and of a read, the occupancy of a sphere, a sign and a box,
// an empty shape, rescanning damaged caches and keeping a map that cannot be
// written. Runs in a scratch working directory (gl_main.cpp).
#include "geometry/voxel_map.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "../support/text.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "entities/box.h"
#include "platform/data_paths.h"
#include "entities/shapes.h"
#include "entities/sphere.h"

namespace fs = std::filesystem;

namespace {

Sphere& sphere();
Sign& sign();
Box& box();

// A fresh folder per test for the cache files.
struct Scan : ::testing::Test {
    fs::path dir;

    void SetUp() override
    {
        sphere();
        sign();
        box();
        char pattern[] = "/tmp/quox-scan-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const char* name) const { return (dir / name).string(); }

    // The map of `draw` made through the cache file `name`, with its console
    // output.
    VoxelMap make(const char* name, const char* shape, const std::function<void()>& draw, std::string& out) const
    {
        testing::internal::CaptureStdout();
        VoxelMap map(file(name).c_str(), shape, draw);
        out = testing::internal::GetCapturedStdout();
        return map;
    }
};

// The shapes of the game, made once (their classes read or scan their own
// maps into the scratch folder on the way).
template <class Shape, class Make>
Shape& quietly(Make make)
{
    testing::internal::CaptureStdout();
    Shape* shape = make();
    testing::internal::GetCapturedStdout();
    return *shape;
}

Sphere& sphere()
{
    static Sphere& s = quietly<Sphere>([] { return new Sphere("#Test", 1.0f, 0, 10.0f); });
    return s;
}

Sign& sign()
{
    static Sign& s = quietly<Sign>([] { return new Sign("Sign", 0, 10.0f); });
    return s;
}

Box& box()
{
    static Box& b = quietly<Box>([] {
        return new Box("Box", Vector(1.0f, 1.0f, 1.0f), Vector(1.0f, 1.0f, 1.0f), Vector(1.0f, 1.0f, 1.0f), 0, 0.0f);
    });
    return b;
}

// The printout of the map, as the scan prints it.
std::vector<std::string> printed(const VoxelMap& map)
{
    testing::internal::CaptureStdout();
    map.print();
    return lines(testing::internal::GetCapturedStdout());
}

}  // namespace

TEST_F(Scan, FirstScanPrintsAndWritesThenTheFileIsRead)
{
    std::string out;
    int draws = 0;
    VoxelMap map = make("Sphere.voxels", "Sphere", [&] { ++draws; sphere().drawShape(); }, out);
    const std::string path = file("Sphere.voxels");
    std::vector<std::string> got = lines(out);
    ASSERT_EQ(got.size(), 424u);
    EXPECT_EQ(got[0], "reading voxel map from " + path);
    EXPECT_EQ(got[1], "no file...scanning....Sphere");
    EXPECT_EQ(got[2], "scale = 0.1");
    EXPECT_EQ(std::vector<std::string>(got.begin() + 3, got.begin() + 423), printed(map));
    EXPECT_EQ(got[423], "writing voxel map to " + path);
    EXPECT_EQ(draws, 6 * 50 * 50) << "one selection pass per pixel and view";
    EXPECT_EQ(readBytes(path).size(), 1600u);

    draws = 0;
    VoxelMap again = make("Sphere.voxels", "Sphere", [&] { ++draws; }, out);
    EXPECT_EQ(out, "reading voxel map from " + path + "\n");
    EXPECT_EQ(draws, 0);
    EXPECT_TRUE(again == map);
}

// The sphere's share of the cube is pi / 6, about 52 %. The scan's surface
// lies about a pixel out, its top lands on the unread index 20, and a column
// that meets a surface two cells thick toggles back out, so the fill leaves
// gaps: a little less, but all of it within the ball and on every side of it.
TEST_F(Scan, SphereFillsAboutItsShare)
{
    std::string out;
    VoxelMap map = make("Sphere.voxels", "Sphere", [] { sphere().drawShape(); }, out);
    const int n = map.count();
    EXPECT_GT(n, 8000 * 0.35) << n;
    EXPECT_LT(n, 8000 * 0.60) << n;
    int below[3] = {0, 0, 0}, above[3] = {0, 0, 0};
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            for (int k = 0; k < 20; ++k) {
                if (!map.isSet(i, j, k))
                    continue;
                const int at[3] = {i - 10, j - 10, k - 10};
                const double r = 0.1 * std::sqrt(double(at[0] * at[0] + at[1] * at[1] + at[2] * at[2]));
                EXPECT_LT(r, 1.25) << i << " " << j << " " << k;
                for (int a = 0; a < 3; ++a) {
                    below[a] += at[a] < -3;
                    above[a] += at[a] > 3;
                }
            }
    for (int a = 0; a < 3; ++a) {
        EXPECT_GT(below[a], n / 5) << "axis " << a;
        EXPECT_GT(above[a], n / 5) << "axis " << a;
    }
}

// A 2 x 1 sign in the plane z = 0: a slab one voxel or so thick.
TEST_F(Scan, SignIsAThinSlab)
{
    std::string out;
    VoxelMap map = make("Sign.voxels", "Sign", [] { sign().drawShape(); }, out);
    EXPECT_GT(map.count(), 150);
    int iMin = 20, iMax = -1, jMin = 20, jMax = -1;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            for (int k = 0; k < 20; ++k)
                if (map.isSet(i, j, k)) {
                    EXPECT_GE(k, 9);
                    EXPECT_LE(k, 11);
                    iMin = std::min(iMin, i), iMax = std::max(iMax, i);
                    jMin = std::min(jMin, j), jMax = std::max(jMax, j);
                }
    EXPECT_LE(iMin, 2);
    EXPECT_GE(iMax, 18) << "two units wide";
    EXPECT_GE(jMin, 4);
    EXPECT_LE(jMax, 16) << "one unit high";
}

// The unit box: six faces seen from outside, and the fill between them.
TEST_F(Scan, BoxIsFilledBetweenItsFaces)
{
    std::string out;
    VoxelMap map = make("Box.voxels", "Box", [] { box().drawShape(); }, out);
    for (int i = 7; i <= 13; ++i)
        for (int j = 7; j <= 13; ++j)
            for (int k = 7; k <= 13; ++k)
                ASSERT_TRUE(map.isSet(i, j, k)) << i << " " << j << " " << k;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            for (int k = 0; k < 20; ++k)
                if (i < 4 || i > 16 || j < 4 || j > 16 || k < 4 || k > 16) {
                    ASSERT_FALSE(map.isSet(i, j, k)) << i << " " << j << " " << k;
                }
}

TEST_F(Scan, NothingDrawnGivesAnEmptyMap)
{
    std::string out;
    VoxelMap map = make("Empty.voxels", "Empty", [] {}, out);
    EXPECT_EQ(map.count(), 0);
    std::vector<std::string> got = lines(out);
    ASSERT_EQ(got.size(), 424u);
    for (size_t n = 3; n < 423; ++n)
        EXPECT_TRUE(got[n] == "00000000000000000000" || got[n].empty()) << n;
    EXPECT_EQ(readBytes(file("Empty.voxels")), std::vector<unsigned char>(1600, 0));
}

TEST_F(Scan, ScanLeavesASmallViewportAndTheProjectionSelected)
{
    GLint depthBefore[2];
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore[0]);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depthBefore[1]);
    std::string out;
    make("State.voxels", "Sign", [] { sign().drawShape(); }, out);
    GLint viewport[4], mode, depthAfter[2];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter[0]);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depthAfter[1]);
    EXPECT_EQ(viewport[2], 50);
    EXPECT_EQ(viewport[3], 50);
    EXPECT_EQ(mode, GL_PROJECTION);
    EXPECT_EQ(depthAfter[0], depthBefore[0]);
    EXPECT_EQ(depthAfter[1], depthBefore[1]);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A cache that is not a whole map is reported, scanned again and rewritten.
TEST_F(Scan, DamagedCacheIsScannedAgainAndRewritten)
{
    std::string out;
    VoxelMap fresh = make("Fresh.voxels", "Sign", [] { sign().drawShape(); }, out);
    const std::vector<unsigned char> good = readBytes(file("Fresh.voxels"));
    const std::string path = file("Sign.voxels");
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        const char* line;
    };
    std::vector<unsigned char> flipped = good;
    flipped[1] |= 0x40;
    const std::vector<Case> cases = {
        {"truncated", std::vector<unsigned char>(good.begin(), good.begin() + 1000), ": shorter than 1600 bytes"},
        {"long", [&] { auto b = good; b.insert(b.end(), 16, 0); return b; }(), ": longer than 1600 bytes"},
        {"damaged", flipped, ": bits above 19 set"},
        {"all zeros, as a power cut can leave it", std::vector<unsigned char>(1600, 0), ": no voxel set"},
    };
    for (const Case& c : cases) {
        {
            std::ofstream f(path, std::ios::binary);
            f.write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        }
        VoxelMap map = make("Sign.voxels", "Sign", [] { sign().drawShape(); }, out);
        std::vector<std::string> got = lines(out);
        ASSERT_EQ(got.size(), 425u) << c.what;
        EXPECT_EQ(got[0], "reading voxel map from " + path);
        EXPECT_EQ(got[1], "damaged voxel map file " + path + c.line);
        EXPECT_EQ(got[2], "scanning....Sign");
        EXPECT_EQ(got[3], "scale = 0.1");
        EXPECT_EQ(got[424], "writing voxel map to " + path);
        EXPECT_TRUE(map == fresh) << c.what;
        EXPECT_EQ(readBytes(path), good) << c.what;
    }
}

// The game goes on with the scanned map when its cache cannot be written.
TEST_F(Scan, UnwritableCacheKeepsTheScannedMap)
{
    std::string out;
    VoxelMap map = make("missing-folder/Sign.voxels", "Sign", [] { sign().drawShape(); }, out);
    const std::string path = file("missing-folder/Sign.voxels");
    std::vector<std::string> got = lines(out);
    ASSERT_EQ(got.size(), 425u);
    EXPECT_EQ(got[423], "writing voxel map to " + path);
    EXPECT_EQ(got[424], "could not write voxel map to " + path + " (" + file("missing-folder") +
                            ": No such file or directory); keeping it in memory");
    EXPECT_GT(map.count(), 150);
    EXPECT_FALSE(fs::exists(path));
}

// Installed, the game runs from a folder without its pictures and keeps its
// maps in $XDG_CACHE_HOME/quox: the first start writes each map there, the
// next reads it from there without scanning.
TEST_F(Scan, InstalledTheMapIsKeptInTheUserCacheFolder)
{
    const fs::path home = fs::current_path();
    // This program's own folder holds no pictures: installed, as far as the
    // game's files go, once the scratch folder no longer stands for the
    // build folder.
    useLocalFolder("");
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    const std::string savedXdg = xdg ? xdg : "";
    fs::create_directory(dir / "start");
    fs::current_path(dir / "start");
    setenv("XDG_CACHE_HOME", file("xdg").c_str(), 1);

    const std::string path = file("xdg/quox/Box.voxels");
    int draws = 0;
    std::string out[2];
    VoxelMap* maps[2];
    for (int run = 0; run < 2; ++run) {
        testing::internal::CaptureStdout();
        maps[run] = VoxelMap::forShape("Box", [&] {
            ++draws;
            box().drawShape();
        });
        out[run] = testing::internal::GetCapturedStdout();
        if (run == 0) {
            EXPECT_EQ(draws, 6 * 50 * 50);
            draws = 0;
        }
    }
    fs::current_path(home);
    useLocalFolder(home.string());
    if (xdg)
        setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");

    std::vector<std::string> first = lines(out[0]);
    ASSERT_EQ(first.size(), 424u);
    EXPECT_EQ(first[0], "reading voxel map from " + path);
    EXPECT_EQ(first[423], "writing voxel map to " + path);
    EXPECT_EQ(readBytes(path).size(), 1600u);
    EXPECT_EQ(out[1], "reading voxel map from " + path + "\n");
    EXPECT_EQ(draws, 0) << "the second start scans nothing";
    EXPECT_TRUE(*maps[0] == *maps[1]);
    EXPECT_GT(maps[1]->count(), 150);
    EXPECT_TRUE(fs::is_empty(dir / "start"));
    delete maps[0];
    delete maps[1];
}

// A named pipe at the cache's name is refused at once (reading it would wait
// for ever), scanned again once, and replaced by the map.
TEST_F(Scan, APipeAtTheCachesNameIsScannedAgainOnceAndReplaced)
{
    std::string out;
    VoxelMap fresh = make("Fresh.voxels", "Sign", [] { sign().drawShape(); }, out);
    const std::string path = file("Sign.voxels");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    VoxelMap map = make("Sign.voxels", "Sign", [] { sign().drawShape(); }, out);
    std::vector<std::string> got = lines(out);
    ASSERT_EQ(got.size(), 425u);
    EXPECT_EQ(got[1], "damaged voxel map file " + path + ": not a plain file");
    EXPECT_EQ(got[2], "scanning....Sign");
    EXPECT_EQ(got[424], "writing voxel map to " + path);
    EXPECT_TRUE(map == fresh);
    EXPECT_TRUE(fs::is_regular_file(path));
    int draws = 0;
    VoxelMap again = make("Sign.voxels", "Sign", [&] { ++draws; }, out);
    EXPECT_EQ(out, "reading voxel map from " + path + "\n");
    EXPECT_EQ(draws, 0);
    EXPECT_TRUE(again == fresh);
}

// A cache made by an older scan rule stays where it is and is not read: the
// new rule's cache has a name of its own, scanned once, then read.
TEST_F(Scan, AnOlderRulesCacheIsNotReadAndTheNewOneScannedOnce)
{
    std::string out;
    VoxelMap older;
    older.set(10, 10, 10);   // a map no rule of today would make of a box
    testing::internal::CaptureStdout();
    ASSERT_TRUE(older.write(file("Box.voxels").c_str()));
    testing::internal::GetCapturedStdout();
    const std::vector<unsigned char> olderBytes = readBytes(file("Box.voxels"));

    const std::string name = VoxelMap::cacheName("Box", 2);
    int draws = 0;
    VoxelMap map = make(name.c_str(), "Box", [&] { ++draws; box().drawShape(); }, out);
    EXPECT_EQ(lines(out)[1], "no file...scanning....Box");
    EXPECT_EQ(draws, 6 * 50 * 50);
    EXPECT_FALSE(map == older);
    EXPECT_GT(map.count(), 1000);
    draws = 0;
    VoxelMap again = make(name.c_str(), "Box", [&] { ++draws; }, out);
    EXPECT_EQ(out, "reading voxel map from " + file(name.c_str()) + "\n");
    EXPECT_EQ(draws, 0);
    EXPECT_TRUE(again == map);
    EXPECT_EQ(readBytes(file("Box.voxels")), olderBytes) << "the older cache is left as it was";
}
