#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

namespace {

// Six letters or digits, drawn fresh for every try: 56 billion names, so a
// name taken is met again only by a writer that keeps trying on purpose.
std::string freshSuffix()
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6];
    if (getrandom(random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random)) {
        // No entropy yet (very early boot): the process, the moment and a
        // count still tell this try from any other.
        static std::uint64_t count = 0;
        std::uint64_t mix = std::uint64_t(getpid()) * 0x9E3779B97F4A7C15ull ^
                            std::uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^ ++count;
        for (unsigned char& byte : random) {
            mix = mix * 6364136223846793005ull + 1442695040888963407ull;
            byte = static_cast<unsigned char>(mix >> 56);
        }
    }
    std::string suffix;
    for (unsigned char byte : random)
        suffix += letters[byte % (sizeof letters - 1)];
    return suffix;
}

}  // namespace

std::string folderOfFile(const std::string& path)
{
    std::string::size_type slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

AtomicFile::AtomicFile(std::string path) : path(std::move(path))
{
}

AtomicFile::~AtomicFile()
{
    if (stream >= 0)
        close(stream);
    if (!committed)
        removeTemporary();
}

void AtomicFile::removeTemporary()
{
    if (!temporary.empty())
        unlink(temporary.c_str());
}

bool AtomicFile::fail(const std::string& what, int error)
{
    problem = what + ": " + std::strerror(error);
    return false;
}

int AtomicFile::openStream()
{
    return createTemporary(O_RDWR);
}

// A new temporary file, open for writing (`access`: O_WRONLY, or O_RDWR for
// a stream that is read back as it is written).
int AtomicFile::createTemporary(int access)
{
    if (stream >= 0)
        close(stream);
    stream = -1;
    removeTemporary();
    temporary.clear();
    written = false;
    int fd = -1;
    for (int tries = 0; fd < 0 && tries < 100; ++tries) {
        std::string name = path + ".new-" + freshSuffix();
        fd = open(name.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0)
            temporary = name;
        else if (errno != EEXIST)
            break;
    }
    if (fd < 0) {
        fail(folderOfFile(path), errno);
        return -1;
    }
    stream = fd;
    return fd;
}

bool AtomicFile::closeStream()
{
    if (stream < 0)
        return fail(path, EBADF);
    const int fd = stream;
    stream = -1;
    // A full disk may only show when the data reaches it.
    if (fsync(fd) != 0) {
        int error = errno;
        close(fd);
        return fail(temporary, error);
    }
    if (close(fd) != 0)
        return fail(temporary, errno);
    written = true;
    return true;
}

bool AtomicFile::write(const std::string& contents)
{
    const int fd = createTemporary(O_WRONLY);
    if (fd < 0)
        return false;
    const char* next = contents.data();
    std::size_t left = contents.size();
    while (left > 0) {
        ssize_t n = ::write(fd, next, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            int error = n < 0 ? errno : ENOSPC;
            close(fd);
            stream = -1;
            return fail(temporary, error);
        }
        next += n;
        left -= std::size_t(n);
    }
    return closeStream();
}

bool AtomicFile::commit()
{
    if (!written)
        return fail(path, EINVAL);
    // A device at the name (a path that leads into /dev) is never replaced
    // by a plain file; anything else found there was the file's to begin
    // with or has no business there.
    struct stat info;
    if (lstat(path.c_str(), &info) == 0 && (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))) {
        problem = path + ": a device, not a file";
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        return fail(path, errno);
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
