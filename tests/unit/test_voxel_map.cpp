// Voxel maps without GL: the bit words, the cache file's format, what the
// reader makes of short, long and damaged files, the writer's failures, the
// printout and the fill rule. Scanning shapes is in tests/gl/test_voxel_scan.cpp.
#include "geometry/voxel_map.h"

#include <gtest/gtest.h>

#include "../support/bounded_child.h"
#include "../support/text.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// A private folder for cache files, removed afterwards.
struct CacheDir : ::testing::Test {
    fs::path dir;

    void SetUp() override
    {
        char pattern[] = "/tmp/quox-voxels-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const char* name) const { return (dir / name).string(); }
};

void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A map with a scattering of voxels in every column position and bit.
VoxelMap patterned()
{
    VoxelMap map;
    for (int i = 0; i < VoxelMap::SIZE; ++i)
        for (int j = 0; j < VoxelMap::SIZE; ++j)
            for (int k = 0; k < VoxelMap::SIZE; ++k)
                if ((i * 7 + j * 3 + k * 5) % 4 == 0)
                    map.set(i, j, k);
    return map;
}

}  // namespace

TEST(BitSet32, SetTestAndCount)
{
    BitSet32 word;
    EXPECT_EQ(word.bits, 0u);
    EXPECT_EQ(word.count(), 0);
    for (int b : {0, 1, 3, 19, 31})
        word.set(b);
    EXPECT_EQ(word.bits, 0x8008000Bu);
    EXPECT_EQ(word.count(), 5);
    for (int b = 0; b < 32; ++b)
        EXPECT_EQ(word.test(b), b == 0 || b == 1 || b == 3 || b == 19 || b == 31) << b;
    word.set(3);
    EXPECT_EQ(word.count(), 5) << "setting a set bit changes nothing";
}

TEST(VoxelMap, VoxelsLiveInTheirColumnWords)
{
    VoxelMap map;
    EXPECT_EQ(map.count(), 0);
    map.set(2, 5, 0);
    map.set(2, 5, 19);
    map.set(19, 0, 7);
    EXPECT_TRUE(map.isSet(2, 5, 0));
    EXPECT_TRUE(map.isSet(2, 5, 19));
    EXPECT_FALSE(map.isSet(5, 2, 0)) << "i and j are not interchangeable";
    EXPECT_FALSE(map.isSet(2, 5, 1));
    EXPECT_EQ(map.word(2, 5).bits, 0x80001u);
    EXPECT_EQ(map.word(19, 0).bits, 0x80u);
    EXPECT_EQ(map.count(), 3);
}

TEST_F(CacheDir, WrittenMapReadsBackAndRewritesTheSameBytes)
{
    const std::string path = file("Box.voxels");
    VoxelMap map = patterned();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(map.write(path.c_str()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "writing voxel map to " + path + "\n");
    Bytes first = readBytes(path);
    EXPECT_EQ(first.size(), 1600u);

    VoxelMap back;
    testing::internal::CaptureStdout();
    EXPECT_EQ(back.read(path.c_str()), VoxelMap::ReadResult::READ);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a whole file reads silently";
    EXPECT_TRUE(back == map);

    testing::internal::CaptureStdout();
    back.write(path.c_str());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(readBytes(path), first);
}

// Word (i, j) sits at offset 4 * (20 * i + j), most significant byte first:
// 0x00, bits 16-19, bits 8-15, bits 0-7.
TEST_F(CacheDir, ByteOrderOfAHandMadeFile)
{
    Bytes bytes(1600, 0);
    auto put = [&](int i, int j, unsigned char b1, unsigned char b2, unsigned char b3) {
        int at = 4 * (20 * i + j);
        bytes[at + 1] = b1;
        bytes[at + 2] = b2;
        bytes[at + 3] = b3;
    };
    put(0, 0, 0x00, 0x00, 0x0B);   // bits 0, 1 and 3
    put(0, 1, 0x08, 0x01, 0x00);   // bits 19 and 8
    put(3, 7, 0x01, 0x00, 0x80);   // bits 16 and 7
    put(19, 19, 0x0F, 0xFF, 0xFF); // the whole column
    const std::string path = file("hand.voxels");
    writeBytes(path, bytes);

    VoxelMap map;
    ASSERT_EQ(map.read(path.c_str()), VoxelMap::ReadResult::READ);
    EXPECT_EQ(map.word(0, 0).bits, 11u);
    EXPECT_TRUE(map.isSet(0, 0, 0) && map.isSet(0, 0, 1) && map.isSet(0, 0, 3));
    EXPECT_FALSE(map.isSet(0, 0, 2));
    EXPECT_TRUE(map.isSet(0, 1, 19) && map.isSet(0, 1, 8));
    EXPECT_TRUE(map.isSet(3, 7, 16) && map.isSet(3, 7, 7));
    EXPECT_FALSE(map.isSet(7, 3, 16));
    EXPECT_EQ(map.word(19, 19).count(), 20);
    EXPECT_EQ(map.count(), 3 + 2 + 2 + 20);

    // Writing it out again gives the very same bytes.
    testing::internal::CaptureStdout();
    map.write(path.c_str());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(readBytes(path), bytes);
}

TEST_F(CacheDir, MissingFileReadsNothingAndSaysNothing)
{
    VoxelMap map = patterned();
    testing::internal::CaptureStdout();
    EXPECT_EQ(map.read(file("none.voxels").c_str()), VoxelMap::ReadResult::MISSING);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(map.count(), 0);
}

// Files that are not exactly one whole map are reported in one line and leave
// the map empty, so the caller scans again.
TEST_F(CacheDir, ShortLongAndDamagedFilesAreNotTakenAsMaps)
{
    Bytes whole(1600, 0);
    for (int w = 0; w < 400; ++w)
        whole[4 * w + 3] = 0x21;
    Bytes flipped = whole;
    flipped[4 * 123 + 1] = 0x10;   // bit 20: never in a map
    Bytes topByte = whole;
    topByte[4 * 399] = 0x80;       // bit 31
    struct Case {
        const char* what;
        Bytes bytes;
        const char* line;
    };
    const std::vector<Case> cases = {
        {"empty", {}, ": shorter than 1600 bytes"},
        {"short", Bytes(whole.begin(), whole.begin() + 1599), ": shorter than 1600 bytes"},
        {"long", [&] { Bytes b = whole; b.push_back(0); return b; }(), ": longer than 1600 bytes"},
        {"bit 20", flipped, ": bits above 19 set"},
        {"bit 31", topByte, ": bits above 19 set"},
        {"all zeros", Bytes(1600, 0), ": no voxel set"},
    };
    for (const Case& c : cases) {
        const std::string path = file("Damaged.voxels");
        writeBytes(path, c.bytes);
        VoxelMap map = patterned();
        testing::internal::CaptureStdout();
        EXPECT_EQ(map.read(path.c_str()), VoxelMap::ReadResult::DAMAGED) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "damaged voxel map file " + path + c.line + "\n")
            << c.what;
        EXPECT_EQ(map.count(), 0) << c.what;
    }
}

// What is not a plain file is refused at once, in one line: a folder, and a
// named pipe that no one writes (opening it for reading would wait for ever).
TEST_F(CacheDir, NotAPlainFileIsDamagedAtOnce)
{
    struct Case {
        const char* what;
        std::function<void(const std::string&)> make;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& p) { fs::create_directory(p); }},
        {"a named pipe", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = file("Special.voxels");
        fs::remove_all(path);
        c.make(path);
        const std::string line = "damaged voxel map file " + path + ": not a plain file\n";
        EXPECT_TRUE(finishesWithin(20, [&] {
            VoxelMap map = patterned();
            testing::internal::CaptureStdout();
            VoxelMap::ReadResult result = map.read(path.c_str());
            std::string said = testing::internal::GetCapturedStdout();
            _exit(result == VoxelMap::ReadResult::DAMAGED && said == line && map.count() == 0 ? 0 : 1);
        })) << "refused at once as damaged in one line, the map left empty";
    }
}

// The game goes on with the map in memory; the failure is one line after the
// usual one, naming what failed, and nothing is left half written.
TEST_F(CacheDir, UnwritableFileIsReportedAndTheMapKept)
{
    struct Case {
        std::string path;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {file("no/such/folder/Box.voxels"), file("no/such/folder") + ": No such file or directory"},
        {file("Folder.voxels"), file("Folder.voxels") + ": Is a directory"},
        {"/dev/full", "/dev/full: a device, not a file"},
    };
    fs::create_directory(file("Folder.voxels"));
    for (const Case& c : cases) {
        VoxelMap map = patterned();
        const int before = map.count();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(map.write(c.path.c_str())) << c.path;
        EXPECT_EQ(testing::internal::GetCapturedStdout(),
                  "writing voxel map to " + c.path + "\ncould not write voxel map to " + c.path + " (" + c.reason +
                      "); keeping it in memory\n");
        EXPECT_EQ(map.count(), before);
    }
    EXPECT_TRUE(fs::is_character_file("/dev/full")) << "a device is never replaced";
    EXPECT_TRUE(fs::is_empty(file("Folder.voxels")));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no temporary file left";
}

// A file of zeros (a power cut after the truncate of a write can leave one)
// is no scan: every shape has voxels. The scan runs again, once, and its
// map replaces the file.
TEST_F(CacheDir, AMapOfZerosIsScannedAgainOnce)
{
    const std::string path = file("Zeros.voxels");
    writeBytes(path, Bytes(1600, 0));
    VoxelMap scanned = patterned();
    int scans = 0;
    testing::internal::CaptureStdout();
    VoxelMap first(path.c_str(), "Zeros", [&] { ++scans; });
    std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(said.substr(0, said.find("scanning")),
              "reading voxel map from " + path + "\ndamaged voxel map file " + path + ": no voxel set\n");
    EXPECT_GT(scans, 0);
    // Without a GL context the scan finds nothing either; a real scan is in
    // the GL tests. A map written by hand is read as it is.
    patterned().write(path.c_str());
    scans = 0;
    testing::internal::CaptureStdout();
    VoxelMap second(path.c_str(), "Zeros", [&] { ++scans; });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "reading voxel map from " + path + "\n");
    EXPECT_EQ(scans, 0);
    EXPECT_TRUE(second == scanned);
}

// The scan rule's version names the cache: the first rule's caches keep
// their names, a later rule's are others, so they are scanned again once.
TEST(VoxelMap, TheScanRulesVersionNamesTheCache)
{
    EXPECT_EQ(VoxelMap::cacheName("Sphere", 1), "Sphere.voxels");
    EXPECT_EQ(VoxelMap::cacheName("Sphere", 2), "Sphere.v2.voxels");
    EXPECT_EQ(VoxelMap::cacheName("EvilEye", 13), "EvilEye.v13.voxels");
    EXPECT_EQ(VoxelMap::cacheName("Sphere"), VoxelMap::cacheName("Sphere", VoxelMap::SCAN_VERSION));
}

TEST_F(CacheDir, WholeFileIsReadWithoutDrawing)
{
    const std::string path = file("Cylinder.voxels");
    VoxelMap written = patterned();
    testing::internal::CaptureStdout();
    written.write(path.c_str());
    testing::internal::GetCapturedStdout();
    int draws = 0;
    testing::internal::CaptureStdout();
    VoxelMap map(path.c_str(), "Cylinder", [&] { ++draws; });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "reading voxel map from " + path + "\n");
    EXPECT_EQ(draws, 0);
    EXPECT_TRUE(map == written);
}

TEST(VoxelMap, PrintShowsTwentyBlocksOfTwentyColumns)
{
    VoxelMap map;
    map.set(0, 0, 0);
    map.set(0, 1, 19);
    map.set(13, 4, 6);
    testing::internal::CaptureStdout();
    map.print();
    std::vector<std::string> out = lines(testing::internal::GetCapturedStdout());
    ASSERT_EQ(out.size(), 420u);
    EXPECT_EQ(out[0], "10000000000000000000");
    EXPECT_EQ(out[1], "00000000000000000001");
    EXPECT_EQ(out[20], "") << "a blank line after each block";
    EXPECT_EQ(out[13 * 21 + 4], "00000010000000000000");
    int ones = 0;
    for (const std::string& line : out)
        for (char c : line)
            ones += c == '1';
    EXPECT_EQ(ones, 3);
}

// Two scanners walk each column towards the middle, one from each end; each
// surface cell toggles its scanner and empty cells are filled while inside.
TEST(VoxelMap, FillRuleToggleByToggle)
{
    struct Case {
        const char* what;
        std::vector<int> surface;   // k of the surface cells of column (4, 6)
        std::string filled;         // the column afterwards, k = 0 first
    };
    const std::vector<Case> cases = {
        {"a closed run", {3, 15}, "00011111111111110000"},
        {"a surface only on one side", {3}, "00011111110000000000"},
        {"two adjacent cells toggle back out", {3, 4, 15}, "00011000001111110000"},
        {"each scanner stops at the middle", {9, 10}, "00000000011000000000"},
        {"three in a row", {16, 17, 18}, "00000000001111111110"},
        {"an empty column", {}, "00000000000000000000"},
    };
    for (const Case& c : cases) {
        static VoxelMap::Cells cells;
        for (auto& plane : cells)
            for (auto& column : plane)
                for (int& cell : column)
                    cell = 0;
        for (int k : c.surface)
            cells[4][6][k] = 1;
        cells[4][6][20] = 1;   // the edge a hit may reach is never read
        VoxelMap::fillColumns(cells);
        VoxelMap map;
        map.takeCells(cells);
        std::string column;
        for (int k = 0; k < 20; ++k)
            column += map.isSet(4, 6, k) ? '1' : '0';
        EXPECT_EQ(column, c.filled) << c.what;
        EXPECT_EQ(map.count(), int(std::count(c.filled.begin(), c.filled.end(), '1'))) << "other columns stay empty";
    }
}
