// The video encoder, judged by FFmpeg's own reader: the streams it says it
// wrote, the pictures the right way up and in their colours, the sound where
// it was put, and nothing left behind whenever a video is not finished.
#include "video/encoder.h"

#include "support/ffmpeg_reader.h"
#include "support/process_memory.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A folder of the test's own, removed with everything in it.
struct Folder {
    fs::path path;
    Folder()
    {
        char pattern[] = "/tmp/quox-video-XXXXXX";
        if (!mkdtemp(pattern))
            std::abort();
        path = pattern;
    }
    ~Folder()
    {
        std::error_code ignored;
        fs::permissions(path, fs::perms::owner_all, ignored);
        fs::remove_all(path, ignored);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(path))
            all.push_back(entry.path().filename().string());
        return all;
    }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
};

// Eight colour bars in the top half of the picture, a dark floor with a
// white square that moves four pixels a frame in the bottom half. Rows
// bottom up, as the GL reads them.
struct Bar {
    std::uint8_t r, g, b;
};
const Bar bars[8] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                     {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};

std::vector<std::uint8_t> testFrame(int width, int height, int n, int bytesPerPixel)
{
    std::vector<std::uint8_t> pixels(std::size_t(width * height * bytesPerPixel));
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;   // from the top
        for (int x = 0; x < width; ++x) {
            Bar c{40, 40, 40};
            if (y < height / 2)
                c = bars[x * 8 / width];
            else if (x >= 4 * n && x < 4 * n + 16 && y >= height * 3 / 4 && y < height * 3 / 4 + 16)
                c = {255, 255, 255};
            std::uint8_t* p = &pixels[std::size_t((row * width + x) * bytesPerPixel)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            if (bytesPerPixel == 4)
                p[3] = 255;
        }
    }
    return pixels;
}

// Silence, then from 1.0 s to 1.5 s a 440 Hz tone, then silence.
std::vector<float> testSound(int firstFrame, int frames)
{
    std::vector<float> stereo(std::size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        const double t = double(firstFrame + i) / VideoEncoder::AUDIO_RATE;
        const float v = t >= 1.0 && t < 1.5 ? float(0.5 * std::sin(2 * M_PI * 440 * t)) : 0.0f;
        stereo[std::size_t(2 * i)] = v;
        stereo[std::size_t(2 * i + 1)] = v;
    }
    return stereo;
}

// Two seconds of the pictures and the sound above, a frame's sound after
// each frame, as the export sends them.
bool encodeTestVideo(VideoEncoder& encoder, int width, int height, int fps, int bytesPerPixel, int frames)
{
    int soundDone = 0;
    for (int n = 0; n < frames; ++n) {
        if (!encoder.addFrame(testFrame(width, height, n, bytesPerPixel).data(), bytesPerPixel))
            return false;
        const int soundDue = int(std::int64_t(n + 1) * VideoEncoder::AUDIO_RATE / fps);
        if (!encoder.addSound(testSound(soundDone, soundDue - soundDone).data(), soundDue - soundDone))
            return false;
        soundDone = soundDue;
    }
    return encoder.finish();
}

struct Format {
    const char* name;
    const char* videoCodec;
    const char* soundCodec;
    int width, height, fps, bytesPerPixel;
};

class EncoderFormats : public ::testing::TestWithParam<Format> {};

}  // namespace

TEST_P(EncoderFormats, WritesAVideoFFmpegReadsBackAsItWasMade)
{
    const Format f = GetParam();
    Folder folder;
    const std::string path = folder / f.name;
    const int frames = 2 * f.fps;
    {
        VideoEncoder encoder;
        ASSERT_TRUE(encoder.open(path, f.width, f.height, f.fps)) << encoder.error();
        ASSERT_TRUE(encodeTestVideo(encoder, f.width, f.height, f.fps, f.bytesPerPixel, frames)) << encoder.error();
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{f.name}) << "only the video, no temporary file";

    auto video = probe(path, "v:0");
    ASSERT_FALSE(video.empty()) << "ffprobe cannot open " << path;
    EXPECT_EQ(video["codec_name"], f.videoCodec);
    EXPECT_EQ(video["width"], std::to_string(f.width));
    EXPECT_EQ(video["height"], std::to_string(f.height));
    EXPECT_EQ(video["r_frame_rate"], std::to_string(f.fps) + "/1");
    EXPECT_EQ(video["nb_read_frames"], std::to_string(frames));
    EXPECT_EQ(video["pix_fmt"], "yuv420p");
    auto sound = probe(path, "a:0");
    EXPECT_EQ(sound["codec_name"], f.soundCodec);
    EXPECT_EQ(sound["sample_rate"], "48000");
    EXPECT_EQ(sound["channels"], "2");
    auto container = probe(path, "");
    EXPECT_NEAR(std::atof(container["duration"].c_str()), 2.0, 0.05);

    // The bars at the top, the right way up and in their colours, and the
    // square where frame 10 has it.
    const int n = 10;
    std::vector<std::uint8_t> rgb = decodedFrame(path, n);
    ASSERT_EQ(rgb.size(), std::size_t(f.width * f.height * 3));
    auto at = [&](int x, int y) { return &rgb[std::size_t((y * f.width + x) * 3)]; };
    for (int i = 0; i < 8; ++i) {
        const std::uint8_t* p = at(f.width * (2 * i + 1) / 16, f.height / 4);
        EXPECT_NEAR(p[0], bars[i].r, 12) << "bar " << i;
        EXPECT_NEAR(p[1], bars[i].g, 12) << "bar " << i;
        EXPECT_NEAR(p[2], bars[i].b, 12) << "bar " << i;
    }
    const std::uint8_t* square = at(4 * n + 8, f.height * 3 / 4 + 8);
    const std::uint8_t* floor = at(4 * n + 40, f.height * 3 / 4 + 8);
    EXPECT_GT(square[1], 220);
    EXPECT_NEAR(floor[1], 40, 10);

    // The tone where it was, silence around it.
    std::vector<float> stereo = decodedSound(path);
    EXPECT_NEAR(double(stereo.size()) / 2 / 48000, 2.0, 0.05);
    EXPECT_LT(loudness(stereo, 0.1, 0.9), 0.01);
    EXPECT_NEAR(loudness(stereo, 1.1, 1.4), 0.5 / std::sqrt(2.0), 0.05);
    EXPECT_LT(loudness(stereo, 1.6, 1.9), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Containers, EncoderFormats,
                         ::testing::Values(Format{"game.mp4", "h264", "aac", 320, 240, 30, 4},
                                           Format{"game.webm", "vp9", "opus", 256, 144, 25, 3},
                                           Format{"GAME.MP4", "h264", "aac", 160, 120, 60, 3}),
                         [](const auto& info) { return std::string(info.param.soundCodec) + std::to_string(info.index); });

TEST(Encoder, RefusesInOneLineWhatItCannotWriteAndLeavesNothing)
{
    Folder folder;
    std::FILE* plain = std::fopen((folder / "notes.txt").c_str(), "w");
    ASSERT_NE(plain, nullptr);
    std::fclose(plain);
    struct Case {
        std::string path;
        int width, height, fps;
        const char* said;
    };
    const Case cases[] = {
        {folder / "game.avi", 320, 240, 30, "ends in .mp4 or .webm"},
        {folder / "game", 320, 240, 30, "ends in .mp4 or .webm"},
        {folder / ".mp4", 320, 240, 30, "ends in .mp4 or .webm"},
        {folder / "missing/game.mp4", 320, 240, 30, "No such file or directory"},
        {folder / "notes.txt/game.mp4", 320, 240, 30, "Not a directory"},
        {folder / "game.mp4", 321, 240, 30, "even numbers"},
        {folder / "game.webm", 320, 0, 30, "even numbers"},
        {folder / "game.mp4", 320, 240, 0, "frame rate"},
    };
    for (const Case& c : cases) {
        VideoEncoder encoder;
        EXPECT_FALSE(encoder.open(c.path, c.width, c.height, c.fps)) << c.path;
        EXPECT_NE(encoder.error().find(c.said), std::string::npos) << c.path << ": " << encoder.error();
        EXPECT_EQ(encoder.error().find('\n'), std::string::npos) << encoder.error();
        EXPECT_FALSE(encoder.addFrame(testFrame(320, 240, 0, 4).data(), 4));
        EXPECT_FALSE(encoder.finish());
    }
    EXPECT_EQ(folder.names(), std::vector<std::string>{"notes.txt"});
}

TEST(Encoder, AFolderItMayNotWriteInIsSaidAndLeftAlone)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes in any folder";
    Folder folder;
    fs::permissions(folder.path, fs::perms::owner_read | fs::perms::owner_exec);
    VideoEncoder encoder;
    EXPECT_FALSE(encoder.open(folder / "game.mp4", 320, 240, 30));
    EXPECT_NE(encoder.error().find("Permission denied"), std::string::npos) << encoder.error();
    fs::permissions(folder.path, fs::perms::owner_all);
    EXPECT_TRUE(folder.names().empty());
}

TEST(Encoder, AVideoLeftUnfinishedLeavesNothing)
{
    Folder folder;
    {
        VideoEncoder encoder;
        ASSERT_TRUE(encoder.open(folder / "game.mp4", 320, 240, 30)) << encoder.error();
        for (int n = 0; n < 40; ++n)
            ASSERT_TRUE(encoder.addFrame(testFrame(320, 240, n, 4).data(), 4));
        EXPECT_EQ(folder.names().size(), 1u) << "the temporary file while it is written";
        EXPECT_FALSE(fs::exists(folder / "game.mp4"));
    }
    EXPECT_TRUE(folder.names().empty());
    // And abandoned on purpose, the way Ctrl-C ends an export.
    VideoEncoder encoder;
    ASSERT_TRUE(encoder.open(folder / "game.webm", 320, 240, 30)) << encoder.error();
    ASSERT_TRUE(encoder.addFrame(testFrame(320, 240, 0, 4).data(), 4));
    encoder.abandon();
    EXPECT_TRUE(folder.names().empty());
    EXPECT_FALSE(encoder.finish());
}

TEST(Encoder, AnEarlierVideoOfTheNameStaysUntilTheNewOneIsWhole)
{
    Folder folder;
    const std::string path = folder / "game.mp4";
    std::FILE* old = std::fopen(path.c_str(), "w");
    ASSERT_NE(old, nullptr);
    std::fputs("the old video", old);
    std::fclose(old);
    {
        VideoEncoder encoder;
        ASSERT_TRUE(encoder.open(path, 320, 240, 30)) << encoder.error();
        ASSERT_TRUE(encoder.addFrame(testFrame(320, 240, 0, 4).data(), 4));
    }
    EXPECT_EQ(fs::file_size(path), 13u);
    VideoEncoder encoder;
    ASSERT_TRUE(encoder.open(path, 320, 240, 30)) << encoder.error();
    ASSERT_TRUE(encodeTestVideo(encoder, 320, 240, 30, 4, 15)) << encoder.error();
    EXPECT_EQ(probe(path, "v:0")["codec_name"], "h264");
    EXPECT_EQ(folder.names().size(), 1u);
}

namespace {

// Noise the encoder cannot squeeze, so a small disk fills at once.
std::vector<std::uint8_t> noiseFrame(int width, int height, std::uint32_t& seed)
{
    std::vector<std::uint8_t> pixels(std::size_t(width * height * 4));
    for (std::uint8_t& p : pixels) {
        seed = seed * 1664525u + 1013904223u;
        p = std::uint8_t(seed >> 24);
    }
    return pixels;
}

// In a child process (the limits are the child's alone): encodes noise into
// `path` until the encoder fails. Exit 0 when it failed saying `said`.
int fillUntilFull(const std::string& path, const std::string& said, bool limitFileSize)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        if (limitFileSize) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{256 * 1024, 256 * 1024};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        VideoEncoder encoder;
        std::uint32_t seed = 7;
        bool ok = encoder.open(path, 320, 240, 30);
        for (int n = 0; ok && n < 300; ++n)
            ok = encoder.addFrame(noiseFrame(320, 240, seed).data(), 4);
        ok = ok && encoder.finish();
        std::fprintf(stderr, "the encoder said: %s\n", encoder.error().c_str());
        _exit(!ok && encoder.error().find(said) != std::string::npos ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

}  // namespace

TEST(Encoder, AFullDiskIsSaidAndLeavesNothing)
{
    // A file too large for the process's limit fails the way a full disk
    // does: the write is refused.
    Folder folder;
    EXPECT_EQ(fillUntilFull(folder / "game.mp4", "File too large", true), 0);
    EXPECT_TRUE(folder.names().empty());

    // And a disk that is full, where the test may make a small one.
    Folder mountPoint;
    if (mount("quox-video-test", mountPoint.path.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no small disk to fill here (mounting needs root)";
    EXPECT_EQ(fillUntilFull(mountPoint / "game.mp4", "No space left on device", false), 0);
    EXPECT_TRUE(mountPoint.names().empty());
    umount(mountPoint.path.c_str());
}

TEST(Encoder, MemoryDoesNotGrowWithTheVideosLength)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed memory in its quarantine, so the resident
    // size grows with every frame freed; the plain build measures it.
    GTEST_SKIP() << "the resident size says nothing under AddressSanitizer";
#endif
    Folder folder;
    VideoEncoder encoder;
    ASSERT_TRUE(encoder.open(folder / "game.mp4", 320, 240, 60)) << encoder.error();
    std::uint32_t seed = 1;
    std::vector<float> sound(800 * 2, 0.25f);
    // The encoder's look-ahead fills first; after that a long video holds no
    // more than a short one.
    auto encode = [&](int frames) {
        for (int n = 0; n < frames; ++n) {
            std::vector<std::uint8_t> frame = noiseFrame(320, 240, seed);
            if (!encoder.addFrame(frame.data(), 4) || !encoder.addSound(sound.data(), 800))
                return false;
        }
        return true;
    };
    ASSERT_TRUE(encode(90)) << encoder.error();
    const long settled = residentKiB();
    ASSERT_TRUE(encode(360)) << encoder.error();
    const long after = residentKiB();
    EXPECT_LT(after - settled, 16 * 1024) << "resident " << settled << " KiB, then " << after << " KiB";
    encoder.abandon();
}
