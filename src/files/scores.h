#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The table of the ten best games and its text form.
//
// The file is plain text that a person can read and edit, one game a line,
// best first:
//
//   # Quox best scores: score, system, date and time (UTC), "replay" when
//   # the game's universe was chosen with --seed
//   quox-scores 1
//   12500 Earth 2024-05-01T14:03:22Z
//   -150 Jupiter 2024-05-02T09:41:07Z replay
//
// Lines starting with '#' are comments. The first other line names the
// format and its version. A game's fields are separated by single spaces:
// the score (a whole number, negative when moons cost more than the game
// earned), the system ("Earth" or "Jupiter"), when the game ended in UTC,
// and an optional "replay". Every line ends with a newline, so a file cut
// short shows. The reader takes the games in any order and sorts them; it
// refuses, as damaged, anything else: more than ten games, lines longer than
// MAX_LINE, bytes that are not printable ASCII, numbers out of range, a file
// larger than MAX_FILE.

enum class StarSystem { EARTH, JUPITER };

const char* systemName(StarSystem system);

struct ScoreEntry {
    int score = 0;
    StarSystem system = StarSystem::EARTH;
    std::int64_t when = 0;   // seconds since 1970, UTC
    bool replay = false;     // the universe was chosen, not drawn

    bool operator==(const ScoreEntry& other) const
    {
        return score == other.score && system == other.system && when == other.when && replay == other.replay;
    }
};

class ScoreTable {
public:
    static constexpr int SIZE = 10;

    // Puts the game in its place: higher scores first and, among equal
    // scores, the earlier game first, as the one that got there first keeps
    // its place. Returns the game's index, or -1 when it did not make the
    // table (full, and no better than the last game in it).
    int add(const ScoreEntry& entry);

    const std::vector<ScoreEntry>& entries() const { return games; }
    bool empty() const { return games.empty(); }

private:
    std::vector<ScoreEntry> games;   // best first, at most SIZE
};

constexpr std::size_t MAX_LINE = 120;
constexpr std::size_t MAX_FILE = 4096;

std::string formatScores(const ScoreTable& table);

struct ScoreParse {
    bool ok = false;
    ScoreTable table;      // the games read, when ok
    std::string problem;   // why not, when not ok ("line 3: score out of range")
};

ScoreParse parseScores(const std::string& text);

// A moment in strftime's format, in local time or UTC.
std::string timeText(std::int64_t when, const char* format, bool local);

// The moments a table can hold, 1970-01-01T00:00:00Z to
// 9999-12-31T23:59:59Z, and the nearest of them to any moment: the writer
// never writes a date the reader refuses, whatever the clock says.
constexpr std::int64_t EARLIEST_STAMP = 0;
constexpr std::int64_t LATEST_STAMP = 253402300799;
std::int64_t storableTime(std::int64_t when);

// "2024-05-01T14:03:22Z" (of the nearest storable moment) and back; parsing
// gives false for anything else, impossible dates included.
std::string utcStamp(std::int64_t when);
bool parseUtcStamp(const std::string& text, std::int64_t& when);
