#pragma once
#include <string>

// A file replaced whole or not at all. The new contents go to a temporary
// file of their own in the same folder ("<path>.new-XXXXXX"), are flushed to
// the disk, and only then renamed over the old file, and the folder is
// flushed too, so a crash or a full disk at any moment leaves either the old
// file or the new one, never a mix or a stump.
//
// The temporary file is created with a fresh name that must not exist yet
// (O_EXCL) and is never reached through a link (O_NOFOLLOW): whatever was
// planted beside the file (a link to another file, a folder, a stray file
// of an earlier run) is neither truncated nor followed, nor does it stop the
// write. Two writers of one path never share a temporary file; the last
// rename wins, whole. Callers that must merge what they write (the
// best-scores table) take turns through a lock of their own.
class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();   // without commit: the temporary file goes, the old file stays
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Writes the whole new contents to a new temporary file and flushes it.
    bool write(const std::string& contents);
    // Or a piece at a time (a video as it is encoded): a new temporary file,
    // open for reading and writing, whose descriptor stays the file's own;
    // -1 when none could be made. closeStream flushes and closes it, and
    // commit() follows as after write().
    int openStream();
    bool closeStream();
    // Renames it over the file. Only after a successful write; never over a
    // device.
    bool commit();

    // Why the last step failed, naming what failed: the folder when no file
    // could be made in it, the temporary file when it could not be written,
    // the file itself when it could not be replaced ("/a/b: Is a directory").
    const std::string& error() const { return problem; }
    // The temporary file of the last write (empty before one).
    const std::string& temporaryPath() const { return temporary; }

private:
    bool fail(const std::string& what, int error);
    int createTemporary(int access);
    void removeTemporary();

    std::string path;
    std::string temporary;
    std::string problem;
    int stream = -1;
    bool written = false;
    bool committed = false;
};

// The folder a file is in: "." for a bare name, "/" for one at the root.
std::string folderOfFile(const std::string& path);
