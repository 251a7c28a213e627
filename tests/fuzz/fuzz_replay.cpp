// Fuzz target: the replay reader on any bytes, through the file as the game
// reads it, and on the same bytes with the file sum made to match. A replay it accepts writes back to the very same bytes (the
// format has one way to say each thing) and holds only what its limits
// allow; a file it refuses gets one line of reason and nothing half read.
// What it accepts and the game can play is then played for a few ticks
// through the game's own playback, headless as --verify plays it, so that
// the values a file carries meet the rules too.
// Built and run by ./fuzz.sh.
#include "files/replay.h"
#include "platform/offscreen_gl.h"
#include "session/playback.h"
#include "session/verify.h"

#include "fuzz_input.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace {
std::string folder;
std::string inputPath;
std::unique_ptr<OffscreenGL> context;
constexpr std::size_t TICKS_PLAYED = 8;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietStdout();
    folder = fuzz::scratchFolder("quox-fuzz-replay");
    inputPath = folder + "/game.replay";
    // The shapes' caches go with the run's scratch folder.
    setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    std::string problem;
    context = OffscreenGL::open(64, 64, problem);
    if (!context) {
        std::fprintf(stderr, "fuzz_replay: %s\n", problem.c_str());
        std::exit(1);
    }
    return 0;
}

namespace {

void check(const std::string& bytes)
{
    fuzz::writeInput(inputPath, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ReplayCheck file = readReplayFile(inputPath);
    ReplayParse parse = parseReplay(bytes);
    if (file.ok != parse.ok || file.problem != parse.problem)
        fuzz::broken("the file reads as its bytes parse");
    if (file.ok && (file.file.ticks != parse.replay.ticks.size() || file.file.score != parse.replay.score ||
                    file.file.checksum != parse.replay.checksum))
        fuzz::broken("the file checked whole says what the parse says");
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
    if (file.ok && unplayable(file).empty()) {
        const int status = verifyReplay(file.file, TICKS_PLAYED);
        if (status != 0 && status != 1)
            fuzz::broken("a playable replay plays, matching or diverging");
    }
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
