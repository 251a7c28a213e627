#include "platform/data_paths.h"
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

StartRequest read(std::vector<const char*> args)
{
    args.insert(args.begin(), "quox");
    return readCommandLine(int(args.size()), args.data());
}

}  // namespace

TEST(CommandLine, Arguments)
{
    struct Case {
        std::vector<const char*> args;
        StartAction action;
        const char* complaint;
    };
    const Case cases[] = {
        {{}, StartAction::PLAY, ""},
        {{"--help"}, StartAction::HELP, ""},
        {{"-h"}, StartAction::HELP, ""},
        {{"--version"}, StartAction::VERSION, ""},
        {{"-display", ":1", "-sync"}, StartAction::PLAY, ""},
        {{"-geometry", "800x600+0+0", "--version"}, StartAction::VERSION, ""},
        {{"-display"}, StartAction::BAD_ARGUMENTS, "quox: option '-display' needs a value"},
        {{"--fullscreen"}, StartAction::BAD_ARGUMENTS, "quox: unknown option '--fullscreen'"},
        {{"--bogus", "--help"}, StartAction::BAD_ARGUMENTS, "quox: unknown option '--bogus'"},
        {{"-"}, StartAction::BAD_ARGUMENTS, "quox: unknown option '-'"},
        {{"lowres"}, StartAction::BAD_ARGUMENTS, "quox: unexpected argument 'lowres'"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const char* a : c.args)
            line += std::string(a) + " ";
        SCOPED_TRACE(line);
        StartRequest request = read(c.args);
        EXPECT_EQ(request.action, c.action);
        EXPECT_EQ(request.complaint, c.complaint);
    }
}

TEST(CommandLine, UsageNamesTheFoldersOfThisRun)
{
    std::string installed = usageText({"/opt/q/share/quox", "/home/p/.cache/quox", "/home/p/.local/share/quox"});
    EXPECT_NE(installed.find("ppm/*.ppm in /opt/q/share/quox\n"), std::string::npos) << installed;
    EXPECT_NE(installed.find("*.voxels in /home/p/.cache/quox\n"), std::string::npos) << installed;
    EXPECT_NE(installed.find("scores) in /home/p/.local/share/quox\n"), std::string::npos) << installed;

    std::string local = usageText({});
    EXPECT_NE(local.find("ppm/*.ppm in the working directory\n"), std::string::npos) << local;
    EXPECT_NE(local.find("*.voxels in the working directory\n"), std::string::npos) << local;
    EXPECT_NE(local.find("scores) in the working directory\n"), std::string::npos) << local;
}
