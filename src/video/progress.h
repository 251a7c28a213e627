#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>

// How far a long job (a video's export) has come, told as it goes. On a
// terminal, one line redrawn in place a few times a second: a bar, the
// percent, frames a second and the time left. To a pipe or a file, which
// keep every character, a plain line every few seconds instead.
class Progress {
public:
    // Seconds from any fixed start; the tests give their own clock.
    using Clock = std::function<double()>;
    static constexpr double TERMINAL_INTERVAL = 0.2;
    static constexpr double PIPE_INTERVAL = 5.0;

    // `out` a terminal or not decides the form, unless `terminal` says.
    Progress(std::FILE* out, std::int64_t total, Clock clock = Clock());
    Progress(std::FILE* out, std::int64_t total, bool terminal, Clock clock);

    // `done` of the total are done: told when it is time to.
    void update(std::int64_t done);
    // The job ended (whole or not): the bar's line is ended, and a pipe
    // hears the last count.
    void finish(std::int64_t done);

private:
    void tell(std::int64_t done, bool last);

    std::FILE* out;
    std::int64_t total;
    bool terminal;
    Clock clock;
    double started = 0;
    double lastTold = 0;
    bool toldOnce = false;
    bool finished = false;
};

// While one stands, Ctrl-C (and a polite kill) only raise a flag the job
// looks at between frames, so it can stop cleanly and remove what it began;
// the handlers before it come back when it goes.
class InterruptWatch {
public:
    InterruptWatch();
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

    bool interrupted() const;
    // The signal that came (SIGINT or SIGTERM), 0 when none.
    int signal() const;
};
