// Fuzz target: the best-scores reader on any bytes, through the file as the
// game reads it. A table it accepts has at most ten games, best first, and
// writes back to text it reads the same; a file it refuses is set aside
// whole, in one line, never overwritten. Any eight bytes taken for a clock
// give a date that reads back. Built and run by ./fuzz.sh.
#include "files/score_file.h"
#include "files/scores.h"

#include "fuzz_input.h"

#include <cstring>
#include <filesystem>
#include <string>

namespace {
std::string folder;
std::string inputPath;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietStdout();
    folder = fuzz::scratchFolder("quox-fuzz-scores");
    inputPath = folder + "/scores";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Any clock: the date the writer makes of it is one the reader takes.
    if (size >= 8) {
        std::int64_t when = 0;
        std::memcpy(&when, data, 8);
        std::int64_t back = -1;
        if (!parseUtcStamp(utcStamp(when), back) || back != storableTime(when))
            fuzz::broken("every date written reads back as the nearest storable moment");
    }
    fuzz::writeInput(inputPath, data, size);
    int lines = 0;
    ScoreFile file(inputPath, [&](const std::string&) { ++lines; });
    const ScoreTable& table = file.load();

    ScoreParse parse = parseScores(std::string(reinterpret_cast<const char*>(data), size));
    if (parse.ok != (lines == 0))
        fuzz::broken("one line exactly for a refused file, none for a table");
    if (!parse.ok) {
        if (!table.empty() || !parse.table.empty() || parse.problem.empty())
            fuzz::broken("a refused file gives an empty table and a reason");
        if (std::filesystem::exists(inputPath))
            fuzz::broken("a refused file is set aside");
        fuzz::emptyFolder(folder);
        return 0;
    }
    const std::vector<ScoreEntry>& games = table.entries();
    if (games.size() > std::size_t(ScoreTable::SIZE) || !(games == parse.table.entries()))
        fuzz::broken("at most ten games, the same through the file");
    for (std::size_t i = 1; i < games.size(); ++i)
        if (games[i - 1].score < games[i].score ||
            (games[i - 1].score == games[i].score && games[i - 1].when > games[i].when))
            fuzz::broken("best first, the earlier of equal scores first");
    ScoreParse again = parseScores(formatScores(table));
    if (!again.ok || !(again.table.entries() == games))
        fuzz::broken("a table read writes back to text that reads the same");
    return 0;
}
