#include "files/settings.h"

#include "files/small_file.h"

#include <cstdlib>

namespace {

const char* const HEADER = "quox-settings 1";
const char* const FORMAT_NAME = "quox-settings ";

// One known key: a number in a range, or a switch written with its own
// words ("on"/"off", "yes"/"no"); either pair is read for any switch.
struct Key {
    const char* name;
    const char* help;
    int Settings::*number;
    SettingRange range;
    bool Settings::*flag;
    const char* yes;
    const char* no;
};

const Key KEYS[] = {
    {"effects_volume", "loudness of the effects, percent (0 to 100)", &Settings::effectsVolume, VOLUME_RANGE,
     nullptr, nullptr, nullptr},
    {"music_volume", "loudness of the music, percent (0 to 100)", &Settings::musicVolume, VOLUME_RANGE, nullptr,
     nullptr, nullptr},
    {"sound", "sound at the start: on or off ('m' in the game)", nullptr, {}, &Settings::sound, "on", "off"},
    {"mouse_sensitivity", "the ship's turn for the pointer's move, percent (10 to 400)",
     &Settings::mouseSensitivity, SENSITIVITY_RANGE, nullptr, nullptr, nullptr},
    {"invert_vertical", "yes: pointer or stick up puts the nose down", nullptr, {}, &Settings::invertVertical,
     "yes", "no"},
    {"gamepad_dead_zone", "a stick's travel that steers nothing, percent (0 to 50)", &Settings::deadZone,
     DEAD_ZONE_RANGE, nullptr, nullptr, nullptr},
    {"full_screen", "yes: start full screen (F11 in the game)", nullptr, {}, &Settings::fullScreen, "yes", "no"},
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isKeyCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || isDigit(c) || c == '_';
}

std::string trimmed(const std::string& s)
{
    std::size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// A whole number of at most nine digits, no sign but a leading '-', so that
// it fits an int whatever it says; the range is checked after.
bool parseNumber(const std::string& text, int& number)
{
    std::size_t digits = text.size() - (text[0] == '-' ? 1 : 0);
    if (digits == 0 || digits > 9)
        return false;
    for (std::size_t i = text.size() - digits; i < text.size(); ++i)
        if (!isDigit(text[i]))
            return false;
    number = int(std::strtol(text.c_str(), nullptr, 10));
    return true;
}

// Sets one known key from its value, or says why it cannot.
std::string setKey(const Key& key, const std::string& value, Settings& settings)
{
    if (key.number) {
        int number = 0;
        const SettingRange& r = key.range;
        const std::string range = " (" + std::to_string(r.low) + " to " + std::to_string(r.high) + ")";
        if (!parseNumber(value, number))
            return "not a whole number" + range;
        if (number < r.low || number > r.high)
            return "out of range" + range;
        settings.*key.number = number;
        return std::string();
    }
    if (value == "on" || value == "yes")
        settings.*key.flag = true;
    else if (value == "off" || value == "no")
        settings.*key.flag = false;
    else
        return std::string("not ") + key.yes + " or " + key.no;
    return std::string();
}

SettingsParse refuse(const std::string& problem)
{
    SettingsParse result;
    result.problem = problem;
    return result;
}

}  // namespace

bool Settings::operator==(const Settings& other) const
{
    return effectsVolume == other.effectsVolume && musicVolume == other.musicVolume && sound == other.sound &&
           mouseSensitivity == other.mouseSensitivity && invertVertical == other.invertVertical &&
           deadZone == other.deadZone && fullScreen == other.fullScreen && unknown == other.unknown;
}

Settings defaultSettings(bool fullScreen)
{
    Settings settings;
    settings.fullScreen = fullScreen;
    return settings;
}

std::string formatSettings(const Settings& settings)
{
    std::string text = "# Quox settings, kept by the game: the options page ('o') and the keys 'm' and F11\n"
                       "# change them. Edit them while the game is not running; a line the game cannot\n"
                       "# read makes it set the whole file aside and start from its defaults.\n";
    for (const Key& key : KEYS)
        text += std::string("#   ") + key.name + ": " + key.help + "\n";
    text += HEADER;
    text += '\n';
    for (const Key& key : KEYS) {
        text += std::string(key.name) + " = ";
        if (key.number)
            text += std::to_string(settings.*key.number);
        else
            text += settings.*key.flag ? key.yes : key.no;
        text += '\n';
    }
    if (!settings.unknown.empty())
        text += "# Not known to this version of the game, kept as they were:\n";
    for (const auto& [name, value] : settings.unknown)
        text += name + " = " + value + "\n";
    return text;
}

SettingsParse parseSettings(const std::string& text, const Settings& defaults)
{
    if (text.empty())
        return refuse("empty file");
    if (text.size() > Settings::MAX_FILE)
        return refuse("larger than " + std::to_string(Settings::MAX_FILE) + " bytes");
    SettingsParse result;
    result.settings = defaults;
    result.settings.unknown.clear();
    std::vector<std::string> given;
    bool headerSeen = false;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        std::string line;
        if (const char* problem = nextSmallFileLine(text, start, Settings::MAX_LINE, line))
            return refuse(where + problem);
        if (trimmed(line).empty() || line[0] == '#')
            continue;
        if (!headerSeen) {
            if (line.compare(0, std::string(FORMAT_NAME).size(), FORMAT_NAME) == 0 && line != HEADER)
                return refuse(where + "unknown version '" + line + "'");
            if (line != HEADER)
                return refuse(where + "not a settings file");
            headerSeen = true;
            continue;
        }
        std::size_t equals = line.find('=');
        if (equals == std::string::npos)
            return refuse(where + "not 'key = value'");
        const std::string name = trimmed(line.substr(0, equals));
        const std::string value = trimmed(line.substr(equals + 1));
        if (name.empty() || value.empty())
            return refuse(where + "not 'key = value'");
        for (char c : name)
            if (!isKeyCharacter(c))
                return refuse(where + "not a key '" + name + "'");
        // Written back as "key = value", the line must still fit.
        if (name.size() + value.size() + 3 > Settings::MAX_LINE)
            return refuse(where + "too long");
        for (const std::string& seen : given)
            if (seen == name)
                return refuse(where + name + ": given twice");
        given.push_back(name);
        const Key* known = nullptr;
        for (const Key& key : KEYS)
            if (name == key.name)
                known = &key;
        if (!known) {
            result.settings.unknown.emplace_back(name, value);
            continue;
        }
        std::string problem = setKey(*known, value, result.settings);
        if (!problem.empty())
            return refuse(where + name + ": " + problem);
    }
    if (!headerSeen)
        return refuse("not a settings file");
    // Written back with the comments, a file full of unknown keys must still
    // be one this reader takes.
    if (formatSettings(result.settings).size() > Settings::MAX_FILE)
        return refuse("too many settings");
    result.ok = true;
    return result;
}
