// Fuzz target: the settings reader on any bytes, through the file as the
// game reads it. Settings it accepts are within their ranges and write back
// to text it reads the same, unknown keys and all, the lines it skipped
// kept as comments it passes over; each line skipped is said (a few, then a
// count); a file it refuses gives the defaults and one line, and is set
// aside whole, never overwritten.
// Built and run by ./fuzz.sh.
#include "files/settings.h"
#include "files/settings_file.h"

#include "fuzz_input.h"

#include <filesystem>
#include <string>

namespace {
std::string folder;
std::string inputPath;

bool within(int value, const SettingRange& range)
{
    return value >= range.low && value <= range.high;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::quietStdout();
    folder = fuzz::scratchFolder("quox-fuzz-settings");
    inputPath = folder + "/settings";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::writeInput(inputPath, data, size);
    int lines = 0;
    SettingsFile file(inputPath, [&](const std::string&) { ++lines; });
    const Settings defaults = defaultSettings(false);
    const Settings settings = file.load(defaults);

    SettingsParse parse = parseSettings(std::string(reinterpret_cast<const char*>(data), size), defaults);
    const int skipped = int(parse.skipped.size());
    const int said = skipped > SettingsFile::SKIPPED_SAID ? SettingsFile::SKIPPED_SAID + 1 : skipped;
    if (lines != (parse.ok ? said : 1))
        fuzz::broken("one line for a refused file, one for each line skipped (a few, then a count)");
    if (!parse.ok) {
        if (settings != defaults || parse.problem.empty())
            fuzz::broken("a refused file gives the defaults and a reason");
        if (std::filesystem::exists(inputPath))
            fuzz::broken("a refused file is set aside");
        fuzz::emptyFolder(folder);
        return 0;
    }
    if (settings != parse.settings)
        fuzz::broken("the same settings through the file");
    if (!within(settings.effectsVolume, VOLUME_RANGE) || !within(settings.musicVolume, VOLUME_RANGE) ||
        !within(settings.mouseSensitivity, SENSITIVITY_RANGE) || !within(settings.deadZone, DEAD_ZONE_RANGE))
        fuzz::broken("every number within its range");
    const std::string written = formatSettings(settings, parse.skipped);
    SettingsParse again = parseSettings(written, defaultSettings(true));
    if (!again.ok || again.settings != settings || !again.skipped.empty() || written.size() > Settings::MAX_FILE)
        fuzz::broken("settings read write back to text that reads the same");
    return 0;
}
