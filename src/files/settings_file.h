#pragma once
#include <functional>
#include <string>

#include "files/settings.h"

// The settings on disk (their format is in settings.h).
//
// Nothing here stops the game: a missing file gives the defaults quietly. A
// line the reader cannot take is said in one line (the file, the line's
// number and why) and skipped, the others keep their effect, and the file is
// left as it is until the player changes a setting; then the lines skipped
// are written back as comments. A file that is not a settings file of this
// version (hostile, newer, not text) gives one line and the defaults, and is
// set aside beside the settings ("settings.bad-<time>", the newest few kept)
// for the player to look at. A file that is there but cannot be read is
// never written over. A folder that cannot be written is said once; the
// settings stay in force for the run.
//
// Two games may run at once, each changing its own settings: a save reads
// the file again and writes back only what this game changed since it read
// or wrote it, over what is there now. A settings file that is a symbolic
// link (to a folder of dotfiles, say) is written through: the link stays,
// and its target is replaced atomically beside itself.
class SettingsFile {
public:
    using Say = std::function<void(const std::string& line)>;

    // The lines go to standard output unless another `say` is given.
    explicit SettingsFile(std::string path, Say say = nullptr);

    // The settings in the file over `defaults`, or the defaults.
    Settings load(const Settings& defaults);

    // Writes what changed since the load or the last save over the file as
    // it is now (atomically). False, after one line the first time, when
    // they could not be written.
    bool save(const Settings& settings);

    // The most lines said for the lines skipped in one file; the rest are
    // counted in one more.
    static constexpr int SKIPPED_SAID = 5;

    const std::string& path() const { return file; }

private:
    void sayOnce(const std::string& line);
    // The file read over the defaults, with the lines skipped; a file not
    // of settings set aside. `quiet`: nothing said of skipped lines (a save
    // reads again what the load said).
    SettingsParse read(bool quiet);
    // Where a save goes: the file, or the end of the links it is.
    std::string target() const;

    std::string file;
    Say say;
    bool mayWrite = true;
    std::string said;
    Settings defaults;
    bool loaded = false;
    Settings base;   // as read or last written: a save writes what differs from it
};
