/*
 * Ties the settings text to one file for a run. load reads the file over the defaults and keeps
 * what it got as base. save reads the file again and applies onto it only what differs between
 * base and the settings given, so another game's changes survive. It then writes the result
 * through AtomicFile at the end of any chain of symbolic links. An unreadable file turns off
 * writing for the rest of the run, and a damaged or refused file is set aside before the defaults
 * are used. Messages go through say, with sayOnce keeping a message from showing twice in a row.
 */
#include "files/settings_file.h"

#include "files/atomic_file.h"
#include "files/small_file.h"
#include "platform/data_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

SettingsFile::SettingsFile(std::string path, Say say) : file(std::move(path)), say(std::move(say))
{
    // When no say is given, messages go to standard output.
    if (!this->say)
        this->say = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
}

void SettingsFile::sayOnce(const std::string& line)
{
    // Only the last message is remembered, so two messages that alternate are both said each time.
    if (said == line)
        return;
    said = line;
    say(line);
}

SettingsParse SettingsFile::read(bool quiet)
{
    SettingsParse result;
    result.settings = defaults;
    std::string text, problem;
    switch (readSmallFile(file, Settings::MAX_FILE, text, problem)) {
    // With no file, the defaults are returned as ok and nothing is said.
    case SmallFileRead::NONE:
        result.ok = true;
        return result;
    case SmallFileRead::UNREADABLE:
        // Someone else's, or a disk that fails: theirs to look at, not ours
        // to replace.
        mayWrite = false;
        sayOnce("settings: could not read " + file + " (" + problem + "), using the defaults");
        return result;
    // A damaged file, or text that parseSettings refuses, falls through to the set-aside code
    // below with its problem.
    case SmallFileRead::DAMAGED:
        break;
    case SmallFileRead::TEXT: {
        SettingsParse parse = parseSettings(text, defaults);
        if (parse.ok) {
            if (!quiet) {
                // n counts every skipped line. With k for SKIPPED_SAID and k + 3 skipped lines, k
                // lines are said and then "3 more lines skipped". A quiet read, as save does, says
                // none of them.
                int n = 0;
                for (const SettingsParse::Skipped& line : parse.skipped)
                    if (n++ < SKIPPED_SAID)
                        say("settings: " + file + ": " + line.problem + "; skipped");
                if (n > SKIPPED_SAID)
                    say("settings: " + file + ": " + std::to_string(n - SKIPPED_SAID) +
                        " more lines skipped");
            }
            return parse;
        }
        problem = parse.problem;
        break;
    }
    }
    std::string aside;
    // A nonzero result is an error number, which strerror turns into text; the file then stays
    // where it is and is never written over.
    if (int error = setAsideFile(file, aside)) {
        mayWrite = false;
        sayOnce("settings: " + file + ": " + problem + "; could not set it aside (" + std::strerror(error) +
                "), using the defaults");
    } else {
        sayOnce("settings: " + file + ": " + problem + "; kept as " + aside + ", using the defaults");
    }
    result.settings = defaults;
    result.ok = true;
    return result;
}

Settings SettingsFile::load(const Settings& defaultSettings)
{
    defaults = defaultSettings;
    // base records what the file gave, and save measures this run's changes against it.
    base = read(false).settings;
    loaded = true;
    return base;
}

std::string SettingsFile::target() const
{
    std::string path = file;
    // A chain of links ends somewhere; a loop is left to the write to fail.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::string to(std::size_t(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        ssize_t n = readlink(path.c_str(), &to[0], to.size());
        if (n <= 0 || std::size_t(n) >= to.size())
            return path;
        to.resize(std::size_t(n));
        path = to[0] == '/' ? to : folderOfFile(path) + "/" + to;
    }
    return path;
}

bool SettingsFile::save(const Settings& settings)
{
    if (!mayWrite)
        return false;
    // What another game wrote meanwhile stays; what this one changed goes
    // over it.
    SettingsParse now = read(true);
    if (!mayWrite)
        return false;
    Settings merged = now.settings;
    // Without load there is no base to compare against, so the given settings are written whole,
    // unknown keys included.
    if (loaded)
        copyChangedSettings(base, settings, merged);
    else
        merged = settings;
    const std::string path = target();
    std::string folder = folderOfFile(path);
    if (folder != ".")
        makeFolders(folder);
    AtomicFile out(path);
    // Skipped lines from the file on disk are written back as comments. base becomes settings, so
    // the next save compares against what this run last wrote.
    if (out.write(formatSettings(merged, now.skipped)) && out.commit()) {
        base = settings;
        return true;
    }
    sayOnce("settings: could not write " + file + " (" + out.error() + "); keeping them for this run only");
    return false;
}
