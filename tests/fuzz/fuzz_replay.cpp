// Fuzz target: the replay reader on any bytes, through the file as the game
// reads it, and on the same bytes with the file sum made to match. A replay it accepts writes back to the very same bytes (the
// format has one way to say each thing) and holds only what its limits
// allow; a file it refuses gets one line of reason and nothing half read.
// Built and run by ./fuzz.sh.
#include "files/replay.h"

#include "fuzz_input.h"

#include <string>

namespace {
std::string folder;
std::string inputPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietStdout();
    folder = fuzz::scratchFolder("quox-fuzz-replay");
    inputPath = folder + "/game.replay";
    return 0;
}

namespace {

void check(const std::string& bytes)
{
    fuzz::writeInput(inputPath, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ReplayParse file = readReplayFile(inputPath);
    ReplayParse parse = parseReplay(bytes);
    if (file.ok != parse.ok || file.problem != parse.problem)
        fuzz::broken("the file reads as its bytes parse");
    if (!parse.ok) {
        if (parse.problem.empty() || parse.problem.find('\n') != std::string::npos)
            fuzz::broken("a refused file gives one line of reason");
        if (!parse.replay.ticks.empty() || !parse.replay.commands.empty() || !parse.replay.picks.empty())
            fuzz::broken("nothing half read");
        return;
    }
    const Replay& r = parse.replay;
    if (r.ticks.empty() || r.ticks.size() > MAX_REPLAY_TICKS || r.header.interval == 0)
        fuzz::broken("ticks and interval within their limits");
    std::uint64_t frames = 0;
    for (const ReplayTick& t : r.ticks) {
        frames += t.frames;
        if (t.frames > MAX_FRAMES_PER_TICK || t.pickCount > MAX_PICKS_PER_TICK ||
            std::uint64_t(t.firstCommand) + t.commandCount > r.commands.size() ||
            std::uint64_t(t.firstPick) + t.pickCount > r.picks.size())
            fuzz::broken("every tick within its limits and its lists");
    }
    if (frames > MAX_REPLAY_FRAMES)
        fuzz::broken("the frames of a game within their limit");
    if (formatReplay(r) != bytes)
        fuzz::broken("an accepted replay writes back to the same bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    // Again with the file sum put right, or every change would stop at it
    // and the body's reader would never be reached.
    if (bytes.size() >= 4) {
        const std::uint32_t sum = replayFileSum(bytes.data(), bytes.size() - 4);
        for (int i = 0; i < 4; ++i)
            bytes[bytes.size() - 4 + std::size_t(i)] = char((sum >> (8 * i)) & 0xff);
        check(bytes);
    }
    return 0;
}
