#pragma once
#include <string>

struct ScoreEntry;

// The replay kept for a game of the best scores' table (ScoreFile's
// pruneReplays removes those whose games left it).
std::string keptReplayPath(const ScoreEntry& entry);
// Writes a replay's bytes whole (through a temporary file), or says in one
// line why not.
bool writeReplayFile(const std::string& path, const std::string& bytes);
