// The export end to end: the real game made to film the first seconds of a
// golden replay at a small size, with no display, read back by FFmpeg. The
// reference pictures are the game's own frames of the same ticks, drawn in
// this program's own offscreen context; the replays are the golden one's
// first seconds, closed with the score and checksum the game reaches there,
// and a copy with one command changed, which must diverge.
//
// Runs from the build folder (the game, its pictures and sounds);
// QUOX_SOURCE_DIR names the golden replays.
#include "files/replay.h"
#include "platform/offscreen_gl.h"
#include "platform/viewport.h"
#include "session/playback.h"
#include "session/scene.h"
#include "shell/app.h"
#include "shell/export.h"
#include "shell/screens/watch.h"
#include "ship/ship.h"
#include "world/world.h"

#include "support/ffmpeg_reader.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int W = 320, H = 240, FPS = 30;
constexpr std::size_t TICKS = 160;   // about four seconds of the game

void writeAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// What the game says and how it ends, its standard error after its output.
struct GameRun {
    int status = -1;
    std::string out;
};

GameRun runGame(const std::string& arguments)
{
    GameRun run;
    run.out = commandOutput("cd " + quoted(fs::current_path().string()) +
                                " && env -u DISPLAY ALSOFT_DRIVERS=null ./quox " + arguments + " 2>&1",
                            &run.status);
    return run;
}

struct ExportGame : ::testing::Test {
    static void SetUpTestSuite()
    {
        std::string error;
        gl = OffscreenGL::open(W, H, error).release();
        ASSERT_NE(gl, nullptr) << error;
        setWindowSize(W, H);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_DEPTH_TEST);
        pictures = new Pictures;
        pictures->load();
        ReplayCheck file = readReplayFile(std::string(QUOX_SOURCE_DIR) + "/tests/replays/earth.replay");
        ASSERT_TRUE(file.ok) << file.problem;
        ReplayParse golden = parseReplay(file.file.bytes);
        ASSERT_TRUE(golden.ok) << golden.problem;
        // The first seconds, closed as the game closes them; when shots
        // were fired in them.
        first = new Replay(golden.replay);
        first->ticks.resize(TICKS);
        first->trailingFrames = 0;
        struct Hits : SessionEvents {
            Playback* played = nullptr;
            std::uint32_t start = 0;
            void note() { shotTimes.push_back(double(played->session().clock - start) / 1000.0); }
            void fired(Shot, const Vector&) override { note(); }
        } hits;
        Playback played(*first, &hits, true);
        hits.played = &played;
        hits.start = first->header.clock;
        while (played.state() == Playback::State::PLAYING)
            played.step();
        first->score = played.session().ship->score;
        first->checksum = played.session().world->checksum();
    }
    void SetUp() override
    {
        char pattern[] = "/tmp/quox-export-game-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string in(const std::string& name) const { return (folder / name).string(); }

    static OffscreenGL* gl;
    static Pictures* pictures;
    static Replay* first;
    static std::vector<double> shotTimes;   // seconds into the game
    fs::path folder;
};
OffscreenGL* ExportGame::gl = nullptr;
Pictures* ExportGame::pictures = nullptr;
Replay* ExportGame::first = nullptr;
std::vector<double> ExportGame::shotTimes;

// The game's own frame of the replay at `ms` into it: every tick due by
// then played, the frame drawn as a watched replay draws it. Top row first.
std::vector<std::uint8_t> gameFrameAt(const Replay& replay, std::uint32_t ms, OffscreenGL& gl, Pictures& pictures)
{
    Playback played(replay, nullptr, true);
    const std::uint32_t start = replay.header.clock;
    while (played.state() == Playback::State::PLAYING &&
           std::uint32_t(played.session().clock - start) + played.nextClockStep() <= ms)
        played.step();
    gl.makeCurrent();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    drawWatchedSession(pictures, played.session());
    return gl.readPixels();
}

// The largest difference of brightness between the two pictures over any
// 4 x 4 block. The encoder blurs the colour of thin lines (the colour planes
// are halves) and shifts single pixels a little; what the game shows (a
// digit, a gauge, a body) moves whole blocks.
double largestBlockDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != b.size() || a.size() != std::size_t(W * H * 3))
        return 255.0;
    auto luma = [](const std::uint8_t* p) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; };
    double largest = 0;
    for (int by = 0; by < H; by += 4)
        for (int bx = 0; bx < W; bx += 4) {
            double sum = 0;
            for (int y = by; y < by + 4; ++y)
                for (int x = bx; x < bx + 4; ++x) {
                    const std::size_t at = std::size_t((y * W + x) * 3);
                    sum += luma(&a[at]) - luma(&b[at]);
                }
            largest = std::max(largest, std::fabs(sum) / 16);
        }
    return largest;
}

}  // namespace

TEST_F(ExportGame, TheFirstSecondsOfAGoldenReplayMakeAVideoWithItsPicturesAndSound)
{
    writeAll(in("first.replay"), formatReplay(*first));
    const GameRun run = runGame("--replay " + quoted(in("first.replay")) + " --export " + quoted(in("first.mp4")) +
                            " --size 320x240 --fps 30");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("video written: " + in("first.mp4")), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("replay ended: score " + std::to_string(first->score)), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("100%: frame "), std::string::npos) << "a pipe hears the last count\n" << run.out;

    const std::string video = in("first.mp4");
    const long long frames = exportFrames(checkReplay(formatReplay(*first)).file, FPS);
    auto v = probe(video, "v:0");
    EXPECT_EQ(v["codec_name"], "h264");
    EXPECT_EQ(v["width"], "320");
    EXPECT_EQ(v["height"], "240");
    EXPECT_EQ(v["r_frame_rate"], "30/1");
    EXPECT_EQ(v["nb_read_frames"], std::to_string(frames));
    EXPECT_NEAR(std::atof(probe(video, "")["duration"].c_str()), double(frames) / FPS, 0.1);
    auto a = probe(video, "a:0");
    EXPECT_EQ(a["codec_name"], "aac");
    EXPECT_EQ(a["sample_rate"], "48000");

    // The sound is there, and the first shot is heard the moment it is
    // fired: the mix is louder just after it than just before.
    const std::vector<float> sound = decodedSound(video);
    EXPECT_GT(loudness(sound, 0.0, double(frames) / FPS), 0.002);
    ASSERT_FALSE(shotTimes.empty()) << "the golden pilot fires in its first seconds";
    const double shot = shotTimes.front();
    EXPECT_GT(loudness(sound, shot, shot + 0.1), 2.0 * loudness(sound, shot - 0.3, shot - 0.02))
        << "the first shot at " << shot << " s";

    // Frame 75 (2.5 s in) is the game's own frame of the ticks played by then.
    const int n = 75;
    const std::vector<std::uint8_t> filmed = decodedFrame(video, n), drawn = gameFrameAt(*first, n * 1000 / FPS, *gl, *pictures);
    // And not any frame would do: one a second later differs.
    const std::vector<std::uint8_t> later = gameFrameAt(*first, (n + 30) * 1000 / FPS, *gl, *pictures);
    if (const char* keep = std::getenv("QUOX_KEEP_FRAMES")) {
        auto save = [&](const char* name, const std::vector<std::uint8_t>& rgb) {
            std::ofstream out(std::string(keep) + "/" + name, std::ios::binary);
            out << "P6\n" << W << " " << H << "\n255\n";
            out.write(reinterpret_cast<const char*>(rgb.data()), std::streamsize(rgb.size()));
        };
        save("filmed.ppm", filmed);
        save("drawn.ppm", drawn);
        save("later.ppm", later);
    }
    EXPECT_LT(largestBlockDifference(filmed, drawn), 16.0);
    EXPECT_GT(largestBlockDifference(filmed, later), 40.0);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
}

TEST_F(ExportGame, ADivergingReplayStopsTheExportAndLeavesNoVideo)
{
    // Tick 20's turn a little wider: the check at tick 40 sees it.
    Replay changed = *first;
    ReplayCommand* turn = nullptr;
    for (std::size_t t = 10; t < 30 && !turn; ++t)
        for (std::uint32_t i = 0; i < changed.ticks[t].commandCount && !turn; ++i)
            if (changed.commands[changed.ticks[t].firstCommand + i].type == std::uint8_t(CommandType::TURN))
                turn = &changed.commands[changed.ticks[t].firstCommand + i];
    ASSERT_NE(turn, nullptr) << "the golden pilot turns in its first second";
    turn->a += 3;
    writeAll(in("changed.replay"), formatReplay(changed));
    const GameRun run = runGame("--replay " + quoted(in("changed.replay")) + " --export " + quoted(in("changed.mp4")) +
                            " --size 320x240 --fps 30");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("replay diverged at tick 40"), std::string::npos) << run.out;
    EXPECT_FALSE(fs::exists(in("changed.mp4")));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "no partial file";
}

TEST_F(ExportGame, CtrlCStopsTheExportAndLeavesNoFile)
{
    // The whole golden game, stopped once it has told its first progress.
    const std::string golden = std::string(QUOX_SOURCE_DIR) + "/tests/replays/earth.replay";
    int status = -1;
    const std::string out = commandOutput(
        "cd " + quoted(fs::current_path().string()) + " && (env -u DISPLAY ALSOFT_DRIVERS=null ./quox --replay " +
            quoted(golden) + " --export " + quoted(in("whole.mp4")) + " --size 320x240 --fps 30 >" +
            quoted(in("log")) + " 2>&1 & game=$!; for i in $(seq 2400); do grep -q 'frame [0-9]* of' " +
            quoted(in("log")) + " && break; kill -0 $game 2>/dev/null || break; sleep 0.1; done; kill -INT $game; "
            "wait $game; echo \"status $?\"; cat " + quoted(in("log")) + ")",
        &status);
    EXPECT_NE(out.find("status 130"), std::string::npos) << out;
    EXPECT_NE(out.find("quox: export stopped; " + in("whole.mp4") + " not written"), std::string::npos) << out;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "the log alone";
}

TEST_F(ExportGame, AVideoThatCannotBeMadeIsSaidInOneLineAndLeavesNothing)
{
    writeAll(in("first.replay"), formatReplay(*first));
    struct Case {
        std::string out;
        const char* said;
    };
    const Case cases[] = {
        {in("first.avi"), "ends in .mp4 or .webm"},
        {in("missing/first.mp4"), "No such file or directory"},
        {in("first.replay/first.mp4"), "Not a directory"},
    };
    for (const Case& c : cases) {
        const GameRun run = runGame("--replay " + quoted(in("first.replay")) + " --export " + quoted(c.out) + " --fps 30");
        EXPECT_EQ(run.status, EXPORT_FAILED) << run.out;
        EXPECT_NE(run.out.find(c.said), std::string::npos) << run.out;
        std::size_t quoxLines = 0;
        for (std::size_t at = run.out.find("quox: "); at != std::string::npos; at = run.out.find("quox: ", at + 1))
            ++quoxLines;
        EXPECT_EQ(quoxLines, 1u) << run.out;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "the replay alone";
}
