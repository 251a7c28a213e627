// Where a video export's time goes, per frame, at 1280 x 720 at 30 fps and
// 1920 x 1080 at 60 fps: reading the pixels back from the GL (a plain
// glReadPixels against two pixel-buffer objects taking turns), converting
// the colours (on one thread against one a core) and encoding (x264's
// presets). Drawing the frame is the game's own cost, measured by
// bench_quox at these sizes. Needs no X server (an EGL context of Mesa's):
//   build/bench/bench_video [Google Benchmark options]
// Each figure is the time of one frame (the encoders' split into colour
// conversion and encoding in their counters, and cpu_ms the processor time
// of all their threads), to hold against the video time a frame stands
// for: 33 ms at 30 fps, 17 ms at 60.
#include "platform/offscreen_gl.h"
#include "video/encoder.h"
#include "video/frame_reader.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Size {
    const char* name;
    int width, height, fps;
};
const Size sizes[] = {{"720p30", 1280, 720, 30}, {"1080p60", 1920, 1080, 60}};


// Something like a frame of the game to read and encode: a dark sky with
// stars, a lit sphere-ish disc that moves, and thin bright lines (the radar,
// the gauges) in a panel at the right.
void drawStandIn(int n)
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBegin(GL_POINTS);
    for (int i = 0; i < 400; ++i) {
        const float x = std::fmod(i * 0.6180339f + n * 0.002f, 1.0f) * 1.5f - 1.0f;
        const float y = std::fmod(i * 0.4142135f, 1.0f) * 2.0f - 1.0f;
        glColor3f(1, 1, 1);
        glVertex2f(x, y);
    }
    glEnd();
    glBegin(GL_TRIANGLE_FAN);
    const float cx = -0.3f + 0.2f * std::sin(n * 0.05f), cy = 0.1f;
    glColor3f(0.9f, 0.8f, 0.6f);
    glVertex2f(cx, cy);
    for (int i = 0; i <= 64; ++i) {
        const float a = float(i) / 64 * 6.2831853f;
        glColor3f(0.2f + 0.3f * std::cos(a + n * 0.1f), 0.3f, 0.6f);
        glVertex2f(cx + 0.4f * std::cos(a), cy + 0.4f * std::sin(a));
    }
    glEnd();
    glBegin(GL_LINES);
    for (int i = 0; i < 40; ++i) {
        glColor3f(0.2f, 1.0f, 0.3f);
        glVertex2f(0.5f, -1.0f + i * 0.05f);
        glVertex2f(0.5f + 0.4f * std::fabs(std::sin(i + n * 0.03f)), -1.0f + i * 0.05f);
    }
    glEnd();
    glFinish();
}

std::unique_ptr<OffscreenGL> gl;
int glWidth = 0, glHeight = 0;

bool contextOf(const Size& size, benchmark::State& state)
{
    if (!gl || glWidth != size.width || glHeight != size.height) {
        gl.reset();
        std::string error;
        gl = OffscreenGL::open(size.width, size.height, error);
        glWidth = size.width;
        glHeight = size.height;
        if (!gl) {
            state.SkipWithError(error.c_str());
            return false;
        }
    }
    gl->makeCurrent();
    return true;
}

// The processor time of the whole process (every thread of the encoders),
// in seconds: on a machine shared with other work it says more than the
// wall clock does.
double processSeconds()
{
    rusage use = {};
    getrusage(RUSAGE_SELF, &use);
    return double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + 1e-6 * double(use.ru_utime.tv_usec + use.ru_stime.tv_usec);
}

double msPerFrame(double seconds, std::size_t frames)
{
    return frames ? 1000.0 * seconds / double(frames) : 0.0;
}

void Draw(benchmark::State& state, Size size)
{
    if (!contextOf(size, state))
        return;
    int n = 0;
    for (auto _ : state)
        drawStandIn(n++);
    state.counters["fps"] = benchmark::Counter(double(n), benchmark::Counter::kIsRate);
}

void ReadBack(benchmark::State& state, Size size, bool pipelined)
{
    if (!contextOf(size, state))
        return;
    FrameReader reader(size.width, size.height, pipelined);
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        drawStandIn(n++);
        state.ResumeTiming();
        const std::uint8_t* pixels = reader.read();
        benchmark::DoNotOptimize(pixels ? pixels[0] : 0);
    }
}

// Encoding the stand-in frames: the encoder's own split of its time into
// the colours' conversion and the encoding itself.
void Encode(benchmark::State& state, Size size, const char* preset, int colourThreads)
{
    if (!contextOf(size, state))
        return;
    // A few frames drawn and read once; encoded in turn.
    std::vector<std::vector<std::uint8_t>> frames;
    for (int i = 0; i < 8; ++i) {
        drawStandIn(i * 7);
        frames.emplace_back(std::size_t(size.width) * size.height * 4);
        glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, frames.back().data());
    }
    char path[] = "/tmp/quox-bench-video-XXXXXX";
    if (!mkdtemp(path)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string file = std::string(path) + "/bench.mp4";
    VideoEncoder encoder;
    encoder.tune(preset, colourThreads);
    if (!encoder.open(file, size.width, size.height, size.fps, false)) {
        state.SkipWithError(encoder.error().c_str());
        rmdir(path);
        return;
    }
    std::size_t n = 0;
    const double processorBefore = processSeconds();
    for (auto _ : state)
        if (!encoder.addFrame(frames[n++ % frames.size()].data(), 4))
            state.SkipWithError(encoder.error().c_str());
    state.counters["cpu_ms"] = msPerFrame(processSeconds() - processorBefore, n);
    state.counters["convert_ms"] = msPerFrame(encoder.convertSeconds(), n);
    state.counters["encode_ms"] = msPerFrame(encoder.encodeSeconds(), n);
    encoder.abandon();
    rmdir(path);
}

}  // namespace

int main(int argc, char** argv)
{
    for (const Size& size : sizes) {
        const std::string s = size.name;
        benchmark::RegisterBenchmark(("draw/stand-in/" + s).c_str(), Draw, size)->UseRealTime()->MinTime(1.0);
        benchmark::RegisterBenchmark(("read/plain/" + s).c_str(), ReadBack, size, false)->UseRealTime()->MinTime(1.0);
        benchmark::RegisterBenchmark(("read/pbo/" + s).c_str(), ReadBack, size, true)->UseRealTime()->MinTime(1.0);
        for (const char* preset : {"ultrafast", "veryfast", "medium"})
            benchmark::RegisterBenchmark(("encode/" + std::string(preset) + "/" + s).c_str(), Encode, size, preset, 0)
                ->UseRealTime()
                ->Iterations(size.fps * 4);
        benchmark::RegisterBenchmark(("encode/veryfast-1-colour-thread/" + s).c_str(), Encode, size, "veryfast", 1)
            ->UseRealTime()
            ->Iterations(size.fps * 4);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gl.reset();
    return 0;
}
