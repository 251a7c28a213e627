// The world textures as the game reads them: the generator is run into a
// fresh directory and its pictures are checked through the game's own
// reader. Runs from the build directory, where the generator lives in tools/.
#include "generated_pictures.h"
#include "images/ppm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace generated_pictures;

bool isRed(const Picture& p, int x, int y) { return p.red(x, y) > 150 && p.green(x, y) < 80 && p.blue(x, y) < 90; }
bool isWhite(const Picture& p, int x, int y) { return p.brightness(x, y) > 235; }
bool isFlagBlue(const Picture& p, int x, int y) { return p.blue(x, y) > p.red(x, y) + 30 && p.brightness(x, y) < 120; }

// Mean colour difference between two columns (or rows when byRow is set).
double lineDifference(const Picture& p, int a, int b, bool byRow)
{
    double sum = 0;
    int n = byRow ? p.width : p.height;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            const unsigned char* pa = byRow ? p.at(i, a) : p.at(a, i);
            const unsigned char* pb = byRow ? p.at(i, b) : p.at(b, i);
            sum += std::abs(int(pa[k]) - int(pb[k]));
        }
    return sum / (n * 3);
}

// How much neighbouring lines differ inside the picture, on average.
double typicalStep(const Picture& p, bool byRow)
{
    int n = byRow ? p.height : p.width;
    double sum = 0;
    for (int i = 0; i + 1 < n; ++i)
        sum += lineDifference(p, i, i + 1, byRow);
    return sum / (n - 1);
}

const std::vector<Expected> kTextures = {
    {"ppm/earth.ppm", 512, 256},        {"ppm/moon.ppm", 256, 128},        {"ppm/jupiter.ppm", 512, 256},
    {"ppm/europa.ppm", 256, 128},       {"ppm/callisto.ppm", 256, 128},    {"ppm/ganymede.ppm", 256, 128},
    {"ppm/io.ppm", 256, 128},           {"ppm/plutonium50pc.ppm", 128, 128}, {"ppm/us-flag.ppm", 256, 128},
    {"ppm/canflag.ppm", 256, 128},      {"ppm/eatatjoes.ppm", 256, 128},   {"ppm/pepsi.ppm", 256, 128},
    {"ppm/coke.ppm", 256, 128},         {"ppm/molson50pc.ppm", 256, 128},  {"ppm/spam.ppm", 256, 128},
    {"ppm/spambot.ppm", 128, 128},      {"ppm/evileye.ppm", 256, 128},     {"ppm/brickwall.ppm", 128, 128},
    {"ppm/eggshell.ppm", 128, 128},     {"ppm/gold.ppm", 128, 128},        {"ppm/plaid35pc.ppm", 128, 128},
    {"ppm/silver_lumpy.ppm", 128, 128}, {"ppm/coins.ppm", 128, 128},
};

}  // namespace

TEST(Textures, EveryPictureReadsAtItsSizeAndIsNotBlank)
{
    for (const Expected& e : kTextures) {
        SCOPED_TRACE(e.file);
        Picture p = load(e.file);
        ASSERT_TRUE(p.loaded());
        EXPECT_EQ(p.width, e.width);
        EXPECT_EQ(p.height, e.height);
        EXPECT_GT(contrastOf(p), 60);
    }
}

TEST(Textures, SecondRunWritesTheSameBytes)
{
    std::string again = generatedAgain();
    for (const Expected& e : kTextures) {
        SCOPED_TRACE(e.file);
        std::vector<unsigned char> first = fileBytes(generated() + "/" + e.file);
        ASSERT_FALSE(first.empty());
        EXPECT_TRUE(first == fileBytes(again + "/" + e.file));
    }
}

// Spheres and cans wrap their pictures round once, and eggs repeat theirs on
// every facet: the edges that meet must match as well as neighbouring pixels
// inside do.
TEST(Textures, WrappedPicturesJoinWithoutASeam)
{
    struct Case {
        const char* file;
        bool acrossToo;  // tiles top to bottom as well
    };
    const std::vector<Case> cases = {
        {"ppm/earth.ppm", false},  {"ppm/moon.ppm", false},        {"ppm/jupiter.ppm", false},
        {"ppm/europa.ppm", false}, {"ppm/callisto.ppm", false},    {"ppm/ganymede.ppm", false},
        {"ppm/io.ppm", false},     {"ppm/plutonium50pc.ppm", false}, {"ppm/gold.ppm", true},
        {"ppm/plaid35pc.ppm", false}, {"ppm/pepsi.ppm", false},    {"ppm/coke.ppm", false},
        {"ppm/molson50pc.ppm", false}, {"ppm/eggshell.ppm", true}, {"ppm/brickwall.ppm", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Picture p = load(c.file);
        ASSERT_TRUE(p.loaded());
        double inside = typicalStep(p, false);
        EXPECT_LE(lineDifference(p, 0, p.width - 1, false), 2.0 * inside + 2.0);
        if (c.acrossToo) {
            EXPECT_LE(lineDifference(p, 0, p.height - 1, true), 2.0 * typicalStep(p, true) + 2.0);
        }
    }
}

// The sphere shows the top and bottom strips of a planet map on the opposite
// caps, so those strips must look alike.
TEST(Textures, PlanetPolesMatchEachOther)
{
    for (const char* file : {"ppm/earth.ppm", "ppm/jupiter.ppm", "ppm/io.ppm", "ppm/europa.ppm"}) {
        SCOPED_TRACE(file);
        Picture p = load(file);
        ASSERT_TRUE(p.loaded());
        double north = 0, south = 0;
        int strip = p.height / 8;
        for (int y = 0; y < strip; ++y)
            for (int x = 0; x < p.width; ++x) {
                north += p.brightness(x, y);
                south += p.brightness(x, p.height - 1 - y);
            }
        north /= strip * p.width;
        south /= strip * p.width;
        EXPECT_NEAR(north, south, 25.0);
    }
}

TEST(Textures, StripedFlagHasThirteenStripesAndFiftyStars)
{
    Picture p = load("ppm/us-flag.ppm");
    ASSERT_TRUE(p.loaded());
    // Down the fly end: red, white, red ... thirteen stripes, red at both edges.
    for (int stripe = 0; stripe < 13; ++stripe) {
        int y = int((stripe + 0.5) * p.height / 13.0);
        SCOPED_TRACE(stripe);
        if (stripe % 2 == 0)
            EXPECT_TRUE(isRed(p, p.width - 4, y));
        else
            EXPECT_TRUE(isWhite(p, p.width - 4, y));
    }
    // The canton covers seven stripes and 0.76 / 1.9 of the length.
    int cantonRight = int(0.76 / 1.9 * p.width), cantonBottom = int(7.0 / 13.0 * p.height);
    EXPECT_TRUE(isFlagBlue(p, 2, 2));
    EXPECT_TRUE(isFlagBlue(p, cantonRight - 3, cantonBottom - 3));
    EXPECT_FALSE(isFlagBlue(p, cantonRight + 3, cantonBottom - 3));
    EXPECT_FALSE(isFlagBlue(p, 2, cantonBottom + 3));
    // Count the stars as separate light blobs inside the canton (touching
    // corners count as joined, so thin anti-aliased points stay with their
    // star).
    std::vector<int> seen(size_t(p.width) * p.height, 0);
    int stars = 0;
    for (int y = 0; y < cantonBottom; ++y)
        for (int x = 0; x < cantonRight; ++x) {
            if (seen[size_t(y) * p.width + x] || p.brightness(x, y) < 130)
                continue;
            ++stars;
            std::vector<std::pair<int, int>> todo = {{x, y}};
            seen[size_t(y) * p.width + x] = 1;
            while (!todo.empty()) {
                auto [cx, cy] = todo.back();
                todo.pop_back();
                for (int k = 0; k < 9; ++k) {
                    int nx = cx + k % 3 - 1, ny = cy + k / 3 - 1;
                    if (nx < 0 || ny < 0 || nx >= cantonRight || ny >= cantonBottom)
                        continue;
                    if (seen[size_t(ny) * p.width + nx] || p.brightness(nx, ny) < 130)
                        continue;
                    seen[size_t(ny) * p.width + nx] = 1;
                    todo.push_back({nx, ny});
                }
            }
        }
    EXPECT_EQ(stars, 50);
}

TEST(Textures, LeafFlagHasRedPalesAndACentredSymmetricLeaf)
{
    Picture p = load("ppm/canflag.ppm");
    ASSERT_TRUE(p.loaded());
    int q = p.width / 4;
    for (int y : {2, p.height / 2, p.height - 3}) {
        EXPECT_TRUE(isRed(p, 3, y));
        EXPECT_TRUE(isRed(p, q - 3, y));
        EXPECT_TRUE(isRed(p, p.width - 3, y));
        EXPECT_TRUE(isRed(p, 3 * q + 2, y));
    }
    // White above and below the leaf and at the square's corners; red at the
    // leaf's heart and in its stem.
    EXPECT_TRUE(isWhite(p, p.width / 2, 1));
    EXPECT_TRUE(isWhite(p, p.width / 2, p.height - 2));
    EXPECT_TRUE(isWhite(p, q + 3, 3));
    EXPECT_TRUE(isWhite(p, 3 * q - 4, p.height - 4));
    EXPECT_TRUE(isRed(p, p.width / 2, p.height / 2));
    EXPECT_TRUE(isRed(p, p.width / 2, p.height / 2 + 40));
    // The leaf mirrors about the flag's centre line.
    int mismatched = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = q; x < p.width / 2; ++x)
            if (isRed(p, x, y) != isRed(p, p.width - 1 - x, y))
                ++mismatched;
    EXPECT_LT(mismatched, p.height * 2);
    int leaf = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = q; x < 3 * q; ++x)
            leaf += isRed(p, x, y);
    EXPECT_GT(leaf, 128 * 128 / 5);  // a leaf, not a speck
}

TEST(Textures, AlienEyeLooksOutOfTheMiddleOfItsFace)
{
    Picture p = load("ppm/evileye.ppm");
    ASSERT_TRUE(p.loaded());
    // The face shows the triangle (0.5, 0), (0, 0.75), (1, 0.75) of the
    // picture, whose centroid is the picture's centre: the pupil is there.
    EXPECT_LT(p.brightness(p.width / 2, p.height / 2), 40);
    // The white of the eye lies round it, left and right alike.
    EXPECT_GT(p.brightness(p.width / 2 - 55, p.height / 2), 150);
    EXPECT_GT(p.brightness(p.width / 2 + 55, p.height / 2), 150);
    // The corners of the face are skin, darker than the eye white.
    EXPECT_LT(p.brightness(p.width / 2, p.height - 3), 110);
}
