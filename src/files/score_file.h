#pragma once
#include <functional>
#include <string>
#include <vector>

#include "files/scores.h"

// The best-scores table on disk (its format is in scores.h).
//
// Every change to the file happens under an exclusive lock (flock) on a lock
// file beside it ("scores.lock"), so two copies of the game ending at the
// same moment take turns: each reads the table the other may just have
// written, adds its own game and writes the whole table atomically. The lock
// is a file of its own, opened for writing, because a lock on the table
// would be lost when the table is replaced, and a lock on a folder opened
// only for reading fails on network folders.
//
// Nothing here ever ends or stops the game. The lock is tried without
// blocking for about two seconds; when another program holds it longer, the
// game says so once, keeps its games in memory and writes them with the next
// game that gets the lock. When the lock cannot be taken at all (an error,
// not a holder), the table is still read and written whole, through a
// temporary file of its own, and one line says that games ending together
// may not all be kept. A damaged file is set aside beside the table
// ("scores.bad-<time>", the newest few kept) and said in one line; a folder
// that cannot be written is said once, and the games it could not keep stay
// in memory for the rest of the run (and are written with the next game that
// can be).
class ScoreFile {
public:
    using Say = std::function<void(const std::string& line)>;

    static constexpr int LOCK_WAIT_MS = 2000;
    static constexpr int ASIDE_KEPT = 5;   // scores.bad-* files kept, the newest

    // The lines go to standard output unless another `say` is given.
    // lockWaitMs bounds each wait for the lock.
    explicit ScoreFile(std::string path, Say say = nullptr, int lockWaitMs = LOCK_WAIT_MS);

    // Reads the table: empty when there is none yet or it was damaged.
    const ScoreTable& load();

    // Adds a game to the table as it is on disk now and writes it back.
    // Returns its place in the table, or -1 when it did not make it.
    int record(const ScoreEntry& entry);

    // Deletes from `folder` the kept replays of the games this run's writes
    // pushed out of the table, decided under the lock from the table on
    // disk: a replay whose game is in it again (or still waits in memory)
    // stays, and nothing is deleted while the lock is held elsewhere or the
    // table cannot be read (what was pushed out is then looked at again
    // with the next game). Only those files are ever touched: a game that
    // left a table that was set aside never counts as pushed out, and files
    // the game did not name are not looked at.
    void pruneReplays(const std::string& folder);

    // The table as last read or written, with the games not yet kept.
    const ScoreTable& table() const { return current; }
    const std::string& path() const { return file; }
    std::string lockPath() const { return file + ".lock"; }

private:
    enum class Found { TABLE, NONE, DAMAGED, UNREADABLE };
    // The table as it is, when another program holds the lock: nothing is
    // set aside or written.
    ScoreTable look() const;
    void removeStrays();
    Found read(ScoreTable& table, std::string& problem) const;
    // Reads under the lock already taken; a damaged file is set aside.
    // False when the file is there but could not be read or set aside, so
    // that it must not be written over.
    bool readForUpdate(ScoreTable& table);
    bool setAside(const std::string& problem);
    void sayOnce(std::string& said, const std::string& line);

    std::string file;
    Say say;
    ScoreTable current;
    std::vector<ScoreEntry> unsaved;   // games this run could not write yet
    std::vector<ScoreEntry> departed;  // games this run's writes pushed out of the table
    int lockWaitMs;
    std::string unreadableSaid, unwritableSaid, busySaid, unlockedSaid;
};
