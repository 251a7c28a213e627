/*
 * Tests the best-scores table at three levels. ScoreTable orders games and cuts them at ten,
 * formatScores and parseScores write and read the text form, and ScoreFile loads the table from
 * disk and records games. ScoreFile writes through a lock and a temporary file that is renamed
 * into place, and reports any trouble once through a callback. The ScoreFileInAFolder fixture
 * gives each test a fresh folder under the test temp directory and collects every reported line in
 * said. Multi-process tests fork copies of the game that record together. A linker-wrapped flock
 * lets tests make locking fail with a chosen errno, and LockHolder runs the flock utility to hold
 * locks from another program.
 */
#include "files/atomic_file.h"
#include "files/score_file.h"
#include "files/scores.h"

#include <gtest/gtest.h>

#include "../support/text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::int64_t MAY_1 = 1714572202;   // 2024-05-01T14:03:22Z

// Defaults let most tests state only the score; the other fields matter only where ordering or the
// format is tested.
ScoreEntry game(int score, std::int64_t when = MAY_1, StarSystem system = StarSystem::EARTH, bool replay = false)
{
    ScoreEntry e;
    e.score = score;
    e.system = system;
    e.when = when;
    e.replay = replay;
    return e;
}

// Scores in table order, so that a whole table can be compared in one expectation.
std::vector<int> scoresOf(const ScoreTable& table)
{
    std::vector<int> scores;
    for (const ScoreEntry& e : table.entries())
        scores.push_back(e.score);
    return scores;
}

std::string header()
{
    return "quox-scores 1\n";
}

// The entries of a folder whose names start with `prefix`, sorted.
std::vector<fs::path> filesStarting(const fs::path& folder, const std::string& prefix)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(entry.path());
    // directory_iterator gives no order, and sorting makes the result stable between runs.
    std::sort(found.begin(), found.end());
    return found;
}

}  // namespace

// ---------------------------------------------------------------- the table

TEST(ScoreTable, PlacesGamesBestFirstTiesToTheEarlierAndCutsAtTen)
{
    // Places below are zero-based and -1 means not entered. Games rank by score descending, then
    // by time ascending, and a game equal in both goes after the one already there.
    ScoreTable table;
    EXPECT_EQ(table.add(game(-150)), 0) << "a negative score enters an empty table";
    EXPECT_EQ(table.add(game(500, MAY_1)), 0);
    EXPECT_EQ(table.add(game(500, MAY_1 - 60)), 0) << "the earlier of two equal scores goes first";
    EXPECT_EQ(table.add(game(500, MAY_1 + 60)), 2) << "a later equal score goes after both";
    // The table holds 500@MAY_1-60, 500@MAY_1, 500@MAY_1+60 and -150, so the new 500@MAY_1 lands
    // after the existing one, at place 2.
    EXPECT_EQ(table.add(game(500, MAY_1)), 2) << "an equal score at the same time goes after the one there";
    for (int s : {900, 800, 700, 600, 100})
        table.add(game(s));
    EXPECT_EQ(scoresOf(table), (std::vector<int>{900, 800, 700, 600, 500, 500, 500, 500, 100, -150}));

    // With ten games, a -150 earlier than the -150 in last place takes that place and pushes the
    // later one out.
    EXPECT_EQ(table.add(game(-150, MAY_1 - 1000)), 9) << "an earlier equal last game takes the last place";
    EXPECT_EQ(scoresOf(table).back(), -150);
    EXPECT_EQ(table.entries().back().when, MAY_1 - 1000);
    EXPECT_EQ(table.add(game(-150, MAY_1 + 1000)), -1) << "a full table keeps its last game against a tie";
    EXPECT_EQ(table.add(game(-151)), -1);
    // 1000 enters at the top and pushes out the -150 at the bottom, which leaves 100 last.
    EXPECT_EQ(table.add(game(1000)), 0);
    EXPECT_EQ(table.entries().size(), 10u);
    EXPECT_EQ(scoresOf(table).back(), 100) << "the worst game dropped out";
}

// ---------------------------------------------------------------- the format

TEST(ScoreFormat, RoundTripKeepsEveryField)
{
    // Values at both int extremes, both systems, and games with and without the replay mark.
    ScoreTable table;
    table.add(game(INT_MAX, 0, StarSystem::JUPITER));
    table.add(game(INT_MIN, 253402300799, StarSystem::EARTH, true));   // 9999-12-31T23:59:59Z
    table.add(game(0, MAY_1, StarSystem::JUPITER, true));
    table.add(game(-1, MAY_1 + 1));
    std::string text = formatScores(table);
    ScoreParse back = parseScores(text);
    ASSERT_TRUE(back.ok) << back.problem << "\n" << text;
    EXPECT_EQ(back.table.entries(), table.entries());
    // Each game is one line of four fields: score, system name, UTC time in ISO form ending in Z,
    // and an optional replay word.
    EXPECT_NE(text.find("\n2147483647 Jupiter 1970-01-01T00:00:00Z\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n-2147483648 Earth 9999-12-31T23:59:59Z replay\n"), std::string::npos) << text;
    // Formatting the parsed table reproduces the text byte for byte, so a table has exactly one
    // written form.
    EXPECT_EQ(formatScores(back.table), text);
}

TEST(ScoreFormat, ReadsWhatAPersonMayWrite)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> scores;
    };
    const Case cases[] = {
        {"only the header: no games yet", header(), {}},
        {"comments and blank lines anywhere", "# mine\n\n" + header() + "# best\n5 Earth 2024-05-01T14:03:22Z\n\n", {5}},
        {"games in any order come out sorted",
         header() + "5 Earth 2024-05-01T14:03:22Z\n70 Jupiter 2024-05-01T14:03:22Z\n-3 Earth 2024-05-01T14:03:22Z\n",
         {70, 5, -3}},
        {"the extremes of a score",
         header() + "-2147483648 Earth 2024-05-01T14:03:22Z\n2147483647 Earth 2024-05-01T14:03:22Z\n",
         {INT_MAX, INT_MIN}},
        {"leading zeros", header() + "007 Earth 2024-05-01T14:03:22Z\n", {7}},
        {"ten games", header() + [] {
             // Exactly ten games, the most a table holds; eleven are refused in the next test.
             std::string games;
             for (int i = 0; i < 10; ++i)
                 games += std::to_string(i) + " Earth 2024-05-01T14:03:22Z\n";
             return games;
         }(),
         {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {"a leap day", header() + "1 Earth 2024-02-29T23:59:59Z replay\n", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScoreParse parse = parseScores(c.text);
        ASSERT_TRUE(parse.ok) << parse.problem;
        EXPECT_EQ(scoresOf(parse.table), c.scores);
    }
}

TEST(ScoreFormat, RefusesDamagedFilesSayingWhere)
{
    const std::string good = "5 Earth 2024-05-01T14:03:22Z\n";
    std::string eleven;
    for (int i = 0; i < 11; ++i)
        eleven += good;
    struct Case {
        const char* what;
        std::string text;
        const char* problem;
    };
    const Case cases[] = {
        {"an empty file", "", "empty file"},
        {"no header", good, "line 1: not a scores table"},
        {"another version", "quox-scores 2\n" + good, "line 1: not a scores table"},
        {"comments only", "# nothing\n", "not a scores table"},
        {"cut short in a game", header() + "5 Earth 2024-05-01T1", "line 2: cut short"},
        {"cut short after a game", header() + good + "12", "line 3: cut short"},
        {"a huge number", header() + "99999999999999999999 Earth 2024-05-01T14:03:22Z\n",
         "line 2: score out of range"},
        {"just above int", header() + "2147483648 Earth 2024-05-01T14:03:22Z\n", "line 2: score out of range"},
        {"just below int", header() + "-2147483649 Earth 2024-05-01T14:03:22Z\n", "line 2: score out of range"},
        {"a plus sign", header() + "+5 Earth 2024-05-01T14:03:22Z\n", "line 2: score out of range"},
        {"a lone minus", header() + "- Earth 2024-05-01T14:03:22Z\n", "line 2: score out of range"},
        {"a fraction", header() + "5.5 Earth 2024-05-01T14:03:22Z\n", "line 2: score out of range"},
        {"an unknown system", header() + "5 Mars 2024-05-01T14:03:22Z\n", "line 2: unknown system"},
        {"a day that is not", header() + "5 Earth 2023-02-29T14:03:22Z\n", "line 2: bad date"},
        {"month 13", header() + "5 Earth 2024-13-01T14:03:22Z\n", "line 2: bad date"},
        {"no time zone", header() + "5 Earth 2024-05-01T14:03:22\n", "line 2: bad date"},
        {"before 1970", header() + "5 Earth 1969-12-31T23:59:59Z\n", "line 2: bad date"},
        {"an unknown mark", header() + "5 Earth 2024-05-01T14:03:22Z replayed\n", "line 2: unknown mark"},
        {"too few fields", header() + "5 Earth\n", "line 2: not a game"},
        {"too many fields", header() + "5 Earth 2024-05-01T14:03:22Z replay x\n", "line 2: not a game"},
        {"two spaces", header() + "5  Earth 2024-05-01T14:03:22Z\n", "line 2: not a game"},
        {"a trailing space", header() + "5 Earth 2024-05-01T14:03:22Z \n", "line 2: not a game"},
        {"eleven games", header() + eleven, "more than ten games"},
        {"a line too long", header() + "#" + std::string(MAX_LINE, 'x') + "\n", "line 2: too long"},
        {"larger than a table can be", header() + std::string(MAX_FILE, '\n'), "larger than 4096 bytes"},
        {"binary junk", header() + std::string("\0\x01\xff\xfe junk\n", 10), "line 2: not text"},
        {"binary junk without a line end", std::string("\x7f" "ELF\0\0\x01", 7), "line 1: not text"},
        {"a NUL in a game", header() + std::string("5 Earth\0 2024-05-01T14:03:22Z\n", 30), "line 2: not text"},
        {"DOS line ends", "quox-scores 1\r\n" + good, "line 1: not text"},
        {"a tab", header() + "5\tEarth 2024-05-01T14:03:22Z\n", "line 2: not text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScoreParse parse = parseScores(c.text);
        EXPECT_FALSE(parse.ok);
        EXPECT_EQ(parse.problem, c.problem);
        // A refused text leaves the table empty, never partly filled.
        EXPECT_TRUE(parse.table.empty());
    }
}

// ---------------------------------------------------------------- the file

class ScoreFileInAFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The pid in the folder name keeps test processes apart. remove_all first clears whatever
        // an earlier run left behind.
        root = fs::path(::testing::TempDir()) / ("quox_scores_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        // The table lies two folders below root, and neither folder is made here, so tests can see
        // whether ScoreFile creates them.
        path = (root / "data" / "quox" / "scores").string();
    }
    void TearDown() override
    {
        // Owner rights are restored first, because a test takes write rights away from a folder
        // and remove_all could not empty it without them.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }

    ScoreFile file(const std::string& where)
    {
        // Every ScoreFile made through this helper reports into said, so tests can count how often
        // a problem was reported.
        return ScoreFile(where, [this](const std::string& line) { said.push_back(line); });
    }

    // Only names starting with scores.bad- count as set aside; the table and any other files in
    // the folder are ignored.
    std::vector<fs::path> asideFiles(const fs::path& folder) const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().filename().string().rfind("scores.bad-", 0) == 0)
                found.push_back(entry.path());
        return found;
    }

    fs::path root;
    std::string path;
    std::vector<std::string> said;
};

TEST_F(ScoreFileInAFolder, NoTableYetReadsEmptyAndMakesNothing)
{
    ScoreFile scores = file(path);
    EXPECT_TRUE(scores.load().empty());
    EXPECT_TRUE(said.empty());
    // load() alone creates nothing, not even the folders.
    EXPECT_FALSE(fs::exists(root / "data"));
}

TEST_F(ScoreFileInAFolder, AGameIsWrittenAndReadByTheNextRun)
{
    {
        // The inner scope destroys the first ScoreFile before the next one loads, as a later run
        // of the game would.
        ScoreFile first = file(path);
        first.load();
        EXPECT_EQ(first.record(game(-40, MAY_1, StarSystem::JUPITER)), 0);
        EXPECT_EQ(first.record(game(300, MAY_1 + 5, StarSystem::EARTH, true)), 0);
    }
    // The folder that record() creates gets owner read, write and search rights and nothing for
    // anyone else.
    EXPECT_EQ((fs::status(root / "data" / "quox").permissions() & fs::perms::all), fs::perms::owner_all);
    ScoreFile next = file(path);
    const ScoreTable& table = next.load();
    ASSERT_EQ(table.entries().size(), 2u);
    EXPECT_EQ(table.entries()[0], game(300, MAY_1 + 5, StarSystem::EARTH, true));
    EXPECT_EQ(table.entries()[1], game(-40, MAY_1, StarSystem::JUPITER));
    EXPECT_TRUE(said.empty());
    EXPECT_FALSE(fs::exists(path + ".new"));
    // The file holds exactly what formatScores gives for the loaded table.
    EXPECT_EQ(readAll(path), formatScores(table));
}

TEST_F(ScoreFileInAFolder, AGameOutOfTheTableIsNotWrittenIn)
{
    ScoreTable full;
    for (int i = 1; i <= 10; ++i)
        full.add(game(i * 100));
    fs::create_directories(fs::path(path).parent_path());
    writeAll(path, formatScores(full));
    ScoreFile scores = file(path);
    scores.load();
    // Loading the table does not create a lock file.
    EXPECT_FALSE(fs::exists(path + ".lock")) << "reading makes nothing";
    // 100 at a later time ties with the last game and loses, so the file is left unchanged.
    EXPECT_EQ(scores.record(game(100, MAY_1 + 1)), -1);
    EXPECT_EQ(readAll(path), formatScores(full));
    // 150 beats the last game (100) and takes place 9.
    EXPECT_EQ(scores.record(game(150)), 9);
    EXPECT_EQ(scoresOf(file(path).load()).back(), 150);
}

// Whatever is found in the table's place is kept aside under a name of its
// own, said in one line, and a fresh table starts.
TEST_F(ScoreFileInAFolder, DamagedFilesAreSetAsideSaidOnceAndReplaced)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* problem;
    };
    const Case cases[] = {
        {"a number too big", [](const fs::path& p) { writeAll(p, header() + "99999999999 Earth 2024-05-01T14:03:22Z\n"); },
         "line 2: score out of range"},
        {"cut short", [](const fs::path& p) { writeAll(p, header() + "5 Ear"); }, "line 2: cut short"},
        {"binary junk", [](const fs::path& p) { writeAll(p, std::string("\x7f" "ELF\0\0\x01", 7)); },
         "line 1: not text"},
        {"a folder", [](const fs::path& p) {
             fs::create_directory(p);
             writeAll(p / "inside", "kept");
         },
         "a folder, not a file"},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, "not a plain file"},
    };
    const fs::path folder = fs::path(path).parent_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty folder, so that earlier set-aside files do not count.
        fs::remove_all(folder);
        fs::create_directories(folder);
        said.clear();
        c.make(path);
        // A folder or a pipe leaves before empty; only a plain file's bytes are compared with its
        // set-aside copy.
        std::string before = fs::is_regular_file(path) ? readAll(path) : std::string();

        ScoreFile scores = file(path);
        EXPECT_TRUE(scores.load().empty());
        ASSERT_EQ(said.size(), 1u);
        std::vector<fs::path> aside = asideFiles(folder);
        ASSERT_EQ(aside.size(), 1u);
        // The line names the path, the parse or type problem, and the name the object was moved
        // to.
        EXPECT_EQ(said[0], "best scores: " + path + ": " + c.problem + "; kept as " + aside[0].string() + ", ignored");
        if (fs::is_regular_file(aside[0])) {
            EXPECT_EQ(readAll(aside[0]), before);
        } else if (fs::is_directory(aside[0])) {
            EXPECT_EQ(readAll(aside[0] / "inside"), "kept");
        }

        // Recording after a set-aside writes a fresh table and reports nothing more, and no second
        // object is set aside.
        EXPECT_EQ(scores.record(game(7)), 0);
        EXPECT_EQ(scoresOf(file(path).load()), std::vector<int>{7});
        EXPECT_EQ(said.size(), 1u);
        EXPECT_EQ(asideFiles(folder).size(), 1u);
    }
}

TEST_F(ScoreFileInAFolder, ADamagedFileFoundAtGameOverIsSetAsideBeforeWriting)
{
    ScoreFile scores = file(path);
    scores.record(game(10));
    // The first record made the table; overwriting it stands for another writer damaging it
    // between this run's games.
    writeAll(path, header() + "5 Earth yesterday\n");
    EXPECT_EQ(scores.record(game(20)), 0);
    ASSERT_EQ(said.size(), 1u);
    // The set-aside name is the table's path followed by .bad- and a suffix.
    EXPECT_NE(said[0].find(": line 2: bad date; kept as " + path + ".bad-"), std::string::npos) << said[0];
    EXPECT_EQ(asideFiles(fs::path(path).parent_path()).size(), 1u);
    EXPECT_EQ(scoresOf(file(path).load()), std::vector<int>{20});
}

// A folder that cannot be made or written: one line for the run, the games
// stay in memory and are written with the first game that can be.
TEST_F(ScoreFileInAFolder, AnUnwritableFolderIsSaidOnceAndNothingIsLost)
{
    // A plain file where the data folder should be makes creating data/quox fail with "Not a
    // directory".
    writeAll(root / "data", "a file where the folder should be");
    ScoreFile scores = file(path);
    EXPECT_TRUE(scores.load().empty());
    EXPECT_EQ(scores.record(game(10)), 0);
    EXPECT_EQ(scores.record(game(30)), 0);
    // 20 ranks between 30 and 10, so it takes place 1 in the table held in memory.
    EXPECT_EQ(scores.record(game(20)), 1);
    EXPECT_EQ(scoresOf(scores.table()), (std::vector<int>{30, 20, 10}));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "best scores: could not write " + path + " (" + (root / "data" / "quox").string() +
                           ": Not a directory); keeping the table in memory");
    EXPECT_EQ(readAll(root / "data"), "a file where the folder should be");

    // Once the obstacle is gone, the next record writes every game held in memory together with
    // the new one, and reports nothing further.
    fs::remove(root / "data");
    EXPECT_EQ(scores.record(game(5)), 3);
    EXPECT_EQ(scoresOf(file(path).load()), (std::vector<int>{30, 20, 10, 5}));
    EXPECT_EQ(said.size(), 1u);
}

TEST_F(ScoreFileInAFolder, AFolderWithoutWriteRightIsSaid)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the file permissions do not hold back root (the game's end-to-end test mounts "
                        "a read-only folder instead)";
    const fs::path folder = fs::path(path).parent_path();
    fs::create_directories(folder);
    ScoreFile scores = file(path);
    scores.record(game(1));
    // Only read and search rights remain, so nothing new can be made or renamed in the folder.
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(scores.record(game(2)), 0);
    // Rights come back before any assertion that could end the test early, so the reload below and
    // TearDown can still work.
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "best scores: could not write " + path + " (" + folder.string() +
                           ": Permission denied); keeping the table in memory");
    // Game 2 stayed in memory only; the file on disk still holds just game 1.
    EXPECT_EQ(scoresOf(file(path).load()), std::vector<int>{1});
}

// A writer that dies after writing its new table but before the rename
// leaves the old table whole; the next writer is not disturbed by what it
// left behind.
TEST_F(ScoreFileInAFolder, AWriterKilledBeforeTheRenameLeavesTheOldTable)
{
    ScoreFile scores = file(path);
    scores.record(game(100));
    const std::string old = readAll(path);

    ScoreTable bigger;
    for (int i = 1; i <= 10; ++i)
        bigger.add(game(i * 1000));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Without a commit, the table's path is never replaced, and the child's new table stays
        // under a temporary name in the folder.
        AtomicFile out(path);
        bool written = out.write(formatScores(bigger));
        _exit(written ? 0 : 1);   // no commit, no destructor: as if killed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child wrote its table";
    // Exactly one stray file named scores.new- and a suffix must be left.
    std::vector<fs::path> strays = filesStarting(fs::path(path).parent_path(), "scores.new-");
    ASSERT_EQ(strays.size(), 1u);
    EXPECT_EQ(readAll(strays[0]), formatScores(bigger)) << "the new table was written in full";
    EXPECT_EQ(readAll(path), old);
    EXPECT_EQ(scoresOf(file(path).load()), std::vector<int>{100});

    // 50 ranks after 100 and takes place 1.
    EXPECT_EQ(scores.record(game(50)), 1);
    EXPECT_EQ(scoresOf(file(path).load()), (std::vector<int>{100, 50}));
    EXPECT_TRUE(filesStarting(fs::path(path).parent_path(), "scores.new").empty())
        << "the next writer under the lock clears what a killed one left";
    EXPECT_TRUE(said.empty());
}

// Copies of the game ending at the same moment each keep their game.
TEST_F(ScoreFileInAFolder, CopiesEndingTogetherKeepEveryGame)
{
    constexpr int COPIES = 8;
    ScoreFile first = file(path);
    first.record(game(1));
    int go[2];
    // The pipe is a starting gate: each child blocks in read until every write end is closed, and
    // then read returns 0.
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < COPIES; ++i) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child closes its own write end; otherwise that copy would keep the pipe open and
            // read would never see end of file.
            close(go[1]);
            char byte;
            // Each copy has read the table at its start; all end at once.
            ScoreFile copy(path, [](const std::string&) { _exit(3); });
            copy.load();
            bool released = read(go[0], &byte, 1) == 0;
            // A distinct score and time per copy make each game identifiable in the final table.
            int place = copy.record(game(100 + i, MAY_1 + i));
            _exit(released && place >= 0 ? 0 : 2);
        }
        children.push_back(child);
    }
    close(go[0]);
    close(go[1]);   // end of file on the pipe releases every copy at once
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    // Each copy loaded a table holding only game 1. All nine games remaining means each record
    // combined its game with what the others had written before it, not with the table it loaded.
    EXPECT_EQ(scoresOf(file(path).load()), (std::vector<int>{107, 106, 105, 104, 103, 102, 101, 100, 1}));
    EXPECT_TRUE(said.empty());
}

// ---------------------------------------------------------------- the lock

// Failures of flock that a local disk never gives (a network folder's "no
// locks", a lock refused on a file opened for reading) are injected here:
// the unit tests are linked with --wrap=flock.
namespace {
// Zero lets flock through. Any other value makes every wrapped flock call fail with that errno.
int injectedFlockError = 0;
}
// With the linker's --wrap=flock, calls to flock reach __wrap_flock, and __real_flock names the C
// library's flock.
extern "C" int __real_flock(int fd, int operation);
extern "C" int __wrap_flock(int fd, int operation)
{
    if (injectedFlockError != 0) {
        errno = injectedFlockError;
        return -1;
    }
    return __real_flock(fd, operation);
}

namespace {

// Another program holding locks: flock(1) on each path in turn, holding them
// all until the object goes (its input, a pipe, is closed).
class LockHolder {
public:
    // The last path is the one holding() probes. Because flock locks each path in the order given,
    // holding the last one means every earlier one is held too.
    explicit LockHolder(const std::vector<std::string>& paths) : lockFile(paths.back())
    {
        int input[2];
        // If pipe fails, child and release stay -1, so holding() runs out its tries and stop()
        // does nothing.
        if (pipe(input) != 0)
            return;
        child = fork();
        if (child == 0) {
            // The read end becomes stdin of the nested command "flock p1 flock p2 ... cat". cat
            // waits on stdin until the write end closes, and its exit lets each flock release in
            // turn.
            dup2(input[0], 0);
            close(input[0]);
            close(input[1]);
            std::vector<std::string> args;
            for (const std::string& path : paths) {
                args.push_back("flock");
                args.push_back(path);
            }
            args.push_back("cat");
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execvp("flock", argv.data());
            // Reached only if execvp fails, for example when no flock program is on the PATH.
            _exit(127);
        }
        close(input[0]);
        release = input[1];
    }
    ~LockHolder() { stop(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Waits, with a generous bound, until the last lock is held.
    bool holding() const
    {
        // Up to 3000 tries 10 ms apart, roughly 30 seconds in all.
        for (int tries = 0; tries < 3000; ++tries) {
            int fd = open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                // A non-blocking try through the real flock, bypassing the injection. EWOULDBLOCK
                // means another process holds the lock.
                int got = __real_flock(fd, LOCK_EX | LOCK_NB);
                int error = errno;
                close(fd);
                if (got != 0 && error == EWOULDBLOCK)
                    return true;
            }
            usleep(10000);
        }
        return false;
    }
    void stop()
    {
        // Closing the write end gives cat end of file. Waiting for the child means every lock is
        // released by the time stop() returns.
        if (release >= 0)
            close(release);
        release = -1;
        if (child > 0)
            waitpid(child, nullptr, 0);
        child = -1;
    }

private:
    std::string lockFile;
    pid_t child = -1;
    int release = -1;
};

}  // namespace

// Another program holds the lock (and the folder, as an older copy of the
// game locked it): the game waits a moment, says so once, plays on with its
// games in memory and writes them with the first game over that gets it.
TEST_F(ScoreFileInAFolder, ALockHeldElsewhereIsWaitedForBrieflySaidOnceAndTheGamesKept)
{
    const fs::path folder = fs::path(path).parent_path();
    file(path).record(game(10));
    const std::string before = readAll(path);
    // The folder is locked first and the lock file second.
    LockHolder holder({folder.string(), path + ".lock"});
    ASSERT_TRUE(holder.holding());

    // Here load() must return with the busy line while the lock is still held, rather than block
    // until it is freed.
    ScoreFile scores(path, [this](const std::string& line) { said.push_back(line); }, 200);
    EXPECT_EQ(scoresOf(scores.load()), std::vector<int>{10}) << "the table is still read";
    const std::string busy =
        "best scores: " + path + ".lock is held by another program; this run's games are kept in memory";
    EXPECT_EQ(said, std::vector<std::string>{busy});
    EXPECT_EQ(scores.record(game(20)), 0);
    EXPECT_EQ(scores.record(game(5)), 2);
    EXPECT_EQ(scoresOf(scores.table()), (std::vector<int>{20, 10, 5}));
    // Without the lock, record() keeps its games in memory and leaves the file as it was.
    EXPECT_EQ(readAll(path), before) << "nothing written without the lock";
    EXPECT_EQ(said, std::vector<std::string>{busy}) << "said once for the run";

    holder.stop();
    // Once the holder lets go, this record writes the three games kept in memory plus 7. 7 takes
    // place 2, between 10 and 5.
    EXPECT_EQ(scores.record(game(7)), 2);
    EXPECT_EQ(scoresOf(file(path).load()), (std::vector<int>{20, 10, 7, 5}));
    EXPECT_EQ(said, std::vector<std::string>{busy});
}

// A lock that cannot be taken is never taken for held: the table is still
// written whole, nothing planted at the lock's name is followed or touched,
// and one line says that games ending together may not all be kept.
TEST_F(ScoreFileInAFolder, ALockThatCannotBeTakenIsSaidAndTheTableStillWrittenWhole)
{
    struct Case {
        const char* what;
        int flockError;
        std::function<void(const std::string& lock)> plant;
        const char* problem;
    };
    const fs::path folder = fs::path(path).parent_path();
    // victim lies outside the data folder; a link planted at the lock's name points at it, and its
    // bytes must stay as they are.
    const std::string victim = (root / "victim").string();
    const Case cases[] = {
        {"no locks on a network folder", ENOLCK, nullptr, "No locks available"},
        {"a lock refused on a file opened for reading", EBADF, nullptr, "Bad file descriptor"},
        {"a link at the lock's name", 0,
         [&](const std::string& lock) { ASSERT_EQ(symlink(victim.c_str(), lock.c_str()), 0); },
         "Too many levels of symbolic links"},
        {"a folder at the lock's name", 0, [](const std::string& lock) { fs::create_directory(lock); },
         "Is a directory"},
        {"a pipe at the lock's name", 0, [](const std::string& lock) { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); },
         "not a plain file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a table holding game 10 and no lock file, so the planted object
        // lands on a free name.
        fs::remove_all(folder);
        file(path).record(game(10));
        fs::remove(path + ".lock");
        writeAll(victim, "the victim's own");
        said.clear();
        if (c.plant)
            c.plant(path + ".lock");

        // The injection covers only this ScoreFile's load and records. It is cleared before the
        // reload that checks the file.
        injectedFlockError = c.flockError;
        ScoreFile scores = file(path);
        EXPECT_EQ(scoresOf(scores.load()), std::vector<int>{10});
        EXPECT_EQ(scores.record(game(20)), 0);
        EXPECT_EQ(scores.record(game(5)), 2);
        injectedFlockError = 0;

        // Exactly one line per case, naming the lock path and either the errno text or the kind of
        // object found there.
        EXPECT_EQ(said, std::vector<std::string>{"best scores: could not lock " + path + ".lock (" + c.problem +
                                                 "); games ending together may not all be kept"});
        EXPECT_EQ(scoresOf(file(path).load()), (std::vector<int>{20, 10, 5}));
        EXPECT_EQ(readAll(victim), "the victim's own");
        // Whatever sits at the lock's name is never set aside as if it were a damaged table.
        EXPECT_TRUE(asideFiles(folder).empty());
    }
}

// Without a lock, copies ending together may drop each other's games, but
// never damage the table: each writes a temporary file of its own.
TEST_F(ScoreFileInAFolder, CopiesEndingTogetherWithoutALockNeverDamageTheTable)
{
    constexpr int COPIES = 8;
    file(path).record(game(1));
    // Set before the fork, so every child inherits a flock that always fails with ENOLCK; the
    // parent clears its own copy right after.
    injectedFlockError = ENOLCK;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < COPIES; ++i) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(go[1]);
            char byte;
            // Only the "may not all be kept" line is allowed, and any other report ends the child
            // with status 3.
            ScoreFile copy(path, [](const std::string& line) {
                if (line.find("may not all be kept") == std::string::npos)
                    _exit(3);
            });
            copy.load();
            bool released = read(go[0], &byte, 1) == 0;
            // Five records per copy, forty in all, make it likely that writes overlap.
            for (int round = 0; round < 5; ++round)
                copy.record(game(100 + 10 * i + round, MAY_1 + i));
            _exit(released ? 0 : 2);
        }
        children.push_back(child);
    }
    injectedFlockError = 0;
    close(go[0]);
    close(go[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    // Whichever games survived, the file must parse whole.
    ScoreParse parse = parseScores(readAll(path));
    ASSERT_TRUE(parse.ok) << parse.problem;
    EXPECT_FALSE(parse.table.empty());
    EXPECT_TRUE(asideFiles(fs::path(path).parent_path()).empty());
    // A fresh load in the parent must report nothing, showing that no damaged table was left
    // behind.
    ScoreFile after = file(path);
    after.load();
    EXPECT_TRUE(said.empty());
}

// ---------------------------------------------------------------- the dates

// Whatever the clock says, the date written is one the reader takes: the
// nearest the table can hold.
TEST_F(ScoreFileInAFolder, AnyClockGivesATableTheNextStartReads)
{
    struct Case {
        const char* what;
        std::int64_t when;
        std::int64_t kept;
        const char* stamp;
    };
    const Case cases[] = {
        {"a second before 1970", -1, 0, "1970-01-01T00:00:00Z"},
        {"a clock reset to 1901", -2147483648LL, 0, "1970-01-01T00:00:00Z"},
        {"the earliest moment", INT64_MIN, 0, "1970-01-01T00:00:00Z"},
        {"the first moment", 0, 0, "1970-01-01T00:00:00Z"},
        {"the last moment", LATEST_STAMP, LATEST_STAMP, "9999-12-31T23:59:59Z"},
        {"a second after 9999", LATEST_STAMP + 1, LATEST_STAMP, "9999-12-31T23:59:59Z"},
        {"the latest moment", INT64_MAX, LATEST_STAMP, "9999-12-31T23:59:59Z"},
    };
    const fs::path folder = fs::path(path).parent_path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        said.clear();
        // utcStamp clamps any time to the range from 1970 to the end of 9999 before formatting.
        EXPECT_EQ(utcStamp(c.when), c.stamp);
        // Two ScoreFiles record one game each, so the clamped date must be read back by the second
        // one's load before it writes.
        EXPECT_EQ(file(path).record(game(7, c.when)), 0);
        EXPECT_EQ(file(path).record(game(8, MAY_1)), 0);
        auto scores = file(path);
        const ScoreTable& table = scores.load();
        ASSERT_EQ(table.entries().size(), 2u);
        // 8 outranks 7, so index 1 holds the clamped game, and its time must be the clamped value.
        EXPECT_EQ(table.entries()[1].when, c.kept);
        EXPECT_NE(readAll(path).find("7 Earth " + std::string(c.stamp) + "\n"), std::string::npos);
        EXPECT_TRUE(said.empty());
        EXPECT_TRUE(asideFiles(folder).empty());
    }
}

// ---------------------------------------------------------------- set aside

// Damaged tables found again and again leave the newest few aside, never
// more; what is not a plain file (a folder once in the table's place) is
// never removed.
TEST_F(ScoreFileInAFolder, TheFilesSetAsideAreBounded)
{
    const fs::path folder = fs::path(path).parent_path();
    // A folder occupies the table's path in round 0. Each of the eight later rounds writes a
    // damaged plain file there, because the previous load moved the old one aside.
    fs::create_directories(path);   // a folder in the table's place first
    writeAll(fs::path(path) / "inside", "kept");
    std::vector<std::string> names;
    for (int round = 0; round < 9; ++round) {
        if (round > 0)
            writeAll(path, header() + "damaged " + std::to_string(round) + "\n");
        said.clear();
        file(path).load();
        ASSERT_EQ(said.size(), 1u);
        const std::string::size_type at = said[0].find("; kept as ");
        ASSERT_NE(at, std::string::npos) << said[0];
        // The name lies between "; kept as " (10 characters) and the trailing ", ignored".
        names.push_back(said[0].substr(at + 10, said[0].size() - at - 10 - std::string(", ignored").size()));
    }
    std::vector<fs::path> aside = asideFiles(folder);
    // The newest ASIDE_KEPT plain files remain, plus the folder from round 0, which is never
    // removed.
    EXPECT_EQ(aside.size(), std::size_t(ScoreFile::ASIDE_KEPT) + 1) << "the newest five files and the folder";
    EXPECT_TRUE(fs::is_directory(names[0]));
    EXPECT_EQ(readAll(fs::path(names[0]) / "inside"), "kept");
    for (std::size_t i = 1; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // Index 0 is the folder. Among the files, only the last ASIDE_KEPT names in names count as
        // newest and must still exist.
        bool newest = i + ScoreFile::ASIDE_KEPT >= names.size();
        EXPECT_EQ(fs::exists(names[i]), newest);
        if (newest) {
            EXPECT_EQ(readAll(names[i]), header() + "damaged " + std::to_string(i) + "\n");
        }
    }
}

// Every name a set-aside file could take this second is taken: the table is
// left where it is, said once, and no older file is replaced.
TEST_F(ScoreFileInAFolder, ASetAsideNeverReplacesAnOlderOne)
{
    const fs::path folder = fs::path(path).parent_path();
    fs::create_directories(folder);
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> taken;
    // The seconds from now to now+3 are all taken, so the set-aside names stay taken even if the
    // clock moves on during the test.
    for (std::time_t t = now; t <= now + 3; ++t) {
        std::tm parts{};
        ASSERT_NE(localtime_r(&t, &parts), nullptr);
        char stamp[32];
        // Set-aside names use local time in the form YYYYMMDD-HHMMSS.
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
        taken.push_back(path + ".bad-" + stamp);
        // Each second gets the bare stamp plus suffixes -2 to -999, which makes 999 names per
        // second and 3996 for the four seconds.
        for (int n = 2; n < 1000; ++n)
            taken.push_back(path + ".bad-" + stamp + "-" + std::to_string(n));
    }
    for (const std::string& name : taken)
        writeAll(name, "older");
    const std::string damaged = header() + "damaged\n";
    writeAll(path, damaged);

    ScoreFile scores = file(path);
    EXPECT_TRUE(scores.load().empty());
    // 3 still enters place 0 in memory, but the damaged file is neither replaced nor written over.
    EXPECT_EQ(scores.record(game(3)), 0);
    ASSERT_EQ(said.size(), 1u);
    // The line gives the parse problem and EEXIST's text for the failed set-aside.
    EXPECT_EQ(said[0], "best scores: " + path + ": line 2: not a game; could not set it aside (File exists), ignored");
    EXPECT_EQ(readAll(path), damaged) << "the damaged table is neither replaced nor written over";
    for (const std::string& name : taken)
        ASSERT_EQ(readAll(name), "older") << name;
    // No set-aside file was added or removed; the count is exactly the planted names.
    EXPECT_EQ(asideFiles(folder).size(), taken.size());
}
