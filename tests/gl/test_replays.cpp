// Replays in a real context: a game recorded through the door the player's
// ticks go through plays back to the same checksums, in the same run and
// after other games; a changed command is caught at the tick it shows; a
// file of other rules is refused in one line.
#include "../support/scratch_dir.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "files/replay.h"
#include "input/command.h"
#include "platform/clock.h"
#include "shell/command_line.h"
#include "shell/frame.h"
#include "shell/globals.h"
#include "shell/input.h"
#include "shell/replays.h"
#include "shell/seed.h"
#include "ship/ship.h"
#include "world/world.h"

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
// frames shown between the ticks in an uneven pattern. Returns the final
// checksum.
std::uint64_t recordGame(const std::string& path, unsigned seed, int variant, int ticks)
{
    setRecordCopy(path);
    chooseSeed(seed);
    newGame(variant);
    TickCommands input;
    for (int n = 1; n <= ticks; ++n) {
        for (int f = 0; f < n % 3; ++f) {
            advanceFrame();
            noteFrameShown();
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
        input.aim.fire = n % 4 == 0;
        input.aim.target = n % 4 == 2;
        beginLiveTick();
        runTick(input);
        endLiveTick(input);
    }
    const std::uint64_t sum = world->checksum();
    recordingInterrupted();   // as quitting in the middle does: the copy is written
    setRecordCopy("");
    releaseGame();
    gameRunning = false;
    return sum;
}

int verify(const std::string& path, std::string& out)
{
    testing::internal::CaptureStdout();
    int status = loadReplayFile(path) ? verifyLoadedReplay() : quit_status::BAD_REPLAY;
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
    EXPECT_FALSE(gameRunning) << "the verification leaves no game behind";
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
    EXPECT_EQ(verify(path, out), quit_status::BAD_REPLAY) << out;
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

}  // namespace
