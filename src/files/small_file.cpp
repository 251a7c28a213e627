#include "files/small_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

bool exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

}  // namespace

SmallFileRead readSmallFile(const std::string& path, std::size_t limit, std::string& text, std::string& problem)
{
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
    text.assign(limit + 1, '\0');
    std::size_t got = 0;
    while (got < text.size()) {
        ssize_t n = ::read(fd, &text[got], text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            problem = std::strerror(errno);
            close(fd);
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
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without it: a second name for a plain file fails on a
    // name taken; anything else is looked at first.
    struct stat info;
    if (lstat(from.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        if (link(from.c_str(), to.c_str()) != 0)
            return errno;
        unlink(from.c_str());
        return 0;
    }
    if (exists(to))
        return EEXIST;
    return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string asideStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    char stamp[32] = "";
    if (localtime_r(&now, &parts))
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    return stamp;
}

int setAsideFile(const std::string& path, std::string& aside)
{
    const std::string stamp = asideStamp();
    int error = EEXIST;
    for (int n = 1; error == EEXIST && n < 1000; ++n) {
        aside = path + ".bad-" + stamp + (n > 1 ? "-" + std::to_string(n) : std::string());
        error = renameNoReplace(path, aside);
    }
    return error;
}

const char* nextSmallFileLine(const std::string& text, std::size_t& start, std::size_t maxLine, std::string& line)
{
    const std::size_t end = text.find('\n', start);
    line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line.size() > maxLine)
        return "too long";
    for (char c : line)
        if (c < ' ' || c > '~')
            return "not text";
    if (end == std::string::npos)
        return "cut short";
    start = end + 1;
    return nullptr;
}
