/*
 * Maps each best-scores entry to its replay file in the replays folder, deletes replay files no
 * entry names any more, and writes replay bytes through an AtomicFile. Both keptReplayPath and
 * pruneKeptReplays build the name with replayFileName from the entry's time, whether its system is
 * Jupiter, and its score.
 */
#include "shell/kept_replays.h"

#include "files/atomic_file.h"
#include "files/replay.h"
#include "files/scores.h"
#include "platform/data_paths.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

std::string keptReplayPath(const ScoreEntry& entry)
{
    return replaysPath() + "/" + replayFileName(entry.when, entry.system == StarSystem::JUPITER, entry.score);
}

void pruneKeptReplays(const ScoreTable& table)
{
    std::vector<std::string> keep;
    for (const ScoreEntry& e : table.entries())
        keep.push_back(replayFileName(e.when, e.system == StarSystem::JUPITER, e.score));
    DIR* dir = opendir(replaysPath().c_str());
    if (!dir)
        return;
    // Names are gathered first and unlinked only after closedir, so the folder is not changed
    // while readdir walks it.
    std::vector<std::string> gone;
    while (dirent* d = readdir(dir)) {
        const std::string name = d->d_name;
        const std::string suffix = ".replay";
        // Only names longer than ".replay" and ending in it are candidates, so other files and the
        // dot entries stay.
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        bool kept = false;
        for (const std::string& k : keep)
            kept = kept || k == name;
        if (!kept)
            gone.push_back(name);
    }
    closedir(dir);
    for (const std::string& name : gone)
        unlink((replaysPath() + "/" + name).c_str());
}

bool writeReplayFile(const std::string& path, const std::string& bytes)
{
    AtomicFile file(path);
    // commit runs only after the whole write succeeded.
    if (file.write(bytes) && file.commit())
        return true;
    std::printf("replay not written to %s: %s\n", path.c_str(), file.error().c_str());
    return false;
}
