// Runs a piece of a test in a child process with a time limit, for code that
// could block or loop for ever (a read from a named pipe, a reader stuck on
// a broken file): such a test fails instead of hanging the whole run. The
// action ends the child itself, with _exit(0) for success.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

inline bool finishesWithin(int seconds, const std::function<void()>& action)
{
    std::fflush(stdout);
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        action();
        _exit(0);
    }
    for (int waited = 0; waited < seconds * 100; ++waited) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        usleep(10000);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return false;
}
