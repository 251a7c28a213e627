#include "files/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

std::string folderOfFile(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

AtomicFile::AtomicFile(std::string path) : path(std::move(path)), temporary(this->path + ".new")
{
}

AtomicFile::~AtomicFile()
{
    if (!committed)
        unlink(temporary.c_str());
}

bool AtomicFile::fail(int error)
{
    problem = std::strerror(error);
    return false;
}

bool AtomicFile::write(const std::string& contents)
{
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(errno);
    const char* next = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, next, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            int error = n < 0 ? errno : ENOSPC;
            close(fd);
            return fail(error);
        }
        next += n;
        left -= std::size_t(n);
    }
    // A full disk may only show when the data reaches it.
    if (fsync(fd) != 0) {
        int error = errno;
        close(fd);
        return fail(error);
    }
    if (close(fd) != 0)
        return fail(errno);
    written = true;
    return true;
}

bool AtomicFile::commit()
{
    if (!written)
        return fail(EINVAL);
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        return fail(errno);
    committed = true;
    // The rename itself lives in the folder: flushed too, the new name
    // survives a power cut. A folder that cannot be flushed still has it.
    int folder = open(folderOfFile(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
    return true;
}
