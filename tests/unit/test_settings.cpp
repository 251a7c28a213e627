/*
 * Unit tests for the settings text format and for the settings file on disk. parseSettings turns
 * text plus a set of defaults into a SettingsParse holding ok, a whole-file problem, the settings
 * and the skipped lines. formatSettings writes settings, and optionally skipped lines, back as
 * text. SettingsFile wraps both around one path and reports each message through a callback. The
 * file tests run in a fresh temporary folder per process and check the messages it reports, the
 * files left beside the settings and how two instances share one file.
 */
#include "files/settings.h"
#include "files/settings_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string header()
{
    // Version line that every accepted text needs before any key; the refusal cases show other
    // names or numbers are rejected whole.
    return "quox-settings 1\n";
}

Settings changed()
{
    // Values moved off defaultSettings(false), several at range limits taken from the range
    // messages below: music 0 of 0 to 100, dead zone 50 of 0 to 50. The editor test parses text to
    // exactly this value.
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
    // Binary mode so CRLF and NUL bytes come back exactly as stored, which the byte-for-byte
    // comparisons rely on.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeAll(const fs::path& path, const std::string& text)
{
    // The temporary stream truncates, writes and closes at the end of this statement, so the file
    // is complete before the next line reads it.
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace

// ---------------------------------------------------------------- the format

TEST(SettingsFormat, RoundTripKeepsEverySettingAndUnknownKeys)
{
    for (const Settings& s : {defaultSettings(false), defaultSettings(true), changed()}) {
        Settings with = s;
        // The second value holds spaces and an '=', so the round trip shows that a value is kept
        // whole after the first '='.
        with.unknown = {{"pad_rumble", "strong"}, {"z_key_from_later", "a b = c"}};
        for (const Settings& original : {s, with}) {
            // The defaults given are built from the negation of the original's fullScreen flag
            // rather than the original's own, so matching the original rests on the text and not
            // on the defaults.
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
    // Every case is read over defaultSettings(true), so each expected value is those defaults with
    // only the lines' changes applied.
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

TEST(SettingsFormat, ReadsWhatAnEditorMayLeave)
{
    // CRLF line ends, tabs, blanks around everything, an indented comment,
    // keys and words in upper case, no line end after the last line.
    const std::string text = "# mine\r\n  quox-settings 1 \r\n\t# an indented comment\r\n"
                             "EFFECTS_VOLUME\t=\t30\r\nMusic_Volume = 0\r\n  sound = OFF  \r\n"
                             "mouse_sensitivity = 250\r\nInvert_Vertical = Yes\r\ngamepad_dead_zone=50\r\n"
                             "full_screen = yes";
    SettingsParse parse = parseSettings(text, defaultSettings(false));
    ASSERT_TRUE(parse.ok) << parse.problem;
    // The message indexes skipped[0] but is only built when the expectation fails, which means the
    // vector is not empty.
    EXPECT_TRUE(parse.skipped.empty()) << parse.skipped[0].problem;
    EXPECT_EQ(parse.settings, changed());
}

TEST(SettingsFormat, RefusesWholeOnlyWhatIsNotASettingsFileOfThisVersion)
{
    struct Case {
        const char* what;
        std::string text;
        std::string problem;
    };
    std::string crowd = header();
    // Filler keys stop about 100 bytes under MAX_FILE, so this text is refused for its count of
    // keys and not for its size.
    for (int i = 0; crowd.size() < Settings::MAX_FILE - 100; ++i)
        crowd += "k" + std::to_string(i) + "=1\n";
    const std::vector<Case> cases = {
        {"empty", "", "empty file"},
        {"no version line", "# nothing\n\n", "not a settings file"},
        {"another file", "quox-scores 1\n", "line 1: not a settings file"},
        {"a key before the version line", "sound = on\nquox-settings 1\n", "line 1: not a settings file"},
        {"a newer version", "# new\nquox-settings 2\nsound = on\n", "line 2: unknown version 'quox-settings 2'"},
        {"an older version", "quox-settings 0\n", "line 1: unknown version 'quox-settings 0'"},
        {"larger than settings can be", header() + std::string(Settings::MAX_FILE, '\n'),
         "larger than 8192 bytes"},
        {"too many keys to write back", crowd, "too many settings"},
        {"binary junk without a line end", std::string("\x7f" "ELF\0\0\x01", 7), "line 1: not text"},
        {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "line 1: not text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsParse parse = parseSettings(c.text, defaultSettings(false));
        EXPECT_FALSE(parse.ok);
        EXPECT_EQ(parse.problem, c.problem);
    }
}

TEST(SettingsFormat, SkipsABadLineSayingWhereAndWhyAndKeepsTheGoodOnes)
{
    struct Case {
        const char* what;
        std::string line;
        std::string problem;
    };
    const std::string volume = " (0 to 100)";
    const std::vector<Case> cases = {
        {"a huge number", "effects_volume = 99999999999999999999", "effects_volume: not a whole number" + volume},
        {"just too large", "effects_volume = 101", "effects_volume: out of range" + volume},
        {"nine digits", "mouse_sensitivity = 999999999", "mouse_sensitivity: out of range (10 to 400)"},
        {"negative", "music_volume = -10", "music_volume: out of range" + volume},
        {"below the lowest", "mouse_sensitivity = 0", "mouse_sensitivity: out of range (10 to 400)"},
        {"NaN", "effects_volume = nan", "effects_volume: not a whole number" + volume},
        {"infinity", "gamepad_dead_zone = inf", "gamepad_dead_zone: not a whole number (0 to 50)"},
        {"a fraction", "effects_volume = 50.5", "effects_volume: not a whole number" + volume},
        {"an exponent", "effects_volume = 1e2", "effects_volume: not a whole number" + volume},
        {"a plus sign", "effects_volume = +5", "effects_volume: not a whole number" + volume},
        {"a lone minus", "effects_volume = -", "effects_volume: not a whole number" + volume},
        {"hex", "effects_volume = 0x10", "effects_volume: not a whole number" + volume},
        {"a switch's wrong word", "sound = maybe", "sound: not on or off"},
        {"a number for a switch", "full_screen = 1", "full_screen: not yes or no"},
        {"a known key again", "invert_vertical = no", "invert_vertical: given twice"},
        {"a known key again in capitals", "INVERT_VERTICAL = no", "invert_vertical: given twice"},
        {"an unknown key again", "later_key = 2", "later_key: given twice"},
        {"a good line for the key follows", "gamepad_dead_zone = 51", "gamepad_dead_zone: out of range (0 to 50)"},
        {"no '='", "sound on", "not 'key = value'"},
        {"no value", "sound =", "not 'key = value'"},
        {"no key", " = on", "not 'key = value'"},
        {"a key with a space", "effects volume = 5", "not a key 'effects volume'"},
        {"a key of odd characters", "sound! = on", "not a key 'sound!'"},
        {"an overlong line", "x = " + std::string(Settings::MAX_LINE, 'x'), "too long"},
        {"a key and value that would grow too long", "k=" + std::string(Settings::MAX_LINE - 2, 'v'), "too long"},
        {"binary junk", std::string("\0\x01\xff\xfe junk", 9), "not text"},
        {"a NUL in a value", std::string("sound = o\0n", 11), "not text"},
    };
    // Good lines before and after the bad one keep their effect.
    Settings expected = defaultSettings(false);
    expected.invertVertical = true;
    expected.unknown = {{"later_key", "1"}};
    expected.deadZone = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text =
            header() + "invert_vertical = yes\nlater_key = 1\n" + c.line + "\ngamepad_dead_zone = 50\n";
        SettingsParse parse = parseSettings(text, defaultSettings(false));
        ASSERT_TRUE(parse.ok) << parse.problem;
        EXPECT_EQ(parse.settings, expected);
        // Exactly one skip: the good lines around the bad one must neither be skipped nor
        // disturbed by it.
        ASSERT_EQ(parse.skipped.size(), 1u);
        EXPECT_EQ(parse.skipped[0].problem, "line 4: " + c.problem);
        EXPECT_EQ(parse.skipped[0].text, c.line);
    }
}

TEST(SettingsFormat, SkippedLinesAreWrittenBackAsCommentsTheReaderPassesOver)
{
    // The explicit length of 33 keeps the NUL inside the second line; a run of MAX_LINE x's
    // follows as an over-long third line.
    const std::string bad = std::string("effects_volume = 500\nsound = o\0n\nx = ", 33) +
                            std::string(Settings::MAX_LINE, 'x') + "\n";
    SettingsParse parse = parseSettings(header() + bad + "music_volume = 20\n", defaultSettings(false));
    ASSERT_TRUE(parse.ok);
    ASSERT_EQ(parse.skipped.size(), 3u);
    const std::string written = formatSettings(parse.settings, parse.skipped);
    EXPECT_NE(written.find("\n# effects_volume = 500\n"), std::string::npos) << written;
    // The NUL is written back as '?', keeping the comment a readable line.
    EXPECT_NE(written.find("\n# sound = o?n\n"), std::string::npos) << written;
    // Read over different defaults, the rewritten text must give the same settings and no skips,
    // so each bad line came back as a comment.
    SettingsParse again = parseSettings(written, defaultSettings(true));
    ASSERT_TRUE(again.ok) << again.problem;
    EXPECT_TRUE(again.skipped.empty());
    EXPECT_EQ(again.settings, parse.settings);
    EXPECT_EQ(again.settings.musicVolume, 20);
}

// ---------------------------------------------------------------- the file

class SettingsFileInAFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel test runs out of each other's folders; anything left from
        // an earlier run is removed first.
        root = fs::path(::testing::TempDir()) / ("quox_settings_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        // Only root is made: the config/quox folders are left to each test, so tests can check
        // whether load or save creates them.
        path = (root / "config" / "quox" / "settings").string();
    }
    void TearDown() override { fs::remove_all(root); }

    SettingsFile file()
    {
        // Each call builds a fresh SettingsFile, as a new run of the game would, and all of them
        // append their reports to the same lines vector.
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
    // Loading alone creates no folder when there is no file.
    EXPECT_FALSE(fs::exists(fs::path(path).parent_path()));
}

TEST_F(SettingsFileInAFolder, SavedSettingsAreReadByTheNextRunWithTheirUnknownKeys)
{
    Settings s = changed();
    s.unknown = {{"later_key", "kept"}};
    // The config/quox folders do not exist yet, so this save must create them.
    ASSERT_TRUE(file().save(s));
    EXPECT_EQ(file().load(defaultSettings(false)), s);
    // Nothing but the file itself: no temporary left beside it.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        names.push_back(entry.path().filename().string());
    // Only the settings file remains, so any temporary used while saving was renamed or removed.
    EXPECT_EQ(names, std::vector<std::string>{"settings"});
    EXPECT_TRUE(lines.empty());
}

TEST_F(SettingsFileInAFolder, FilesNotOfSettingsGiveOneLineTheDefaultsAndAreKeptAside)
{
    fs::create_directories(fs::path(path).parent_path());
    const std::vector<std::string> damaged = {
        "quox-settings 2\nsound = off\n",
        "sound = off\n",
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
        // The damaged file is moved away, not left in place, and each iteration adds one more
        // copy, which the count ++n follows.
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

TEST_F(SettingsFileInAFolder, OnlyTheNewestFewSetAsideCopiesAreKept)
{
    fs::create_directories(fs::path(path).parent_path());
    // A copy set aside by hand with a name of another shape is not ours.
    writeAll(path + ".bad-mine", "kept by the player");
    // From ManyBadLines below, 12 bad lines give SKIPPED_SAID + 1 reports ending in "7 more", so
    // SKIPPED_SAID is 5: nine loads here, of which the expected survivors are copies 4 to 8.
    for (int i = 0; i < SettingsFile::SKIPPED_SAID + 4; ++i) {
        writeAll(path, "not settings " + std::to_string(i) + "\n");
        file().load(defaultSettings(false));
    }
    std::vector<std::string> left;
    for (const fs::path& p : asides())
        left.push_back(readAll(p));
    std::sort(left.begin(), left.end());
    // The hand-made copy matches asides() but is expected to survive, so pruning touches only
    // copies named the way the file names them.
    std::vector<std::string> newest = {"kept by the player"};
    for (int i = 4; i < 9; ++i)
        newest.push_back("not settings " + std::to_string(i) + "\n");
    std::sort(newest.begin(), newest.end());
    EXPECT_EQ(left, newest);
}

TEST_F(SettingsFileInAFolder, ABadLineIsSaidAndSkippedAndTheFileLeftUntilASettingChanges)
{
    fs::create_directories(fs::path(path).parent_path());
    const std::string text = header() + "effects_volume = 30\r\nmusic_volume = loud\n\tSOUND = off\n";
    writeAll(path, text);
    SettingsFile f = file();
    Settings loaded = f.load(defaultSettings(false));
    EXPECT_EQ(loaded.effectsVolume, 30);
    EXPECT_FALSE(loaded.sound);
    EXPECT_EQ(loaded.musicVolume, Settings::DEFAULT_MUSIC_VOLUME);
    EXPECT_EQ(lines, std::vector<std::string>{"settings: " + path +
                                              ": line 3: music_volume: not a whole number (0 to 100); skipped"});
    // Load reports the skip but leaves the file as it was until a save.
    EXPECT_EQ(readAll(path), text) << "read, never rewritten";
    EXPECT_TRUE(asides().empty());

    loaded.mouseSensitivity = 120;
    ASSERT_TRUE(f.save(loaded));
    const std::string written = readAll(path);
    // After a real change, the save carries the skipped line along as a comment.
    EXPECT_NE(written.find("\n# music_volume = loud\n"), std::string::npos) << written;
    lines.clear();
    Settings again = file().load(defaultSettings(false));
    EXPECT_EQ(again, loaded);
    // The bad line is now a comment, so the next run reports nothing.
    EXPECT_TRUE(lines.empty()) << lines[0];
}

TEST_F(SettingsFileInAFolder, ManyBadLinesAreSaidInAFewLines)
{
    fs::create_directories(fs::path(path).parent_path());
    std::string text = header();
    for (int i = 0; i < 12; ++i)
        text += "junk line\n";
    writeAll(path, text);
    file().load(defaultSettings(false));
    ASSERT_EQ(lines.size(), std::size_t(SettingsFile::SKIPPED_SAID + 1));
    // Twelve bad lines: five are reported one by one and the remaining 7 in one summary line.
    EXPECT_EQ(lines.back(), "settings: " + path + ": 7 more lines skipped");
}

TEST_F(SettingsFileInAFolder, ALinkIsWrittenThroughToItsTarget)
{
    // The player keeps the file among their dotfiles, linked by a relative
    // link from the config folder.
    const fs::path dotfiles = root / "dotfiles";
    fs::create_directories(dotfiles);
    fs::create_directories(fs::path(path).parent_path());
    writeAll(dotfiles / "quox-settings", header() + "effects_volume = 40\n");
    // The relative link is read from config/quox, so two steps up reach root and then dotfiles.
    fs::create_symlink("../../dotfiles/quox-settings", path);
    SettingsFile f = file();
    Settings s = f.load(defaultSettings(false));
    EXPECT_EQ(s.effectsVolume, 40);
    s.musicVolume = 10;
    ASSERT_TRUE(f.save(s));
    // The save writes the target, leaves the link in place, and leaves no temporary in the
    // target's folder.
    EXPECT_TRUE(fs::is_symlink(path)) << "the link stays a link";
    EXPECT_EQ(file().load(defaultSettings(false)), s);
    EXPECT_EQ(parseSettings(readAll(dotfiles / "quox-settings"), defaultSettings(false)).settings, s);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dotfiles))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"quox-settings"}) << "no temporary left beside the target";
}

TEST_F(SettingsFileInAFolder, TwoGamesAtOnceKeepEachOthersChanges)
{
    fs::create_directories(fs::path(path).parent_path());
    writeAll(path, header() + "effects_volume = 40\nlater_key = 1\n");
    SettingsFile first = file(), second = file();
    Settings a = first.load(defaultSettings(false));
    Settings b = second.load(defaultSettings(false));
    a.effectsVolume = 90;
    // b was loaded while effects_volume was still 40; if the second save wrote b whole, the
    // first's 90 would be lost, so each save must carry only its own changes onto the file.
    ASSERT_TRUE(first.save(a));
    b.musicVolume = 5;
    b.invertVertical = true;
    ASSERT_TRUE(second.save(b));
    // The first changes its mind once more, after the second wrote.
    a.sound = false;
    ASSERT_TRUE(first.save(a));
    Settings both = file().load(defaultSettings(false));
    EXPECT_EQ(both.effectsVolume, 90);
    EXPECT_EQ(both.musicVolume, 5);
    EXPECT_TRUE(both.invertVertical);
    EXPECT_FALSE(both.sound);
    // The unknown key present before both loads survives all three saves.
    EXPECT_EQ(both.unknown, (std::vector<std::pair<std::string, std::string>>{{"later_key", "1"}}));
}

TEST_F(SettingsFileInAFolder, AFolderInThePlaceIsSetAsideToo)
{
    fs::create_directories(path);
    EXPECT_EQ(file().load(defaultSettings(false)), defaultSettings(false));
    ASSERT_EQ(lines.size(), 1u);
    // A folder at the path is reported as such and moved aside like a damaged file.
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
    // Reading through the blocked folder gives the defaults with no report.
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(f.save(changed()));
    EXPECT_FALSE(f.save(changed()));
    ASSERT_EQ(lines.size(), 1u);
    // Two failed saves give one report, and the blocking file is left as it was.
    EXPECT_NE(lines[0].find("settings: could not write " + path), std::string::npos) << lines[0];
    EXPECT_EQ(readAll(root / "config" / "quox"), "in the way");
}
