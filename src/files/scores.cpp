/*
 * Reads and writes the best-scores table as text, and keeps the table sorted in memory.
 * formatScores writes comment lines, the header and then one line per entry. parseScores walks the
 * text one line at a time through nextSmallFileLine, skipping blank and '#' lines, and requires
 * the header before any game. It parses each game with parseGame and places it with
 * ScoreTable::add, so the order of games in the file does not matter. A single bad line refuses
 * the whole file, with a "line N: " reason. utcStamp clamps through storableTime, so it writes
 * only stamps that parseUtcStamp accepts.
 */
#include "files/scores.h"

#include "files/small_file.h"

#include <cstdlib>
#include <ctime>

namespace {

const char* const HEADER = "quox-scores 1";
const char* const REPLAY = "replay";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Fields separated by single spaces; an empty field (two spaces, a space at
// either end) is kept as one, so that the line is refused.
std::vector<std::string> fieldsOf(const std::string& line)
{
    // The vector starts with one empty field, and each space opens a new one. For example, "a  b"
    // gives "a", "" and "b", and an empty line gives a single empty field.
    std::vector<std::string> fields(1);
    for (char c : line) {
        if (c == ' ')
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

// A whole number within int, no sign but a leading '-', at most ten digits
// (the longest an int has), so strtoll cannot overflow.
bool parseScore(const std::string& text, int& score)
{
    // text must not be empty, and parseGame has already refused empty fields. For "-150" the count
    // is 3 digits. Ten digits always fit a long long, so "9999999999" parses and is then refused
    // by the range check below.
    std::size_t digits = text.size() - (text[0] == '-' ? 1 : 0);
    if (digits == 0 || digits > 10)
        return false;
    // The loop starts after the optional '-'. So "-12a" fails, and so does "--1", because its
    // second '-' is not a digit.
    for (std::size_t i = text.size() - digits; i < text.size(); ++i)
        if (!isDigit(text[i]))
            return false;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    // The lower bound is written as -2147483647 - 1, which is the smallest int.
    if (value < -2147483647LL - 1 || value > 2147483647LL)
        return false;
    score = int(value);
    return true;
}

bool parseSystem(const std::string& text, StarSystem& system)
{
    // The names compared are systemName's, so what is written is exactly what is read back; case
    // counts, and "earth" is refused.
    for (StarSystem s : {StarSystem::EARTH, StarSystem::JUPITER}) {
        if (text == systemName(s)) {
            system = s;
            return true;
        }
    }
    return false;
}

// One game's line, or the reason it is not one.
const char* parseGame(const std::string& line, ScoreEntry& entry)
{
    std::vector<std::string> fields = fieldsOf(line);
    // Three fields make a plain game, and four make a game with a mark.
    if (fields.size() < 3 || fields.size() > 4)
        return "not a game";
    for (const std::string& field : fields)
        if (field.empty())
            return "not a game";
    // When several fields are bad, the order of these checks decides which reason is given: the
    // score first, then the system, then the date.
    if (!parseScore(fields[0], entry.score))
        return "score out of range";
    if (!parseSystem(fields[1], entry.system))
        return "unknown system";
    if (!parseUtcStamp(fields[2], entry.when))
        return "bad date";
    entry.replay = fields.size() == 4;
    if (entry.replay && fields[3] != REPLAY)
        return "unknown mark";
    return nullptr;
}

ScoreParse refuse(const std::string& problem)
{
    ScoreParse result;
    result.problem = problem;
    return result;
}

}  // namespace

const char* systemName(StarSystem system)
{
    return system == StarSystem::EARTH ? "Earth" : "Jupiter";
}

int ScoreTable::add(const ScoreEntry& entry)
{
    // The loop passes every game that ranks ahead: a higher score, or the same score at the same
    // or an earlier time. Example: with 500, 300 (when 5) and 300 (when 10), a new 300 at when 20
    // gets place 3. An identical entry goes after the existing one.
    std::size_t place = 0;
    while (place < games.size() &&
           (games[place].score > entry.score || (games[place].score == entry.score && games[place].when <= entry.when)))
        ++place;
    // A place of SIZE or more means ten games already rank ahead, so the table is left unchanged.
    if (place >= std::size_t(SIZE))
        return -1;
    // Inserting into a full table makes eleven entries for a moment, and the last one is then
    // dropped.
    games.insert(games.begin() + long(place), entry);
    if (games.size() > std::size_t(SIZE))
        games.pop_back();
    return int(place);
}

std::string formatScores(const ScoreTable& table)
{
    std::string text = "# Quox best scores: score, system, date and time (UTC), \"replay\" when the game's\n"
                       "# universe was chosen with --seed. One game a line, best first.\n";
    text += HEADER;
    text += '\n';
    for (const ScoreEntry& e : table.entries()) {
        // utcStamp clamps the time, so a game whose time lies outside 1970 to 9999 is written with
        // the nearest storable moment.
        text += std::to_string(e.score) + ' ' + systemName(e.system) + ' ' + utcStamp(e.when);
        if (e.replay)
            text += std::string(" ") + REPLAY;
        text += '\n';
    }
    return text;
}

ScoreParse parseScores(const std::string& text)
{
    if (text.empty())
        return refuse("empty file");
    // The size is checked before any line is read.
    if (text.size() > MAX_FILE)
        return refuse("larger than " + std::to_string(MAX_FILE) + " bytes");
    ScoreParse result;
    bool headerSeen = false;
    int games = 0;
    int number = 0;
    // The loop has no step of its own, so start moves forward only through nextSmallFileLine.
    for (std::size_t start = 0; start < text.size();) {
        ++number;
        // number counts comment and blank lines too, so a reason names the line as an editor
        // numbers it.
        const std::string where = "line " + std::to_string(number) + ": ";
        std::string line;
        if (const char* problem = nextSmallFileLine(text, start, MAX_LINE, line))
            return refuse(where + problem);
        if (line.empty() || line[0] == '#')
            continue;
        if (!headerSeen) {
            if (line != HEADER)
                return refuse(where + "not a scores table");
            headerSeen = true;
            continue;
        }
        ScoreEntry entry;
        if (const char* problem = parseGame(line, entry))
            return refuse(where + problem);
        // The count is checked before add, so an eleventh game refuses the file even if it would
        // rank below the others.
        if (++games > ScoreTable::SIZE)
            return refuse("more than ten games");
        result.table.add(entry);
    }
    // A text of only comments and blank lines is refused here, with no line number.
    if (!headerSeen)
        return refuse("not a scores table");
    result.ok = true;
    return result;
}

std::string timeText(std::int64_t when, const char* format, bool local)
{
    std::time_t t = std::time_t(when);
    std::tm parts{};
    // The buffer starts empty, so the result is the empty string when localtime_r or gmtime_r
    // fails.
    char buffer[64] = "";
    if (local ? localtime_r(&t, &parts) : gmtime_r(&t, &parts))
        std::strftime(buffer, sizeof buffer, format, &parts);
    return buffer;
}

std::int64_t storableTime(std::int64_t when)
{
    // Example: -5 becomes 0, and 300000000000 becomes 253402300799.
    return when < EARLIEST_STAMP ? EARLIEST_STAMP : when > LATEST_STAMP ? LATEST_STAMP : when;
}

std::string utcStamp(std::int64_t when)
{
    return timeText(storableTime(when), "%Y-%m-%dT%H:%M:%SZ", false);
}

bool parseUtcStamp(const std::string& text, std::int64_t& when)
{
    // A 'd' in shape marks a place for a digit, and every other character must match exactly;
    // "2024-5-01T..." fails on length, and a lowercase 'z' fails the shape.
    const char* const shape = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != 20)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (shape[i] == 'd' ? !isDigit(text[i]) : text[i] != shape[i])
            return false;
    auto number = [&](std::size_t at, std::size_t length) { return std::atoi(text.substr(at, length).c_str()); };
    std::tm parts{};
    parts.tm_year = number(0, 4) - 1900;
    parts.tm_mon = number(5, 2) - 1;
    parts.tm_mday = number(8, 2);
    parts.tm_hour = number(11, 2);
    parts.tm_min = number(14, 2);
    parts.tm_sec = number(17, 2);
    // Years before 1970 are refused, in line with EARLIEST_STAMP.
    if (parts.tm_year < 70)
        return false;
    // parts is kept in a copy because timegm normalises it in place. The same comparison refuses
    // "23:59:60", which timegm turns into the next minute.
    std::tm wanted = parts;
    std::time_t t = timegm(&parts);
    // timegm carries an impossible date over (February 30 into March); a
    // date that comes back different was not a date.
    if (parts.tm_year != wanted.tm_year || parts.tm_mon != wanted.tm_mon || parts.tm_mday != wanted.tm_mday ||
        parts.tm_hour != wanted.tm_hour || parts.tm_min != wanted.tm_min || parts.tm_sec != wanted.tm_sec)
        return false;
    // when is written only on success.
    when = std::int64_t(t);
    return true;
}
