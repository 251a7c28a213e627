#include "files/settings.h"
#include "files/settings_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string header()
{
    return "quox-settings 1\n";
}

Settings changed()
{
    Settings s = defaultSettings(false);
    s.effectsVolume = 30;
    s.musicVolume = 0;
    s.sound = false;
    s.mouseSensitivity = 250;
    s.invertVertical = true;
    s.deadZone = 50;
    s.fullScreen = true;
    return s;
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeAll(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

// ---------------------------------------------------------------- the format

TEST(SettingsFormat, RoundTripKeepsEverySettingAndUnknownKeys)
{
    for (const Settings& s : {defaultSettings(false), defaultSettings(true), changed()}) {
        Settings with = s;
        with.unknown = {{"pad_rumble", "strong"}, {"z_key_from_later", "a b = c"}};
        for (const Settings& original : {s, with}) {
            SettingsParse parse = parseSettings(formatSettings(original), defaultSettings(!original.fullScreen));
            ASSERT_TRUE(parse.ok) << parse.problem << "\n" << formatSettings(original);
            EXPECT_EQ(parse.settings, original) << formatSettings(original);
        }
    }
}

TEST(SettingsFormat, ReadsWhatAPersonMayWriteOverTheDefaults)
{
    struct Case {
        const char* what;
        std::string text;
        Settings expected;
    };
    Settings quiet = defaultSettings(true);
    quiet.effectsVolume = 0;
    Settings edges = defaultSettings(true);
    edges.mouseSensitivity = 400;
    edges.deadZone = 0;
    edges.musicVolume = 100;
    Settings off = defaultSettings(true);
    off.sound = false;
    off.invertVertical = true;
    off.fullScreen = false;
    Settings kept = defaultSettings(true);
    kept.unknown = {{"later_key", "9"}, {"colour_scheme", "deep blue"}};
    kept.effectsVolume = 70;
    const std::vector<Case> cases = {
        {"only the version: every default", header(), defaultSettings(true)},
        {"comments and empty lines around", "# mine\n\n" + header() + "\n# quiet\n   \neffects_volume = 0\n", quiet},
        {"no spaces, many spaces", header() + "mouse_sensitivity=400\ngamepad_dead_zone   =    0\n music_volume = 100 \n",
         edges},
        {"leading zeros and minus zero", header() + "effects_volume = 000\n", quiet},
        {"yes and no for any switch", header() + "sound = no\ninvert_vertical = on\nfull_screen = off\n", off},
        {"unknown keys kept in order", header() + "later_key = 9\neffects_volume = 70\ncolour_scheme = deep blue\n",
         kept},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsParse parse = parseSettings(c.text, defaultSettings(true));
        ASSERT_TRUE(parse.ok) << parse.problem;
        EXPECT_EQ(parse.settings, c.expected);
    }
}

TEST(SettingsFormat, RefusesDamagedAndHostileFilesSayingWhere)
{
    struct Case {
        const char* what;
        std::string text;
        std::string problem;
    };
    const std::string volume = " (0 to 100)";
    std::string crowd = header();
    for (int i = 0; crowd.size() < Settings::MAX_FILE - 100; ++i)
        crowd += "k" + std::to_string(i) + "=1\n";
    const std::vector<Case> cases = {
        {"empty", "", "empty file"},
        {"no version line", "# nothing\n\n", "not a settings file"},
        {"another file", "quox-scores 1\n", "line 1: not a settings file"},
        {"a newer version", "# new\nquox-settings 2\nsound = on\n", "line 2: unknown version 'quox-settings 2'"},
        {"an older version", "quox-settings 0\n", "line 1: unknown version 'quox-settings 0'"},
        {"a huge number", header() + "effects_volume = 99999999999999999999\n",
         "line 2: effects_volume: not a whole number" + volume},
        {"just too large", header() + "effects_volume = 101\n", "line 2: effects_volume: out of range" + volume},
        {"nine digits", header() + "mouse_sensitivity = 999999999\n",
         "line 2: mouse_sensitivity: out of range (10 to 400)"},
        {"negative", header() + "music_volume = -10\n", "line 2: music_volume: out of range" + volume},
        {"below the lowest", header() + "mouse_sensitivity = 0\n",
         "line 2: mouse_sensitivity: out of range (10 to 400)"},
        {"NaN", header() + "effects_volume = nan\n", "line 2: effects_volume: not a whole number" + volume},
        {"infinity", header() + "gamepad_dead_zone = inf\n",
         "line 2: gamepad_dead_zone: not a whole number (0 to 50)"},
        {"a fraction", header() + "effects_volume = 50.5\n", "line 2: effects_volume: not a whole number" + volume},
        {"an exponent", header() + "effects_volume = 1e2\n", "line 2: effects_volume: not a whole number" + volume},
        {"a plus sign", header() + "effects_volume = +5\n", "line 2: effects_volume: not a whole number" + volume},
        {"a lone minus", header() + "effects_volume = -\n", "line 2: effects_volume: not a whole number" + volume},
        {"hex", header() + "effects_volume = 0x10\n", "line 2: effects_volume: not a whole number" + volume},
        {"a switch's wrong word", header() + "sound = maybe\n", "line 2: sound: not on or off"},
        {"a number for a switch", header() + "full_screen = 1\n", "line 2: full_screen: not yes or no"},
        {"a key twice", header() + "sound = on\nsound = off\n", "line 3: sound: given twice"},
        {"an unknown key twice", header() + "x = 1\nx = 1\n", "line 3: x: given twice"},
        {"no '='", header() + "sound on\n", "line 2: not 'key = value'"},
        {"no value", header() + "sound =\n", "line 2: not 'key = value'"},
        {"no key", header() + " = on\n", "line 2: not 'key = value'"},
        {"a key of odd characters", header() + "Sound = on\n", "line 2: not a key 'Sound'"},
        {"a key with a space", header() + "effects volume = 5\n", "line 2: not a key 'effects volume'"},
        {"an overlong line", header() + "#" + std::string(Settings::MAX_LINE, 'x') + "\n", "line 2: too long"},
        {"a key and value that would grow too long",
         header() + "k=" + std::string(Settings::MAX_LINE - 2, 'v') + "\n", "line 2: too long"},
        {"larger than settings can be", header() + std::string(Settings::MAX_FILE, '\n'),
         "larger than 8192 bytes"},
        {"too many keys to write back", crowd, "too many settings"},
        {"binary junk", header() + std::string("\0\x01\xff\xfe junk\n", 10), "line 2: not text"},
        {"binary junk without a line end", std::string("\x7f" "ELF\0\0\x01", 7), "line 1: not text"},
        {"a NUL in a value", header() + std::string("sound = o\0n\n", 12), "line 2: not text"},
        {"DOS line ends", "quox-settings 1\r\nsound = on\r\n", "line 1: not text"},
        {"a tab", header() + "sound\t= on\n", "line 2: not text"},
        {"cut short", header() + "effects_volume = 5", "line 2: cut short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsParse parse = parseSettings(c.text, defaultSettings(false));
        EXPECT_FALSE(parse.ok);
        EXPECT_EQ(parse.problem, c.problem);
    }
}

// ---------------------------------------------------------------- the file

class SettingsFileInAFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = fs::path(::testing::TempDir()) / ("quox_settings_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        path = (root / "config" / "quox" / "settings").string();
    }
    void TearDown() override { fs::remove_all(root); }

    SettingsFile file()
    {
        return SettingsFile(path, [this](const std::string& line) { lines.push_back(line); });
    }
    std::vector<fs::path> asides() const
    {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
            if (entry.path().filename().string().rfind("settings.bad-", 0) == 0)
                found.push_back(entry.path());
        return found;
    }

    fs::path root;
    std::string path;
    std::vector<std::string> lines;
};

TEST_F(SettingsFileInAFolder, NoFileGivesTheDefaultsQuietlyAndMakesNothing)
{
    EXPECT_EQ(file().load(defaultSettings(true)), defaultSettings(true));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(fs::exists(fs::path(path).parent_path()));
}

TEST_F(SettingsFileInAFolder, SavedSettingsAreReadByTheNextRunWithTheirUnknownKeys)
{
    Settings s = changed();
    s.unknown = {{"later_key", "kept"}};
    ASSERT_TRUE(file().save(s));
    EXPECT_EQ(file().load(defaultSettings(false)), s);
    // Nothing but the file itself: no temporary left beside it.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"settings"});
    EXPECT_TRUE(lines.empty());
}

TEST_F(SettingsFileInAFolder, DamagedFilesGiveOneLineTheDefaultsAndAreKeptAside)
{
    fs::create_directories(fs::path(path).parent_path());
    const std::vector<std::string> damaged = {
        "quox-settings 2\nsound = off\n",
        header() + "effects_volume = nan\n",
        std::string("\x89PNG\r\n\x1a\n\0\0", 10),
    };
    int n = 0;
    for (const std::string& text : damaged) {
        SCOPED_TRACE(n);
        writeAll(path, text);
        lines.clear();
        SettingsFile f = file();
        EXPECT_EQ(f.load(changed()), changed());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("settings: " + path + ": "), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("using the defaults"), std::string::npos) << lines[0];
        EXPECT_FALSE(fs::exists(path));
        std::vector<fs::path> kept = asides();
        ASSERT_EQ(kept.size(), std::size_t(++n));
        bool found = false;
        for (const fs::path& p : kept)
            found = found || readAll(p) == text;
        EXPECT_TRUE(found) << "the damaged file is kept whole";
        EXPECT_NE(lines[0].find("kept as " + (fs::path(path).parent_path() / "settings.bad-").string()),
                  std::string::npos)
            << lines[0];
        // The next save writes a good file in its place.
        ASSERT_TRUE(f.save(defaultSettings(false)));
        EXPECT_EQ(file().load(changed()), defaultSettings(false));
    }
}

TEST_F(SettingsFileInAFolder, AFolderInThePlaceIsSetAsideToo)
{
    fs::create_directories(path);
    EXPECT_EQ(file().load(defaultSettings(false)), defaultSettings(false));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("a folder, not a file"), std::string::npos) << lines[0];
    EXPECT_EQ(asides().size(), 1u);
}

TEST_F(SettingsFileInAFolder, AnUnwritablePlaceIsSaidOnceAndTheGameGoesOn)
{
    // A file where the folder should be: no folder, no settings file.
    fs::create_directories(root / "config");
    writeAll(root / "config" / "quox", "in the way");
    SettingsFile f = file();
    EXPECT_EQ(f.load(defaultSettings(false)), defaultSettings(false));
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(f.save(changed()));
    EXPECT_FALSE(f.save(changed()));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("settings: could not write " + path), std::string::npos) << lines[0];
    EXPECT_EQ(readAll(root / "config" / "quox"), "in the way");
}
