#include "shell/export.h"

#include "images/bitmap_text.h"
#include "input/gamepad.h"
#include "platform/clock.h"
#include "platform/offscreen_gl.h"
#include "platform/viewport.h"
#include "session/playback.h"
#include "shell/app.h"
#include "shell/game_music.h"
#include "shell/screens/watch.h"
#include "shell/sound.h"
#include "ship/ship.h"
#include "video/encoder.h"
#include "video/export.h"
#include "world/world.h"

#include <GL/gl.h>

#include <cinttypes>
#include <utility>
#include <vector>
#include <cstdio>
#include <cstdlib>

namespace {

// The replay as the source of a video: frame n shows the game at n / fps
// seconds after it began, every tick due by then played, with the sound it
// made on the way.
class ReplaySource : public ExportSource {
public:
    ReplaySource(ReplayFile replay, const Pictures& pictures, GameSound& sound, GameMusic& music, int fps)
        : events(sound), playback(std::move(replay), &events, true), pictures(pictures), sound(sound), music(music), fps(fps),
          start(playback.recorded().header.clock)
    {
    }

    bool drawFrame(std::int64_t n) override
    {
        const std::uint64_t due = std::uint64_t(n) * 1000 / std::uint64_t(fps);
        while (playback.state() != Playback::State::DIVERGED && nextTickAt() <= due) {
            sound.beginMoment();
            playback.step();
        }
        if (playback.state() == Playback::State::DIVERGED)
            return false;
        Session& s = playback.session();
        const std::uint32_t now = std::uint32_t(due);
        music.update(watchedMusic(s), now);
        sound.update(watchedHeard(s), now);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        drawWatchedSession(pictures, s);
        return true;
    }

    void mixSound(float* stereo, int frames) override
    {
        if (!sound.audio.renderOffline(stereo, frames))
            std::fill(stereo, stereo + 2 * frames, 0.0f);
    }

    Playback& played() { return playback; }

private:
    // When the next tick comes, in ms of the game from its start: the
    // recorded clock, then after the end one tick a game delay.
    std::uint64_t nextTickAt() const
    {
        const Session& s = const_cast<Playback&>(playback).session();
        const std::uint32_t step = playback.state() == Playback::State::PLAYING
                                       ? playback.nextClockStep()
                                       : std::uint32_t(s.delay < 0 ? 0 : s.delay);
        return std::uint64_t(std::uint32_t(s.clock - start)) + step;
    }

    GameSound::Events events;
    Playback playback;
    const Pictures& pictures;
    GameSound& sound;
    GameMusic& music;
    int fps;
    std::uint32_t start;
};

}  // namespace

long long exportFrames(const ReplayFile& replay, int fps)
{
    std::uint64_t ms = EXPORT_ENDING_MS;
    ReplayTickReader ticks(replay);
    ReplayTick t;
    std::vector<ReplayCommand> commands;
    std::vector<std::int32_t> picks;
    while (ticks.next(t, commands, picks))
        ms += t.clockStep;
    return (long long)((ms * std::uint64_t(fps) + 999) / 1000);
}

namespace {

int exportInContext(ReplayFile replay, const VideoRequest& request, const Pictures& pictures)
{
    // The game's own mix, at the game's levels, rendered as the frames go.
    Gamepads pads;
    GameMusic music;
    GameSound sound(music, pads);
    sound.open(false, Audio::Output::OFFLINE);
    if (sound.audio.isOpen())
        music.open(Music::DEFAULT_VOLUME);

    std::string problem;
    const long long frames = exportFrames(replay, request.fps);
    ReplaySource source(std::move(replay), pictures, sound, music, request.fps);
    ExportPlan plan;
    plan.path = request.path;
    plan.width = request.width;
    plan.height = request.height;
    plan.fps = request.fps;
    plan.frames = frames;
    std::printf("exporting %s: %lld frames at %d x %d, %d fps\n", request.path.c_str(), (long long)plan.frames,
                plan.width, plan.height, plan.fps);
    const ExportEnd end = exportVideo(plan, source, stdout, problem);
    sound.close();
    Session& s = source.played().session();
    switch (end) {
    case ExportEnd::WRITTEN:
        std::printf("replay ended: score %d, checksum %016" PRIx64 "\n", s.ship->score, s.world->checksum());
        std::printf("video written: %s\n", request.path.c_str());
        return 0;
    case ExportEnd::SOURCE_STOPPED:
        std::printf("replay diverged at tick %zu\n", source.played().ticksPlayed());
        std::fprintf(stderr, "quox: no video: the replay diverged from its recording\n");
        return EXPORT_DIVERGED;
    case ExportEnd::INTERRUPTED:
        std::fprintf(stderr, "quox: export stopped; %s not written\n", request.path.c_str());
        return EXPORT_INTERRUPTED;
    case ExportEnd::FAILED:
        break;
    }
    std::fprintf(stderr, "quox: %s\n", problem.c_str());
    return EXPORT_FAILED;
}

}  // namespace

int exportReplay(ReplayFile replay, const VideoRequest& request)
{
    // A name that will not do is said before anything is built.
    if (!VideoEncoder::knownName(request.path)) {
        std::fprintf(stderr, "quox: %s\n", VideoEncoder::unknownNameProblem(request.path).c_str());
        return EXPORT_FAILED;
    }
    std::string problem;
    std::unique_ptr<OffscreenGL> gl = OffscreenGL::open(request.width, request.height, problem);
    if (!gl) {
        std::fprintf(stderr, "quox: no video: %s\n", problem.c_str());
        return EXPORT_FAILED;
    }
    // The frame is laid out for the video's size, as in a window of that
    // size: the text is drawn at that size's scale.
    setWindowSize(request.width, request.height);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_DEPTH_TEST);
    Pictures pictures;
    pictures.load();
    const int status = exportInContext(std::move(replay), request, pictures);
    // What the game's code keeps for the run goes while its context stands.
    World::releasePrototypes();
    releaseBitmapText();
    return status;
}
