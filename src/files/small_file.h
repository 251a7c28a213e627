#pragma once
#include <cstddef>
#include <string>

// Reading the player's small text files (best scores, settings) the same
// careful way, and setting a damaged one aside.

enum class SmallFileRead {
    TEXT,        // read whole
    NONE,        // not there (nor its folder)
    DAMAGED,     // there, but not a plain file
    UNREADABLE,  // there, but it could not be read (no permission, an I/O error)
};

// Reads at most `limit` + 1 bytes: one more than the limit means the file is
// too large, for the format's reader to say. Not blocking: a pipe or a
// device put in the file's place must not stop the game. `problem` says why
// when it is not TEXT or NONE.
SmallFileRead readSmallFile(const std::string& path, std::size_t limit, std::string& text, std::string& problem);

// The line of `text` from `start`, as the game writes its files: at most
// `maxLine` characters of printable ASCII, then a line end (a file cut short
// lacks the last one). Sets `line` and moves `start` past it and returns
// null, or returns what is wrong: "too long", "not text" or "cut short".
const char* nextSmallFileLine(const std::string& text, std::size_t& start, std::size_t maxLine, std::string& line);

// Renames without ever replacing what is at `to`; 0 or the error.
int renameNoReplace(const std::string& from, const std::string& to);

// The moment in the names of set-aside files: "20240501-140322", local time.
std::string asideStamp();

// How many set-aside copies of one file are kept, the newest.
constexpr int ASIDE_KEPT = 5;

// Moves a damaged file to a free name beside it, "<path>.bad-<stamp>", then
// "-2" and on within one second, after the newest of that second so that the
// names keep the files' order; never over a name taken meanwhile. Then keeps
// the newest `keep` of them: only plain files of that shape are removed (a
// folder once found in the file's place is the player's to look into). 0 and
// the name, or the error.
int setAsideFile(const std::string& path, std::string& aside, int keep = ASIDE_KEPT);
