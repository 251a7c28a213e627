// How fast a replay is checked: `quox --replay FILE --verify` on each golden
// replay, as a machine with no screen runs it (no display, no sound), timed
// from the process's start to its exit, start-up included. The figure is the
// game's time over the wall's: 200 means a minute of play checked in 0.3 s.
// "cold" starts from a folder without the shapes' caches (the first start on
// a machine), "warm" from one that has them.
//
//   ./build/bench/bench_verify [Google Benchmark options]
#include "files/replay.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The game time a replay covers: the launchers' clock moves by its ticks'
// steps.
double gameSeconds(const std::string& path)
{
    ReplayCheck check = readReplayFile(path);
    if (!check.ok)
        return 0;
    ReplayTickReader ticks(check.file);
    ReplayTick tick;
    std::vector<ReplayCommand> commands;
    std::vector<std::int32_t> picks;
    double ms = 0;
    while (ticks.next(tick, commands, picks))
        ms += tick.clockStep;
    return ms / 1000.0;
}

// A copy of the game with its pictures linked in and no caches.
fs::path gameFolder()
{
    char pattern[] = "/tmp/quox-bench-verify-XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    fs::copy_file(QUOX_BINARY, folder / "quox");
    for (const char* pictures : {"ppm", "instrux"})
        fs::create_directory_symlink(fs::path(QUOX_BUILD_DIR) / pictures, folder / pictures);
    return folder;
}

void removeCaches(const fs::path& folder)
{
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".voxels")
            fs::remove(entry.path());
}

// Seconds from the start of `quox --replay FILE --verify` to its exit; -1
// when it did not end with 0.
double verifySeconds(const fs::path& folder, const std::string& replay)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (chdir(folder.c_str()) != 0)
            _exit(126);
        const int nothing = open("/dev/null", O_WRONLY);
        if (nothing >= 0)
            dup2(nothing, 1);
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        execl("./quox", "./quox", "--replay", replay.c_str(), "--verify", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

void verify(benchmark::State& state, const char* golden, bool cold)
{
    const std::string replay = std::string(QUOX_SOURCE_DIR "/tests/replays/") + golden + ".replay";
    const double game = gameSeconds(replay);
    const fs::path folder = gameFolder();
    if (!cold)
        verifySeconds(folder, replay);   // makes the caches
    double wall = 0;
    for (auto _ : state) {
        if (cold)
            removeCaches(folder);
        const double seconds = verifySeconds(folder, replay);
        if (seconds < 0) {
            state.SkipWithError("the replay did not verify");
            break;
        }
        state.SetIterationTime(seconds);
        wall += seconds;
    }
    fs::remove_all(folder);
    if (state.iterations() > 0 && wall > 0) {
        state.counters["game_s"] = game;
        state.counters["x_real_time"] = game * double(state.iterations()) / wall;
    }
}

}  // namespace

BENCHMARK_CAPTURE(verify, earth_cold, "earth", true)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(verify, earth_warm, "earth", false)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(verify, jupiter_cold, "jupiter", true)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(verify, jupiter_warm, "jupiter", false)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
