/*
 * Reports a long job's progress to a stream: a bar redrawn in place on a terminal, or plain lines
 * elsewhere, throttled by an injectable clock. update() drops calls that come too soon and hands
 * the rest to tell(), which derives percent, frames a second and time left from the elapsed time.
 * finish() tells once more and ends the line. InterruptWatch objects share one flag and the saved
 * handlers through a count, so only the first installs handlers and only the last restores them.
 */
#include "video/progress.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// "1:05:09" or "4:07".
void formatTime(char* text, std::size_t size, double seconds)
{
    // Negative estimates become 0; for example 3725.4 seconds gives "1:02:05" and 247 gives
    // "4:07".
    const long s = long(std::lround(std::max(0.0, seconds)));
    if (s >= 3600)
        std::snprintf(text, size, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(text, size, "%ld:%02ld", s / 60, s % 60);
}

constexpr int BAR_WIDTH = 30;

// The handler writes this while the job runs, so it is volatile sig_atomic_t.
volatile sig_atomic_t caught = 0;
struct sigaction before[2];
int watches = 0;

void noteSignal(int number)
{
    caught = number;
}

}  // namespace

Progress::Progress(std::FILE* out, std::int64_t total, Clock clock)
    : Progress(out, total, isatty(fileno(out)) == 1, std::move(clock))
{
}

Progress::Progress(std::FILE* out, std::int64_t total, bool terminal, Clock clock)
    : out(out), total(std::max<std::int64_t>(total, 1)), terminal(terminal),
      clock(clock ? std::move(clock) : Clock(steadySeconds))
{
    started = lastTold = this->clock();
}

void Progress::update(std::int64_t done)
{
    const double now = clock();
    // A terminal is told at once the first time; a pipe waits a full PIPE_INTERVAL after
    // construction before its first line.
    if (now - lastTold < (terminal ? TERMINAL_INTERVAL : PIPE_INTERVAL) && (toldOnce || !terminal))
        return;
    lastTold = now;
    tell(done, false);
}

void Progress::finish(std::int64_t done)
{
    if (finished)
        return;
    finished = true;
    tell(done, true);
}

void Progress::tell(std::int64_t done, bool last)
{
    toldOnce = true;
    // Clamping keeps the percent within 0 to 100 and the time left non-negative.
    done = std::clamp<std::int64_t>(done, 0, total);
    const double elapsed = clock() - started;
    const double fps = elapsed > 0 ? double(done) / elapsed : 0.0;
    // The constructor makes total at least 1, so this never divides by zero; for example 250 of
    // 1000 gives 25% and 7 of 30 bar cells filled.
    const int percent = int(done * 100 / total);
    // This stays "?" until at least one frame is done and some time has passed.
    char left[32] = "?";
    if (fps > 0)
        formatTime(left, sizeof left, double(total - done) / fps);
    if (terminal) {
        char bar[BAR_WIDTH + 1];
        const int filled = int(done * BAR_WIDTH / total);
        for (int i = 0; i < BAR_WIDTH; ++i)
            bar[i] = i < filled ? '#' : '-';
        bar[BAR_WIDTH] = '\0';
        // The line is redrawn in place; the spaces at its end wipe out
        // what a longer line before it left.
        std::fprintf(out, "\r[%s] %3d%%  %5.1f fps  %s left   ", bar, percent, fps, left);
        if (last)
            std::fputc('\n', out);
    } else {
        std::fprintf(out, "%d%%: frame %lld of %lld, %.1f fps, %s left\n", percent, static_cast<long long>(done),
                     static_cast<long long>(total), fps, left);
    }
    std::fflush(out);
}

InterruptWatch::InterruptWatch()
{
    if (watches++ > 0)
        return;
    caught = 0;
    struct sigaction action = {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &before[0]);
    sigaction(SIGTERM, &action, &before[1]);
}

InterruptWatch::~InterruptWatch()
{
    if (--watches > 0)
        return;
    sigaction(SIGINT, &before[0], nullptr);
    sigaction(SIGTERM, &before[1], nullptr);
}

bool InterruptWatch::interrupted() const
{
    return caught != 0;
}

int InterruptWatch::signal() const
{
    return caught;
}
