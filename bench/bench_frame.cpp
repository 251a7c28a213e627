// The cost of a game frame and of a game tick, next to an empty frame, in a
// real GL context. Run from the build directory (it reads ppm/), under X:
//   tests/with-xvfb.sh bench/bench_frame
// With --budget it only checks the frame budget and fails when it is blown
// (the test suite runs it that way).
#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "../tests/support/scratch_dir.h"
#include "shell/frame.h"
#include "shell/globals.h"
#include "shell/input.h"
#include "world/world.h"

namespace {

// The world's progress lines would drown the benchmark's table.
void startGame(int variant)
{
    std::fflush(stdout);
    int saved = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    newGame(variant);
    std::fflush(stdout);
    dup2(saved, 1);
    close(null);
    close(saved);
}

void emptyFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
    glFinish();
}

void gameFrame()
{
    display();
    glFinish();
}

// Best time of one call over a few rounds, in seconds.
template <typename F>
double bestTime(F frame, int calls)
{
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i)
            frame();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count() / calls);
    }
    return best;
}

// The frame budget: a frame of either universe costs at most this many
// empty frames, measured side by side in this run.
constexpr double FRAME_BUDGET = 25.0;

int checkBudget()
{
    int failures = 0;
    for (int variant = 0; variant < 2; ++variant) {
        startGame(variant);
        double empty = bestTime(emptyFrame, 100);
        double game = bestTime(gameFrame, 40);
        double ratio = game / empty;
        std::printf("%s frame: %.3f ms, empty frame %.3f ms, ratio %.1f (budget %.0f)\n",
                    variant == 0 ? "Earth" : "Jupiter", game * 1000, empty * 1000, ratio, FRAME_BUDGET);
        if (ratio > FRAME_BUDGET)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}

void EmptyFrame(benchmark::State& state)
{
    for (auto _ : state)
        emptyFrame();
}
BENCHMARK(EmptyFrame)->Unit(benchmark::kMillisecond);

void GameFrame(benchmark::State& state)
{
    startGame(int(state.range(0)));
    for (auto _ : state)
        gameFrame();
}
BENCHMARK(GameFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void WorldStep(benchmark::State& state)
{
    startGame(0);
    const char* message = nullptr;
    for (auto _ : state)
        benchmark::DoNotOptimize(world->step(message));
}
BENCHMARK(WorldStep)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutInitWindowSize(800, 600);
    glutCreateWindow("Quox benchmark");
    glutDisplayFunc([] {});
    glutMainLoopEvent();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_DEPTH_TEST);

    // The games of the benchmark write their voxel-map caches into a scratch
    // folder, not into the build directory.
    ScratchDir scratch;
    int result = 0;
    if (argc > 1 && std::strcmp(argv[1], "--budget") == 0) {
        result = checkBudget();
    } else {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    glutDestroyWindow(glutGetWindow());
    glutMainLoopEvent();
    return result;
}
