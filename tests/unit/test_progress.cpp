// The export's progress: its two forms (a bar redrawn in place on a
// terminal, plain lines now and then to a pipe) on a clock the test moves,
// and Ctrl-C caught as a flag while a job runs.
#include "video/progress.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdio>
#include <string>

namespace {

// Output goes to an anonymous temporary file. text() flushes it, rewinds and reads back everything
// written so far, so the test can call it again after more output.
struct Captured {
    std::FILE* file = std::tmpfile();
    ~Captured() { std::fclose(file); }
    std::string text() const
    {
        std::fflush(file);
        std::string all;
        std::rewind(file);
        int c;
        while ((c = std::fgetc(file)) != EOF)
            all += char(c);
        return all;
    }
};

// Counts one character; the tests use it to count newlines, one per plain line, and carriage
// returns, one per redraw.
int count(const std::string& text, char c)
{
    int n = 0;
    for (char k : text)
        n += k == c ? 1 : 0;
    return n;
}

}  // namespace

// The clock starts at 100 s and moves one second per frame. That gives four lines while running
// plus one from finish, five newlines in all. At frame 10 of 40, 1 fps leaves 30 frames, shown as
// 0:30.
TEST(Progress, ToAPipeIsAPlainLineEveryFewSecondsAndOneAtTheEnd)
{
    Captured out;
    double now = 100.0;
    Progress progress(out.file, 40, false, [&] { return now; });
    // A frame a second for 20 seconds: a line at 5, 10, 15 and 20 s.
    for (int done = 1; done <= 20; ++done) {
        now += 1.0;
        progress.update(done);
    }
    progress.finish(20);
    const std::string text = out.text();
    EXPECT_EQ(count(text, '\n'), 5) << text;
    EXPECT_EQ(count(text, '\r'), 0) << text;
    EXPECT_NE(text.find("25%: frame 10 of 40, 1.0 fps, 0:30 left\n"), std::string::npos) << text;
    // Searching backwards from size()-2 skips the final newline and finds where the last line
    // starts. That line reads 20 of 40 = 50%, with 20 frames at 1 fps = 0:20 left.
    EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1), "50%: frame 20 of 40, 1.0 fps, 0:20 left\n");
    // A second finish writes nothing more.
    progress.finish(20);
    EXPECT_EQ(out.text(), text) << "the end is told once";
}

// 3000 frames at 0.01 s each take 30 s, and 140 to 160 redraws means about five a second. At the
// halfway point 15 of the 30 bar cells are filled, and 1500 frames left at 100 fps show as 0:15.
TEST(Progress, OnATerminalIsOneLineRedrawnAFewTimesASecond)
{
    Captured out;
    double now = 0.0;
    Progress progress(out.file, 3000, true, [&] { return now; });
    // 3000 frames at 100 a second: 30 s, about five redraws a second.
    for (int done = 1; done <= 3000; ++done) {
        now += 0.01;
        progress.update(done);
    }
    const std::string running = out.text();
    EXPECT_EQ(count(running, '\n'), 0) << "one line, redrawn in place";
    EXPECT_GE(count(running, '\r'), 140);
    EXPECT_LE(count(running, '\r'), 160);
    EXPECT_NE(running.find("\r[###############---------------]  50%  100.0 fps  0:15 left"), std::string::npos);
    // finish draws the full bar at 100% and then ends the line with a newline.
    progress.finish(3000);
    const std::string text = out.text();
    EXPECT_EQ(text.back(), '\n');
    EXPECT_NE(text.find("\r[##############################] 100%  100.0 fps  0:00 left"), std::string::npos);
}

// With nothing done the rate shows as 0.0 and the time left as "?".
TEST(Progress, ABarWithNothingDoneYetSaysNotHowLongItTakes)
{
    Captured out;
    Progress progress(out.file, 10, true, [] { return 5.0; });
    progress.update(0);
    EXPECT_NE(out.text().find("0%    0.0 fps  ? left"), std::string::npos) << out.text();
}

namespace {
// Set from the earlier handler; volatile sig_atomic_t is the type a signal handler may write.
volatile sig_atomic_t earlierHandlerRan = 0;
void earlierHandler(int) { earlierHandlerRan = 1; }
}  // namespace

// Puts in a handler of its own first and keeps the one it replaced. While the watch exists, SIGINT
// raises the watch's flag and skips the earlier handler. Once the watch is destroyed the earlier
// handler runs again. The saved handler is put back at the end.
TEST(InterruptWatch, CtrlCRaisesAFlagWhileAJobRunsAndTheOldHandlerComesBack)
{
    struct sigaction mine = {}, saved = {};
    mine.sa_handler = earlierHandler;
    sigemptyset(&mine.sa_mask);
    sigaction(SIGINT, &mine, &saved);
    {
        InterruptWatch watch;
        EXPECT_FALSE(watch.interrupted());
        raise(SIGINT);
        EXPECT_TRUE(watch.interrupted());
        EXPECT_EQ(watch.signal(), SIGINT);
        EXPECT_EQ(earlierHandlerRan, 0);
    }
    raise(SIGINT);
    EXPECT_EQ(earlierHandlerRan, 1);
    // A new watch starts unraised even though the earlier watch caught a signal.
    InterruptWatch fresh;
    EXPECT_FALSE(fresh.interrupted()) << "a new job starts uninterrupted";
    sigaction(SIGINT, &saved, nullptr);
}
