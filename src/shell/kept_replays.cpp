#include "shell/kept_replays.h"

#include "files/atomic_file.h"
#include "files/replay.h"
#include "files/scores.h"
#include "platform/data_paths.h"

#include <cstdio>

std::string keptReplayPath(const ScoreEntry& entry)
{
    return replaysPath() + "/" + replayFileName(entry.when, entry.system == StarSystem::JUPITER, entry.score);
}

bool writeReplayFile(const std::string& path, const std::string& bytes)
{
    AtomicFile file(path);
    if (file.write(bytes) && file.commit())
        return true;
    std::printf("replay not written to %s: %s\n", path.c_str(), file.error().c_str());
    return false;
}
