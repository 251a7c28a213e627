// The replays kept beside the best scores are the player's proof of those
// games: one goes only when its game is pushed out of the table, and never
// because the table could not be read.
#include "files/replay.h"
#include "files/score_file.h"

#include <gtest/gtest.h>

#include "../support/text.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::int64_t MAY_1 = 1714572202;   // 2024-05-01T14:03:22Z

ScoreEntry game(int score, std::int64_t when)
{
    ScoreEntry e;
    e.score = score;
    e.when = when;
    return e;
}

class KeptReplays : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::path(::testing::TempDir()) / ("quox_kept_replays_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "replays");
        path = (root / "scores").string();
        folder = (root / "replays").string();
    }
    void TearDown() override { fs::remove_all(root); }

    ScoreFile scores() { return ScoreFile(path, [this](const std::string& line) { said.push_back(line); }, 200); }

    // The replay the game writes for a game it kept.
    void keepReplay(const ScoreEntry& e)
    {
        std::ofstream(folder + "/" + replayFileName(e.when, false, e.score)) << "replay of " << e.score;
    }

    // A table of ten games (scores 100 to 1000), each with its replay, and
    // files the game never named: the player's own, and one that looks
    // like a kept replay of a game no table of this run ever held.
    void fullTable()
    {
        ScoreFile first = scores();
        for (int i = 1; i <= 10; ++i) {
            first.record(game(100 * i, MAY_1 + i));
            keepReplay(game(100 * i, MAY_1 + i));
        }
        std::ofstream(folder + "/my-favourite.replay") << "mine";
        std::ofstream(folder + "/" + replayFileName(MAY_1 - 86400, true, 5)) << "an older table's";
    }

    std::set<std::string> replays() const
    {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    std::string name(int score, std::int64_t when) const { return replayFileName(when, false, score); }

    // A run that ends with game `g`: it goes into the table at `place`,
    // its replay is written, and the kept replays are pruned.
    void endGame(const ScoreEntry& g, int place)
    {
        ScoreFile run = scores();
        run.load();
        EXPECT_EQ(run.record(g), place);
        keepReplay(g);
        run.pruneReplays(folder);
    }

    fs::path root;
    std::string path, folder;
    std::vector<std::string> said;
};

}  // namespace

TEST_F(KeptReplays, OnlyTheGamePushedOutOfTheTableLosesItsReplay)
{
    fullTable();
    const std::set<std::string> before = replays();
    endGame(game(550, MAY_1 + 20), 5);
    std::set<std::string> expected = before;
    expected.erase(name(100, MAY_1 + 1));
    expected.insert(name(550, MAY_1 + 20));
    EXPECT_EQ(replays(), expected);
    EXPECT_TRUE(said.empty());
}

// A table that cannot be read is set aside and a new one begun with this
// run's game: the games of the old one were not pushed out by anything, so
// every replay stays, the player's own among them.
TEST_F(KeptReplays, ATableSetAsideDeletesNothing)
{
    struct Case {
        const char* what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"line ends from an editor", "quox-scores 1\r\n1000 Earth 2024-05-01T14:03:32Z\r\n"},
        {"a tab", "quox-scores 1\n1000\tEarth 2024-05-01T14:03:32Z\n"},
        {"a newer format", "quox-scores 2\n1000 Earth 2024-05-01T14:03:32Z\n"},
        {"a folder in its place", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        SetUp();
        fullTable();
        fs::remove(path);
        if (c.text.empty())
            fs::create_directory(path);
        else
            std::ofstream(path, std::ios::binary) << c.text;
        const std::set<std::string> before = replays();
        endGame(game(50, MAY_1 + 20), 0);
        std::set<std::string> expected = before;
        expected.insert(name(50, MAY_1 + 20));
        EXPECT_EQ(replays(), expected);
        // And the next game, beside the new table, pushes out nothing of
        // the old one either.
        endGame(game(60, MAY_1 + 30), 0);
        expected.insert(name(60, MAY_1 + 30));
        EXPECT_EQ(replays(), expected);
    }
}

// Two copies of the game end at once, each with the table it read at its
// start: each keeps its own game in the table on disk, and neither deletes
// the other's replay. The two games they push out lose theirs.
TEST_F(KeptReplays, GamesEndingTogetherLeaveEachOthersReplay)
{
    fullTable();
    ScoreFile a = scores(), b = scores();
    a.load();
    b.load();
    ASSERT_GE(a.record(game(750, MAY_1 + 20)), 0);
    ASSERT_GE(b.record(game(850, MAY_1 + 21)), 0);
    keepReplay(game(850, MAY_1 + 21));
    b.pruneReplays(folder);
    keepReplay(game(750, MAY_1 + 20));
    a.pruneReplays(folder);
    const std::set<std::string> now = replays();
    EXPECT_EQ(now.count(name(750, MAY_1 + 20)), 1u);
    EXPECT_EQ(now.count(name(850, MAY_1 + 21)), 1u);
    EXPECT_EQ(now.count(name(100, MAY_1 + 1)), 0u);
    EXPECT_EQ(now.count(name(200, MAY_1 + 2)), 0u);
    for (int i = 3; i <= 10; ++i)
        EXPECT_EQ(now.count(name(100 * i, MAY_1 + i)), 1u) << 100 * i;
    EXPECT_EQ(now.count("my-favourite.replay"), 1u);
    EXPECT_EQ(now.size(), 12u);
}

// While another program holds the lock nothing is deleted; the next game
// that gets it finishes the job.
TEST_F(KeptReplays, NothingIsDeletedWithoutTheLock)
{
    fullTable();
    const std::set<std::string> before = replays();
    ScoreFile run = scores();
    run.load();
    run.record(game(550, MAY_1 + 20));
    const int holder = open((path + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    run.pruneReplays(folder);
    EXPECT_EQ(replays(), before);
    close(holder);
    run.pruneReplays(folder);
    std::set<std::string> expected = before;
    expected.erase(name(100, MAY_1 + 1));
    EXPECT_EQ(replays(), expected);
}
