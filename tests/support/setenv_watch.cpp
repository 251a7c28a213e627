// Preloaded into the game by an end-to-end test: says on standard error
// every change of the environment made once the sound (OpenAL's device,
// whose mixer runs on a thread of its own, as the music's feeder does) or
// the pads (SDL's joystick subsystem, with threads of its own) have
// started: those threads read the environment, and a change under a reader
// is undefined.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<const char*> started{nullptr};

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void* alcOpenDevice(const char* name)
{
    static auto open = real<void* (*)(const char*)>("alcOpenDevice");
    void* device = open(name);
    if (device)
        started = "the sound";
    return device;
}

extern "C" int SDL_InitSubSystem(unsigned flags)
{
    static auto init = real<int (*)(unsigned)>("SDL_InitSubSystem");
    const int result = init(flags);
    if (result == 0)
        started = "the pads";
    return result;
}

extern "C" int setenv(const char* name, const char* value, int overwrite)
{
    static auto set = real<int (*)(const char*, const char*, int)>("setenv");
    if (const char* what = started.load()) {
        char line[160];
        const int n = std::snprintf(line, sizeof line, "setenv %s after %s started\n", name, what);
        if (write(2, line, std::size_t(n)) < 0) {
        }
    }
    return set(name, value, overwrite);
}
