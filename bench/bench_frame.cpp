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
#include "entities/box.h"
#include "entities/shapes.h"
#include "entities/sphere.h"
#include "geometry/voxel_map.h"
#include "shell/frame.h"
#include "shell/globals.h"
#include "shell/input.h"
#include "world/world.h"

namespace {

// Runs f with standard output thrown away: the world's progress lines and
// the scans' printouts would drown the benchmark's table.
template <typename F>
void quietly(F f)
{
    std::fflush(stdout);
    int saved = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    f();
    std::fflush(stdout);
    dup2(saved, 1);
    close(null);
    close(saved);
}

void startGame(int variant)
{
    quietly([variant] { newGame(variant); });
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

// A game frame while the Earth bursts into its debris: a few thousand cubes.
void GameFrameWithDebris(benchmark::State& state)
{
    startGame(0);
    world->damageEntity(5000.0f, world->entities[0]);
    for (auto _ : state)
        gameFrame();
}
BENCHMARK(GameFrameWithDebris)->Unit(benchmark::kMillisecond);

// One voxel scan of each shape class: 15000 selection passes.
void VoxelScan(benchmark::State& state)
{
    static Entity* shapes[5] = {};
    static const char* names[5] = {"Sphere", "Box", "CubeEntity", "Cylinder", "Sign"};
    if (!shapes[0])
        quietly([] {
            shapes[0] = new Sphere("#Moon", 1.0f, 0, 500.0f);
            shapes[1] = new Box("Box", Vector(1.0f, 1.0f, 1.0f), Vector(1.0f, 1.0f, 1.0f), Vector(1.0f, 1.0f, 1.0f), 0,
                                0.0f);
            shapes[2] = new CubeEntity("Cube", 1.0f, 0);
            shapes[3] = new Cylinder("Can", 0, 30.0f);
            shapes[4] = new Sign("Sign", 0, 10.0f);
        });
    Entity* shape = shapes[state.range(0)];
    state.SetLabel(names[state.range(0)]);
    for (auto _ : state) {
        VoxelMap map;
        quietly([&] { map.scan(names[state.range(0)], [shape] { shape->drawShape(); }); });
        benchmark::DoNotOptimize(map.count());
    }
}
BENCHMARK(VoxelScan)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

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
