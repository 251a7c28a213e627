/*
 * Reads a small player file in one bounded, non-blocking pass, hands its lines out one at a time
 * under the game's text rules, and moves a damaged file to a timestamped name beside it.
 * setAsideFile takes a stamp from asideStamp and uses asideNames to find the highest number
 * already used in that second. It claims the next free name with renameNoReplace, then lists the
 * aside names again to prune the oldest. asideNames and asideOrder share one name shape, so only
 * entries that parse as aside names are ever counted or removed.
 */
#include "files/small_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

// lstat, so a symbolic link counts as there even when its target is gone.
bool exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

struct AsideName {
    std::string stamp;   // when it was set aside, "20240501-140322"
    long number;         // 1, then 2 and on within one second
    std::string path;
};

// Where an aside name stands among the others: its stamp, then its number
// ("scores.bad-20240501-140322-2" comes after "...-140322"). False for a
// name not of that shape, which is never touched.
bool asideOrder(const std::string& name, const std::string& prefix, std::string& stamp, long& number)
{
    // 15 is the stamp's fixed width, eight digits, a dash and six digits; a name too short after
    // the prefix cannot hold one.
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < prefix.size() + 15)
        return false;
    stamp = name.substr(prefix.size(), 15);
    std::string rest = name.substr(prefix.size() + 15);
    number = 1;
    if (rest.empty())
        return true;
    // The tail is either empty (number 1) or a dash and one to five digits, so "-12" gives 12;
    // letters or a longer number keep the name out.
    if (rest[0] != '-' || rest.size() < 2 || rest.size() > 6)
        return false;
    for (std::size_t i = 1; i < rest.size(); ++i)
        if (rest[i] < '0' || rest[i] > '9')
            return false;
    number = std::atol(rest.c_str() + 1);
    return true;
}

// The set-aside copies of `path`, oldest first.
std::vector<AsideName> asideNames(const std::string& path)
{
    std::vector<AsideName> names;
    const std::size_t slash = path.rfind('/');
    // "scores" alone is looked for in ".", "/scores" in "/", and "a/b/scores" in "a/b".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string prefix = path.substr(slash == std::string::npos ? 0 : slash + 1) + ".bad-";
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir)) {
        std::string stamp;
        long number = 0;
        if (asideOrder(entry->d_name, prefix, stamp, number))
            names.push_back({stamp, number, folder + "/" + entry->d_name});
    }
    closedir(dir);
    // Stamps have digits of fixed width, so comparing them as strings orders them in time; within
    // one stamp the number decides.
    std::sort(names.begin(), names.end(), [](const AsideName& a, const AsideName& b) {
        return a.stamp != b.stamp ? a.stamp < b.stamp : a.number < b.number;
    });
    return names;
}

}  // namespace

SmallFileRead readSmallFile(const std::string& path, std::size_t limit, std::string& text, std::string& problem)
{
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // No file there, or not even its folder (a file in the way is for
        // the writer to say).
        if (errno == ENOENT || errno == ENOTDIR)
            return SmallFileRead::NONE;
        problem = std::strerror(errno);
        return SmallFileRead::UNREADABLE;
    }
    struct stat info;
    // The checks use the descriptor already open, so they describe what will be read, not whatever
    // the name points at later.
    if (fstat(fd, &info) != 0) {
        problem = std::strerror(errno);
        close(fd);
        return SmallFileRead::UNREADABLE;
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        problem = S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a plain file";
        return SmallFileRead::DAMAGED;
    }
    // Example: a limit of 4096 reads at most 4097 bytes, so a 5000-byte file comes back as 4097
    // and the caller sees it is over the limit. Short reads loop until the buffer is full or the
    // file ends.
    text.assign(limit + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        ssize_t n = ::read(fd, &text[got], text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            problem = std::strerror(errno);
            close(fd);
            // A read error returns no partial text; on the earlier failures `text` is left as the
            // caller had it.
            text.clear();
            return SmallFileRead::UNREADABLE;
        }
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    close(fd);
    text.resize(got);
    return SmallFileRead::TEXT;
}

int renameNoReplace(const std::string& from, const std::string& to)
{
    // RENAME_NOREPLACE makes the check and the move one step in the kernel. EINVAL comes from a
    // file system without the flag, and ENOSYS from a kernel without renameat2.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without it: a second name for a plain file fails on a
    // name taken; anything else is looked at first.
    struct stat info;
    if (lstat(from.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        // link fails with EEXIST when `to` is taken, so the new name is claimed in one step; only
        // then is the old name dropped.
        if (link(from.c_str(), to.c_str()) != 0)
            return errno;
        unlink(from.c_str());
        return 0;
    }
    // Anything else, whether a folder, a link or a name lstat could not see, gives EEXIST when a
    // name is at `to`; otherwise it is a plain rename.
    if (exists(to))
        return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string asideStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    char stamp[32] = "";
    // If local time cannot be had, the stamp stays empty.
    if (localtime_r(&now, &parts))
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    return stamp;
}

int setAsideFile(const std::string& path, std::string& aside, int keep)
{
    const std::string stamp = asideStamp();
    // The highest number already used with this second's stamp, or 0 when there is none. With
    // "<stamp>" and "<stamp>-2" present, the first try is "<stamp>-3".
    long newest = 0;
    for (const AsideName& name : asideNames(path))
        if (name.stamp == stamp)
            newest = std::max(newest, name.number);
    int error = EEXIST;
    // Number 1 takes no suffix. A name taken between the listing and the rename gives EEXIST and
    // the next number is tried; any other error, or reaching 999, ends the loop.
    for (long n = newest + 1; error == EEXIST && n < 1000; ++n) {
        aside = path + ".bad-" + stamp + (n > 1 ? "-" + std::to_string(n) : std::string());
        error = renameNoReplace(path, aside);
    }
    if (error)
        return error;
    const std::vector<AsideName> found = asideNames(path);
    // Example: with seven names found and keep 5, entries 0 and 1, the oldest two, are looked at.
    // A keep below 1 counts as 1. Entries that are not plain files still take a place among the
    // newest but are never unlinked.
    for (std::size_t i = 0; i + std::size_t(std::max(keep, 1)) < found.size(); ++i) {
        struct stat info;
        if (lstat(found[i].path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            unlink(found[i].path.c_str());
    }
    return 0;
}

const char* nextSmallFileLine(const std::string& text, std::size_t& start, std::size_t maxLine, std::string& line)
{
    // start must be at most text.size(). At exactly text.size() the empty remainder is reported as
    // "cut short", so callers stop before that.
    const std::size_t end = text.find('\n', start);
    line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line.size() > maxLine)
        return "too long";
    // char may be signed, so bytes above 127 fall below ' ' and count as not text, as do tabs and
    // carriage returns.
    for (char c : line)
        if (c < ' ' || c > '~')
            return "not text";
    // Because the checks run in this order, a long or binary last line is reported as such rather
    // than as cut short. start moves only on success.
    if (end == std::string::npos)
        return "cut short";
    start = end + 1;
    return nullptr;
}
