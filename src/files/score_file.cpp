#include "files/score_file.h"

#include "files/atomic_file.h"
#include "files/small_file.h"
#include "platform/data_paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// The lock is on the folder, not on the table: the table is replaced by a
// rename, and a lock on the file replaced would no longer exclude anyone.
// Locking the folder leaves no lock file behind either.
class FolderLock {
public:
    explicit FolderLock(const std::string& folder)
    {
        fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            error = errno;
            return;
        }
        while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock()
    {
        if (fd >= 0)
            close(fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return fd >= 0; }
    int error = 0;

private:
    int fd = -1;
};

}  // namespace

ScoreFile::ScoreFile(std::string path, Say say) : file(std::move(path)), say(std::move(say))
{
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
    if (said == line)
        return;
    said = line;
    say(line);
}

bool ScoreFile::setAside(const std::string& problem)
{
    std::string aside = asideName(file);
    if (std::rename(file.c_str(), aside.c_str()) == 0) {
        say("best scores: " + file + ": " + problem + "; kept as " + aside + ", ignored");
        return true;
    }
    sayOnce(unreadableSaid, "best scores: " + file + ": " + problem + "; could not set it aside (" +
                                std::strerror(errno) + "), ignored");
    return false;
}

bool ScoreFile::readForUpdate(ScoreTable& table)
{
    std::string problem;
    switch (read(table, problem)) {
    case Found::TABLE:
        return true;
    case Found::NONE:
        return true;
    case Found::DAMAGED:
        return setAside(problem);
    case Found::UNREADABLE:
        sayOnce(unreadableSaid, "best scores: could not read " + file + " (" + problem + "), ignored");
        return false;
    }
    return false;
}

const ScoreTable& ScoreFile::load()
{
    ScoreTable table;
    {
        // No folder yet means no table yet: nothing to lock, nothing made.
        FolderLock lock(folderOfFile(file));
        if (!readForUpdate(table))
            table = ScoreTable();
    }
    for (const ScoreEntry& game : unsaved)
        table.add(game);
    current = table;
    return current;
}

int ScoreFile::record(const ScoreEntry& entry)
{
    unsaved.push_back(entry);
    std::string folder = folderOfFile(file);
    if (folder != ".")
        makeFolders(folder);

    ScoreTable table;
    {
        FolderLock lock(folder);
        bool mayWrite = lock.held() && readForUpdate(table);
        for (const ScoreEntry& game : unsaved)
            table.add(game);
        if (mayWrite) {
            AtomicFile out(file);
            if (out.write(formatScores(table)) && out.commit())
                unsaved.clear();
            else
                sayOnce(unwritableSaid,
                        "best scores: could not write " + file + " (" + out.error() + "); keeping the table in memory");
        } else if (!lock.held()) {
            sayOnce(unwritableSaid, "best scores: could not write " + file + " (" + std::strerror(lock.error) +
                                        "); keeping the table in memory");
        }
    }
    current = table;
    const std::vector<ScoreEntry>& games = current.entries();
    for (std::size_t i = games.size(); i-- > 0;)
        if (games[i] == entry)
            return int(i);
    return -1;
}
