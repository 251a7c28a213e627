/*
 * Round-trips a replay through formatReplay and parseReplay. It also checks that a ReplayRecorder
 * fed tick by tick produces the same bytes, and that the parser refuses each kind of damage with a
 * one-line reason and nothing half read. Most tests start from sample(), and expectSame compares
 * field by field so that a failure names the tick. Other tests read replays from disk, including
 * from a FIFO in a bounded child so that a hang fails instead of blocking. They also stream ticks
 * through ReplayTickReader and measure that a four-million-tick game costs little more than its
 * bytes. The last test checks that the game's random draws match the C library's rand() for the
 * same seed, and that a saved state restores the sequence.
 */
#include "files/replay.h"

#include "geometry/random.h"
#include "../support/bounded_child.h"
#include "../support/scratch_dir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// A replay with something of every kind: many frames, clock steps that
// change and repeat, commands with large and negative values, aims that
// change and stay, picks, a negative score.
Replay sample()
{
    // Header values sit at the edges of their types (the seed at the uint32 maximum, lastLaser
    // close to it), so any narrowing or sign change in the writer or reader shows up as a
    // round-trip mismatch.
    Replay r;
    r.header.rules = 7;
    r.header.system = 1;
    r.header.seed = 4294967295u;
    r.header.delay = 25;
    r.header.clock = 123456;
    r.header.lastLaser = 4294967000u;
    r.header.lastTorpedo = 1;
    r.header.interval = 3;
    // Frame counts cover zero, a run of small values, a jump to 300, the per-tick maximum and a
    // fall back to small values, so both rising and falling changes between ticks are encoded.
    const std::uint32_t frames[] = {0, 1, 2, 3, 4, 300, MAX_FRAMES_PER_TICK, 1, 0};
    // Clock steps repeat (25, 25), change by one, fall to zero twice, jump past 65535, return to
    // 25 and end at the uint32 maximum.
    const std::uint32_t steps[] = {25, 25, 26, 0, 0, 70000, 25, 25, 4294967295u};
    for (int i = 0; i < 9; ++i) {
        ReplayTick t;
        t.frames = frames[i];
        t.clockStep = steps[i];
        // A tick's commands and picks are slices of the shared r.commands and r.picks arrays. A
        // tick without any still records the current array size as its start.
        t.firstCommand = std::uint32_t(r.commands.size());
        // Even ticks (0, 2, 4, 6, 8) get two commands each. The first holds the int32 extremes.
        // The second has type 200+i and values i and -i, so ticks 0 and 8 give types 200 and 208,
        // which the tick-reader test looks for.
        if (i % 2 == 0) {
            r.commands.push_back(ReplayCommand{1, -2147483647 - 1, 2147483647});
            r.commands.push_back(ReplayCommand{std::uint8_t(200 + i), i, -i});
            t.commandCount = 2;
        }
        // fire is set on ticks 3 to 5 and target only on tick 7. x drops from 300 to -40 at tick 5
        // while y stays at 300, so the aim both changes and stays the same between neighbouring
        // ticks.
        t.aim.fire = i >= 3 && i < 6;
        t.aim.target = i == 7;
        t.aim.x = i < 5 ? 300 : -40;
        t.aim.y = 300;
        t.firstPick = std::uint32_t(r.picks.size());
        // Only ticks 4 and 5 carry picks (-1 and 127). The refusal test sets picks[0] to -2 and
        // expects "tick 5", the one-based number of tick index 4.
        if (i == 4 || i == 5) {
            r.picks.push_back(-1);
            r.picks.push_back(127);
            t.pickCount = 2;
        }
        // Ticks 2, 5 and 8 (where i+1 is a multiple of 3) carry a checksum, matching
        // header.interval 3. Every other tick stores zero.
        t.checked = (i + 1) % 3 == 0;
        t.checksum = t.checked ? 0x0123456789abcdefull * std::uint64_t(i + 1) : 0;
        r.ticks.push_back(t);
    }
    r.trailingFrames = 2;
    r.score = -150;
    r.checksum = 0xfedcba9876543210ull;
    return r;
}

// Compares two replays field by field rather than as whole objects, so a failure names the field
// and, through the streamed index, the tick.
void expectSame(const Replay& a, const Replay& b)
{
    EXPECT_EQ(a.header.rules, b.header.rules);
    EXPECT_EQ(a.header.system, b.header.system);
    EXPECT_EQ(a.header.seed, b.header.seed);
    EXPECT_EQ(a.header.delay, b.header.delay);
    EXPECT_EQ(a.header.clock, b.header.clock);
    EXPECT_EQ(a.header.lastLaser, b.header.lastLaser);
    EXPECT_EQ(a.header.lastTorpedo, b.header.lastTorpedo);
    EXPECT_EQ(a.header.interval, b.header.interval);
    // ASSERT rather than EXPECT, because the loop below would index past the shorter tick list.
    ASSERT_EQ(a.ticks.size(), b.ticks.size());
    for (std::size_t i = 0; i < a.ticks.size(); ++i) {
        const ReplayTick &s = a.ticks[i], &t = b.ticks[i];
        EXPECT_EQ(s.frames, t.frames) << i;
        EXPECT_EQ(s.clockStep, t.clockStep) << i;
        EXPECT_EQ(s.firstCommand, t.firstCommand) << i;
        EXPECT_EQ(s.commandCount, t.commandCount) << i;
        EXPECT_TRUE(s.aim == t.aim) << i;
        EXPECT_EQ(s.firstPick, t.firstPick) << i;
        EXPECT_EQ(s.pickCount, t.pickCount) << i;
        EXPECT_EQ(s.checked, t.checked) << i;
        EXPECT_EQ(s.checksum, t.checksum) << i;
    }
    EXPECT_TRUE(a.commands == b.commands);
    EXPECT_EQ(a.picks, b.picks);
    EXPECT_EQ(a.trailingFrames, b.trailingFrames);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.checksum, b.checksum);
}

// The file's sum put right after a change, so the reader looks further in.
std::string resummed(std::string bytes)
{
    // The sum covers every byte except the last four, which hold it little-endian: byte i of the
    // tail gets bits 8i to 8i+7 of h.
    const std::uint32_t h = replayFileSum(bytes.data(), bytes.size() - 4);
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + std::size_t(i)] = char((h >> (8 * i)) & 0xff);
    return bytes;
}

}  // namespace

TEST(ReplayFile, ReadsBackWhatItWrites)
{
    const Replay r = sample();
    const std::string bytes = formatReplay(r);
    // The version line is the first 14 bytes, newline included. The refusal test cuts at the same
    // offset to swap in another version.
    EXPECT_EQ(bytes.compare(0, 14, "quox-replay 1\n"), 0) << "the version line first";
    ReplayParse parse = parseReplay(bytes);
    ASSERT_TRUE(parse.ok) << parse.problem;
    expectSame(parse.replay, r);
}

TEST(ReplayFile, TheRecorderWritesTheSameFileTickByTick)
{
    const Replay r = sample();
    ReplayRecorder recorder;
    recorder.begin(r.header);
    for (const ReplayTick& t : r.ticks) {
        // checksumDue() is asked before each tick is given and must already match that tick's
        // checked flag, so a caller knows in advance whether to compute a checksum.
        EXPECT_EQ(recorder.checksumDue(), t.checked);
        recorder.tick(t.frames, t.clockStep, r.commands.data() + t.firstCommand, t.commandCount, t.aim,
                      r.picks.data() + t.firstPick, t.pickCount, t.checksum);
    }
    EXPECT_EQ(recorder.finish(r.trailingFrames, r.score, r.checksum), formatReplay(r));
}

TEST(ReplayFile, ATickThatCannotBeKeptEndsTheRecording)
{
    Replay r = sample();
    ReplayRecorder recorder;
    recorder.begin(r.header);
    // One command more than a tick may hold. The recorder must then report full() and have no
    // bytes to give.
    std::vector<ReplayCommand> many(MAX_COMMANDS_PER_TICK + 1, ReplayCommand{1, 0, 0});
    recorder.tick(1, 25, many.data(), many.size(), ReplayAim(), nullptr, 0, 0);
    EXPECT_TRUE(recorder.full());
    EXPECT_EQ(recorder.finish(0, 0, 0), "") << "nothing to write rather than a replay that lies";
}

TEST(ReplayFile, RefusesAnythingOddInOneLine)
{
    const std::string good = formatReplay(sample());
    auto with = [](void (*change)(Replay&)) {
        Replay r = sample();
        change(r);
        return formatReplay(r);
    };
    std::string flipped = good;
    // Byte 30 lies past the version line. Flipping one bit there without repairing the sum must
    // read as damage.
    flipped[30] ^= 0x40;
    std::string extra = good;
    // One byte is inserted just before the four-byte sum and the sum is then repaired, so the
    // parser must find the extra byte through the structure itself.
    extra.insert(extra.size() - 4, "\x01");
    struct Case {
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"", "not a Quox replay"},
        {"quox-scores 1\n", "not a Quox replay"},
        {"quox-replay 2\n" + good.substr(14), "a replay format this game does not know"},
        {good.substr(0, good.size() - 1), "damaged or cut short"},
        {flipped, "damaged or cut short"},
        {resummed(extra), "1 byte after the end"},
        {with([](Replay& r) { r.header.system = 2; }), "unknown star system 2"},
        {with([](Replay& r) { r.header.interval = MAX_REPLAY_INTERVAL + 1; }), "bad checksum interval"},
        {with([](Replay& r) { r.ticks.clear(); }), "bad tick count 0"},
        {with([](Replay& r) { r.ticks[1].checked = true; }), "tick 2: checksum out of place"},
        {with([](Replay& r) { r.ticks[2].checked = false; }), "tick 3: checksum missing"},
        {with([](Replay& r) { r.picks[0] = -2; }), "tick 5: bad pick"},
        {with([](Replay& r) { r.commands[1].type = 0; }), "tick 1: command of no type"},
        {with([](Replay& r) { r.ticks[0].frames = MAX_FRAMES_PER_TICK + 1; }), "tick 1: too many frames"},
        {with([](Replay& r) { r.trailingFrames = MAX_FRAMES_PER_TICK + 1; }), "too many frames at the end"},
        {with([](Replay& r) { r.header.delay = MAX_REPLAY_DELAY + 1; }), "game delay 10001 ms out of range"},
        {with([](Replay& r) { r.header.delay = 4294967295u; }), "game delay 4294967295 ms out of range"},
        {with([](Replay& r) { r.ticks[5].aim.x = MAX_REPLAY_AIM + 1; }), "tick 6: aim out of range"},
        {with([](Replay& r) { r.ticks[5].aim.y = -2147483647 - 1; }), "tick 6: aim out of range"},
        {std::string(MAX_REPLAY_FILE + 1, 'q'), "too large"},
    };
    for (const Case& c : cases) {
        ReplayParse parse = parseReplay(c.bytes);
        EXPECT_FALSE(parse.ok) << c.problem;
        // A position of 0 means the problem starts with the expected text; anything after that
        // prefix is free.
        EXPECT_EQ(parse.problem.find(c.problem), 0u) << parse.problem << " instead of " << c.problem;
        EXPECT_EQ(parse.problem.find('\n'), std::string::npos) << "one line: " << parse.problem;
        // A refused parse must leave no ticks or commands behind.
        EXPECT_TRUE(parse.replay.ticks.empty() && parse.replay.commands.empty()) << "nothing half read";
    }
}

TEST(ReplayFile, EveryCutAndEveryChangedByteIsRefused)
{
    const std::string good = formatReplay(sample());
    // For a file of N bytes this makes 2N parses: every prefix of length 0 to N-1, and every copy
    // with bit 0 of one byte flipped.
    for (std::size_t n = 0; n < good.size(); ++n) {
        EXPECT_FALSE(parseReplay(good.substr(0, n)).ok) << "cut at " << n;
        std::string changed = good;
        changed[n] ^= 0x01;
        EXPECT_FALSE(parseReplay(changed).ok) << "byte " << n << " changed";
    }
}

TEST(ReplayFile, ReadsFilesAndSaysWhyNot)
{
    ScratchDir scratch;
    const std::string path = (scratch.path / "game.replay").string();
    // The ofstream is a temporary, so the file is flushed and closed at the end of this statement,
    // before readReplayFile opens it.
    std::ofstream(path, std::ios::binary) << formatReplay(sample());
    ReplayCheck check = readReplayFile(path);
    ASSERT_TRUE(check.ok) << check.problem;
    EXPECT_EQ(check.file.ticks, 9u);
    EXPECT_EQ(check.file.score, -150);
    // A missing path yields the system's error text, while a directory gets its own message.
    EXPECT_EQ(readReplayFile((scratch.path / "none").string()).problem, "No such file or directory");
    EXPECT_EQ(readReplayFile(scratch.path.string()).problem, "a folder, not a file");
}

// A FIFO would hold a reader that opens before it looks for as long as
// nobody writes into it: it is refused at once.
TEST(ReplayFile, RefusesAFifoWithoutWaitingForIt)
{
    ScratchDir scratch;
    const std::string path = (scratch.path / "pipe.replay").string();
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // The read runs in a child under finishesWithin. The verdict travels as the exit code, and
    // _exit skips the forked copy's destructors and atexit handlers.
    EXPECT_TRUE(finishesWithin(60, [&] { _exit(readReplayFile(path).problem == "not a regular file" ? 0 : 1); }))
        << "the reader waits on a FIFO, or gives another reason";
}

// The ticks a player reads one by one are the ticks of the whole parse.
TEST(ReplayFile, TickByTickReadsTheSameTicks)
{
    const Replay r = sample();
    ReplayCheck check = checkReplay(formatReplay(r));
    ASSERT_TRUE(check.ok) << check.problem;
    // The sample uses six distinct command types: 1, 200, 202, 204, 206 and 208.
    EXPECT_TRUE(check.file.commandTypes[1] && check.file.commandTypes[200] && check.file.commandTypes[208]);
    EXPECT_EQ(check.file.commandTypes.count(), 6u);
    ReplayTickReader reader(check.file);
    ReplayTick t;
    std::vector<ReplayCommand> commands;
    std::vector<std::int32_t> picks;
    for (const ReplayTick& s : r.ticks) {
        ASSERT_TRUE(reader.next(t, commands, picks));
        EXPECT_EQ(t.frames, s.frames);
        EXPECT_EQ(t.clockStep, s.clockStep);
        EXPECT_TRUE(t.aim == s.aim);
        EXPECT_EQ(t.checked, s.checked);
        EXPECT_EQ(t.checksum, s.checksum);
        ASSERT_EQ(commands.size(), s.commandCount);
        ASSERT_EQ(picks.size(), s.pickCount);
        // The reader refills commands and picks for every tick, so the slice starts are always
        // zero rather than the offsets into the whole replay.
        EXPECT_EQ(t.firstCommand, 0u);
        EXPECT_EQ(t.firstPick, 0u);
        for (std::size_t i = 0; i < commands.size(); ++i)
            EXPECT_TRUE(commands[i] == r.commands[s.firstCommand + i]);
        for (std::size_t i = 0; i < picks.size(); ++i)
            EXPECT_EQ(picks[i], r.picks[s.firstPick + i]);
    }
    // Past the last tick, next() returns false and leaves both vectors empty.
    EXPECT_FALSE(reader.next(t, commands, picks)) << "nothing after the last tick";
    EXPECT_TRUE(commands.empty() && picks.empty());
}

namespace {

long peakResidentKiB()
{
    // ru_maxrss is a high-water mark, so only its growth between before and after counts.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

// A long game of one-byte ticks costs its file, not a table of its ticks:
// 4 Mi ticks checked and read through with little more than the file's own
// memory (a table of them would take 200 MiB). Measured in a child, whose
// peak is its own.
TEST(ReplayFile, ALongGameCostsItsFileNotATableOfTicks)
{
    ReplayRecorder recorder;
    ReplayHeader h;
    // The largest interval makes checksums as rare as the format allows, which keeps the file
    // close to one byte per tick.
    h.interval = MAX_REPLAY_INTERVAL;
    recorder.begin(h);
    // 4u << 20 gives 4,194,304 ticks.
    const std::uint32_t ticks = 4u << 20;
    for (std::uint32_t i = 0; i < ticks; ++i)
        recorder.tick(1, h.delay, nullptr, 0, ReplayAim(), nullptr, 0, 0);
    std::string bytes = recorder.finish(0, 0, 0);
    // The bound allows one byte per tick, 8 bytes per checksum (one every MAX_REPLAY_INTERVAL
    // ticks) and 64 bytes for the header and the end.
    ASSERT_LT(bytes.size(), std::size_t(ticks) + (ticks / MAX_REPLAY_INTERVAL) * 8 + 64);
    EXPECT_TRUE(finishesWithin(120, [&] {
        const long before = peakResidentKiB();
        ReplayCheck check = checkReplay(std::move(bytes));
        ReplayTickReader reader(check.file);
        ReplayTick t;
        std::vector<ReplayCommand> commands;
        std::vector<std::int32_t> picks;
        std::uint32_t read = 0;
        while (reader.next(t, commands, picks))
            ++read;
        const long grown = peakResidentKiB() - before;
        // Printed so that the measured growth appears in the log even when the test passes.
        std::printf("read %u ticks; peak grew by %ld KiB\n", read, grown);
        std::fflush(stdout);
        // Passes only if the file checked, every tick was read, and the peak grew by less than 32
        // * 1024 KiB, that is 32 MiB.
        _exit(check.ok && read == ticks && grown < 32 * 1024 ? 0 : 1);
    }));
}

TEST(ReplayFile, KeptReplaysAreNamedForTheirGame)
{
    // The name carries the game's UTC date and time, the system (false gives earth, true gives
    // jupiter) and the score. A negative score keeps its minus sign after the separating dash,
    // hence the two dashes in "--150".
    EXPECT_EQ(replayFileName(1714572202, false, 12500), "20240501-140322-earth-12500.replay");
    EXPECT_EQ(replayFileName(0, true, -150), "19700101-000000-jupiter--150.replay");
}

TEST(GameRandom, DrawsTheCLibrarysNumbers)
{
    // Seeds include 0, the int32 maximum, the value one past it and the uint32 maximum.
    for (unsigned seed : {0u, 1u, 2u, 12345u, 2147483647u, 2147483648u, 4294967295u}) {
        std::srand(seed);
        seedRandom(seed);
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ(randomNumber(), std::rand()) << "seed " << seed << ", draw " << i;
    }
    // Put back, the generator goes on where it was.
    seedRandom(99);
    // One draw after seeding, so the saved state is not simply the seeded start. next is the draw
    // that follows the save, and one more draw moves past it before the restore.
    randomNumber();
    const RandomState saved = randomState();
    const int next = randomNumber();
    randomNumber();
    restoreRandomState(saved);
    EXPECT_EQ(randomNumber(), next);
}
