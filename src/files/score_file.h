#pragma once
#include <functional>
#include <string>
#include <vector>

#include "files/scores.h"

// The best-scores table on disk (its format is in scores.h).
//
// Every look at the file happens under an exclusive lock (flock) on its
// folder, so two copies of the game ending at the same moment take turns:
// each reads the table the other may just have written, adds its own game
// and writes the whole table atomically. Nothing here ever ends the game:
// a damaged file is set aside beside the table ("scores.bad-<time>") and
// said in one line; a folder that cannot be written is said once, and the
// games it could not keep stay in memory for the rest of the run (and are
// written with the next game that can be).
class ScoreFile {
public:
    using Say = std::function<void(const std::string& line)>;

    // The lines go to standard output unless another `say` is given.
    explicit ScoreFile(std::string path, Say say = nullptr);

    // Reads the table: empty when there is none yet or it was damaged.
    const ScoreTable& load();

    // Adds a game to the table as it is on disk now and writes it back.
    // Returns its place in the table, or -1 when it did not make it.
    int record(const ScoreEntry& entry);

    // The table as last read or written, with the games not yet kept.
    const ScoreTable& table() const { return current; }
    const std::string& path() const { return file; }

private:
    enum class Found { TABLE, NONE, DAMAGED, UNREADABLE };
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
    std::string unreadableSaid, unwritableSaid;
};
