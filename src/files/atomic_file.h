#pragma once
#include <string>

// A file replaced whole or not at all. The new contents go to "<path>.new"
// in the same folder, are flushed to the disk, and only then renamed over
// the old file, so a crash or a full disk at any moment leaves either the
// old file or the new one, never a mix or a stump.
//
// The temporary name is fixed, so that a writer that died leaves one stray
// file, not one per crash; two writers of one path must therefore take
// turns (the best-scores table holds a lock on its folder).
class AtomicFile {
public:
    explicit AtomicFile(std::string path);
    ~AtomicFile();   // without commit: the temporary file goes, the old file stays
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Writes the whole new contents to the temporary file and flushes it.
    bool write(const std::string& contents);
    // Renames it over the file. Only after a successful write.
    bool commit();

    // Why the last step failed (strerror), when it did.
    const std::string& error() const { return problem; }
    const std::string& temporaryPath() const { return temporary; }

private:
    bool fail(int error);

    std::string path;
    std::string temporary;
    std::string problem;
    bool written = false;
    bool committed = false;
};

// The folder a file is in: "." for a bare name, "/" for one at the root.
std::string folderOfFile(const std::string& path);
