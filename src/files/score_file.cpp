#include "files/score_file.h"

#include "files/atomic_file.h"
#include "platform/data_paths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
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

bool exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// "scores.bad-20240501-140322", "-2" and on when that is taken already.
std::string asideName(const std::string& path)
{
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    char stamp[32] = "";
    if (localtime_r(&now, &parts))
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    std::string name = path + ".bad-" + stamp;
    for (int n = 2; exists(name) && n < 1000; ++n)
        name = path + ".bad-" + stamp + "-" + std::to_string(n);
    return name;
}

}  // namespace

ScoreFile::ScoreFile(std::string path, Say say) : file(std::move(path)), say(std::move(say))
{
    if (!this->say)
        this->say = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
}

ScoreFile::Found ScoreFile::read(ScoreTable& table, std::string& problem) const
{
    // Not blocking: a pipe put in the table's place must not stop the game.
    int fd = open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // No table there, or not even its folder (a file in the way is
        // for the writer to say).
        if (errno == ENOENT || errno == ENOTDIR)
            return Found::NONE;
        problem = std::strerror(errno);
        return Found::UNREADABLE;
    }
    struct stat info;
    if (fstat(fd, &info) != 0) {
        problem = std::strerror(errno);
        close(fd);
        return Found::UNREADABLE;
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        problem = S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a plain file";
        return Found::DAMAGED;
    }
    // One byte more than a table may have is enough to know it is too long.
    std::string text(MAX_FILE + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        ssize_t n = ::read(fd, &text[got], text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            problem = std::strerror(errno);
            close(fd);
            return Found::UNREADABLE;
        }
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    close(fd);
    text.resize(got);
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
