// Crafted replay files given to the real game, as `quox --replay FILE
// --verify` on a machine with no display: each must end at once, under a
// memory limit, with one line saying why and an exit status that is neither
// success nor 1 (which means "diverged" and nothing else). Claimed counts
// far past the file's size, values at their extremes, files cut at every
// section (their sums put right, so the reader looks further in), and
// things that are not files at all.
#include "files/replay.h"
#include "world/world.h"

#include "../support/scratch_dir.h"
#include "../support/text.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

void varint(std::string& out, std::uint32_t v)
{
    while (v >= 0x80) {
        out.push_back(char((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(char(v));
}

void zigzag(std::string& out, std::int32_t v) { varint(out, (std::uint32_t(v) << 1) ^ std::uint32_t(v >> 31)); }

void fixed(std::string& out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((v >> (8 * i)) & 0xff));
}

// The header of a playable game, up to its tick count.
std::string header(std::uint32_t ticks, std::uint32_t delay = 25, std::uint32_t interval = 40)
{
    std::string out = "quox-replay 1\n";
    varint(out, World::RULES_VERSION);
    out.push_back(0);
    fixed(out, 1, 4);
    varint(out, delay);
    fixed(out, 0, 12);
    varint(out, interval);
    varint(out, ticks);
    return out;
}

// The end and the file sum.
std::string closed(std::string out, bool withEnd = true)
{
    if (withEnd) {
        varint(out, 0);
        zigzag(out, 0);
        fixed(out, 0, 8);
    }
    fixed(out, replayFileSum(out.data(), out.size()), 4);
    return out;
}

// A tick with nothing in it: one frame, the clock as before.
std::string quietTicks(int n) { return std::string(std::size_t(n), char(1 | 4)); }

struct GameRun {
    int status = -1;          // exit status, or -1 when it did not exit
    std::string output;       // standard output and error together
};

// The game on `file`, with no display and address space capped at 1 GiB
// (the sanitizer build's shadow memory needs more than any limit says, so
// this program is built only in the plain build). Killed after `limit`.
// eglVendors, when given, is what GL's dispatch library is told to load
// (a file that is not there: no EGL at all).
GameRun verify(const std::string& file, const char* eglVendors = nullptr,
           std::chrono::seconds limit = std::chrono::seconds(60))
{
    int pipe_[2];
    if (pipe(pipe_) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipe_[1], 1);
        dup2(pipe_[1], 2);
        close(pipe_[0]);
        close(pipe_[1]);
        rlimit memory{rlim_t(1) << 30, rlim_t(1) << 30};
        setrlimit(RLIMIT_AS, &memory);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        if (eglVendors)
            setenv("__EGL_VENDOR_LIBRARY_FILENAMES", eglVendors, 1);
        execl(QUOX_BINARY, QUOX_BINARY, "--replay", file.c_str(), "--verify", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipe_[1]);
    GameRun run;
    fcntl(pipe_[0], F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    bool ended = false;
    char buffer[4096];
    while (!ended) {
        ssize_t n;
        while ((n = read(pipe_[0], buffer, sizeof buffer)) > 0)
            run.output.append(buffer, std::size_t(n));
        ended = waitpid(child, &status, WNOHANG) == child;
        if (!ended && std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            run.output += "(killed: still running after the limit)\n";
            close(pipe_[0]);
            return run;
        }
        if (!ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ssize_t n;
    while ((n = read(pipe_[0], buffer, sizeof buffer)) > 0)
        run.output.append(buffer, std::size_t(n));
    close(pipe_[0]);
    if (WIFEXITED(status))
        run.status = WEXITSTATUS(status);
    return run;
}

void expectRefusedInOneLine(const std::string& file, const std::string& why)
{
    const GameRun run = verify(file);
    EXPECT_NE(run.status, -1) << why << ": " << run.output;
    EXPECT_NE(run.status, 0) << why << ": " << run.output;
    EXPECT_NE(run.status, 1) << why << ": 1 means diverged: " << run.output;
    EXPECT_EQ(lines(run.output).size(), 1u) << why << ": " << run.output;
    EXPECT_NE(run.output.find(why), std::string::npos) << why << ": " << run.output;
}

}  // namespace

TEST(CraftedReplays, EndAtOnceWithOneLine)
{
    ScratchDir scratch;
    const std::string golden = readAll(QUOX_SOURCE_DIR "/tests/replays/earth.replay");
    ASSERT_GT(golden.size(), 1000u);

    struct Case {
        std::string bytes;
        std::string why;
    };
    std::string claimsCommands = header(1);
    claimsCommands.push_back(char(1 | 4 | 8));
    varint(claimsCommands, 65536);
    std::string claimsPicks = header(1);
    claimsPicks.push_back(char(1 | 4 | 32));
    varint(claimsPicks, 4000000000u);
    std::string extremeAim = header(1);
    extremeAim.push_back(char(1 | 4 | 16));
    extremeAim.push_back(1);
    zigzag(extremeAim, -2147483647 - 1);
    zigzag(extremeAim, 2147483647);
    std::string tooManyFrames = header(1);
    tooManyFrames.push_back(char(3 | 4));
    varint(tooManyFrames, 4294967295u);
    std::string longVarint = header(1);
    longVarint.push_back(char(1));
    longVarint += "\xff\xff\xff\xff\x7f";
    const std::vector<Case> cases = {
        {closed(header(1u << 24) + quietTicks(3)), "bad tick count 16777216"},
        {closed(header(4000000000u) + quietTicks(3)), "bad tick count 4000000000"},
        {closed(claimsCommands + quietTicks(2)), "tick 1: bad command count"},
        {closed(claimsPicks), "tick 1: bad pick count"},
        {closed(header(1, 4294967295u) + quietTicks(1)), "game delay 4294967295 ms out of range"},
        {closed(header(1, 0, 0) + quietTicks(1)), "bad checksum interval 0"},
        {closed(header(1, 25, 4294967295u) + quietTicks(1)), "bad checksum interval 4294967295"},
        {closed(extremeAim), "tick 1: aim out of range"},
        {closed(tooManyFrames), "tick 1: too many frames"},
        {closed(longVarint), "a clock step too large"},
        {closed(header(1) + quietTicks(1), false), "cut short in the end"},
        {closed(header(4) + quietTicks(2) + std::string(2, '\0'), false), "cut short in a tick"},
        {closed(golden.substr(0, 14), false), "cut short in the header"},
        {closed(golden.substr(0, 30), false), "cut short in the header"},
        {golden.substr(0, golden.size() / 2), "damaged or cut short"},
        {golden.substr(0, golden.size() - 1), "damaged or cut short"},
        {"", "not a Quox replay"},
        {"quox-replay 2\n", "a replay format this game does not know"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = (scratch.path / ("crafted-" + std::to_string(n++) + ".replay")).string();
        writeAll(file, c.bytes);
        expectRefusedInOneLine(file, c.why);
    }
}

// Every section of the golden game cut off, its sum put right: wherever
// the file ends, the reader says so in one line (that it is cut short, or
// that it cannot hold the ticks it claims).
TEST(CraftedReplays, CutAtEverySection)
{
    ScratchDir scratch;
    const std::string golden = readAll(QUOX_SOURCE_DIR "/tests/replays/earth.replay");
    const std::string body = golden.substr(0, golden.size() - 4);
    const std::string file = (scratch.path / "cut.replay").string();
    // The header ends within its first 40 bytes; the ticks take the rest
    // but the last 14 (the end: frames, score, checksum).
    for (std::size_t at : {std::size_t(15), std::size_t(20), std::size_t(33), std::size_t(60), body.size() / 2,
                           body.size() - 14, body.size() - 6, body.size() - 1}) {
        writeAll(file, closed(body.substr(0, at), false));
        expectRefusedInOneLine(file, "");
    }
}

TEST(CraftedReplays, ThingsThatAreNotFiles)
{
    ScratchDir scratch;
    const std::string fifo = (scratch.path / "pipe.replay").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    expectRefusedInOneLine(fifo, "not a regular file");
    expectRefusedInOneLine(scratch.path.string(), "a folder, not a file");
    expectRefusedInOneLine("/dev/zero", "not a regular file");
    expectRefusedInOneLine((scratch.path / "none.replay").string(), "No such file or directory");
    // Larger than any replay, without taking the room: a sparse file.
    const std::string huge = (scratch.path / "huge.replay").string();
    writeAll(huge, "quox-replay 1\n");
    ASSERT_EQ(truncate(huge.c_str(), off_t(MAX_REPLAY_FILE) + 1), 0);
    expectRefusedInOneLine(huge, "too large");
}

// A machine without Mesa's EGL cannot check a replay: that is said in one
// line and has its own status, never the 1 of a replay that diverged.
TEST(CraftedReplays, NoGlContextIsItsOwnFailure)
{
    ScratchDir scratch;
    const GameRun run = verify(QUOX_SOURCE_DIR "/tests/replays/earth.replay", "/nonexistent/egl_vendor.json");
    EXPECT_EQ(run.status, 4) << run.output;
    EXPECT_EQ(lines(run.output).size(), 1u) << run.output;
    EXPECT_NE(run.output.find("quox: cannot check the replay: offscreen GL:"), std::string::npos) << run.output;
}
