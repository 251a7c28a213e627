// The atomic file: a temporary file of its own beside the file, never
// following or sharing a name, renamed over the file; its failures name the
// file at fault.
#include "files/atomic_file.h"

#include <gtest/gtest.h>

#include "../support/text.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct AtomicFileInAFolder : ::testing::Test {
    fs::path dir;
    std::string path;

    void SetUp() override
    {
        char pattern[] = "/tmp/quox-atomic-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = (dir / "table").string();
    }
    void TearDown() override { fs::remove_all(dir); }
};

}  // namespace

// Whatever was planted beside the file, at the temporary name earlier
// versions used or at any other, is neither followed, truncated nor in the
// way, and stays as it was.
TEST_F(AtomicFileInAFolder, NothingPlantedBesideTheFileIsFollowedOrInTheWay)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
    };
    const fs::path victim = dir / "victim";
    const Case cases[] = {
        {"a link to another file", [&](const fs::path& at) { fs::create_symlink(victim, at); }},
        {"a dangling link", [&](const fs::path& at) { fs::create_symlink(dir / "nowhere", at); }},
        {"a folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"a file of an earlier run", [](const fs::path& at) { writeAll(at, "stale"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(dir))
            fs::remove_all(entry.path());
        writeAll(victim, "the victim's own");
        writeAll(path, "old");
        c.plant(path + ".new");
        const std::vector<std::string> before = namesIn(dir);

        AtomicFile out(path);
        ASSERT_TRUE(out.write("new")) << out.error();
        const std::string temporary = out.temporaryPath();
        EXPECT_EQ(fs::path(temporary).parent_path(), dir) << "in the same folder, so the rename is atomic";
        EXPECT_NE(temporary, path + ".new");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(temporary)));
        ASSERT_TRUE(out.commit()) << out.error();

        EXPECT_EQ(readAll(path), "new");
        EXPECT_EQ(readAll(victim), "the victim's own");
        EXPECT_EQ(namesIn(dir), before) << "the planted thing stays, the temporary file is gone";
        EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
    }
}

// Two writers of one path at once each have their own temporary file; the
// last rename wins, whole.
TEST_F(AtomicFileInAFolder, WritersOfOnePathNeverShareATemporaryFile)
{
    AtomicFile first(path), second(path);
    ASSERT_TRUE(first.write("first, and longer"));
    ASSERT_TRUE(second.write("second"));
    EXPECT_NE(first.temporaryPath(), second.temporaryPath());
    EXPECT_EQ(readAll(first.temporaryPath()), "first, and longer");
    ASSERT_TRUE(second.commit());
    ASSERT_TRUE(first.commit());
    EXPECT_EQ(readAll(path), "first, and longer");
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"table"});
}

// A failure leaves the old file whole and no temporary file, and its message
// names what failed.
TEST_F(AtomicFileInAFolder, AFailureNamesTheFileAtFault)
{
    {
        AtomicFile out((dir / "no" / "table").string());
        EXPECT_FALSE(out.write("new"));
        EXPECT_EQ(out.error(), (dir / "no").string() + ": No such file or directory");
    }
    {
        fs::create_directory(path);
        AtomicFile out(path);
        ASSERT_TRUE(out.write("new"));
        EXPECT_FALSE(out.commit());
        EXPECT_EQ(out.error(), path + ": Is a directory");
    }
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"table"}) << "no temporary file left behind";
    fs::remove(path);

    // A write that fails half way, as on a full disk: the file size limit
    // stops it, in a process of its own.
    writeAll(path, "old");
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string message;
        {
            AtomicFile out(path);
            message = out.write(std::string(1000, 'x')) ? "written" : out.error() + "|" + out.temporaryPath();
        }
        ssize_t ignored = write(report[1], message.data(), message.size());
        (void)ignored;
        _exit(0);
    }
    close(report[1]);
    std::string message;
    char buffer[512];
    for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, std::size_t(n));
    close(report[0]);
    waitpid(child, nullptr, 0);
    const std::string temporary = message.substr(message.find('|') + 1);
    EXPECT_EQ(message, temporary + ": File too large|" + temporary);
    EXPECT_EQ(fs::path(temporary).parent_path(), dir);
    EXPECT_EQ(readAll(path), "old");
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"table"});
}
