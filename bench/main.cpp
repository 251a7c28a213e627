// Quox's benchmarks, in one run: the frame routine on the game's usual
// scenes and on a crowded world, each against an empty frame (clear and
// swap) drawn beside it; the world step on a full world; start-up to the
// title page against a bare GLUT window; the crowded frame with and without
// sound; the first game of a run with its
// voxel caches present and missing; memory over a run of games. A short
// table of the figures and their budgets closes the run.
//
// Run it from the build folder (it reads ppm/ and instrux/), under X:
//   ./bench.sh                      (from the source folder: builds, then runs)
//   tests/with-xvfb.sh build/bench/bench_quox [Google Benchmark options]
// With --budget it only measures the frame and step figures and fails when
// one is over its budget (the test suite runs it that way).
#include "../tests/support/count_allocations.h"
#include "../tests/support/window_size.h"

#include <GL/freeglut.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "audio/audio.h"
#include "children.h"
#include "platform/data_paths.h"
#include "scenes.h"
#include "input/gamepad.h"
#include "session/recorder.h"
#include "shell/app.h"
#include "shell/game_music.h"
#include "shell/sound.h"

#include "../tests/support/test_game.h"
#include "ship/ship.h"
#include "world/world.h"

namespace {

// Budgets: frames as multiples of the empty frame, the step as a share of
// the default 25 ms tick, the first game and the scans in seconds. A frame
// should fit half a 60 Hz frame with room to spare on a software renderer:
// the start poses cost little more than the empty frame, a planet filling
// the view (every pixel textured and lit) several times it, and the worst
// moment of a fight, a crowd bursting into debris, more again. The ratios
// depend on the machine as well as on the game: the empty frame (clear and
// swap) is a copy of the window, and drawing is not as quick as copying on
// every processor. Where the empty frame takes 0.25 ms instead of half a
// millisecond the same frames measure about 2.5, 7.5 and 14 times it; the
// budgets hold on both kinds with room for the odd slow try, and still
// catch a frame that draws its main view twice.
constexpr double START_FRAME_BUDGET = 3.0;
constexpr double PLANET_FRAME_BUDGET = 9.0;
constexpr double CROWDED_FRAME_BUDGET = 20.0;
constexpr double TICK_MS = 25.0;
constexpr double STEP_BUDGET = 0.02;
constexpr double FIRST_GAME_BUDGET_MS = 300.0;
constexpr double SCANS_BUDGET_MS = 3000.0;
constexpr int MEMORY_GAMES = 30;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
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

// One part of the scene alone, between the frame's clear and swap.
template <int part>
void partFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    drawScene(false, part);
    glutSwapBuffers();
    glFinish();
}

// The radar scope alone (the wire globe, the blips and the captions).
void radarFrame() { partFrame<FRAME_RADAR>(); }

// Milliseconds per frame over a batch of frames.
double batchMs(void (*frame)(), int count)
{
    auto start = Clock::now();
    for (int i = 0; i < count; ++i)
        frame();
    return msSince(start) / count;
}

// A frame's cost against the empty frame. Batches of the two alternate, so
// whatever else the machine is doing weighs on both alike, and the best
// batch of each counts: the cost of the frame itself, not of the other
// work that happened to interrupt it.
struct FrameFigures {
    double emptyMs = 1e9;
    double frameMs = 1e9;
    double ratio() const { return frameMs / emptyMs; }
};

struct Scene {
    const char* name;
    const char* label;
    void (*setUp)();
    void (*beforeBatch)();   // may be null
    double budget;           // none when negative
    int width = 800, height = 600;   // the window's size: the frame and its empty frame alike
    void (*frame)() = gameFrame;     // what one measured frame draws
};

constexpr double NO_BUDGET = -1.0;

void earthGame() { freshGame(0); }
void jupiterGame() { freshGame(1); }

const Scene scenes[] = {
    {"earth", "Earth system, start pose", earthGame, nullptr, START_FRAME_BUDGET},
    {"jupiter", "Jupiter system, start pose", jupiterGame, nullptr, START_FRAME_BUDGET},
    {"planet", "planet filling the view", planetFillingTheView, nullptr, PLANET_FRAME_BUDGET},
    {"crowded", "crowded world", crowdedWorld, restartBursts, CROWDED_FRAME_BUDGET},
    {"radar", "radar scope alone, Earth system, start pose", earthGame, nullptr, NO_BUDGET, 800, 600, radarFrame},
    {"main", "main view alone, Earth system, start pose", earthGame, nullptr, NO_BUDGET, 800, 600, partFrame<FRAME_MAIN>},
    {"panel", "status panel alone, Earth system, start pose", earthGame, nullptr, NO_BUDGET, 800, 600, partFrame<FRAME_PANEL>},
    // Larger windows: the 3D views at the window's own pixels, the rest
    // scaled. Measured against an empty frame of the same size (run on a
    // screen that holds them: bench.sh gives its X server a large one).
    {"earth@1600x1200", "Earth system, start pose, 1600 x 1200", earthGame, nullptr, NO_BUDGET, 1600, 1200},
    {"earth@1920x1080", "Earth system, start pose, 1920 x 1080", earthGame, nullptr, NO_BUDGET, 1920, 1080},
    {"jupiter@1920x1080", "Jupiter system, start pose, 1920 x 1080", jupiterGame, nullptr, NO_BUDGET, 1920, 1080},
    {"radar@1920x1080", "radar scope alone, Earth system, start pose, 1920 x 1080", earthGame, nullptr, NO_BUDGET,
     1920, 1080, radarFrame},
    {"planet@1600x1200", "planet filling the view, 1600 x 1200", planetFillingTheView, nullptr, NO_BUDGET, 1600,
     1200},
    {"planet@1920x1080", "planet filling the view, 1920 x 1080", planetFillingTheView, nullptr, NO_BUDGET, 1920,
     1080},
    {"crowded@1920x1080", "crowded world, 1920 x 1080", crowdedWorld, restartBursts, NO_BUDGET, 1920, 1080},
};

constexpr int BATCH = 4;
constexpr int WARM_UP_FRAMES = 8;

void setUpScene(const Scene& scene)
{
    useWindowSize(scene.width, scene.height);
    scene.setUp();
    // The first frames compile the GL driver's shaders and upload textures.
    for (int i = 0; i < WARM_UP_FRAMES; ++i) {
        if (scene.beforeBatch)
            scene.beforeBatch();
        scene.frame();
    }
}

void measureRound(const Scene& scene, FrameFigures& figures)
{
    figures.emptyMs = std::min(figures.emptyMs, batchMs(emptyFrame, BATCH));
    if (scene.beforeBatch)
        scene.beforeBatch();
    figures.frameMs = std::min(figures.frameMs, batchMs(scene.frame, BATCH));
}

FrameFigures measureScene(const Scene& scene, int rounds)
{
    setUpScene(scene);
    FrameFigures figures;
    for (int i = 0; i < rounds; ++i)
        measureRound(scene, figures);
    return figures;
}

// The crowded world's frame with the sound's share of it: every frame also
// reports the events of a heavy fight (a bolt fired, a strike, a burst) and
// moves the listener and the loops, as the game does once per shown frame.
// Measured with the audio closed (every call returns at once) and open on
// OpenAL's null backend, which mixes for real on its own thread; the pool
// is full after the first frames, so every start takes over a voice.
struct SoundFigures {
    FrameFigures off, on;
    double allocationsPerEvent = 0;
    double soundCallsUs = 0;     // a frame's sound calls alone, device open
    int voicesPlaying = 0;
};

// The game's sound as the shell runs it, heard by every game of the run.
GameMusic music;
Gamepads noPads;
GameSound sound(music, noPads);
GameSound::Events soundEvents(sound);

void soundCalls()
{
    const Vector ahead = ship->position() + ship->forward() * 30.0f;
    world->events->fired(WorldEvents::BOLT, ship->beamOrigin());
    world->events->struck(ahead);
    world->events->burst(ahead, 2.0f);
    sound.update(&game(), tickCount());
}

void soundFrame()
{
    soundCalls();
    gameFrame();
}

FrameFigures measureSoundRounds(int rounds)
{
    FrameFigures figures;
    for (int i = 0; i < rounds; ++i) {
        figures.emptyMs = std::min(figures.emptyMs, batchMs(emptyFrame, BATCH));
        restartBursts();
        figures.frameMs = std::min(figures.frameMs, batchMs(soundFrame, BATCH));
    }
    return figures;
}

void openBenchAudio()
{
    quietly([] { sound.audio.open(soundPath("sounds")); });
}

SoundFigures measureSound(int rounds)
{
    SoundFigures figures;
    setUpScene(scenes[3]);
    sound.audio.close();
    figures.off = measureSoundRounds(rounds);
    openBenchAudio();
    figures.on = measureSoundRounds(rounds);
    // Events into a full pool: what one costs in allocations.
    constexpr int EVENTS = 300;
    const std::size_t before = allocationCount();
    for (int i = 0; i < EVENTS; ++i)
        world->events->burst(ship->position(), 2.0f);
    figures.allocationsPerEvent = double(allocationCount() - before) / EVENTS;
    constexpr int FRAMES = 1000;
    const auto start = Clock::now();
    for (int i = 0; i < FRAMES; ++i)
        soundCalls();
    figures.soundCallsUs = msSince(start) * 1000.0 / FRAMES;
    figures.voicesPlaying = sound.audio.voicesPlaying();
    sound.audio.close();
    return figures;
}

// The world step on a full world, rebuilt for every round so that the
// steps always meet the crowd at its thickest.
struct StepFigures {
    double stepMs = 1e9;
    double allocationsPerStep = 0;
    int entities = 0;
};

constexpr int STEPS_PER_ROUND = 50;

void stepRound(StepFigures& figures, double& roundMs)
{
    crowdedWorld();
    figures.entities = world->entityCount;
    const char* message = nullptr;
    std::size_t allocations = allocationCount();
    auto start = Clock::now();
    quietly([&] {
        for (int i = 0; i < STEPS_PER_ROUND; ++i)
            world->step(message);
    });
    roundMs = msSince(start) / STEPS_PER_ROUND;
    figures.allocationsPerStep = double(allocationCount() - allocations) / STEPS_PER_ROUND;
    figures.stepMs = std::min(figures.stepMs, roundMs);
}

// A tick of a full world through the door the player's ticks go through,
// recorded and not, in alternate rounds: what recording a game costs.
struct RecordingFigures {
    double plainUs = 1e9, recordedUs = 1e9;
    double ratio() const { return recordedUs / plainUs; }
};

void recordingRound(RecordingFigures& figures, double& roundMs)
{
    crowdedWorld();
    TickCommands input;
    input.commands.push_back(Command{CommandType::TURN, 3 * TURN_STEPS, -2 * TURN_STEPS});
    LivePicks live(game());
    for (int recorded = 0; recorded < 2; ++recorded) {
        Recorder recorder;
        if (recorded)
            recorder.begin(game());
        auto start = Clock::now();
        quietly([&] {
            for (int i = 0; i < STEPS_PER_ROUND; ++i) {
                if (recorded) {
                    recorder.frameShown();
                    game().tick(input, recorder.through(live), tickCount());
                    recorder.tickPlayed(input, game());
                } else {
                    game().tick(input, live, tickCount());
                }
            }
        });
        const double us = msSince(start) * 1000 / STEPS_PER_ROUND;
        double& best = recorded ? figures.recordedUs : figures.plainUs;
        best = std::min(best, us);
        roundMs += us / 1000;
    }
}

// Everything the closing table shows.
struct Figures {
    FrameFigures emptyAlone;
    FrameFigures frames[std::size(scenes)];
    bool framesMeasured[std::size(scenes)] = {};
    StepFigures step;
    bool stepMeasured = false;
    RecordingFigures recording;
    bool recordingMeasured = false;
    double bareWindowMs = 1e9;
    double titleMs = 1e9;
    double firstGameCachedMs = 1e9;
    double firstGameUncachedMs = 1e9;
    MemoryRun memory;
    bool memoryMeasured = false;
    SoundFigures sound;
    bool soundMeasured = false;
} figures;

void keepBest(double& best, double value)
{
    if (value >= 0)
        best = std::min(best, value);
}

// --- the benchmarks ----------------------------------------------------------

void EmptyFrame(benchmark::State& state)
{
    for (auto _ : state) {
        double ms = batchMs(emptyFrame, BATCH);
        figures.emptyAlone.emptyMs = std::min(figures.emptyAlone.emptyMs, ms);
        state.SetIterationTime(ms / 1000);
    }
}

void SceneFrame(benchmark::State& state, int index)
{
    const Scene& scene = scenes[index];
    setUpScene(scene);
    FrameFigures& f = figures.frames[index];
    for (auto _ : state) {
        measureRound(scene, f);
        state.SetIterationTime(f.frameMs / 1000);
    }
    figures.framesMeasured[index] = true;
    state.counters["empty_ms"] = f.emptyMs;
    state.counters["x_empty"] = f.ratio();
}

void SoundFrame(benchmark::State& state)
{
    for (auto _ : state) {
        figures.sound = measureSound(10);
        state.SetIterationTime(figures.sound.on.frameMs / 1000);
    }
    figures.soundMeasured = true;
    state.counters["x_empty_off"] = figures.sound.off.ratio();
    state.counters["x_empty_on"] = figures.sound.on.ratio();
}

void WorldStep(benchmark::State& state)
{
    for (auto _ : state) {
        double roundMs = 0;
        stepRound(figures.step, roundMs);
        state.SetIterationTime(roundMs / 1000);
    }
    figures.stepMeasured = true;
    state.counters["entities"] = figures.step.entities;
    state.counters["allocs_per_step"] = figures.step.allocationsPerStep;
}

void Recording(benchmark::State& state)
{
    for (auto _ : state) {
        double roundMs = 0;
        recordingRound(figures.recording, roundMs);
        state.SetIterationTime(roundMs / 1000);
    }
    figures.recordingMeasured = true;
    state.counters["x_plain"] = figures.recording.ratio();
}

void StartUp(benchmark::State& state, bool bareWindow)
{
    for (auto _ : state) {
        double ms = startUpMs(bareWindow);
        keepBest(bareWindow ? figures.bareWindowMs : figures.titleMs, ms);
        state.SetIterationTime(std::max(ms, 0.0) / 1000);
    }
}

// The first game of a run in a folder of its own: without caches the game
// scans every class and writes the caches, which the later runs then read.
void FirstGame(benchmark::State& state)
{
    std::string folder = scratchFolder();
    int run = 0;
    for (auto _ : state) {
        bool cached = run % 2 == 1;
        if (!cached)
            removeCaches(folder);
        double ms = firstGameMs(folder);
        keepBest(cached ? figures.firstGameCachedMs : figures.firstGameUncachedMs, ms);
        state.SetIterationTime(std::max(ms, 0.0) / 1000);
        ++run;
    }
    removeFolder(folder);
}

void MemoryOverGames(benchmark::State& state)
{
    for (auto _ : state) {
        auto start = Clock::now();
        figures.memory = memoryOverGames(MEMORY_GAMES);
        figures.memoryMeasured = true;
        state.SetIterationTime(msSince(start) / 1000);
    }
    state.counters["title_MB"] = figures.memory.titleMb;
    state.counters["first_MB"] = figures.memory.firstGameMb;
    state.counters["last_MB"] = figures.memory.lastGameMb;
}

void registerBenchmarks()
{
    using benchmark::RegisterBenchmark;
    RegisterBenchmark("frame/empty", EmptyFrame)->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
    for (int i = 0; i < int(std::size(scenes)); ++i) {
        std::string name = std::string("frame/") + scenes[i].name;
        RegisterBenchmark(name.c_str(), [i](benchmark::State& s) { SceneFrame(s, i); })
            ->UseManualTime()->Iterations(40)->Unit(benchmark::kMillisecond);
    }
    RegisterBenchmark("frame/crowded-sound-off-and-on", SoundFrame)
        ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("step/full-world", WorldStep)->UseManualTime()->Iterations(10)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("tick/recorded-and-plain", Recording)
        ->UseManualTime()->Iterations(10)->Unit(benchmark::kMicrosecond);
    RegisterBenchmark("start-up/bare-window", [](benchmark::State& s) { StartUp(s, true); })
        ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("start-up/title-page", [](benchmark::State& s) { StartUp(s, false); })
        ->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
    // Missing, present, missing, present, ...
    RegisterBenchmark("first-game/caches-missing-then-present", FirstGame)
        ->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);
    RegisterBenchmark("memory/30-games", MemoryOverGames)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);
}

// --- the closing table -------------------------------------------------------

struct Row {
    std::string what, value, budget;
    int verdict;   // 1 within budget, 0 over, -1 no budget
};

std::string format(const char* fmt, double a, double b = 0)
{
    char text[96];
    std::snprintf(text, sizeof text, fmt, a, b);
    return text;
}

int verdict(bool ok) { return ok ? 1 : 0; }

std::vector<Row> tableRows()
{
    std::vector<Row> rows;
    double empty = figures.emptyAlone.emptyMs;
    if (empty < 1e9)
        rows.push_back({"empty frame (clear and swap)", format("%.3f ms", empty), "reference", -1});
    for (int i = 0; i < int(std::size(scenes)); ++i) {
        if (!figures.framesMeasured[i])
            continue;
        const FrameFigures& f = figures.frames[i];
        const bool budgeted = scenes[i].budget >= 0;
        rows.push_back({std::string("frame: ") + scenes[i].label,
                        format("%.2f x (%.3f ms", f.ratio(), f.frameMs) + format(", empty %.3f ms)", f.emptyMs),
                        budgeted ? format("%.1f x", scenes[i].budget) : "",
                        budgeted ? verdict(f.ratio() <= scenes[i].budget) : -1});
    }
    if (figures.soundMeasured) {
        const SoundFigures& s = figures.sound;
        rows.push_back({"frame: crowded world + fight's sounds, no device",
                        format("%.2f x (%.3f ms)", s.off.ratio(), s.off.frameMs), "", -1});
        rows.push_back({"frame: crowded world + fight's sounds, sound on",
                        format("%.2f x (%.3f ms)", s.on.ratio(), s.on.frameMs), "", -1});
        rows.push_back({"a frame's sound calls alone (3 events, listener, loops)",
                        format("%.1f us", s.soundCallsUs), "", -1});
        rows.push_back({format("allocations per sound event (%.0f voices busy)", double(s.voicesPlaying)),
                        format("%.2f", s.allocationsPerEvent), "", -1});
    }
    if (figures.stepMeasured) {
        double share = figures.step.stepMs / TICK_MS;
        rows.push_back({format("world step, full world (%.0f entities)", double(figures.step.entities)),
                        format("%.2f %% of a tick (%.0f us)", share * 100, figures.step.stepMs * 1000),
                        format("%.0f %%", STEP_BUDGET * 100), verdict(share <= STEP_BUDGET)});
        rows.push_back({"allocations per world step", format("%.1f", figures.step.allocationsPerStep), "", -1});
    }
    if (figures.recordingMeasured) {
        const RecordingFigures& r = figures.recording;
        rows.push_back({"a tick recorded for its replay, against one not",
                        format("%.2f x (%.1f us", r.ratio(), r.recordedUs) + format(" against %.1f us)", r.plainUs), "",
                        -1});
    }
    if (figures.titleMs < 1e9 && figures.bareWindowMs < 1e9)
        rows.push_back({"start-up to the title page", format("%.0f ms (bare GLUT window %.0f ms)", figures.titleMs, figures.bareWindowMs),
                        "", -1});
    if (figures.firstGameCachedMs < 1e9)
        rows.push_back({"first game, caches present", format("%.0f ms", figures.firstGameCachedMs),
                        format("%.0f ms", FIRST_GAME_BUDGET_MS), verdict(figures.firstGameCachedMs <= FIRST_GAME_BUDGET_MS)});
    if (figures.firstGameUncachedMs < 1e9) {
        rows.push_back({"first game, caches missing", format("%.0f ms", figures.firstGameUncachedMs), "", -1});
        if (figures.firstGameCachedMs < 1e9) {
            double scans = figures.firstGameUncachedMs - figures.firstGameCachedMs;
            rows.push_back({"voxel scans of all classes", format("%.0f ms", scans), format("%.0f ms", SCANS_BUDGET_MS),
                            verdict(scans <= SCANS_BUDGET_MS)});
        }
    }
    if (figures.memoryMeasured) {
        const MemoryRun& m = figures.memory;
        rows.push_back({"resident memory: title page, first game", format("%.1f MB, %.1f MB", m.titleMb, m.firstGameMb), "", -1});
        rows.push_back({format("resident memory growth over %.0f games", double(MEMORY_GAMES)),
                        format("%+.1f MB (heap in use %+.2f MB)", m.lastGameMb - m.firstGameMb, m.heapLastMb - m.heapFirstMb), "", -1});
    }
    return rows;
}

bool printTable()
{
    std::vector<Row> rows = tableRows();
    std::size_t width = 10;
    for (const Row& r : rows)
        width = std::max(width, r.what.size());
    std::printf("\n%-*s  %-36s %s\n", int(width), "figure", "measured", "budget");
    bool ok = true;
    for (const Row& r : rows) {
        const char* mark = r.verdict == 1 ? "  ok" : r.verdict == 0 ? "  OVER" : "";
        std::printf("%-*s  %-36s %s%s\n", int(width), r.what.c_str(), r.value.c_str(), r.budget.c_str(), mark);
        ok = ok && r.verdict != 0;
    }
    return ok;
}

// How much of the machine others are using: the processors' busy share,
// in cores, over a short wait during which this program draws nothing (its
// GL threads and the X server idle too). -1 where /proc/stat cannot tell.
double othersBusyCores(std::chrono::milliseconds wait)
{
    auto sample = [](long long& busy, long long& total) {
        std::FILE* f = std::fopen("/proc/stat", "r");
        if (!f)
            return false;
        long long v[8] = {};
        const bool ok = std::fscanf(f, "cpu %lld %lld %lld %lld %lld %lld %lld %lld", &v[0], &v[1], &v[2], &v[3],
                                    &v[4], &v[5], &v[6], &v[7]) == 8;
        std::fclose(f);
        total = 0;
        for (long long x : v)
            total += x;
        busy = total - v[3] - v[4];   // all but idle and waiting for the disk
        return ok;
    };
    long long busy0 = 0, total0 = 0, busy1 = 0, total1 = 0;
    if (!sample(busy0, total0))
        return -1.0;
    std::this_thread::sleep_for(wait);
    if (!sample(busy1, total1) || total1 <= total0)
        return -1.0;
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    return double(busy1 - busy0) / double(total1 - total0) * double(cores > 0 ? cores : 1);
}

// Frame ratios are only worth comparing on a machine that is otherwise
// quiet: on two cores, one busy core beside the game doubles a fill-bound
// frame's cost against the empty frame. Waits until others use less than a
// seventh of a core, for up to BUSY_LIMIT; false if they never do.
constexpr double QUIET_CORES = 0.15;
constexpr auto BUSY_LIMIT = std::chrono::seconds(90);
constexpr auto QUIET_PROBE = std::chrono::milliseconds(400);

bool waitForQuiet(Clock::time_point deadline)
{
    do {
        const double others = othersBusyCores(QUIET_PROBE);
        if (others < QUIET_CORES)
            return true;
    } while (Clock::now() < deadline);
    return false;
}

constexpr int BUSY_EXIT = 77;   // the suite counts it as skipped

// The suite's check: the frame and step figures against their budgets. A
// figure over its budget is measured again, twice at most, and the best
// measurement counts. Each measurement is taken on a quiet machine and
// counts only if the machine was still quiet after it; a machine that stays
// busy for a minute and a half skips the check (exit code 77) instead of
// failing it by chance.
int checkBudgets()
{
    constexpr int ATTEMPTS = 3;
    constexpr int ROUNDS = 25;
    const auto deadline = Clock::now() + BUSY_LIMIT;
    auto busy = [] {
        std::printf("the machine stayed busy for %lld s: frame budgets not checked\n",
                    static_cast<long long>(BUSY_LIMIT.count()));
        return BUSY_EXIT;
    };
    // A measurement on a quiet machine, or nothing by the deadline.
    auto measureWhenQuiet = [&](const Scene& scene, FrameFigures& f) {
        while (waitForQuiet(deadline)) {
            f = measureScene(scene, ROUNDS);
            if (othersBusyCores(QUIET_PROBE) < QUIET_CORES)
                return true;
        }
        return false;
    };
    for (int i = 0; i < int(std::size(scenes)); ++i) {
        if (scenes[i].budget < 0)
            continue;
        FrameFigures best;
        if (!measureWhenQuiet(scenes[i], best))
            return busy();
        for (int attempt = 1; attempt < ATTEMPTS && best.ratio() > scenes[i].budget; ++attempt) {
            FrameFigures f;
            if (!measureWhenQuiet(scenes[i], f))
                return busy();
            if (f.ratio() < best.ratio())
                best = f;
        }
        figures.frames[i] = best;
        figures.framesMeasured[i] = true;
        figures.emptyAlone.emptyMs = std::min(figures.emptyAlone.emptyMs, best.emptyMs);
    }
    for (int attempt = 0; attempt < ATTEMPTS; ++attempt) {
        double roundMs = 0;
        for (int round = 0; round < 5; ++round)
            stepRound(figures.step, roundMs);
        if (figures.step.stepMs / TICK_MS <= STEP_BUDGET)
            break;
    }
    figures.stepMeasured = true;
    return printTable() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    int exitCode = 0;
    if (runChildIfAsked(argc, argv, exitCode))
        return exitCode;

    bool budgetOnly = argc > 1 && std::strcmp(argv[1], "--budget") == 0;
    // Run from the build folder, which the benchmark's own folder is not.
    useLocalFolder(".");
    // The sound's benchmark mixes into OpenAL's null backend unless told
    // otherwise: the same work on every machine, card or none.
    setenv("ALSOFT_DRIVERS", "null", 0);
    // The game's own start-up: its window, GL state, pictures and callbacks.
    int glutArgc = 1;
    glutInitWindowSize(800, 600);
    quietly([&] { openGameWindow(glutArgc, argv, false, true); });
    // The benchmark draws its frames itself.
    glutDisplayFunc([] {});
    listenToGames(&soundEvents);
    glutMainLoopEvent();

    if (budgetOnly)
        return checkBudgets();

    registerBenchmarks();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    printTable();
    return 0;
}
