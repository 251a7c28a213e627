// The music's stream through OpenAL Soft's wave writer. The pieces here are
// our own fixtures, pure tones a second long, so the recording says exactly
// which piece and which layer is heard, and how loud: the title theme at
// 440 Hz, the score's bed at 220 Hz with its tension at 330 Hz and its
// danger at 550 Hz, the sting at 660 Hz. A whole number of cycles fits in
// each, so a piece that loops without a seam is one unbroken tone.
//
// The recording runs in real time from the moment the device opens: each
// test follows a script on the wall clock and measures the recording at
// the script's moments, with room for the queue's latency and a busy
// machine.
#include "audio/audio.h"
#include "audio/music.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <functional>
#include <thread>

#include "support/wave_recording.h"

namespace {

std::string recordingPath;

constexpr double TITLE_HZ = 440, BED_HZ = 220, TENSION_HZ = 330, DANGER_HZ = 550, STING_HZ = 660;
constexpr double LEVEL = 0.3;   // each tone's amplitude in its file
// From a call to its effect in the recording: the queued buffers (a
// third of a second), the thread's pace and the wave writer's periods,
// with room for a machine busy with builds beside the test.
constexpr double LATENCY = 1.2;
// The first piece rises from silence over a crossfade of its own.
constexpr double SETTLED = Music::CROSSFADE_SECONDS + LATENCY;

// Writes a piece of `seconds` whose channels are the given tones (0 Hz: a
// silent channel).
void writeTones(const std::string& path, const std::vector<double>& hz, double seconds, double level = LEVEL)
{
    SF_INFO info = {};
    info.samplerate = 44100;
    info.channels = int(hz.size());
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const int frames = int(seconds * 44100);
    std::vector<float> block(std::size_t(1024) * hz.size());
    for (int at = 0; at < frames; at += 1024) {
        const int n = std::min(1024, frames - at);
        for (int i = 0; i < n; ++i)
            for (std::size_t c = 0; c < hz.size(); ++c)
                block[std::size_t(i) * hz.size() + c] = float(level * std::sin(2.0 * M_PI * hz[c] * (at + i) / 44100.0));
        sf_writef_float(file, block.data(), n);
    }
    sf_close(file);
}

// A piece whose every sample is larger than the one before: a ramp from 0
// to RAMP_TOP over RAMP_SECONDS, both channels, written losslessly (the
// stream reads any file libsndfile knows, whatever its name). Where a
// recording of it steps down, the stream played something again.
constexpr double RAMP_SECONDS = 30.0, RAMP_TOP = 0.5;

void writeRamp(const std::string& path)
{
    SF_INFO info = {};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const int frames = int(RAMP_SECONDS * 44100);
    std::vector<int> block(2048);
    for (int at = 0; at < frames; at += 1024) {
        const int n = std::min(1024, frames - at);
        for (int i = 0; i < n; ++i)
            block[std::size_t(2 * i)] = block[std::size_t(2 * i + 1)] =
                int(RAMP_TOP * double(at + i) / frames * 2147483392.0) & ~0xff;
        sf_writef_int(file, block.data(), n);
    }
    sf_close(file);
}

// Where in the ramp a sample is, in seconds.
double rampSeconds(float sample) { return double(sample) / RAMP_TOP * RAMP_SECONDS; }

// The live buffers of the current context, counted by their names (OpenAL
// Soft gives small numbers, from 1 up).
int liveBuffers()
{
    int n = 0;
    for (ALuint id = 1; id < 8192; ++id)
        n += alIsBuffer(id) ? 1 : 0;
    return n;
}

using Clock = std::chrono::steady_clock;

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/quox-music-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
        writeTones((folder / "title.ogg").string(), {TITLE_HZ, TITLE_HZ}, 1.0);
        writeTones((folder / "score.ogg").string(), {BED_HZ, BED_HZ, TENSION_HZ, DANGER_HZ}, 1.0);
        writeTones((folder / "game_over.ogg").string(), {STING_HZ, STING_HZ}, 1.0);
        ::testing::internal::CaptureStdout();
        const bool opened = audio.open("sounds");
        start = Clock::now();
        const bool streaming = opened && music.open(folder.string());
        const std::string said = ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(streaming) << said;
        ASSERT_EQ(music.tunesFound(), TUNE_COUNT) << said;
        music.setVolume(100);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // Holds the script until `seconds` after the device opened.
    void at(double seconds) { std::this_thread::sleep_until(start + std::chrono::duration<double>(seconds)); }
    double now() const { return std::chrono::duration<double>(Clock::now() - start).count(); }

    Recording finish()
    {
        music.close();
        audio.close();
        return readRecording(recordingPath);
    }

    // The title theme settled, then the score asked for (`asked`, seconds
    // from the start) and `after` seconds of it.
    Recording titleThenScore(double& asked, double after)
    {
        music.play(Tune::TITLE);
        at(SETTLED + 0.6);
        asked = now();
        music.play(Tune::PLAY);
        at(asked + after);
        return finish();
    }

    // The first moment from `from` on where the tone's level, over 50 ms
    // windows, is above (rising) or below (falling) `threshold`; -1 if never.
    static double whenTone(const Recording& r, double hz, double from, double threshold, bool rising)
    {
        for (double t = from; t + 0.05 <= r.seconds(); t += 0.01) {
            const double level = toneLevel(r, hz, t, t + 0.05);
            if (rising ? level > threshold : level < threshold)
                return t;
        }
        return -1.0;
    }

    std::filesystem::path folder;
    Audio audio;
    Music music;
    Clock::time_point start;
};

TEST_F(MusicTest, TheTitleThemePlaysAndAGameCrossfadesToTheScoreInTime)
{
    double asked = 0.0;
    const Recording r = titleThenScore(asked, SETTLED + 1.0);
    ASSERT_GT(r.seconds(), asked + SETTLED);

    EXPECT_NEAR(toneLevel(r, TITLE_HZ, SETTLED, asked), LEVEL, 0.05);
    EXPECT_LT(toneLevel(r, BED_HZ, 0.0, asked), 0.005) << "the score waits for the game";
    const double in = whenTone(r, BED_HZ, asked - 0.1, 0.01, true);
    const double out = whenTone(r, TITLE_HZ, asked - 0.1, 0.005, false);
    ASSERT_GT(in, 0.0);
    ASSERT_GT(out, 0.0);
    EXPECT_LT(in - asked, LATENCY) << "the score begins soon after it is asked for";
    EXPECT_LT(out - in, Music::CROSSFADE_SECONDS + 0.1) << "and the title theme is gone within the crossfade";
    EXPECT_LT(out - asked, SETTLED) << "the time the game's start takes, all told";
    EXPECT_GT(out - in, Music::CROSSFADE_SECONDS * 0.6) << "a fade, not a cut";
    const double settled = asked + Music::CROSSFADE_SECONDS + LATENCY;
    EXPECT_NEAR(toneLevel(r, BED_HZ, settled, settled + 0.5), LEVEL, 0.05);
    EXPECT_LT(toneLevel(r, TENSION_HZ, settled, settled + 0.5), 0.005) << "the layers wait for the world";
    EXPECT_LT(toneLevel(r, DANGER_HZ, settled, settled + 0.5), 0.005);
}

// The danger layer comes up over its fade when asked for and goes again,
// the bed going on unchanged under it.
TEST_F(MusicTest, TheDangerLayerRisesAndFallsOverItsFade)
{
    music.play(Tune::PLAY);
    at(SETTLED);
    const double raised = now();
    music.setLayers(0.0f, 1.0f);
    at(raised + Music::LAYER_FADE_SECONDS + LATENCY + 0.6);
    const double lowered = now();
    music.setLayers(0.0f, 0.0f);
    at(lowered + Music::LAYER_FADE_SECONDS + LATENCY + 0.6);
    const Recording r = finish();

    EXPECT_LT(toneLevel(r, DANGER_HZ, 0.5, raised), 0.005);
    const double full = raised + Music::LAYER_FADE_SECONDS + LATENCY;
    EXPECT_NEAR(toneLevel(r, DANGER_HZ, full, full + 0.5), LEVEL, 0.05);
    // Half-way up it is on its way: a fade, not a step.
    const double began = whenTone(r, DANGER_HZ, raised - 0.1, 0.01, true);
    ASSERT_GT(began, 0.0);
    const double half = toneLevel(r, DANGER_HZ, began + 0.5 * Music::LAYER_FADE_SECONDS - 0.05,
                                  began + 0.5 * Music::LAYER_FADE_SECONDS + 0.05);
    EXPECT_GT(half, 0.25 * LEVEL);
    EXPECT_LT(half, 0.75 * LEVEL);
    const double gone = lowered + Music::LAYER_FADE_SECONDS + LATENCY;
    EXPECT_LT(toneLevel(r, DANGER_HZ, gone, gone + 0.5), 0.005);
    EXPECT_LT(toneLevel(r, TENSION_HZ, 0.5, gone + 0.5), 0.005) << "only the layer asked for";
    EXPECT_NEAR(toneLevel(r, BED_HZ, full, full + 0.5), LEVEL, 0.05);
    EXPECT_NEAR(toneLevel(r, BED_HZ, gone, gone + 0.5), LEVEL, 0.05);
}

// Three times round a one-second loop: one unbroken tone. A gap shows as a
// quiet window, a step as a jump between two samples larger than the
// tone's own steepest slope.
TEST_F(MusicTest, TheLoopPointHasNoStepAndNoGap)
{
    music.play(Tune::TITLE);
    at(SETTLED + 3.3);
    const Recording r = finish();
    ASSERT_GT(r.seconds(), SETTLED + 3.0);
    const std::size_t from = std::size_t(SETTLED * r.rate), to = std::size_t((SETTLED + 3.0) * r.rate);
    const double steepest = 2.0 * M_PI * TITLE_HZ / r.rate * LEVEL;
    double largestJump = 0.0;
    for (std::size_t i = from + 1; i < to; ++i)
        largestJump = std::max(largestJump, double(std::fabs(r.left[i] - r.left[i - 1])));
    EXPECT_LT(largestJump, 1.15 * steepest);
    for (double t = SETTLED; t < SETTLED + 3.0; t += 0.005) {
        const double level = rmsBetween(r, t, t + 0.005);
        ASSERT_GT(level, 0.6 * LEVEL / std::sqrt(2.0)) << "a gap at " << t << " s";
    }
}

// Paused, the music goes on lower; 'm' (the effects' mute) silences it.
TEST_F(MusicTest, PauseLowersItAndMuteSilencesIt)
{
    music.play(Tune::TITLE);
    at(SETTLED + 0.6);
    const double paused = now();
    music.setLowered(true);
    at(paused + LATENCY + 0.6);
    const double resumed = now();
    music.setLowered(false);
    at(resumed + LATENCY + 0.6);
    const double muted = now();
    audio.setMuted(true);
    at(muted + LATENCY + 0.5);
    const Recording r = finish();
    const double before = toneLevel(r, TITLE_HZ, SETTLED, paused);
    ASSERT_NEAR(before, LEVEL, 0.05);
    EXPECT_NEAR(toneLevel(r, TITLE_HZ, paused + LATENCY, resumed) / before, Music::PAUSED_LEVEL, 0.05);
    EXPECT_NEAR(toneLevel(r, TITLE_HZ, resumed + LATENCY, muted) / before, 1.0, 0.05);
    EXPECT_LT(rmsBetween(r, muted + LATENCY, muted + LATENCY + 0.5), 1e-5);
}

// The music at volume 0 is silent while an effect plays at its own level.
TEST_F(MusicTest, VolumeZeroIsSilentWhileTheEffectsPlay)
{
    music.setVolume(0);
    music.play(Tune::TITLE);
    at(1.0);
    ASSERT_GE(audio.playHere(Effect::CHIME), 0);
    at(2.0);
    const Recording r = finish();
    EXPECT_LT(toneLevel(r, TITLE_HZ, 0.3, 0.95), 1e-4);
    EXPECT_LT(rmsBetween(r, 0.3, 0.95), 1e-5);
    EXPECT_GT(rmsBetween(r, 1.0, 2.0), 0.01) << "the effect is heard";
}

// A big explosion ducks the music a little; it comes back by itself.
TEST_F(MusicTest, ADuckDipsTheMusicAndItComesBack)
{
    music.play(Tune::TITLE);
    at(SETTLED + 0.6);
    const double ducked = now();
    music.duck();
    at(ducked + 3.5);
    const Recording r = finish();
    const double before = toneLevel(r, TITLE_HZ, SETTLED, ducked);
    ASSERT_NEAR(before, LEVEL, 0.05);
    EXPECT_NEAR(toneLevel(r, TITLE_HZ, ducked + 0.25, ducked + 0.55) / before, Music::DUCKED_LEVEL, 0.08);
    EXPECT_NEAR(toneLevel(r, TITLE_HZ, ducked + 2.8, ducked + 3.4) / before, 1.0, 0.05);
}

// The sting plays once, then the title theme comes back.
TEST_F(MusicTest, TheStingPlaysOnceThenTheTitleThemeReturns)
{
    music.play(Tune::GAME_OVER);
    at(1.0 + SETTLED + 0.6);
    const Recording r = finish();
    EXPECT_GT(toneLevel(r, STING_HZ, 0.4, 0.9), 0.8 * LEVEL) << "at once, at its full level";
    EXPECT_LT(toneLevel(r, STING_HZ, 1.0 + SETTLED, 1.0 + SETTLED + 0.5), 0.005) << "once";
    EXPECT_NEAR(toneLevel(r, TITLE_HZ, 1.0 + SETTLED, 1.0 + SETTLED + 0.5), LEVEL, 0.05);
}

// The loudest overlap there is: the score with both layers up, then the
// sting on top of it, each tone loud. The sum would pass full scale; the
// recording stays below it, and the sting is still heard near its level.
TEST_F(MusicTest, TheLoudestOverlapStaysBelowFullScale)
{
    constexpr double LOUD = 0.45;
    writeTones((folder / "score.ogg").string(), {BED_HZ, BED_HZ, TENSION_HZ, DANGER_HZ}, 1.0, LOUD);
    writeTones((folder / "game_over.ogg").string(), {STING_HZ, STING_HZ}, 1.0, LOUD);
    music.setLayers(1.0f, 1.0f);
    music.play(Tune::PLAY);
    at(SETTLED + Music::LAYER_FADE_SECONDS);
    const double over = now();
    music.play(Tune::GAME_OVER);
    at(over + LATENCY + 1.0);
    const Recording r = finish();
    ASSERT_GT(r.seconds(), over + LATENCY);
    EXPECT_GT(toneLevel(r, DANGER_HZ, SETTLED + Music::LAYER_FADE_SECONDS - 0.5, over), 0.3) << "the layers are up";
    float loudest = 0.0f;
    for (std::size_t i = 0; i < r.left.size(); ++i)
        loudest = std::max({loudest, std::fabs(r.left[i]), std::fabs(r.right[i])});
    EXPECT_LT(loudest, 0.95f) << "a sample at full scale";
    const double in = whenTone(r, STING_HZ, over - 0.1, 0.05, true);
    ASSERT_GT(in, 0.0);
    EXPECT_GT(toneLevel(r, STING_HZ, in + 0.1, in + 0.4), 0.4 * LOUD) << "the sting is turned down, not away";
}

// A crossfade from the title theme to the score keeps the music's power
// even: the two tones' summed power never dips, where straight fades would
// halve it in the middle.
TEST_F(MusicTest, ACrossfadeKeepsItsPowerThroughTheMiddle)
{
    double asked = 0.0;
    const Recording r = titleThenScore(asked, SETTLED + 0.5);
    const double in = whenTone(r, BED_HZ, asked - 0.1, 0.05 * LEVEL, true);
    const double out = whenTone(r, TITLE_HZ, asked - 0.1, 0.05 * LEVEL, false);
    ASSERT_GT(in, 0.0);
    ASSERT_GT(out, in + 0.5 * Music::CROSSFADE_SECONDS);
    double lowest = 10.0;
    for (double t = in; t + 0.05 < out; t += 0.025) {
        const double a = toneLevel(r, TITLE_HZ, t, t + 0.05), b = toneLevel(r, BED_HZ, t, t + 0.05);
        lowest = std::min(lowest, (a * a + b * b) / (LEVEL * LEVEL));
    }
    EXPECT_GT(lowest, 0.8) << "the summed power dips to " << lowest << " of the pieces' own";
}

// A stereo piece is heard as written: a tone only on its left is only on
// the left of the mix, not spread across by 3D panning (which with
// headphones filters each channel into both ears).
TEST_F(MusicTest, StereoMusicReachesItsOwnChannels)
{
    writeTones((folder / "title.ogg").string(), {TITLE_HZ, 0.0}, 1.0);
    music.play(Tune::TITLE);
    at(SETTLED + 0.6);
    const Recording r = finish();
    const double left = toneLevel(r, TITLE_HZ, SETTLED, SETTLED + 0.5);
    Recording right = r;
    right.left = r.right;
    EXPECT_NEAR(left, LEVEL, 0.05);
    EXPECT_LT(toneLevel(right, TITLE_HZ, SETTLED, SETTLED + 0.5), 0.01 * LEVEL);
}

// Silent, the stream's thread sleeps until it is asked for something;
// playing, it wakes a few times a second to refill the queue, not a
// hundred, and mixes as much music as plays, not more.
TEST_F(MusicTest, TheThreadSleepsUntilThereIsWork)
{
    at(0.3);
    const int silentFrom = music.wakeUps();
    at(1.8);
    EXPECT_LE(music.wakeUps() - silentFrom, 1) << "woke while silent";
    music.play(Tune::TITLE);
    at(1.8 + SETTLED);
    const int from = music.wakeUps();
    const long long mixedFrom = music.framesMixed();
    const double begun = now();
    at(begun + 2.0);
    const double seconds = now() - begun;
    const int wakes = music.wakeUps() - from;
    const double mixed = double(music.framesMixed() - mixedFrom) / 44100.0;
    finish();
    EXPECT_LT(wakes / seconds, 30.0);
    EXPECT_GT(wakes, 0);
    EXPECT_NEAR(mixed, seconds, 0.35) << "mixed " << mixed << " s of music in " << seconds << " s";
}

// A stream too slow to keep up (each refill later than the queue lasts)
// runs dry again and again. Each time it goes on with new music: the
// recording of a rising ramp never steps down, as it would where an old
// block played again.
TEST_F(MusicTest, AStreamThatRanDryNeverPlaysAnOldBlockAgain)
{
    writeRamp((folder / "title.ogg").string());
    music.slowDown(400);
    music.play(Tune::TITLE);
    at(4.0);
    const Recording r = finish();
    float last = 0.0f;
    int heard = 0;
    std::size_t stepsDown = 0, firstStep = 0;
    for (std::size_t i = 0; i < r.left.size(); ++i) {
        const float x = r.left[i];
        if (x == 0.0f)
            continue;
        ++heard;
        if (x < last - 1e-6f && stepsDown++ == 0)
            firstStep = i;
        last = std::max(last, x);
    }
    EXPECT_GT(heard, 44100) << "the music was heard";
    EXPECT_EQ(stepsDown, 0u) << "first at " << double(firstStep) / r.rate << " s";
}

// A stream that cannot have a voice of its own leaves no buffers behind.
TEST_F(MusicTest, AFailedOpenLeavesNoBuffersBehind)
{
    music.close();
    std::vector<ALuint> taken;
    for (;;) {
        ALuint s = 0;
        alGetError();
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR)
            break;
        taken.push_back(s);
        ASSERT_LT(taken.size(), 10000u);
    }
    const int before = liveBuffers();
    ::testing::internal::CaptureStdout();
    const bool opened = music.open(folder.string());
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(opened);
    EXPECT_EQ(said, "no music: the audio device has no voice left for it\n");
    EXPECT_EQ(liveBuffers(), before);
    alDeleteSources(ALsizei(taken.size()), taken.data());
    finish();
}

// A game's seed chooses the phrase the score starts at. The fixture's
// score holds in each of its eight phrases a tone of its own: the tone
// heard is the phrase's the seed chose, for seeds that choose the first,
// one in the middle and the last.
TEST_F(MusicTest, TheScoreStartsAtThePhraseTheSeedChooses)
{
    const double phraseHz[Music::SCORE_PHRASES] = {200, 250, 300, 350, 400, 450, 500, 600};
    {
        SF_INFO info = {};
        info.samplerate = 44100;
        info.channels = 4;
        info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
        SNDFILE* file = sf_open((folder / "score.ogg").c_str(), SFM_WRITE, &info);
        ASSERT_NE(file, nullptr);
        const int each = 3 * 44100;   // three seconds a phrase
        std::vector<float> frame(4, 0.0f);
        for (int i = 0; i < each * Music::SCORE_PHRASES; ++i) {
            frame[0] = frame[1] = float(LEVEL * std::sin(2.0 * M_PI * phraseHz[i / each] * i / 44100.0));
            sf_writef_float(file, frame.data(), 1);
        }
        sf_close(file);
    }
    int wantedPhrases[3] = {0, 4, Music::SCORE_PHRASES - 1};
    for (int want : wantedPhrases) {
        SCOPED_TRACE(want);
        unsigned seed = 1;
        while (Music::startPhrase(seed) != want)
            ++seed;
        music.setSeed(seed);
        music.play(Tune::PLAY);
        const double asked = now();
        at(asked + LATENCY + 1.0);
        music.play(Tune::TITLE);
        at(asked + LATENCY + 1.0 + Music::CROSSFADE_SECONDS + LATENCY);
    }
    const Recording r = finish();
    double asked = 0.0;
    for (int want : wantedPhrases) {
        SCOPED_TRACE(want);
        // The first second after the score came in, in each round.
        const double in = whenTone(r, phraseHz[want], asked, 0.3 * LEVEL, true);
        ASSERT_GT(in, 0.0);
        for (int other = 0; other < Music::SCORE_PHRASES; ++other) {
            if (other != want) {
                EXPECT_LT(toneLevel(r, phraseHz[other], in, in + 0.5), 0.02) << phraseHz[other] << " Hz";
            }
        }
        asked = in + 1.0;
    }
}

// The seeds choose every phrase, and neighbouring seeds seldom the same.
TEST(ScorePhrases, SeedsSpreadOverEveryPhrase)
{
    int count[Music::SCORE_PHRASES] = {};
    int sameAsBefore = 0;
    for (unsigned seed = 1; seed <= 800; ++seed) {
        const int p = Music::startPhrase(seed);
        ASSERT_GE(p, 0);
        ASSERT_LT(p, Music::SCORE_PHRASES);
        ++count[p];
        sameAsBefore += p == Music::startPhrase(seed - 1) ? 1 : 0;
    }
    for (int c : count)
        EXPECT_GT(c, 50);
    EXPECT_LT(sameAsBefore, 200);
}

// A missing piece and a damaged one are named once each; the one left plays.
TEST(MusicFiles, AMissingOrDamagedPieceIsNamedAndTheRestPlay)
{
    char pattern[] = "/tmp/quox-music-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    writeTones((folder / "title.ogg").string(), {TITLE_HZ, TITLE_HZ}, 1.0);
    std::ofstream(folder / "score.ogg") << "not music at all";
    Audio audio;
    Music music;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(audio.open("sounds"));
    const bool opened = music.open(folder.string());
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_TRUE(opened);
    EXPECT_EQ(music.tunesFound(), 1);
    for (const char* name : {"score", "game_over"}) {
        const std::string line = "cannot read music " + (folder / name).string() + ".ogg: ";
        EXPECT_NE(said.find(line), std::string::npos) << said;
    }
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 3) << said;
    music.play(Tune::PLAY);
    music.play(Tune::TITLE);
    music.close();
    audio.close();
    std::filesystem::remove_all(folder);
}

// A limit on the size of the files this process writes makes the wave
// writer fail a second or so into the music, and OpenAL reports the device
// lost, as when a headset is pulled. The stream stops mixing at once; the
// game says so once, and with the limit lifted it finds the device again
// by itself, and the music goes on from where it was, not from its start.
TEST(LostDevice, TheMusicRestsWithItsDeviceAndGoesOnWhenOneComesBack)
{
    ASSERT_FALSE(recordingPath.empty());
    char pattern[] = "/tmp/quox-music-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    writeRamp((folder / "title.ogg").string());
    writeTones((folder / "score.ogg").string(), {BED_HZ, BED_HZ, TENSION_HZ, DANGER_HZ}, 1.0);
    writeTones((folder / "game_over.ogg").string(), {STING_HZ, STING_HZ}, 1.0);

    rlimit unlimited = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &unlimited), 0);
    rlimit limited = unlimited;
    limited.rlim_cur = 44100 * 2 * sizeof(float);   // a second of the mix
    std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);

    Audio audio;
    Music music;
    audio.onClose([&] { music.close(); });
    audio.onReopen([&] { music.open(folder.string()); });
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(audio.open("sounds"));
    ASSERT_TRUE(music.open(folder.string()));
    music.setVolume(100);
    music.play(Tune::TITLE);
    const auto start = Clock::now();
    while (!music.deviceLost() && Clock::now() - start < std::chrono::seconds(30))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setrlimit(RLIMIT_FSIZE, &unlimited);
    ASSERT_TRUE(music.deviceLost());
    const long long mixedAtLoss = music.framesMixed();
    const double playedBefore = double(mixedAtLoss) / 44100.0;   // the one piece's place then
    ASSERT_GT(playedBefore, 0.5);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LE(music.framesMixed() - mixedAtLoss, 4096) << "mixed with nowhere to play";

    // The game's frames, on its clock, a tenth of a second each.
    std::uint32_t clock = 0;
    auto frames = [&](std::function<bool()> until) {
        for (int frame = 0; frame < 2000 && !until(); ++frame) {
            audio.update(clock += 100);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return until();
    };
    EXPECT_TRUE(frames([&] { return !audio.isOpen(); }));
    const bool back = frames([&] { return audio.isOpen() && music.isOpen(); });
    const auto backAt = Clock::now();
    std::string said;
    const bool announced = frames([&] {
        said += ::testing::internal::GetCapturedStdout();
        ::testing::internal::CaptureStdout();
        return said.find("\n17 sounds loaded from sounds\n") != std::string::npos;
    });
    said += ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(back) << said;
    EXPECT_TRUE(announced) << said;
    EXPECT_EQ(said, "17 sounds loaded from sounds\nno sound: the audio device was lost\n17 sounds loaded from sounds\n");
    std::this_thread::sleep_until(backAt + std::chrono::milliseconds(2600));
    music.close();
    audio.close();
    std::filesystem::remove_all(folder);

    const Recording r = readRecording(recordingPath);
    std::size_t onset = 0;
    while (onset < r.left.size() && std::fabs(r.left[onset]) < 1e-4f)
        ++onset;
    const std::size_t later = onset + std::size_t(2 * r.rate);
    ASSERT_LT(later, r.left.size()) << "heard from " << double(onset) / r.rate << " s of " << r.seconds();
    // Two seconds after it is heard again, the ramp is two seconds on from
    // where it was when the device went (give or take the fade in).
    EXPECT_GT(rampSeconds(r.left[later]), 2.0 + 0.5 * playedBefore) << "mixed " << playedBefore << " s before";
}

// Without the effects' device the music does not start, and says nothing
// more than the effects did.
TEST(NoDevice, MusicStaysSilent)
{
    Audio audio;
    Music music;
    ::testing::internal::CaptureStdout();
    audio.open("sounds");
    const bool opened = music.open("music");
    const std::string said = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(music.isOpen());
    EXPECT_EQ(said, "no sound: no audio device could be opened\n");
    music.play(Tune::TITLE);
    music.setLayers(1.0f, 1.0f);
    music.duck();
    music.close();
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // --headphones: the mix as heard with OpenAL's head-related filters on,
    // which place every source it pans.
    const bool headphones = argc > 1 && std::string(argv[1]) == "--headphones";
    std::filesystem::path folder;
    recordingPath = recordInto(folder, headphones ? "hrtf = true\n" : "");
    const int result = RUN_ALL_TESTS();
    if (!folder.empty())
        std::filesystem::remove_all(folder);
    return result;
}
