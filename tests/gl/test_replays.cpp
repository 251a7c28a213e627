// Replays in a real context: a game recorded through the door the player's
// ticks go through plays back to the same checksums, in the same run and
// after other games; a changed command is caught at the tick it shows; a
// file of other rules is refused in one line.
#include "../support/scratch_dir.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "files/replay.h"
#include "input/command.h"
#include "platform/clock.h"
#include "session/playback.h"
#include "session/recorder.h"
#include "session/verify.h"
#include "shell/app.h"
#include "ship/ship.h"
#include "world/world.h"

#include "../support/test_app.h"

#ifndef QUOX_SOURCE_DIR
#define QUOX_SOURCE_DIR "."
#endif

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A short game of turns, thrust, shots and pauses, recorded to `path`;
// frames shown between the ticks in an uneven pattern; `extra` adds the
// commands of tick n. Returns the final checksum.
std::uint64_t recordGame(const std::string& path, unsigned seed, int variant, int ticks,
                         void (*extra)(int n, TickCommands& input) = nullptr)
{
    chooseSeed(seed);
    newGame(variant);
    Recorder recorder;
    recorder.begin(game());
    LivePicks live(game());
    TickCommands input;
    for (int n = 1; n <= ticks; ++n) {
        for (int f = 0; f < n % 3; ++f) {
            advanceFrame();
            recorder.frameShown();
        }
        advanceTickCount(std::uint32_t(20 + n % 11));
        input.commands.clear();
        input.aim = Aim();
        input.commands.push_back(Command{CommandType::TURN, (n % 7 - 3) * 40, (n % 5 - 2) * 30});
        if (n % 50 == 5)
            input.commands.push_back(Command{CommandType::THRUST, 0, 0});
        if (n % 90 == 45)
            input.commands.push_back(Command{CommandType::CYCLE_TARGET, 0, 0});
        if (n == 100 || n == 130)
            input.commands.push_back(Command{CommandType::PAUSE, 0, 0});
        if (extra)
            extra(n, input);
        input.aim.fire = n % 4 == 0;
        input.aim.target = n % 4 == 2;
        game().tick(input, recorder.through(live), tickCount());
        recorder.tickPlayed(input, game());
    }
    const std::uint64_t sum = world->checksum();
    // As quitting in the middle does: the record is written as it stands.
    writeAll(path, recorder.finish(game()));
    releaseGame();
    chooseSeed(1u);
    return sum;
}

// --replay FILE --verify, as the game does it: 2 when it cannot be played.
int verify(const std::string& path, std::string& out)
{
    testing::internal::CaptureStdout();
    App app;
    Replay replay;
    int status = app.loadReplay(path, replay) ? verifyReplay(replay) : 2;
    out = testing::internal::GetCapturedStdout();
    return status;
}

struct Replays : testing::Test {
    void SetUp() override
    {
        setTickCount(50000);
        testing::internal::CaptureStdout();
    }
    void TearDown() override
    {
        testing::internal::GetCapturedStdout();
        useRealClock();
    }
    ScratchDir scratch;
};

TEST_F(Replays, ARecordedGamePlaysBackToItsChecksums)
{
    const std::string path = (scratch.path / "game.replay").string();
    const std::uint64_t sum = recordGame(path, 31, 0, 400);
    testing::internal::GetCapturedStdout();
    ReplayParse parse = parseReplay(readAll(path));
    ASSERT_TRUE(parse.ok) << parse.problem;
    EXPECT_EQ(parse.replay.ticks.size(), 400u);
    EXPECT_EQ(parse.replay.checksum, sum);
    EXPECT_FALSE(parse.replay.picks.empty()) << "the held target button picked";

    std::string out;
    // Twice, and after another game of the run: nothing the run carries
    // (the prototypes, the launchers' times) may change the game.
    EXPECT_EQ(verify(path, out), 0) << out;
    EXPECT_NE(out.find("replay ended"), std::string::npos) << out;
    EXPECT_EQ(out.find("tick\n"), std::string::npos) << "a replay prints no tick lines";
    testing::internal::CaptureStdout();
    recordGame((scratch.path / "other.replay").string(), 77, 1, 60);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(verify(path, out), 0) << out;
    testing::internal::CaptureStdout();
}

// The options page opened over a game holds it still, and the recording
// says so: its replay plays, and holds still where the game did. A replay
// that ended with the page open leaves nothing held for the next one.
TEST_F(Replays, AGameHeldByTheOptionsPagePlaysBackAndLeavesTheNextAlone)
{
    const std::string open = (scratch.path / "open.replay").string();
    const std::string both = (scratch.path / "both.replay").string();
    // The page opened at tick 60 and never closed (the player quit there).
    recordGame(open, 12, 0, 120, [](int n, TickCommands& in) {
        if (n == 60)
            in.commands.push_back(Command{CommandType::OPTIONS, 0, 0});
    });
    // The page opened and closed again: the game went on after it.
    recordGame(both, 12, 0, 200, [](int n, TickCommands& in) {
        if (n == 50 || n == 90)
            in.commands.push_back(Command{CommandType::OPTIONS, 0, 0});
    });
    testing::internal::GetCapturedStdout();
    std::string out;
    EXPECT_EQ(verify(open, out), 0) << out;
    EXPECT_EQ(verify(both, out), 0) << out;
    EXPECT_EQ(verify(open, out), 0) << "after another: " << out;

    // Held while the page was open: the world did not step.
    Replay replay;
    {
        App app;
        testing::internal::CaptureStdout();
        ASSERT_TRUE(app.loadReplay(both, replay));
        testing::internal::GetCapturedStdout();
    }
    testing::internal::CaptureStdout();
    Playback playback(replay, nullptr, true);
    while (playback.ticksPlayed() < 60)
        playback.step();
    const bool heldWhileOpen = !playback.session().stepping();
    while (playback.ticksPlayed() < 95)
        playback.step();
    const bool goesOnAfter = playback.session().stepping();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(heldWhileOpen);
    EXPECT_TRUE(goesOnAfter);
    testing::internal::CaptureStdout();
}

TEST_F(Replays, AChangedCommandDivergesAtTheCheckAfterIt)
{
    const std::string path = (scratch.path / "game.replay").string();
    recordGame(path, 5, 1, 200);
    testing::internal::GetCapturedStdout();
    ReplayParse parse = parseReplay(readAll(path));
    ASSERT_TRUE(parse.ok) << parse.problem;
    // Tick 90's turn a little wider: the check at tick 120 must see it.
    Replay changed = parse.replay;
    ReplayCommand& turn = changed.commands[changed.ticks[89].firstCommand];
    ASSERT_EQ(turn.type, std::uint8_t(CommandType::TURN));
    turn.a += 1;
    writeAll(path, formatReplay(changed));
    std::string out;
    EXPECT_EQ(verify(path, out), 1) << out;
    EXPECT_NE(out.find("replay diverged at tick 120\n"), std::string::npos) << out;

    // A pick that did not happen in the recording.
    changed = parse.replay;
    changed.ticks[150].aim.target = true;
    writeAll(path, formatReplay(changed));
    EXPECT_EQ(verify(path, out), 1) << out;
    EXPECT_NE(out.find("replay diverged at tick"), std::string::npos) << out;

    // Another version of the rules: one line, nothing played.
    changed = parse.replay;
    changed.header.rules = World::RULES_VERSION + 1;
    writeAll(path, formatReplay(changed));
    EXPECT_EQ(verify(path, out), 2) << out;
    EXPECT_NE(out.find("rules version " + std::to_string(World::RULES_VERSION + 1)), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    testing::internal::CaptureStdout();
}

TEST_F(Replays, GoldenReplaysVerify)
{
    testing::internal::GetCapturedStdout();
    for (const char* golden : {"earth", "jupiter"}) {
        std::string out;
        EXPECT_EQ(verify(std::string(QUOX_SOURCE_DIR) + "/tests/replays/" + golden + ".replay", out), 0)
            << golden << ": " << out;
    }
    testing::internal::CaptureStdout();
}

// The music is the screen's on top: a watched game's score while it plays,
// and the title theme again once the player is back on the pages.
TEST_F(Replays, TheTitleThemeComesBackAfterAWatchedReplay)
{
    const std::string path = (scratch.path / "watched.replay").string();
    recordGame(path, 8, 0, 80);
    std::string said = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    Tune onTitle = Tune::NONE, watching = Tune::NONE, backOnTitle = Tune::NONE;
    bool heard = false;
    {
        TestApp t(false, 1, "", false, std::nullopt, true);
        Music& music = t.app.music.music();
        heard = music.isOpen();
        // The music's own thread takes up a piece asked for: the wait is on
        // it, with a generous limit.
        auto settlesOn = [&](Tune wanted) {
            for (int i = 0; i < 500 && music.playing() != wanted; ++i) {
                t.app.idle();
                usleep(10000);
            }
            return music.playing();
        };
        onTitle = settlesOn(Tune::TITLE);
        Replay replay;
        if (t.app.loadReplay(path, replay)) {
            t.app.watch(std::move(replay), false);
            watching = settlesOn(Tune::PLAY);
            t.key(27);
            backOnTitle = settlesOn(Tune::TITLE);
        }
    }
    said = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(heard) << "no music device (ALSOFT_DRIVERS=null): " << said;
    EXPECT_EQ(onTitle, Tune::TITLE) << said;
    EXPECT_EQ(watching, Tune::PLAY) << said;
    EXPECT_EQ(backOnTitle, Tune::TITLE) << said;
    testing::internal::CaptureStdout();
}

}  // namespace
