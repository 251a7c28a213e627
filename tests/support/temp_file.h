// A file in the temporary folder that lasts as long as the object: a test
// that needs a file on disk writes one, and it is gone again however the
// test ends (a failed ASSERT returns early, an exception unwinds).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

class TempFile {
public:
    // A path for `name` of this test program's own (the process id keeps
    // programs running side by side apart); no file is written.
    explicit TempFile(const std::string& name)
        : path_(::testing::TempDir() + "quox_" + std::to_string(getpid()) + "_" + name)
    {
    }

    // The file, written with `content`.
    TempFile(const std::string& name, const std::string& content) : TempFile(name) { write(content); }

    ~TempFile() { std::remove(path_.c_str()); }

    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    void write(const std::string& content) const
    {
        std::ofstream out(path_, std::ios::binary);
        out.write(content.data(), std::streamsize(content.size()));
    }

    const std::string& path() const { return path_; }
    const char* c_str() const { return path_.c_str(); }

private:
    std::string path_;
};
