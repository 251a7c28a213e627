#include "files/settings_file.h"

#include "files/atomic_file.h"
#include "files/small_file.h"
#include "platform/data_paths.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

SettingsFile::SettingsFile(std::string path, Say say) : file(std::move(path)), say(std::move(say))
{
    if (!this->say)
        this->say = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
}

void SettingsFile::sayOnce(const std::string& line)
{
    if (said == line)
        return;
    said = line;
    say(line);
}

Settings SettingsFile::load(const Settings& defaults)
{
    std::string text, problem;
    switch (readSmallFile(file, Settings::MAX_FILE, text, problem)) {
    case SmallFileRead::NONE:
        return defaults;
    case SmallFileRead::UNREADABLE:
        // Someone else's, or a disk that fails: theirs to look at, not ours
        // to replace.
        mayWrite = false;
        sayOnce("settings: could not read " + file + " (" + problem + "), using the defaults");
        return defaults;
    case SmallFileRead::DAMAGED:
        break;
    case SmallFileRead::TEXT: {
        SettingsParse parse = parseSettings(text, defaults);
        if (parse.ok)
            return parse.settings;
        problem = parse.problem;
        break;
    }
    }
    std::string aside;
    if (int error = setAsideFile(file, aside)) {
        mayWrite = false;
        sayOnce("settings: " + file + ": " + problem + "; could not set it aside (" + std::strerror(error) +
                "), using the defaults");
    } else {
        sayOnce("settings: " + file + ": " + problem + "; kept as " + aside + ", using the defaults");
    }
    return defaults;
}

bool SettingsFile::save(const Settings& settings)
{
    if (!mayWrite)
        return false;
    std::string folder = folderOfFile(file);
    if (folder != ".")
        makeFolders(folder);
    AtomicFile out(file);
    if (out.write(formatSettings(settings)) && out.commit())
        return true;
    sayOnce("settings: could not write " + file + " (" + out.error() + "); keeping them for this run only");
    return false;
}
