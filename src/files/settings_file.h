#pragma once
#include <functional>
#include <string>

#include "files/settings.h"

// The settings on disk (their format is in settings.h).
//
// Nothing here stops the game: a missing file gives the defaults quietly; a
// damaged, hostile or newer one gives one line and the defaults, and is set
// aside beside the settings ("settings.bad-<time>") for the player to look
// at. A file that is there but cannot be read is never written over. A
// folder that cannot be written is said once; the settings stay in force
// for the run.
class SettingsFile {
public:
    using Say = std::function<void(const std::string& line)>;

    // The lines go to standard output unless another `say` is given.
    explicit SettingsFile(std::string path, Say say = nullptr);

    // The settings in the file over `defaults`, or the defaults.
    Settings load(const Settings& defaults);

    // Writes the settings whole (atomically). False, after one line the
    // first time, when they could not be written.
    bool save(const Settings& settings);

    const std::string& path() const { return file; }

private:
    void sayOnce(const std::string& line);

    std::string file;
    Say say;
    bool mayWrite = true;
    std::string said;
};
