/*
 * Drives readCommandLine with tables of argument lists and checks the StartRequest it fills: the
 * action, the one-line complaint, and the export, window, seed, mute, music volume and replay
 * fields. Each row goes through read, which puts a program name in front as argv[0]. Each row is
 * also wrapped in a SCOPED_TRACE of its joined arguments, so a failing expectation names the list
 * that caused it. usageText is checked by searching its text for fixed lines and folder names,
 * with the folders of a run or with none. The Seed test calls readCommandLine itself so it can
 * also pass the value of QUOX_SEED.
 */
#include "platform/data_paths.h"
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The arguments as one line, to say which case failed.
std::string joined(const std::vector<const char*>& args)
{
    std::string line;
    // Each argument is followed by one space, so an empty argument still shows up as an extra
    // space in the trace.
    for (const char* a : args)
        line += std::string(a) + " ";
    return line;
}

// Takes the list by value, so putting the program name in front leaves the table's own list
// untouched.
StartRequest read(std::vector<const char*> args)
{
    // This stands where main's argv[0] would, so the rows hold only the arguments a player types.
    args.insert(args.begin(), "quox");
    // The pointer from data() stays good for the call because args lives until read returns.
    return readCommandLine(int(args.size()), args.data());
}

}  // namespace

TEST(CommandLine, Arguments)
{
    struct Case {
        std::vector<const char*> args;
        StartAction action;
        // An empty string means the row expects no complaint at all.
        const char* complaint;
    };
    // Rows show that -display, -geometry and -sync are taken and passed over, that --version still
    // wins after them, and that a bad argument wins even when --help follows it, as in the
    // '--bogus --help' row.
    const Case cases[] = {
        {{}, StartAction::PLAY, ""},
        {{"--help"}, StartAction::HELP, ""},
        {{"-h"}, StartAction::HELP, ""},
        {{"--version"}, StartAction::VERSION, ""},
        {{"-display", ":1", "-sync"}, StartAction::PLAY, ""},
        {{"-geometry", "800x600+0+0", "--version"}, StartAction::VERSION, ""},
        {{"-display"}, StartAction::BAD_ARGUMENTS, "quox: option '-display' needs a value"},
        {{"--full-screen"}, StartAction::BAD_ARGUMENTS, "quox: unknown option '--full-screen'"},
        {{"--bogus", "--help"}, StartAction::BAD_ARGUMENTS, "quox: unknown option '--bogus'"},
        {{"-"}, StartAction::BAD_ARGUMENTS, "quox: unknown option '-'"},
        {{"lowres"}, StartAction::BAD_ARGUMENTS, "quox: unexpected argument 'lowres'"},
        {{"--replay", "a.replay", "--verify"}, StartAction::PLAY, ""},
        {{"--replay"}, StartAction::BAD_ARGUMENTS, "quox: option '--replay' needs a file"},
        {{"--record", ""}, StartAction::BAD_ARGUMENTS, "quox: option '--record' needs a file"},
        {{"--verify"}, StartAction::BAD_ARGUMENTS, "quox: option '--verify' needs '--replay FILE'"},
        {{"--replay", "a", "--record", "b"}, StartAction::BAD_ARGUMENTS,
         "quox: options '--replay' and '--record' do not go together"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        StartRequest request = read(c.args);
        EXPECT_EQ(request.action, c.action);
        // On success the complaint compares equal to "", so every row checks it, not only the
        // failing ones.
        EXPECT_EQ(request.complaint, c.complaint);
    }
}

TEST(CommandLine, AVideoOfAReplay)
{
    struct Case {
        std::vector<const char*> args;
        const char* complaint;
        // The three numbers are only read for rows whose complaint is empty.
        int width, height, fps;
    };
    const Case cases[] = {
        {{"--replay", "a.replay", "--export", "a.mp4"}, "", 1920, 1080, 60},
        {{"--export", "a.webm", "--size", "1280x720", "--replay", "a", "--fps", "30"}, "", 1280, 720, 30},
        {{"--replay", "a", "--export", "a.mp4", "--size", "320X240", "--fps", "1"}, "", 320, 240, 1},
        {{"--replay", "a", "--export", "a.mp4", "--size", "4096x4096", "--fps", "240"}, "", 4096, 4096, 240},
        {{"--export", "a.mp4"}, "quox: option '--export' needs '--replay FILE'", 0, 0, 0},
        {{"--replay", "a", "--export"}, "quox: option '--export' needs a file", 0, 0, 0},
        {{"--replay", "a", "--export", ""}, "quox: option '--export' needs a file", 0, 0, 0},
        {{"--replay", "a", "--export", "a.mp4", "--verify"},
         "quox: options '--export' and '--verify' do not go together (an export checks the replay too)", 0, 0, 0},
        {{"--replay", "a", "--size", "640x480"}, "quox: option '--size' needs '--export FILE'", 0, 0, 0},
        {{"--replay", "a", "--fps", "30"}, "quox: option '--fps' needs '--export FILE'", 0, 0, 0},
        {{"--replay", "a", "--export", "a.mp4", "--size"}, "quox: option '--size' needs a value", 0, 0, 0},
        {{"--replay", "a", "--export", "a.mp4", "--fps"}, "quox: option '--fps' needs a value", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        StartRequest request = read(c.args);
        EXPECT_EQ(request.complaint, c.complaint);
        // A complaint with a first character marks an error row; its size and rate are zero and
        // not compared.
        if (*c.complaint)
            continue;
        EXPECT_EQ(request.action, StartAction::PLAY);
        EXPECT_EQ(request.exportWidth, c.width);
        EXPECT_EQ(request.exportHeight, c.height);
        EXPECT_EQ(request.exportFps, c.fps);
    }
    // Each is refused for one reason: no height, odd width or height, below 160x120, above 4096, a
    // missing number, a third part, a sign, spaces, or nothing at all.
    const char* badSizes[] = {"640", "641x480", "640x481", "158x120", "160x118", "4098x480", "x480", "640x",
                              "640x480x2", "-640x480", "640 x 480", ""};
    for (const char* size : badSizes) {
        // The brace list builds the vector that read takes by value.
        StartRequest request = read({"--replay", "a", "--export", "a.mp4", "--size", size});
        EXPECT_EQ(request.complaint,
                  "quox: '" + std::string(size) + "' is not a video size (WxH, even numbers, 160x120 to 4096x4096)");
    }
    // '0030' is refused here, though the music volume takes '007'; leading zeros are judged per
    // option.
    for (const char* fps : {"0", "241", "30.5", "-1", "0030", "", "60fps"}) {
        StartRequest request = read({"--replay", "a", "--export", "a.mp4", "--fps", fps});
        EXPECT_EQ(request.complaint, "quox: '" + std::string(fps) + "' is not a frame rate (a whole number from 1 to 240)");
    }
}

TEST(CommandLine, WindowOrFullScreenAndTheSizeGiven)
{
    struct Case {
        std::vector<const char*> args;
        // nullopt means neither --fullscreen nor --window was given.
        std::optional<bool> fullScreen;
        bool sizeGiven;
    };
    // When both flags appear the last one decides, and sizeGiven is set only when -geometry
    // carries a size: '+10+20' is only a position.
    const Case cases[] = {
        {{}, std::nullopt, false},
        {{"--fullscreen"}, true, false},
        {{"--window"}, false, false},
        {{"--window", "--fullscreen"}, true, false},
        {{"--fullscreen", "--window", "-geometry", "800x600+0+0"}, false, true},
        {{"-geometry", "1600X1200"}, std::nullopt, true},
        {{"-geometry", "+10+20"}, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        StartRequest request = read(c.args);
        EXPECT_EQ(request.action, StartAction::PLAY);
        EXPECT_EQ(request.fullScreen, c.fullScreen);
        EXPECT_EQ(request.sizeGiven, c.sizeGiven);
    }
    // An empty argument means no folders are known, so the text names the working directory, as
    // the test below checks.
    std::string usage = usageText({});
    EXPECT_NE(usage.find("  --fullscreen "), std::string::npos) << usage;
    EXPECT_NE(usage.find("  --window "), std::string::npos) << usage;
    // The usage also lists the F11 key beside the two flags.
    EXPECT_NE(usage.find("  F11 "), std::string::npos) << usage;
}

TEST(CommandLine, UsageNamesTheFoldersOfThisRun)
{
    // The folders are given as pictures, caches, scores and settings, and each search shows where
    // its line names it.
    std::string installed =
        usageText({"/opt/q/share/quox", "/home/p/.cache/quox", "/home/p/.local/share/quox", "/home/p/.config/quox"});
    EXPECT_NE(installed.find("ppm/*.ppm in /opt/q/share/quox\n"), std::string::npos) << installed;
    EXPECT_NE(installed.find("*.voxels in /home/p/.cache/quox\n"), std::string::npos) << installed;
    EXPECT_NE(installed.find("scores) in /home/p/.local/share/quox\n"), std::string::npos) << installed;
    EXPECT_NE(installed.find("settings) in /home/p/.config/quox\n"), std::string::npos) << installed;

    // With no folders every one of the four lines names the working directory instead.
    std::string local = usageText({});
    EXPECT_NE(local.find("ppm/*.ppm in the working directory\n"), std::string::npos) << local;
    EXPECT_NE(local.find("*.voxels in the working directory\n"), std::string::npos) << local;
    EXPECT_NE(local.find("scores) in the working directory\n"), std::string::npos) << local;
    EXPECT_NE(local.find("settings) in the working directory\n"), std::string::npos) << local;
}

// The seed comes from --seed, else from QUOX_SEED; a value that is not a
// whole number in range stops the start with one line.
TEST(CommandLine, Seed)
{
    struct Case {
        std::vector<const char*> args;
        // The value of QUOX_SEED for the row; nullptr means the variable is unset.
        const char* variable;
        StartAction action;
        std::optional<unsigned> seed;
        const char* complaint;
    };
    // --seed wins over QUOX_SEED even when the variable holds junk, an empty variable counts as
    // unset, --help ignores a bad variable, and 4294967295 is taken while 4294967296 and twenty
    // nines are refused.
    const Case cases[] = {
        {{}, nullptr, StartAction::PLAY, std::nullopt, ""},
        {{"--seed", "42"}, nullptr, StartAction::PLAY, 42u, ""},
        {{"--seed", "0"}, nullptr, StartAction::PLAY, 0u, ""},
        {{"--seed", "4294967295"}, nullptr, StartAction::PLAY, 4294967295u, ""},
        {{"-display", ":3", "--seed", "7", "-sync"}, nullptr, StartAction::PLAY, 7u, ""},
        {{}, "31136", StartAction::PLAY, 31136u, ""},
        {{}, "", StartAction::PLAY, std::nullopt, ""},
        {{"--seed", "5"}, "9", StartAction::PLAY, 5u, ""},
        {{"--seed", "5"}, "junk", StartAction::PLAY, 5u, ""},
        {{"--help"}, "junk", StartAction::HELP, std::nullopt, ""},
        {{"--seed"}, nullptr, StartAction::BAD_ARGUMENTS, std::nullopt, "quox: option '--seed' needs a value"},
        {{"--seed", "4294967296"}, nullptr, StartAction::BAD_ARGUMENTS, std::nullopt,
         "quox: '4294967296' is not a seed (a whole number from 0 to 4294967295)"},
        {{"--seed", "-1"}, nullptr, StartAction::BAD_ARGUMENTS, std::nullopt,
         "quox: '-1' is not a seed (a whole number from 0 to 4294967295)"},
        {{"--seed", "12x"}, nullptr, StartAction::BAD_ARGUMENTS, std::nullopt,
         "quox: '12x' is not a seed (a whole number from 0 to 4294967295)"},
        {{"--seed", "99999999999999999999"}, nullptr, StartAction::BAD_ARGUMENTS, std::nullopt,
         "quox: '99999999999999999999' is not a seed (a whole number from 0 to 4294967295)"},
        {{}, " 3", StartAction::BAD_ARGUMENTS, std::nullopt,
         "quox: QUOX_SEED=' 3' is not a seed (a whole number from 0 to 4294967295)"},
    };
    for (const Case& c : cases) {
        std::vector<const char*> args = c.args;
        args.insert(args.begin(), "quox");
        // The trace is built here rather than with joined, so it also shows the variable when one
        // is set.
        std::string line = c.variable ? std::string("QUOX_SEED=") + c.variable + " " : "";
        for (const char* a : c.args)
            line += std::string(a) + " ";
        SCOPED_TRACE(line);
        // The third argument is the variable's value, or nullptr to act as if it were unset.
        StartRequest request = readCommandLine(int(args.size()), args.data(), c.variable);
        EXPECT_EQ(request.action, c.action);
        EXPECT_EQ(request.complaint, c.complaint);
        // The seed is compared only on PLAY rows; after HELP or BAD_ARGUMENTS it is not looked at.
        if (c.action == StartAction::PLAY) {
            EXPECT_EQ(request.seed, c.seed);
        }
    }
}

TEST(CommandLine, MuteStartsTheRunSilentAndHelpTellsOfIt)
{
    EXPECT_FALSE(read({}).muted);
    // --mute is taken after an X option such as -sync.
    StartRequest request = read({"-sync", "--mute"});
    EXPECT_EQ(request.action, StartAction::PLAY);
    EXPECT_TRUE(request.muted);
    const std::string help = usageText({});
    EXPECT_NE(help.find("  --mute "), std::string::npos) << help;
    // The usage lists m as the key that turns sound off and on during a run.
    EXPECT_NE(help.find("  m              sound off / on\n"), std::string::npos) << help;
    EXPECT_NE(help.find("sounds/*.flac in the working directory\n"), std::string::npos) << help;
}

// --music-volume takes a whole number from 0 to 100; anything else stops
// the start with one line. Help tells of it.
TEST(CommandLine, MusicVolumeIsAWholeNumberUpToAHundred)
{
    struct Case {
        std::vector<const char*> args;
        StartAction action;
        std::optional<int> volume;
        // Unlike the other tables this complaint is a std::string, so EXPECT_EQ compares text
        // directly.
        std::string complaint;
    };
    // '007' reads as 7 while '0100' is refused, --mute and a volume may be given together, and 100
    // is the top accepted value.
    const Case cases[] = {
        {{}, StartAction::PLAY, std::nullopt, ""},
        {{"--music-volume", "0"}, StartAction::PLAY, 0, ""},
        {{"--music-volume", "100"}, StartAction::PLAY, 100, ""},
        {{"--mute", "--music-volume", "35"}, StartAction::PLAY, 35, ""},
        {{"--music-volume", "007"}, StartAction::PLAY, 7, ""},
        {{"--music-volume"}, StartAction::BAD_ARGUMENTS, std::nullopt, "quox: option '--music-volume' needs a value"},
        {{"--music-volume", "101"}, StartAction::BAD_ARGUMENTS, std::nullopt,
         "quox: '101' is not a music volume (a whole number from 0 to 100)"},
        {{"--music-volume", "-1"}, StartAction::BAD_ARGUMENTS, std::nullopt,
         "quox: '-1' is not a music volume (a whole number from 0 to 100)"},
        {{"--music-volume", "50%"}, StartAction::BAD_ARGUMENTS, std::nullopt,
         "quox: '50%' is not a music volume (a whole number from 0 to 100)"},
        {{"--music-volume", ""}, StartAction::BAD_ARGUMENTS, std::nullopt,
         "quox: '' is not a music volume (a whole number from 0 to 100)"},
        {{"--music-volume", "0100"}, StartAction::BAD_ARGUMENTS, std::nullopt,
         "quox: '0100' is not a music volume (a whole number from 0 to 100)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(joined(c.args));
        StartRequest request = read(c.args);
        EXPECT_EQ(request.action, c.action);
        EXPECT_EQ(request.complaint, c.complaint);
        if (c.action == StartAction::PLAY) {
            // musicVolume stays nullopt when the option is absent.
            EXPECT_EQ(request.musicVolume, c.volume);
        }
    }
    // The usage names the option with its N argument and the music folder.
    const std::string help = usageText({});
    EXPECT_NE(help.find("  --music-volume N  "), std::string::npos) << help;
    EXPECT_NE(help.find("music/*.ogg in the working directory\n"), std::string::npos) << help;
}

TEST(CommandLine, ReplayAndRecordFiles)
{
    StartRequest request = read({"--replay", "best.replay", "--verify"});
    EXPECT_EQ(request.replay, "best.replay");
    EXPECT_TRUE(request.verify);
    // An option that was not given leaves its file name empty.
    EXPECT_EQ(request.record, "");
    // Assigning a fresh result replaces every field, so the second checks see no trace of --replay
    // or --verify.
    request = read({"--seed", "5", "--record", "/tmp/mine.replay"});
    EXPECT_EQ(request.record, "/tmp/mine.replay");
    EXPECT_EQ(request.replay, "");
    EXPECT_FALSE(request.verify);
}
