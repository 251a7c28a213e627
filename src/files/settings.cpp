/*
 * Reads and writes the settings text, driven by the KEYS table. Each entry ties a key's name and
 * help text to a member of Settings: either an int with its range, or a bool with its two words.
 * formatSettings, parseSettings and copyChangedSettings all loop over that table. parseSettings
 * refuses the whole text only for its size, a missing or different header, or too many settings.
 * Any other bad line goes into skipped, with where and why and its text as found, and
 * formatSettings can write those lines back as comments. Keys not in KEYS are kept in
 * Settings::unknown in file order and are written after the known keys.
 */
#include "files/settings.h"

#include <cstdlib>

namespace {

const char* const HEADER = "quox-settings 1";
// FORMAT_NAME is HEADER without its version. It tells another version of this format apart from a
// file that is not settings at all.
const char* const FORMAT_NAME = "quox-settings ";

// One known key: a number in a range, or a switch written with its own
// words ("on"/"off", "yes"/"no"); either pair is read for any switch.
struct Key {
    const char* name;
    const char* help;
    // Member pointer to an int setting, or null for a switch. setKey and the loops test it to
    // choose the kind.
    int Settings::*number;
    SettingRange range;
    // Member pointer to a bool setting. yes and no are used only when writing and in the reason
    // for a bad value.
    bool Settings::*flag;
    const char* yes;
    const char* no;
};

// The order of this table is the order of both the help lines and the settings in a written file.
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

char lowerCase(char c)
{
    // Only ASCII letters change; every other byte is returned as it is.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool isKeyCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || isDigit(c) || c == '_';
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Only spaces and tabs are trimmed. For example, "  a b " becomes "a b".
std::string trimmed(const std::string& s)
{
    std::size_t first = 0, last = s.size();
    while (first < last && isBlank(s[first]))
        ++first;
    while (last > first && isBlank(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

std::string lowered(std::string s)
{
    for (char& c : s)
        c = lowerCase(c);
    return s;
}

// A line as a person may have left it: a CR before the line end and tabs
// taken as blanks.
std::string plainLine(std::string line)
{
    // Only a CR at the very end is removed. A CR elsewhere stays, makes the line unprintable, and
    // so gets it skipped.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    for (char& c : line)
        if (c == '\t')
            c = ' ';
    return line;
}

bool printable(const std::string& line)
{
    // Bytes above 127 fail this test whether char is signed (they are below ' ') or unsigned (they
    // are above '~').
    for (char c : line)
        if (c < ' ' || c > '~')
            return false;
    return true;
}

// A skipped line's text as a comment can hold it: printable, and short
// enough that the comment line fits.
std::string commentable(const std::string& line)
{
    std::string text;
    // At most MAX_LINE - 40 = 160 characters are kept, so with "# " and the newline the comment
    // line is 163 bytes.
    for (char c : line.substr(0, Settings::MAX_LINE - 40))
        text += c >= ' ' && c <= '~' ? c : '?';
    return text;
}

// A whole number of at most nine digits, no sign but a leading '-', so that
// it fits an int whatever it says; the range is checked after.
bool parseNumber(const std::string& text, int& number)
{
    // text must not be empty; parseSettings never passes an empty value. At most nine digits means
    // the extreme is -999999999, which strtol returns as a long that always fits an int.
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
    // A non-null number pointer selects the number kind; every other key is a switch.
    if (key.number) {
        int number = 0;
        const SettingRange& r = key.range;
        // The range is appended to both reasons, for example "out of range (0 to 100)".
        const std::string range = " (" + std::to_string(r.low) + " to " + std::to_string(r.high) + ")";
        if (!parseNumber(value, number))
            return "not a whole number" + range;
        if (number < r.low || number > r.high)
            return "out of range" + range;
        // The setting changes only after both checks pass, so a refused value leaves the earlier
        // one in place.
        settings.*key.number = number;
        return std::string();
    }
    // The value is lowered, so "YES" is read, and either pair works for any switch: "sound = yes"
    // turns the sound on.
    const std::string word = lowered(value);
    if (word == "on" || word == "yes")
        settings.*key.flag = true;
    else if (word == "off" || word == "no")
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
    // unknown is compared as well, including its order.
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

void copyChangedSettings(const Settings& before, const Settings& after, Settings& onto)
{
    // Only keys in KEYS are copied, so onto keeps its own unknown keys. Example: before 100, after
    // 80 and onto 60 leaves onto at 80. If after equals before, onto keeps its 60.
    for (const Key& key : KEYS) {
        if (key.number && before.*key.number != after.*key.number)
            onto.*key.number = after.*key.number;
        if (key.flag && before.*key.flag != after.*key.flag)
            onto.*key.flag = after.*key.flag;
    }
}

std::string formatSettings(const Settings& settings)
{
    return formatSettings(settings, {});
}

std::string formatSettings(const Settings& settings, const std::vector<SettingsParse::Skipped>& skipped)
{
    std::string text = "# Quox settings, kept by the game: the options page ('o') and the keys 'm' and F11\n"
                       "# change them. Edit them while the game is not running; a line the game cannot\n"
                       "# read is skipped, said when the game starts, and kept below as a comment.\n";
    // The help lines come before the header, and parseSettings skips them as comments.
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
    // Each unknown key passed parseSettings' length check, so every "name = value" line fits
    // MAX_LINE.
    for (const auto& [name, value] : settings.unknown)
        text += name + " = " + value + "\n";
    // The skipped lines as long as they fit in a file the reader takes; the
    // settings themselves always do.
    const char* const heading = "# Lines the game could not read, kept as they were:\n";
    bool headed = false;
    for (const SettingsParse::Skipped& line : skipped) {
        const std::string comment = "# " + commentable(line.text) + "\n";
        // The heading's size counts only before the first comment. The loop stops at the first
        // comment that does not fit, and every later skipped line is left out.
        if (text.size() + comment.size() + (headed ? 0 : std::string(heading).size()) > Settings::MAX_FILE)
            break;
        if (!headed)
            text += heading;
        headed = true;
        text += comment;
    }
    return text;
}

SettingsParse parseSettings(const std::string& text, const Settings& defaults)
{
    if (text.empty())
        return refuse("empty file");
    if (text.size() > Settings::MAX_FILE)
        return refuse("larger than " + std::to_string(Settings::MAX_FILE) + " bytes");
    SettingsParse result;
    // unknown is cleared so that keys the defaults carry do not mix with the file's own keys.
    result.settings = defaults;
    result.settings.unknown.clear();
    std::vector<std::string> given;
    bool headerSeen = false;
    int number = 0;
    for (std::size_t start = 0; start < text.size();) {
        ++number;
        const std::string where = "line " + std::to_string(number) + ": ";
        // The text is split at '\n' here. A last line without its end is still read, and a final
        // '\n' adds no empty line, because the loop ends once start reaches the size.
        const std::size_t end = text.find('\n', start);
        const std::string found = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        // The CR is removed and tabs become spaces before trimming, so "x = 1 \r" trims to "x =
        // 1".
        const std::string line = trimmed(plainLine(found));
        if (line.empty() || line[0] == '#')
            continue;
        if (!headerSeen) {
            // Anything but this game's own first line: not a file to pick
            // lines from.
            if (!printable(line))
                return refuse(where + "not text");
            // The checks run in order: unprintable first, then "quox-settings 2" as an unknown
            // version, then anything else as not a settings file.
            if (line.compare(0, std::string(FORMAT_NAME).size(), FORMAT_NAME) == 0 && line != HEADER)
                return refuse(where + "unknown version '" + line + "'");
            if (line != HEADER)
                return refuse(where + "not a settings file");
            headerSeen = true;
            continue;
        }
        // A skipped entry keeps the line untrimmed, with only its CR removed and tabs turned into
        // spaces.
        auto skip = [&](const std::string& problem) { result.skipped.push_back({where + problem, plainLine(found)}); };
        if (!printable(line)) {
            skip("not text");
            continue;
        }
        // The length is measured after trimming, so leading indentation does not count.
        if (line.size() > Settings::MAX_LINE) {
            skip("too long");
            continue;
        }
        // The line is split at the first '=', so "a = b=c" gives the value "b=c".
        std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            skip("not 'key = value'");
            continue;
        }
        // The name is lowered, so "Sound" and "sound" are the same key, and giving both counts as
        // twice.
        const std::string name = lowered(trimmed(line.substr(0, equals)));
        const std::string value = trimmed(line.substr(equals + 1));
        if (name.empty() || value.empty()) {
            skip("not 'key = value'");
            continue;
        }
        bool keyLike = true;
        for (char c : name)
            keyLike = keyLike && isKeyCharacter(c);
        if (!keyLike) {
            skip("not a key '" + name + "'");
            continue;
        }
        // Written back as "key = value", the line must still fit.
        if (name.size() + value.size() + 3 > Settings::MAX_LINE) {
            // Example: a 20-character name with a 178-character value gives 201, even though
            // "name=value" at 199 characters passed the earlier check.
            skip("too long");
            continue;
        }
        // given holds both known and unknown names. It grows only when a line is accepted, so the
        // first good line for a name wins.
        bool twice = false;
        for (const std::string& seen : given)
            twice = twice || seen == name;
        if (twice) {
            skip(name + ": given twice");
            continue;
        }
        const Key* known = nullptr;
        for (const Key& key : KEYS)
            if (name == key.name)
                known = &key;
        if (known) {
            // A line skipped gives nothing, so a later one may still give it.
            std::string problem = setKey(*known, value, result.settings);
            if (!problem.empty()) {
                skip(name + ": " + problem);
                continue;
            }
        } else {
            // An unknown name takes no part in value checks; its value is kept as written.
            result.settings.unknown.emplace_back(name, value);
        }
        given.push_back(name);
    }
    // A text of only comments is refused here, with no line number.
    if (!headerSeen)
        return refuse("not a settings file");
    // Written back with the comments, a file full of unknown keys must still
    // be one this reader takes.
    if (formatSettings(result.settings).size() > Settings::MAX_FILE)
        return refuse("too many settings");
    result.ok = true;
    return result;
}
