#pragma once
#include <cstddef>
#include <string>

// Reading the player's small text files (best scores, settings) the same
// careful way, and setting a damaged one aside.

enum class SmallFileRead {
    TEXT,        // read whole
    NONE,        // not there (nor its folder)
    DAMAGED,     // there, but not a plain file, or larger than the limit
    UNREADABLE,  // there, but it could not be read (no permission, an I/O error)
};

// Reads at most `limit` bytes; one more means the file is too large. Not
// blocking: a pipe or a device put in the file's place must not stop the
// game. `problem` says why when it is not TEXT or NONE.
SmallFileRead readSmallFile(const std::string& path, std::size_t limit, std::string& text, std::string& problem);

// A free name to keep a damaged file under, beside it:
// "<path>.bad-20240501-140322", then "-2" and on when that is taken already.
std::string asideName(const std::string& path);
