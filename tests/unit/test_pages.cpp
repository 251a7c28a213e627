// The instruction pages, the game-over picture, the question mark and the
// panel pictures as the game reads them: the generator is run into a fresh
// directory and its pictures are checked through the game's own reader.
// Runs from the build directory, where the generator lives in tools/.
#include "generated_pictures.h"
#include "images/ppm.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace generated_pictures;

struct Box {
    int x0, y0, x1, y1;  // yTop coordinates, x1 and y1 exclusive
};

double meanBrightness(const Picture& p, Box b)
{
    double sum = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
            sum += p.brightness(x, y);
    return sum / double((b.x1 - b.x0) * (b.y1 - b.y0));
}

int countBright(const Picture& p, Box b, int threshold)
{
    int n = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
            n += p.brightness(x, y) > threshold ? 1 : 0;
    return n;
}

struct ChannelSums {
    double red = 0, blue = 0;
};

ChannelSums channelSums(const Picture& p, Box b)
{
    ChannelSums sums;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            sums.red += p.red(x, y);
            sums.blue += p.blue(x, y);
        }
    return sums;
}

// The same box mirrored top to bottom: where it would land if the picture
// were written the wrong way up.
Box mirrored(const Picture& p, Box b) { return {b.x0, p.height - b.y1, b.x1, p.height - b.y0}; }

// The pages and the game-over picture are made at this many pixels per
// pixel of the plan they are laid out on; boxes and counts below are given
// in plan pixels.
constexpr int kFine = 4;
Box fine(Box b) { return {b.x0 * kFine, b.y0 * kFine, b.x1 * kFine, b.y1 * kFine}; }
constexpr int finePixels(int planPixels) { return planPixels * kFine * kFine; }

// Lettering in the box: at least minimum bright pixels there, and at most
// a fraction of that in the mirrored box.
void expectBrightHereNotMirrored(const Picture& p, Box b, int minimum, int fraction)
{
    int here = countBright(p, b, 200);
    EXPECT_GT(here, minimum);
    EXPECT_LT(countBright(p, mirrored(p, b), 200), here / fraction);
}

const std::vector<Expected> kPictures = {
    {"instrux/title.ppm", 540 * kFine, 540 * kFine},   {"instrux/aliens.ppm", 540 * kFine, 540 * kFine},
    {"instrux/radar.ppm", 540 * kFine, 540 * kFine},   {"instrux/fuel.ppm", 540 * kFine, 540 * kFine},
    {"instrux/credits.ppm", 540 * kFine, 540 * kFine}, {"ppm/gameover.ppm", 420 * kFine, 300 * kFine},
    {"ppm/qmark.ppm", 24, 32},         {"ppm/HudMask1024.ppm", 256, 256}, {"ppm/Hud1024.ppm", 256, 256},
    {"ppm/RightBack1024.ppm", 256, 256}, {"ppm/instrux1.ppm", 256, 256},
};

const std::vector<std::string> kPagesWithTitleBar = {"instrux/aliens.ppm", "instrux/radar.ppm", "instrux/fuel.ppm",
                                                     "instrux/credits.ppm"};

}  // namespace

TEST(Pages, EveryPictureReadsAtItsSizeAndIsNotBlank)
{
    for (const Expected& e : kPictures) {
        SCOPED_TRACE(e.file);
        Picture p = load(e.file);
        ASSERT_TRUE(p.loaded());
        EXPECT_EQ(p.width, e.width);
        EXPECT_EQ(p.height, e.height);
        EXPECT_GT(contrastOf(p), 100);
    }
}

TEST(Pages, TitleBarIsAtTheTopAsTheGameShowsIt)
{
    const Box bar = fine({40, 22, 500, 52});
    for (const std::string& file : kPagesWithTitleBar) {
        SCOPED_TRACE(file);
        Picture p = load(file);
        ASSERT_TRUE(p.loaded());
        // The bar is a solid coloured band with white lettering; the
        // mirrored band is dark space with the thin footer line.
        EXPECT_GT(meanBrightness(p, bar), meanBrightness(p, mirrored(p, bar)) + 40);
        EXPECT_GT(countBright(p, bar, 235), finePixels(300));
    }
}

// Made finer than the plan, not stretched to it: the title bar's lettering
// goes from the bar's colour to white within a pixel or two, where a plan-
// sized picture stretched to this size would climb over several. Counted as
// steps between neighbours along rows that cover most of the way at once.
TEST(Pages, LetteringIsSharpAtTheFineSize)
{
    const Box bar = fine({40, 22, 200, 52});
    for (const std::string& file : kPagesWithTitleBar) {
        SCOPED_TRACE(file);
        Picture p = load(file);
        ASSERT_TRUE(p.loaded());
        int steep = 0, edges = 0;
        for (int y = bar.y0; y < bar.y1; ++y)
            for (int x = bar.x0; x + 1 < bar.x1; ++x) {
                int step = std::abs(p.brightness(x + 1, y) - p.brightness(x, y));
                edges += step > 20 ? 1 : 0;
                steep += step > 90 ? 1 : 0;
            }
        ASSERT_GT(edges, 500);
        EXPECT_GT(steep * 4, edges);
    }
}

TEST(Pages, TitlePageShowsTheNameHighAndThePlanetLow)
{
    Picture p = load("instrux/title.ppm");
    ASSERT_TRUE(p.loaded());
    // The keys' lines lie where an upside-down name would: the name is
    // still more than three times as bright.
    expectBrightHereNotMirrored(p, fine({60, 100, 480, 215}), finePixels(5000), 3);
    // The planet along the bottom is blue, lit along its rim.
    ChannelSums rim = channelSums(p, fine({0, 470, 540, 471}));
    EXPECT_GT(rim.blue, rim.red * 1.3);
}

TEST(Pages, QuestionMarkIsYellowOnBlack)
{
    Picture p = load("ppm/qmark.ppm");
    ASSERT_TRUE(p.loaded());
    const std::vector<std::pair<int, int>> corners = {
        {0, 0}, {p.width - 1, 0}, {0, p.height - 1}, {p.width - 1, p.height - 1}};
    for (auto [x, y] : corners)
        EXPECT_LT(p.brightness(x, y), 10) << "corner " << x << "," << y;
    int yellow = 0, blue = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            yellow += (p.red(x, y) > 220 && p.green(x, y) > 220 && p.blue(x, y) < 60) ? 1 : 0;
            blue += p.blue(x, y) > 60 ? 1 : 0;
        }
    EXPECT_GT(yellow, 40);
    EXPECT_EQ(blue, 0);
    // The hook of the mark is wider than its dot: more ink in the upper half.
    EXPECT_GT(countBright(p, {0, 0, p.width, p.height / 2}, 120),
              countBright(p, {0, p.height / 2, p.width, p.height}, 120));
}

TEST(Pages, GameOverLettersAreBrightAcrossTheMiddle)
{
    Picture p = load("ppm/gameover.ppm");
    ASSERT_TRUE(p.loaded());
    const Box letters = fine({30, 100, 390, 160});
    expectBrightHereNotMirrored(p, letters, finePixels(1500), 3);
    // Fiery, not cold: red outweighs blue in the lettering.
    ChannelSums lettering = channelSums(p, letters);
    EXPECT_GT(lettering.red, lettering.blue * 1.5);
}

TEST(Pages, HudMaskIsAWhiteFrameAroundABlackView)
{
    Picture p = load("ppm/HudMask1024.ppm");
    ASSERT_TRUE(p.loaded());
    EXPECT_GT(p.brightness(12, 128), 250);
    EXPECT_GT(p.brightness(128, 12), 250);
    EXPECT_LT(p.brightness(128, 128), 5);
}

TEST(Pages, SecondRunWritesTheSameBytes)
{
    std::string again = generatedAgain();
    for (const Expected& e : kPictures) {
        SCOPED_TRACE(e.file);
        std::vector<unsigned char> first = fileBytes(generated() + "/" + e.file);
        ASSERT_FALSE(first.empty());
        EXPECT_TRUE(first == fileBytes(again + "/" + e.file));
    }
}
