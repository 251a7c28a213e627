// Reading frames back for a video, in a real GL context with no screen
// (Mesa's surfaceless EGL): each frame comes back whole, bottom row first,
// in the order drawn, through the pixel-buffer objects taking turns as
// through a plain read.
#include "platform/offscreen_gl.h"
#include "video/frame_reader.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

namespace {

constexpr int W = 64, H = 48;

// Frame n: the whole picture in one grey, a 10 x 6 block in the bottom left
// corner in a colour of its own.
void drawFrame(int n)
{
    glDisable(GL_SCISSOR_TEST);
    const float grey = float(20 * (n + 1)) / 255.0f;
    glClearColor(grey, grey, grey, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 10, 6);
    glClearColor(1.0f, float(n * 40) / 255.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// Frame n as read: the block at the start of the rows (the bottom), the
// grey in the top row.
void expectFrame(const std::uint8_t* pixels, int n)
{
    ASSERT_NE(pixels, nullptr) << "frame " << n;
    EXPECT_EQ(pixels[0], 255) << "frame " << n;
    EXPECT_EQ(pixels[1], n * 40) << "frame " << n;
    EXPECT_EQ(pixels[2], 0) << "frame " << n;
    EXPECT_EQ(pixels[3], 255) << "frame " << n;
    const std::uint8_t* top = pixels + std::size_t((H - 1) * W + W - 1) * 4;
    EXPECT_EQ(top[0], 20 * (n + 1)) << "frame " << n;
    EXPECT_EQ(top[2], 20 * (n + 1)) << "frame " << n;
    const std::uint8_t* aboveBlock = pixels + std::size_t(6 * W) * 4;
    EXPECT_EQ(aboveBlock[0], 20 * (n + 1)) << "frame " << n;
}

class FrameReaderTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        std::string error;
        gl = OffscreenGL::open(W, H, error);
        ASSERT_NE(gl, nullptr) << error;
    }
    std::unique_ptr<OffscreenGL> gl;
};

}  // namespace

TEST_P(FrameReaderTest, GivesEveryFrameOnceInTheOrderDrawnBottomRowFirst)
{
    const bool pipelined = GetParam();
    FrameReader reader(W, H, pipelined);
    int given = 0;
    for (int n = 0; n < 5; ++n) {
        drawFrame(n);
        const std::uint8_t* pixels = reader.read();
        if (pipelined && n == 0) {
            EXPECT_EQ(pixels, nullptr) << "the first frame is still on its way";
            continue;
        }
        expectFrame(pixels, given++);
    }
    const std::uint8_t* rest = reader.last();
    if (pipelined)
        expectFrame(rest, given++);
    else
        EXPECT_EQ(rest, nullptr) << "nothing held back";
    EXPECT_EQ(given, 5);
}

INSTANTIATE_TEST_SUITE_P(Reads, FrameReaderTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "PixelBuffers" : "Plain"; });
