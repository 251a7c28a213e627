/*
 * Keeps the best-scores table on disk shared safely between copies of the game. Each public method
 * takes a TableLock on the lock file beside the table, reads the table through readSmallFile and
 * parseScores, and adds the games this run has not yet managed to write. `load` only reads and
 * never creates the lock file, while `record` creates it and writes the whole table through
 * AtomicFile. `unsaved` and `departed` carry state from one call to the next: `record` fills
 * `departed`, and a later `pruneReplays` deletes those games' replay files and then empties it.
 */
#include "files/score_file.h"

#include "files/atomic_file.h"
#include "files/replay.h"
#include "files/small_file.h"
#include "platform/data_paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace {

// The lock beside the table, tried without blocking until a deadline.
class TableLock {
public:
    // ABSENT: no lock file, and none made; no game has written here yet.
    enum class State { HELD, BUSY, FAILED, ABSENT };

    TableLock(const std::string& path, int waitMs, bool make)
    {
        // Never through a link, never blocking on a pipe planted there.
        fd = open(path.c_str(), O_RDWR | (make ? O_CREAT : 0) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
        if (fd < 0) {
            // ABSENT is reported only when the lock file may not be made and is missing. Any other
            // failure to open leaves the state FAILED, with `problem` set in both cases.
            if (!make && errno == ENOENT)
                state = State::ABSENT;
            problem = std::strerror(errno);
            return;
        }
        struct stat info;
        // An open descriptor that is not a regular file stays FAILED; the destructor still closes
        // it.
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            problem = "not a plain file";
            return;
        }
        // With the default 2000 ms and 20 ms pauses, this comes to about a hundred tries before
        // BUSY.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        for (;;) {
            if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
                state = State::HELD;
                return;
            }
            // Only a holder or a signal means "try again": any other failure
            // (no locks on this file system) is not a lock held.
            if (errno != EWOULDBLOCK && errno != EINTR) {
                problem = std::strerror(errno);
                return;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                state = State::BUSY;
                return;
            }
            struct timespec pause = {0, 20 * 1000 * 1000};
            nanosleep(&pause, nullptr);
        }
    }
    // Closing the only descriptor releases the flock, so the lock lasts exactly as long as this
    // object's scope.
    ~TableLock()
    {
        if (fd >= 0)
            close(fd);
    }
    TableLock(const TableLock&) = delete;
    TableLock& operator=(const TableLock&) = delete;

    State state = State::FAILED;
    std::string problem;   // why, when FAILED

private:
    int fd = -1;
};

}  // namespace

ScoreFile::ScoreFile(std::string path, Say say, int lockWaitMs)
    : file(std::move(path)), say(std::move(say)), lockWaitMs(lockWaitMs)
{
    // An empty `say` would throw when called, so standard output stands in for it.
    if (!this->say)
        this->say = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
}

ScoreFile::Found ScoreFile::read(ScoreTable& table, std::string& problem) const
{
    std::string text;
    switch (readSmallFile(file, MAX_FILE, text, problem)) {
    case SmallFileRead::NONE:
        return Found::NONE;
    case SmallFileRead::DAMAGED:
        return Found::DAMAGED;
    case SmallFileRead::UNREADABLE:
        return Found::UNREADABLE;
    case SmallFileRead::TEXT:
        break;
    }
    // Text that does not parse is treated as a damaged file, so readForUpdate sets it aside just
    // as it does a file cut short.
    ScoreParse parse = parseScores(text);
    if (!parse.ok) {
        problem = parse.problem;
        return Found::DAMAGED;
    }
    table = parse.table;
    return Found::TABLE;
}

void ScoreFile::sayOnce(std::string& said, const std::string& line)
{
    // Each `said` string holds the last line of its kind: a repeat is dropped, and a different
    // line is said and replaces it.
    if (said == line)
        return;
    said = line;
    say(line);
}

bool ScoreFile::setAside(const std::string& problem)
{
    std::string aside;
    // A nonzero result is an errno value; at most ASIDE_KEPT set-aside files are kept.
    int error = setAsideFile(file, aside, ASIDE_KEPT);
    if (error == 0) {
        say("best scores: " + file + ": " + problem + "; kept as " + aside + ", ignored");
        // The damaged file has been moved away, so the caller may write a fresh table, starting
        // from the empty one, in its place.
        return true;
    }
    sayOnce(unreadableSaid, "best scores: " + file + ": " + problem + "; could not set it aside (" +
                                std::strerror(error) + "), ignored");
    return false;
}

// Temporary tables of writers killed before their rename. Only under the
// lock: no writer that takes it can be busy with one.
void ScoreFile::removeStrays()
{
    const std::string folder = folderOfFile(file);
    // For "/data/scores" the prefix is "scores.new-", and only names exactly six characters longer
    // match, such as "scores.new-a1B2c3". Without a '/', rfind gives npos, and npos + 1 is 0,
    // which keeps the whole name.
    const std::string prefix = file.substr(file.rfind('/') + 1) + ".new-";
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> strays;
    while (dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0)
            strays.push_back(folder + "/" + name);
    }
    closedir(dir);
    for (const std::string& path : strays) {
        struct stat info;
        // lstat with S_ISREG skips links and anything that is not a plain file.
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            unlink(path.c_str());
    }
}

bool ScoreFile::readForUpdate(ScoreTable& table)
{
    std::string problem;
    switch (read(table, problem)) {
    case Found::TABLE:
        return true;
    // With no table yet, writing one is allowed and starts from the empty table.
    case Found::NONE:
        return true;
    case Found::DAMAGED:
        return setAside(problem);
    case Found::UNREADABLE:
        // An unreadable file must not be written over, so the new game stays in `unsaved`.
        sayOnce(unreadableSaid, "best scores: could not read " + file + " (" + problem + "), ignored");
        return false;
    }
    return false;
}

ScoreTable ScoreFile::look() const
{
    ScoreTable table;
    std::string problem;
    // A damaged or unreadable file reads as empty here and is left where it is.
    if (read(table, problem) != Found::TABLE)
        table = ScoreTable();
    return table;
}

const ScoreTable& ScoreFile::load()
{
    ScoreTable table;
    {
        // Reading makes nothing: no lock file yet means that no game has
        // written a table here (under the lock) that could be taken from us.
        TableLock lock(lockPath(), lockWaitMs, false);
        if (lock.state == TableLock::State::BUSY) {
            sayOnce(busySaid, "best scores: " + lockPath() +
                                  " is held by another program; this run's games are kept in memory");
            table = look();
        } else if (!readForUpdate(table)) {
            table = ScoreTable();
        }
    }
    // Games whose writes failed earlier are shown as if kept.
    for (const ScoreEntry& game : unsaved)
        table.add(game);
    current = table;
    return current;
}

int ScoreFile::record(const ScoreEntry& played)
{
    // A clock set before 1970 or past 9999 gives a date the table cannot
    // hold; the nearest it can is kept, so that the table stays readable.
    ScoreEntry entry = played;
    entry.when = storableTime(entry.when);
    // Queued before any write, so the game survives a failed write and goes out with the next one.
    unsaved.push_back(entry);
    std::string folder = folderOfFile(file);
    if (folder != ".")
        makeFolders(folder);

    ScoreTable table;
    {
        TableLock lock(lockPath(), lockWaitMs, true);
        if (lock.state == TableLock::State::BUSY) {
            sayOnce(busySaid, "best scores: " + lockPath() +
                                  " is held by another program; this run's games are kept in memory");
            table = look();
            for (const ScoreEntry& game : unsaved)
                table.add(game);
        } else {
            bool mayWrite = readForUpdate(table);
            // The table as read, kept to find which of its games the merge pushes out.
            const ScoreTable before = table;
            for (const ScoreEntry& game : unsaved)
                table.add(game);
            // When the file must not be overwritten, the merged table lives only in memory and
            // `unsaved` keeps every game.
            if (mayWrite) {
                AtomicFile out(file);
                if (out.write(formatScores(table)) && out.commit()) {
                    unsaved.clear();
                    // A game that was in the table read but is missing from the merged one was
                    // pushed out; its replay may be deleted later.
                    for (const ScoreEntry& game : before.entries())
                        if (std::find(table.entries().begin(), table.entries().end(), game) == table.entries().end())
                            departed.push_back(game);
                    // Strays are removed only under a held lock, since only then can no other
                    // writer be using one.
                    if (lock.state == TableLock::State::HELD)
                        removeStrays();
                    if (lock.state == TableLock::State::FAILED)
                        sayOnce(unlockedSaid, "best scores: could not lock " + lockPath() + " (" + lock.problem +
                                                  "); games ending together may not all be kept");
                } else {
                    sayOnce(unwritableSaid, "best scores: could not write " + file + " (" + out.error() +
                                                "); keeping the table in memory");
                }
            }
        }
    }
    current = table;
    const std::vector<ScoreEntry>& games = current.entries();
    // Searching from the end gives the last place of an equal entry; -1 means the add did not keep
    // the game.
    for (std::size_t i = games.size(); i-- > 0;)
        if (games[i] == entry)
            return int(i);
    return -1;
}

void ScoreFile::pruneReplays(const std::string& folder)
{
    if (departed.empty())
        return;
    // Without the lock nothing is deleted, and `departed` is kept for a later call.
    TableLock lock(lockPath(), lockWaitMs, false);
    if (lock.state != TableLock::State::HELD)
        return;
    ScoreTable onDisk;
    std::string problem;
    if (read(onDisk, problem) != Found::TABLE)
        return;
    auto nameOf = [](const ScoreEntry& game) {
        return replayFileName(game.when, game.system == StarSystem::JUPITER, game.score);
    };
    std::vector<std::string> kept;
    for (const ScoreEntry& game : onDisk.entries())
        kept.push_back(nameOf(game));
    for (const ScoreEntry& game : unsaved)
        kept.push_back(nameOf(game));
    for (const ScoreEntry& game : departed) {
        const std::string name = nameOf(game);
        // Names are compared, so a departed game whose file name matches a kept game or a queued
        // game is spared.
        if (std::find(kept.begin(), kept.end(), name) != kept.end())
            continue;
        const std::string path = folder + "/" + name;
        struct stat info;
        if (lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            unlink(path.c_str());
    }
    departed.clear();
}
