#pragma once
#include <string>

struct ScoreEntry;
class ScoreTable;

// The replays kept for the best scores' table: the file of a game, and the
// removal of those whose games left it.
std::string keptReplayPath(const ScoreEntry& entry);
void pruneKeptReplays(const ScoreTable& table);
// Writes a replay's bytes whole (through a temporary file), or says in one
// line why not.
bool writeReplayFile(const std::string& path, const std::string& bytes);
