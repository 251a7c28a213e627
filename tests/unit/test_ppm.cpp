// The picture reader on small hand-made files: what it accepts, the bytes it
// returns, and the broken files it turns away without hanging or crashing.
#include "images/ppm.h"

#include <gtest/gtest.h>

#include "../support/bounded_child.h"
#include "../support/temp_file.h"

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Turns a list of bytes into a string so raw pixel data can be appended to a text header
// unchanged, including bytes such as 10, 13, 32 or '5' that a careless parser would take for
// whitespace or digits.
std::string raw(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// One file and what readPPM must make of it: whether it is readable, the sizes and components it
// reports, the first data.size() bytes it returns, and the exact text it prints to stderr. The
// stderr text defaults to empty, so a case that lists none fails if the reader prints anything.
struct Case {
    const char* name;
    std::string content;
    bool readable;
    int width, height, components;
    Bytes data;
    const char* stderrText = "";
};

std::vector<Case> cases()
{
    // Five thousand characters in one comment, so the readable case below checks that a comment is
    // skipped whole however long it is.
    const std::string longComment = "#" + std::string(5000, 'x') + "\n";
    // Readable cases first, then rejected ones. "p3 keeps low bits" expects 300 to come back as
    // 44, since only the low eight bits are kept (300 - 256 = 44). "p2 unscaled" keeps 15 as 15
    // under a maximum of 15, not stretched to 255. "largest side" is accepted at 16384, while
    // "20000 wide" and the 16384 by 16384 "product too big" are turned away.
    return {
        // Raw data may hold bytes that look like whitespace or digits.
        {"p6 with comment", "P6\n# made by hand\n2 1\n255\n" + raw({10, 32, 0, 255, '5', 13}), true, 2, 1, 3,
         {10, 32, 0, 255, '5', 13}},
        {"p6 rows in file order", "P6 1 2 255\n" + raw({1, 2, 3, 4, 5, 6}), true, 1, 2, 3, {1, 2, 3, 4, 5, 6}},
        {"p3 keeps low bits", "P3\n1 1\n255\n300 0 7\n", true, 1, 1, 3, {44, 0, 7}},
        {"p3 two pixels", "P3\n2 1\n255\n1 2 3\n  4\t5\n6", true, 2, 1, 3, {1, 2, 3, 4, 5, 6}},
        {"p2 unscaled", "P2\n2 1\n15\n15 3\n", true, 2, 1, 1, {15, 3}},
        {"p5", "P5\n3 1\n255\n" + raw({0, 128, 255}), true, 3, 1, 1, {0, 128, 255}},
        {"comments after the sizes' digits", "P3\n1#w\n1#h\n255\n1 2 3\n", true, 1, 1, 3, {1, 2, 3}},
        {"several comments", "P5\n# one\n#two\n\n2 1\n255\n" + raw({7, 8}), true, 2, 1, 1, {7, 8}},
        {"comment longer than a line buffer", "P5\n" + longComment + "1 1\n255\n" + raw({42}), true, 1, 1, 1, {42}},
        {"empty comment", "P5\n#\n1 1\n255\n" + raw({9}), true, 1, 1, 1, {9}},
        {"largest side", "P5\n16384 1\n255\n" + std::string(16384, 'a'), true, 16384, 1, 1, Bytes(16384, 'a')},

        {"blank before P", " P6\n1 1\n255\n" + raw({1, 2, 3}), false, 0, 0, 0, {}},
        {"not P", "Q6\n1 1\n255\n" + raw({1, 2, 3}), false, 0, 0, 0, {}},
        {"p1", "P1\n2 2\n0 1\n1 0\n", false, 0, 0, 0, {}, "Bitmaps not implemented\n"},
        {"p4", "P4\n8 1\n" + raw({0xAA}), false, 0, 0, 0, {}, "Bitmaps not implemented\n"},
        {"p7", "P7\n1 1\n255\n" + raw({1, 2, 3}), false, 0, 0, 0, {}},
        {"p8", "P8\n1 1\n255\n" + raw({1, 2, 3}), false, 0, 0, 0, {}},
        {"p9", "P9\n1 1\n255\n" + raw({1, 2, 3}), false, 0, 0, 0, {}},
        {"empty file", "", false, 0, 0, 0, {}},
        {"magic only", "P6", false, 0, 0, 0, {}},
        {"ends inside a comment", "P6\n# cut off", false, 0, 0, 0, {}},
        {"ends inside a later comment", "P6\n2#", false, 0, 0, 0, {}},
        {"comment after a blank", "P6\n1 # no\n1\n255\n" + raw({1, 2, 3}), false, 0, 0, 0, {}},
        {"zero width", "P6\n0 1\n255\n" + raw({1, 2, 3}), false, 0, 0, 0, {}},
        {"zero height", "P6\n1 0\n255\n" + raw({1, 2, 3}), false, 0, 0, 0, {}},
        {"negative width", "P5\n-2 1\n255\n" + raw({1, 2}), false, 0, 0, 0, {}},
        {"negative height", "P5\n2 -1\n255\n" + raw({1, 2}), false, 0, 0, 0, {}},
        {"word for a width", "P5\nwide 1\n255\n" + raw({1, 2}), false, 0, 0, 0, {}},
        {"zero maximum", "P5\n1 1\n0\n" + raw({1}), false, 0, 0, 0, {}},
        {"no maximum", "P5\n1 1\n" + raw({'x'}), false, 0, 0, 0, {}},
        {"20000 wide", "P5\n20000 1\n255\n" + std::string(20000, 'a'), false, 0, 0, 0, {}},
        {"sizes past int", "P6\n4294967297 1\n255\n" + raw({1, 2, 3}), false, 0, 0, 0, {}},
        {"sizes past long", "P6\n99999999999999999999999 99999999999999999999999\n255\n" + raw({1, 2, 3}), false, 0, 0,
         0, {}},
        {"product too big", "P6\n16384 16384\n255\n" + raw({1, 2, 3}), false, 0, 0, 0, {}},
        {"short raw colour", "P6\n2 1\n255\n" + raw({1, 2, 3, 4, 5}), false, 0, 0, 0, {}},
        {"short raw grey", "P5\n2 2\n255\n" + raw({1, 2, 3}), false, 0, 0, 0, {}},
        {"raw without data", "P5\n2 2\n255\n", false, 0, 0, 0, {}},
        {"short plain colour", "P3\n2 1\n255\n1 2 3 4 5\n", false, 0, 0, 0, {}},
        {"short plain grey", "P2\n2 2\n255\n1 2 3", false, 0, 0, 0, {}},
        {"word in plain data", "P2\n2 1\n255\n1 two 3 4 5 6 7\n", false, 0, 0, 0, {}},
    };
}

// Each case is written to its own temporary file, named by a running index so no two cases share a
// file. Stdout and stderr are captured around the single read call.
TEST(ReadPPM, Files)
{
    int index = 0;
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        TempFile file("case" + std::to_string(index++), c.content);
        // The outputs start at -1 so a readable case fails if the reader leaves them unset.
        int width = -1, height = -1, components = -1;
        unsigned char* data = nullptr;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        data = readPPM(file.c_str(), width, height, components);
        // Flushed before the captures are read, so buffered output is counted too.
        std::fflush(stdout);
        std::fflush(stderr);
        // The reader must never print to stdout; on stderr only the case's own text may appear,
        // such as "Bitmaps not implemented" for P1 and P4.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrText);
        if (c.readable) {
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
            EXPECT_EQ(components, c.components);
            // Only the first data.size() bytes are compared. For a readable case that is width ×
            // height × components, e.g. 2 × 1 × 3 = 6 for the first case.
            EXPECT_EQ(Bytes(data, data + c.data.size()), c.data);
        } else {
            EXPECT_EQ(data, nullptr);
        }
        // The buffer is freed with delete[]; in rejected cases it is null, which delete[] accepts.
        delete[] data;
    }
}

// A path that does not exist and a null path both give null, with nothing printed on either
// stream.
TEST(ReadPPM, MissingFile)
{
    int width = -1, height = -1, components = -1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(readPPM(TempFile("no_such_file").c_str(), width, height, components), nullptr);
    EXPECT_EQ(readPPM(nullptr, width, height, components), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Each cut-off file is read in a child process bounded by finishesWithin. The child exits with 0
// only when the reader returned null, and _exit ends it without running the parent's exit handlers
// or flushing its streams.
TEST(ReadPPM, CutOffFilesNeverHang)
{
    // Every file stops partway: inside a comment, after only the width ("P2\n3#a\n"), or before
    // the pixel data is complete.
    const std::vector<std::string> contents = {
        "P6\n# cut off", "P6\n#", "P6\n# one\n# two", "P3\n1 1\n255\n1 2", "P2\n3#a\n", "P6\n1#\n",
    };
    int index = 0;
    for (const std::string& content : contents) {
        SCOPED_TRACE(content);
        TempFile file("cut" + std::to_string(index++), content);
        EXPECT_TRUE(finishesWithin(5, [&] {
            int w, h, c;
            unsigned char* data = readPPM(file.c_str(), w, h, c);
            _exit(data == nullptr ? 0 : 1);
        }));
    }
}

// A named pipe or a folder at a picture's name is refused at once: opening
// a pipe no one writes would wait for ever, before the first frame.
TEST(ReadPPM, NotAPlainFileIsRefusedAtOnce)
{
    // A named pipe and a folder stand at names that end in .ppm, as a picture's would.
    TempFile pipe("pipe.ppm"), folder("folder.ppm");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    for (const TempFile* file : {&pipe, &folder}) {
        SCOPED_TRACE(file->path());
        // Both readers run in the same child, with a 20-second bound; the exit code is 0 only when
        // both return null.
        EXPECT_TRUE(finishesWithin(20, [&] {
            int w, h, c;
            unsigned char* data = readPPM(file->c_str(), w, h, c);
            unsigned char* rgb = readPPMAsRGB(file->c_str(), w, h);
            _exit(data == nullptr && rgb == nullptr ? 0 : 1);
        }));
    }
    // Removes the folder that mkdir made above.
    rmdir(folder.c_str());
}

// Grey files come back with each value repeated three times per pixel; colour files come back as
// they are. In the "p2" case 300 becomes 44, 44, 44, the same low-bit handling that readPPM shows.
TEST(ReadPPMAsRGB, ExpandsGreyAndKeepsColour)
{
    struct RgbCase {
        const char* name;
        std::string content;
        int width, height;
        Bytes rgb;
    };
    const std::vector<RgbCase> rgbCases = {
        {"p5", "P5\n3 1\n255\n" + raw({0, 128, 255}), 3, 1, {0, 0, 0, 128, 128, 128, 255, 255, 255}},
        {"p2", "P2\n1 2\n255\n7 300\n", 1, 2, {7, 7, 7, 44, 44, 44}},
        {"p6", "P6\n2 1\n255\n" + raw({1, 2, 3, 4, 5, 6}), 2, 1, {1, 2, 3, 4, 5, 6}},
        {"p3", "P3\n1 1\n255\n9 8 7\n", 1, 1, {9, 8, 7}},
    };
    int index = 0;
    for (const RgbCase& c : rgbCases) {
        SCOPED_TRACE(c.name);
        TempFile file("rgb" + std::to_string(index++), c.content);
        int width = -1, height = -1;
        unsigned char* data = readPPMAsRGB(file.c_str(), width, height);
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        EXPECT_EQ(Bytes(data, data + c.rgb.size()), c.rgb);
        delete[] data;
    }
}

// A bitmap, a zero width and a short data section all give null. Width and height stay at -1, so a
// rejected file leaves the outputs untouched. The bitmap prints the same message as readPPM does.
TEST(ReadPPMAsRGB, RejectsWhatTheReaderRejects)
{
    struct BadCase {
        std::string content;
        const char* stderrText;
    };
    const std::vector<BadCase> bad = {
        {"P1\n1 1\n1\n", "Bitmaps not implemented\n"},
        {"P5\n0 1\n255\n", ""},
        {"P5\n2 1\n255\n" + raw({1}), ""},
    };
    int index = 0;
    for (const BadCase& c : bad) {
        SCOPED_TRACE(c.content);
        TempFile file("badrgb" + std::to_string(index++), c.content);
        int width = -1, height = -1;
        testing::internal::CaptureStderr();
        EXPECT_EQ(readPPMAsRGB(file.c_str(), width, height), nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrText);
        EXPECT_EQ(width, -1);
        EXPECT_EQ(height, -1);
    }
    int width = -1, height = -1;
    // A missing file gives null as well.
    EXPECT_EQ(readPPMAsRGB(TempFile("missing").c_str(), width, height), nullptr);
}

}  // namespace
