// A video made from a source that draws and sounds, in a real GL context
// with no screen, read back by FFmpeg: frame n shows what the source drew
// for n, the sound keeps in step with the pictures, and a stop of the
// source's, a failure or Ctrl-C leaves no file.
#include "platform/offscreen_gl.h"
#include "video/encoder.h"
#include "video/export.h"

#include "support/ffmpeg_reader.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// With FPS 25 each frame lasts 40 ms, so frame 30 starts 1.2 s in, which the sound checks below
// rely on.
constexpr int W = 160, H = 120, FPS = 25;

// Moves the bar 4 pixels a frame and wraps it within W - 8 = 152, so the 8-pixel bar stays whole
// on screen; frame 49 gives 196 % 152 = 44.
int barPlace(std::int64_t n)
{
    return int(n * 4 % (W - 8));
}

// Frame n: a white bar barPlace(n) pixels from the left edge on black. A click of
// sound (a short full tone) starts with frame `clickFrame`.
struct BarSource : ExportSource {
    int clickFrame = 30;
    // -1 never equals a frame number, so by default the source neither stops nor raises SIGINT.
    std::int64_t stopAt = -1;
    std::int64_t interruptAt = -1;
    // Counts only the frames actually drawn; the tests compare it with how far the export got.
    std::int64_t drawn = 0;
    // soundDone counts stereo sample frames mixed so far; clickStart stays -1 until frame
    // clickFrame is drawn.
    std::int64_t soundDone = 0, clickStart = -1;

    bool drawFrame(std::int64_t n) override
    {
        // Returning false before drawing leaves drawn at n when frames come in order, which is why
        // the stop test expects 20.
        if (n == stopAt)
            return false;
        // The frame is still drawn and counted after the signal, so the export can only react
        // afterwards.
        if (n == interruptAt)
            raise(SIGINT);
        // The scissor must be off for this clear to cover the whole picture.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        glScissor(barPlace(n), 0, 8, H);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
        // The click is tied to the sound mixed before this picture: at 48000 samples a second and
        // 1920 per frame, frame 30 sets clickStart to 57600, i.e. 1.2 s, only if the sound keeps
        // in step with the pictures.
        if (n == clickFrame)
            clickStart = soundDone;
        ++drawn;
        return true;
    }
    void mixSound(float* stereo, int frames) override
    {
        for (int i = 0; i < frames; ++i) {
            const std::int64_t at = soundDone + i;
            // 2400 samples at 48000 a second make a 50 ms click, from 1.20 s to 1.25 s.
            const bool on = clickStart >= 0 && at >= clickStart && at < clickStart + 2400;
            const float v = on ? float(0.5 * std::sin(2 * M_PI * 1000.0 * double(at) / 48000)) : 0.0f;
            stereo[2 * i] = stereo[2 * i + 1] = v;
        }
        // Advancing after the loop keeps the sine phase and the click window continuous across
        // calls.
        soundDone += frames;
    }
};

struct ExportTest : ::testing::Test {
    void SetUp() override
    {
        std::string error;
        gl = OffscreenGL::open(W, H, error);
        ASSERT_NE(gl, nullptr) << error;
        char pattern[] = "/tmp/quox-export-XXXXXX";
        // mkdtemp fills in the XXXXXX in place, so pattern then holds the new folder's name.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        // A plain file rather than a terminal, so the progress is written as to a pipe and can be
        // read back.
        progress = std::tmpfile();
    }
    void TearDown() override
    {
        if (progress)
            std::fclose(progress);
        std::error_code ignored;
        // The error_code form keeps a failed removal from throwing out of TearDown.
        fs::remove_all(folder, ignored);
    }
    bool folderEmpty() const { return fs::is_empty(folder); }
    ExportPlan plan(const std::string& name, int frames) const
    {
        ExportPlan p;
        p.path = (folder / name).string();
        p.width = W;
        p.height = H;
        p.fps = FPS;
        p.frames = frames;
        return p;
    }
    std::unique_ptr<OffscreenGL> gl;
    fs::path folder;
    std::FILE* progress = nullptr;
};

// Where the bar is in a decoded frame: its left edge, -1 when none.
int barAt(const std::vector<std::uint8_t>& rgb)
{
    // The bar spans the full height, so the middle row is enough; green above 128 separates white
    // from black despite encoder blur, and a short frame gives -1.
    const int y = H / 2;
    for (int x = 0; x < W; ++x)
        if (rgb.size() >= std::size_t(W * H * 3) && rgb[std::size_t((y * W + x) * 3 + 1)] > 128)
            return x;
    return -1;
}

}  // namespace

TEST(SoundFrames, AddUpToTheWholeSoundWithNothingLostOrDoubled)
{
    // 7 fps does not divide 48000, so the per-frame counts must vary and still sum to exactly
    // 480000 over 10 s.
    for (int fps : {24, 25, 30, 60, 7}) {
        std::int64_t total = 0;
        for (std::int64_t n = 0; n < 10 * fps; ++n)
            total += soundFramesOf(n, fps, 48000);
        EXPECT_EQ(total, 10 * 48000) << fps << " fps";
    }
}

TEST_F(ExportTest, FrameNShowsWhatWasDrawnForNAndTheSoundIsInStep)
{
    BarSource source;
    std::string problem;
    ASSERT_EQ(exportVideo(plan("bars.mp4", 2 * FPS), source, progress, problem), ExportEnd::WRITTEN) << problem;
    const std::string path = (folder / "bars.mp4").string();
    auto video = probe(path, "v:0");
    EXPECT_EQ(video["nb_read_frames"], std::to_string(2 * FPS));
    EXPECT_EQ(video["width"], std::to_string(W));
    EXPECT_EQ(video["r_frame_rate"], std::to_string(FPS) + "/1");
    // A tolerance of 1 pixel allows for the encoder softening the bar's edge.
    for (int n : {0, 1, 17, 2 * FPS - 1})
        EXPECT_NEAR(barAt(decodedFrame(path, n)), barPlace(n), 1) << "frame " << n;
    // The click starts with frame 30, at 1.2 s.
    std::vector<float> stereo = decodedSound(path);
    // Silence up to just before 1.2 s, then the click inside its 1.20–1.25 s window.
    EXPECT_LT(loudness(stereo, 0.0, 1.18), 0.01);
    EXPECT_GT(loudness(stereo, 1.21, 1.24), 0.2);
    EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "bars.mp4");
}

TEST_F(ExportTest, ASourceThatStopsLeavesNoFile)
{
    BarSource source;
    source.stopAt = 20;
    std::string problem;
    EXPECT_EQ(exportVideo(plan("bars.webm", 2 * FPS), source, progress, problem), ExportEnd::SOURCE_STOPPED);
    // Frames 0 to 19 were drawn; frame 20 was refused.
    EXPECT_EQ(source.drawn, 20);
    EXPECT_TRUE(folderEmpty());
}

TEST_F(ExportTest, CtrlCStopsCleanlyAndLeavesNoFile)
{
    BarSource source;
    source.interruptAt = 10;
    std::string problem;
    EXPECT_EQ(exportVideo(plan("bars.mp4", 4 * FPS), source, progress, problem), ExportEnd::INTERRUPTED);
    // Frame 10 is drawn when the signal is raised (drawn 11), and at most one more may follow.
    EXPECT_LE(source.drawn, 12) << "it stops at the next frame";
    EXPECT_TRUE(folderEmpty());
}

TEST_F(ExportTest, ANameItCannotWriteIsSaidInOneLineBeforeAnythingIsDrawn)
{
    BarSource source;
    std::string problem;
    EXPECT_EQ(exportVideo(plan("bars.gif", FPS), source, progress, problem), ExportEnd::FAILED);
    EXPECT_NE(problem.find(".mp4 or .webm"), std::string::npos) << problem;
    // drawn 0 shows the name is checked before any frame is drawn.
    EXPECT_EQ(source.drawn, 0);
    EXPECT_TRUE(folderEmpty());
}

TEST_F(ExportTest, ToAPipeTheProgressEndsWithTheWholeCount)
{
    BarSource source;
    std::string problem;
    ASSERT_EQ(exportVideo(plan("bars.mp4", FPS), source, progress, problem), ExportEnd::WRITTEN) << problem;
    // Flushing and rewinding the same FILE* is needed to read back what the export wrote through
    // it.
    std::fflush(progress);
    std::rewind(progress);
    std::string text;
    for (int c; (c = std::fgetc(progress)) != EOF;)
        text += char(c);
    EXPECT_NE(text.find("100%: frame 25 of 25"), std::string::npos) << text;
    // No carriage return, since progress written to a file must not redraw the line in place.
    EXPECT_EQ(text.find('\r'), std::string::npos) << text;
}
