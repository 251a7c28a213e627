// The audio module without a display, through OpenAL Soft's wave writer:
// the mix of each test is recorded in real time into a file, read back
// after the device closes and measured. OpenAL reads its settings once per
// process, so main() below writes the wave writer's configuration before
// the first call; the tests of a missing device run in a process of their
// own, with a backend that cannot open (see tests/CMakeLists.txt).
//
// Runs from the build folder, where the generated effects are (sounds/).
#include "audio/audio.h"
#include "platform/data_paths.h"
#include "input/gamepad.h"
#include "shell/game_music.h"
#include "shell/sound.h"
#include "world/world_events.h"
#include "support/wave_recording.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string recordingPath;   // where the wave writer records; set by main()

Recording readRecording()
{
    return ::readRecording(recordingPath);
}

double rms(const std::vector<float>& x)
{
    double sum = 0.0;
    for (float v : x)
        sum += double(v) * v;
    return x.empty() ? 0.0 : std::sqrt(sum / double(x.size()));
}

float peak(const std::vector<float>& x)
{
    float p = 0.0f;
    for (float v : x)
        p = std::max(p, std::fabs(v));
    return p;
}

// The starts of the sounds in a recording, in seconds: the first 5 ms window
// louder than `threshold` after at least `gap` seconds of windows below it.
std::vector<double> onsets(const Recording& r, float threshold, double gap)
{
    std::vector<double> found;
    const std::size_t window = std::size_t(r.rate / 200);
    double quietSince = 0.0;
    bool quiet = true;
    for (std::size_t start = 0; start + window <= r.left.size(); start += window) {
        float loudest = 0.0f;
        for (std::size_t i = start; i < start + window; ++i)
            loudest = std::max({loudest, std::fabs(r.left[i]), std::fabs(r.right[i])});
        const double t = double(start) / r.rate;
        if (loudest > threshold) {
            if (quiet && t - quietSince >= gap)
                found.push_back(t);
            quiet = false;
        } else if (!quiet) {
            quiet = true;
            quietSince = t;
        }
    }
    return found;
}

using Clock = std::chrono::steady_clock;

// Holds the test until `ms` after `start` on the wall clock: the recording
// runs in real time, and a script of events happens at set moments.
void until(Clock::time_point start, int ms)
{
    std::this_thread::sleep_until(start + std::chrono::milliseconds(ms));
}

// The game's frames until `ms` after `start`: update() once each, as the
// game calls it, on a clock of its own.
void framesUntil(Audio& audio, Clock::time_point start, int ms)
{
    while (Clock::now() < start + std::chrono::milliseconds(ms)) {
        const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        audio.update(std::uint32_t(since.count()));
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

const Vector ORIGIN(0.0f, 0.0f, 0.0f);
const Vector NORTH(0.0f, 1.0f, 0.0f);    // the listener's nose
const Vector UP(0.0f, 0.0f, 1.0f);       // its roof; its right is then +x

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ::testing::internal::CaptureStdout();
        const bool opened = audio.open("sounds");
        const std::string said = ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(opened) << said;
        ASSERT_EQ(audio.effectsLoaded(), EFFECT_COUNT) << said;
        audio.setListener(ORIGIN, NORTH, UP);
    }
    Recording finish()
    {
        audio.close();
        return readRecording();
    }
    Audio audio;
};

TEST_F(AudioTest, AScriptOfEventsIsHeardAtItsMoments)
{
    const auto start = Clock::now();
    until(start, 200);
    ASSERT_GE(audio.play(Effect::BOLT, Vector(0.0f, 10.0f, 0.0f)), 0);
    until(start, 900);
    ASSERT_GE(audio.play(Effect::CHIME, Vector(0.0f, 10.0f, 0.0f)), 0);
    until(start, 2200);
    ASSERT_GE(audio.playHere(Effect::HULL_HIT), 0);
    until(start, 3000);
    const Recording r = finish();
    ASSERT_GT(r.rate, 0);
    const std::vector<double> at = onsets(r, 0.01f, 0.15);
    ASSERT_EQ(at.size(), 3u) << "onsets found: " << at.size();
    // The spacing of the sounds is the script's, within a few mixing
    // periods of the wave writer.
    EXPECT_NEAR(at[1] - at[0], 0.7, 0.08);
    EXPECT_NEAR(at[2] - at[0], 2.0, 0.08);
    // And the recording ends in quiet: nothing runs on once they are over.
    const std::size_t tail = std::size_t(0.2 * r.rate);
    EXPECT_LT(peak(std::vector<float>(r.left.end() - tail, r.left.end())), 1e-4f);
}

struct Side {
    const char* name;
    float x;            // the burst's place across the listener's view
    bool rightLouder;
};

TEST_F(AudioTest, ASoundToOneSideIsLouderInThatSidesChannel)
{
    audio.close();
    for (const Side& side : {Side{"right", 20.0f, true}, Side{"left", -20.0f, false}}) {
        SCOPED_TRACE(side.name);
        SetUp();
        const auto start = Clock::now();
        ASSERT_GE(audio.play(Effect::BURST, Vector(side.x, 5.0f, 0.0f)), 0);
        until(start, 1700);
        const Recording r = finish();
        const double left = rms(r.left), right = rms(r.right);
        ASSERT_GT(left + right, 0.001);
        if (side.rightLouder)
            EXPECT_GT(right, 2.0 * left);
        else
            EXPECT_GT(left, 2.0 * right);
    }
}

TEST_F(AudioTest, AFarSoundIsFainterThanANearOne)
{
    audio.close();
    double level[2] = {};
    const float distances[2] = {10.0f, 300.0f};
    for (int i = 0; i < 2; ++i) {
        SetUp();
        const auto start = Clock::now();
        ASSERT_GE(audio.play(Effect::BURST, Vector(0.0f, distances[i], 0.0f)), 0);
        until(start, 1700);
        const Recording r = finish();
        level[i] = rms(r.left) + rms(r.right);
    }
    ASSERT_GT(level[0], 0.001);
    EXPECT_LT(level[1], level[0] / 5.0);
}

// The player's effects volume: a sound started at a quarter is a quarter as
// loud, and a sound already playing follows a change at once.
TEST_F(AudioTest, TheEffectsVolumeScalesNewSoundsAndSoundsPlaying)
{
    audio.close();
    const float before[3] = {1.0f, 0.25f, 1.0f};
    double early[3] = {}, late[3] = {};
    for (int i = 0; i < 3; ++i) {
        SetUp();
        audio.setEffectsVolume(before[i]);
        const auto start = Clock::now();
        ASSERT_GE(audio.play(Effect::ROAR, Vector(0.0f, 10.0f, 0.0f)), 0);
        until(start, 500);
        if (i == 2)
            audio.setEffectsVolume(0.25f);
        until(start, 1400);
        const Recording r = finish();
        ASSERT_GT(r.left.size(), std::size_t(r.rate));
        // Measured from where the sound begins: the recording began when the
        // device opened, before the effects loaded, which a busy machine
        // makes slow.
        const std::vector<double> at = onsets(r, 0.001f, 0.0);
        ASSERT_FALSE(at.empty());
        auto part = [&](double from, double to) {
            std::vector<float> mix;
            const std::size_t end = std::min(r.left.size(), std::size_t((at[0] + to) * r.rate));
            for (std::size_t k = std::size_t((at[0] + from) * r.rate); k < end; ++k)
                mix.push_back(r.left[k] + r.right[k]);
            return rms(mix);
        };
        early[i] = part(0.1, 0.4);
        late[i] = part(0.8, 1.2);
    }
    ASSERT_GT(early[0], 0.001);
    ASSERT_GT(late[0], 0.001);
    EXPECT_NEAR(early[1] / early[0], 0.25, 0.08) << "started at a quarter";
    EXPECT_NEAR(late[1] / late[0], 0.25, 0.08);
    EXPECT_NEAR(early[2] / early[0], 1.0, 0.15) << "as loud until the change";
    EXPECT_NEAR(late[2] / late[0], 0.25, 0.08) << "a quarter at once after it";
}

TEST_F(AudioTest, MutedIsSilentAndOneShotsTakeNoVoice)
{
    audio.setMuted(true);
    const auto start = Clock::now();
    EXPECT_EQ(audio.play(Effect::BLAST, Vector(0.0f, 10.0f, 0.0f)), -1);
    EXPECT_EQ(audio.playHere(Effect::CRASH), -1);
    audio.setLoop(Audio::ENGINE_LOOP, true, ORIGIN, true, 1.0f, 1.0f);
    until(start, 800);
    const Recording r = finish();
    ASSERT_GT(r.left.size(), std::size_t(r.rate / 2));
    EXPECT_LT(peak(r.left), 1e-5f);
    EXPECT_LT(peak(r.right), 1e-5f);
}

TEST_F(AudioTest, PausedVoicesHoldAndGoOnWhenResumed)
{
    ASSERT_GE(audio.play(Effect::ROAR, Vector(0.0f, 10.0f, 0.0f)), 0);
    EXPECT_EQ(audio.voicesPlaying(), 1);
    audio.setPaused(true);
    EXPECT_EQ(audio.voicesPlaying(), 0);
    EXPECT_EQ(audio.play(Effect::BOLT, ORIGIN), -1) << "nothing starts during a pause";
    audio.setPaused(false);
    EXPECT_EQ(audio.voicesPlaying(), 1);
}

// Long sounds of four kinds fill the pool (four of each, the cap), one of
// them far away; each starts in a tick of its own. A new sound takes the far
// one's voice, the quietest where the listener is, and plays.
const Effect LONG_SOUNDS[] = {Effect::ROAR, Effect::BLAST, Effect::WRECK, Effect::BURST};

TEST_F(AudioTest, AFullPoolGivesTheQuietestVoiceToTheNewSound)
{
    constexpr int FAR_VOICE = 5;
    for (int i = 0; i < Audio::VOICES; ++i) {
        const float distance = i == FAR_VOICE ? 1500.0f : 30.0f;
        ASSERT_EQ(audio.play(LONG_SOUNDS[i % 4], Vector(0.0f, distance, 0.0f)), i);
        audio.beginMoment();
    }
    ASSERT_EQ(audio.voicesPlaying(), Audio::VOICES);
    EXPECT_EQ(audio.playHere(Effect::BOLT), FAR_VOICE);
    EXPECT_EQ(audio.voiceEffect(FAR_VOICE), Effect::BOLT);
    EXPECT_EQ(audio.voicesPlaying(), Audio::VOICES);
    // A volley into the full pool never fails, and never grows it.
    for (int i = 0; i < 40; ++i)
        EXPECT_GE(audio.play(Effect::BOLT, Vector(0.0f, 10.0f, 0.0f)), 0);
    EXPECT_EQ(audio.voicesPlaying(), Audio::VOICES);
}

// A full pool of near sounds: a faint far one is dropped rather than cut a
// louder one short, and every voice plays on as it was.
TEST_F(AudioTest, ASoundQuieterThanEveryVoiceIsDropped)
{
    for (int i = 0; i < Audio::VOICES; ++i) {
        ASSERT_EQ(audio.play(LONG_SOUNDS[i % 4], Vector(0.0f, 25.0f, 0.0f)), i);
        audio.beginMoment();
    }
    EXPECT_EQ(audio.play(Effect::STRIKE, Vector(0.0f, 1500.0f, 0.0f)), -1);
    EXPECT_EQ(audio.play(Effect::HATCH, Vector(0.0f, 400.0f, 0.0f), 1.0f, 0.5f), -1);
    EXPECT_EQ(audio.voicesPlaying(), Audio::VOICES);
    for (int i = 0; i < Audio::VOICES; ++i)
        EXPECT_EQ(audio.voiceEffect(i), LONG_SOUNDS[i % 4]) << "voice " << i;
    // A loud one still gets through.
    EXPECT_GE(audio.playHere(Effect::HULL_HIT), 0);
}

// Five bursts in one tick (a torpedo's blast taking five things) play as one
// voice; started tick after tick, one effect never holds more than its cap.
TEST_F(AudioTest, OneEffectInOneTickPlaysOnceAndNeverPastItsCap)
{
    ASSERT_EQ(audio.voicesPlaying(), 0);
    const int first = audio.play(Effect::BURST, Vector(0.0f, 30.0f, 0.0f));
    ASSERT_GE(first, 0);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(audio.play(Effect::BURST, Vector(float(i) * 10.0f, 30.0f, 0.0f)), first);
    EXPECT_EQ(audio.voicesPlaying(), 1);
    audio.stopAll();
    for (int i = 0; i < Audio::VOICES_PER_EFFECT + 3; ++i) {
        EXPECT_GE(audio.play(Effect::ROAR, Vector(0.0f, 10.0f, 0.0f)), 0);
        audio.beginMoment();
    }
    EXPECT_EQ(audio.voicesPlaying(), Audio::VOICES_PER_EFFECT);
    // Another effect still has voices of its own.
    EXPECT_GE(audio.play(Effect::BLAST, Vector(0.0f, 10.0f, 0.0f)), 0);
    EXPECT_EQ(audio.voicesPlaying(), Audio::VOICES_PER_EFFECT + 1);
}

// Where a channel falls silent for good: one past its last sample that is
// not (nearly) zero.
std::size_t endOf(const std::vector<float>& x)
{
    std::size_t end = x.size();
    while (end > 0 && std::fabs(x[end - 1]) < 1e-5f)
        --end;
    return end;
}

double rmsOf(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    return rms(std::vector<float>(x.begin() + long(from), x.begin() + long(to)));
}

float largestStep(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    float step = 0.0f;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < to && i < x.size(); ++i)
        step = std::max(step, std::fabs(x[i] - x[i - 1]));
    return step;
}

// A sound that stops without a click comes down to rest: its last 2 ms are
// far quieter than it was a moment before, and no step on the way into the
// silence is larger than the steps of the sound itself. A sound cut
// mid-waveform ends at its full level, with one step as large as its
// amplitude there.
void expectFadesOut(const std::vector<float>& x, int rate)
{
    const std::size_t end = endOf(x);
    const std::size_t ms = std::size_t(rate / 1000);
    ASSERT_GT(end, 500 * ms) << "nothing played";
    ASSERT_LT(end + 100 * ms, x.size()) << "it never stopped";
    const double before = rmsOf(x, end - 350 * ms, end - 150 * ms);
    const double last = rmsOf(x, end - 2 * ms, end);
    ASSERT_GT(before, 1e-3);
    EXPECT_LT(last, 0.2 * before) << "the last 2 ms against the sound before";
    EXPECT_LE(largestStep(x, end - 2 * ms, end + 1), largestStep(x, end - 350 * ms, end - 150 * ms));
}

// The engine at full level stops when the ship does: the game turns the
// loop off and goes on asking every frame until it has wound down.
TEST_F(AudioTest, ALoopTurnedOffFadesOutInsteadOfStoppingDead)
{
    const auto start = Clock::now();
    audio.setLoop(Audio::ENGINE_LOOP, true, ORIGIN, true, 1.0f, 1.0f);
    until(start, 700);
    ASSERT_TRUE(audio.loopPlaying(Audio::ENGINE_LOOP));
    for (int frame = 0; frame < 300 && audio.loopPlaying(Audio::ENGINE_LOOP); ++frame) {
        audio.setLoop(Audio::ENGINE_LOOP, false, ORIGIN, true, 1.0f, 1.0f);
        audio.update(std::uint32_t(frame * 16));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(audio.loopPlaying(Audio::ENGINE_LOOP));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const Recording r = finish();
    expectFadesOut(r.left, r.rate);
    expectFadesOut(r.right, r.rate);
}

// The engine at full level through a pause: it goes quiet without a click
// and comes back without one. Read backwards from its end, the part after
// the pause is a sound that falls silent at the resume, so both edges are
// measured the same way.
TEST_F(AudioTest, APauseFadesTheSoundOutAndTheResumeFadesItIn)
{
    const auto start = Clock::now();
    audio.setLoop(Audio::ENGINE_LOOP, true, ORIGIN, true, 1.0f, 1.0f);
    until(start, 900);
    audio.setPaused(true);
    EXPECT_EQ(audio.voicesPlaying(), 0);
    framesUntil(audio, start, 1600);
    audio.setPaused(false);
    framesUntil(audio, start, 2600);
    const Recording r = finish();
    ASSERT_GT(r.seconds(), 2.5);
    const std::size_t middle = std::size_t(1.25 * r.rate);
    EXPECT_LT(rmsOf(r.left, middle - std::size_t(0.2 * r.rate), middle + std::size_t(0.2 * r.rate)), 1e-4)
        << "heard while paused";
    const std::vector<float> before(r.left.begin(), r.left.begin() + long(middle));
    // The close at the end cuts the engine: the part after the resume is
    // read from its middle back to the pause.
    std::vector<float> after(r.left.begin() + long(middle), r.left.begin() + long(2.3 * r.rate));
    std::reverse(after.begin(), after.end());
    {
        SCOPED_TRACE("into the pause");
        expectFadesOut(before, r.rate);
    }
    {
        SCOPED_TRACE("out of the pause");
        expectFadesOut(after, r.rate);
    }
}

// Fifteen voices on the right, one quieter on the left: a new loud sound on
// the right takes the left one's voice. The left channel holds only that
// voice, the engine's steady drone played once, so its end shows how it was
// let go.
TEST_F(AudioTest, AStolenVoiceFadesOutInsteadOfStoppingDead)
{
    const auto start = Clock::now();
    constexpr int LEFT_VOICE = Audio::VOICES - 1;
    for (int i = 0; i < Audio::VOICES; ++i) {
        const bool left = i == LEFT_VOICE;
        ASSERT_EQ(audio.play(left ? Effect::ENGINE : LONG_SOUNDS[i % 4], Vector(left ? -100.0f : 30.0f, 0.0f, 0.0f),
                             1.0f, left ? 0.15f : 0.1f),
                  i);
        audio.beginMoment();
    }
    until(start, 800);
    ASSERT_EQ(audio.voiceEffect(LEFT_VOICE), Effect::ENGINE);
    ASSERT_EQ(audio.play(Effect::TORPEDO, Vector(20.0f, 0.0f, 0.0f)), LEFT_VOICE);
    until(start, 1300);
    const Recording r = finish();
    expectFadesOut(r.left, r.rate);
}

// The listener as OpenAL holds it must be the ship's, turned and moved away
// from OpenAL's own start (at the origin, looking along -z with +y up, where
// the right is +x): a sound ahead and to the right is heard on the right.
// Each case puts a sound OpenAL's start would hear on the left.
struct Pose {
    const char* name;
    Vector forward, up, right;
};

TEST_F(AudioTest, TheListenersPlaceAndTurnReachTheMix)
{
    const Vector at(100.0f, -50.0f, 30.0f);
    const Pose poses[] = {
        {"nose to -x, roof to +z", Vector(-1.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 1.0f), Vector(0.0f, 1.0f, 0.0f)},
        {"nose to +y, roof to -z", Vector(0.0f, 1.0f, 0.0f), Vector(0.0f, 0.0f, -1.0f), Vector(-1.0f, 0.0f, 0.0f)},
    };
    audio.close();
    for (const Pose& pose : poses) {
        for (float side : {1.0f, -1.0f}) {
            SCOPED_TRACE(std::string(pose.name) + (side > 0 ? ", sound to the right" : ", sound to the left"));
            SetUp();
            audio.setListener(at, pose.forward, pose.up);
            const auto start = Clock::now();
            const Vector where = at + pose.forward * 10.0f + pose.right * (15.0f * side);
            ASSERT_GE(audio.play(Effect::STRIKE, where), 0);
            until(start, 600);
            const Recording r = finish();
            const double left = rms(r.left), right = rms(r.right);
            ASSERT_GT(left + right, 0.001);
            if (side > 0)
                EXPECT_GT(right, 2.0 * left);
            else
                EXPECT_GT(left, 2.0 * right);
        }
    }
}

// How long a recording is heard between two moments, counted in 5 ms
// windows louder than a faint threshold.
double heardSeconds(const Recording& r, double from, double to)
{
    const std::size_t window = std::size_t(r.rate / 200);
    std::size_t loud = 0;
    for (std::size_t at = std::size_t(from * r.rate); at + window <= std::size_t(to * r.rate) && at + window <= r.left.size();
         at += window)
        loud += peak(std::vector<float>(r.left.begin() + long(at), r.left.begin() + long(at + window))) > 1e-3f ? 1 : 0;
    return double(loud) / 200.0;
}

// The same burst twice: once straight through, once paused half a second
// in for most of a second. Paused, nothing is heard; resumed, it goes on
// from where it was, so it is heard as long in all as the first. Played
// again from its start, it would be heard half a second longer.
TEST_F(AudioTest, APausedSoundGoesOnFromWhereItWasNotFromItsStart)
{
    const auto start = Clock::now();
    const Vector ahead(0.0f, 10.0f, 0.0f);
    ASSERT_GE(audio.play(Effect::BURST, ahead), 0);
    until(start, 2000);
    ASSERT_EQ(audio.voicesPlaying(), 0);
    ASSERT_GE(audio.play(Effect::BURST, ahead), 0);
    until(start, 2500);
    audio.setPaused(true);
    framesUntil(audio, start, 3300);
    audio.setPaused(false);
    until(start, 5000);
    const Recording r = finish();
    const double straight = heardSeconds(r, 0.0, 1.95);
    ASSERT_GT(straight, 1.0);
    EXPECT_NEAR(heardSeconds(r, 1.95, 5.0), straight, 0.1);
    EXPECT_EQ(heardSeconds(r, 2.75, 3.15), 0.0) << "heard while paused";
}

// The game's own connection of the World's events to its sounds: each event
// starts its effect and no other (a table, so a swap of two shows).
struct EventCase {
    const char* name;
    std::function<void(WorldEvents&)> happen;
    Effect effect;
};

TEST(GameSounds, EachEventOfTheWorldStartsItsOwnEffect)
{
    GameMusic music;
    Gamepads pads;
    GameSound sound(music, pads);
    ::testing::internal::CaptureStdout();
    sound.open(false);
    const std::string said = ::testing::internal::GetCapturedStdout();
    Audio& audio = sound.audio;
    GameSound::Events events(sound);
    ASSERT_TRUE(audio.isOpen()) << said;
    audio.setListener(ORIGIN, NORTH, UP);
    const Vector ahead(0.0f, 10.0f, 0.0f);
    const EventCase cases[] = {
        {"a bolt fired", [&](WorldEvents& w) { w.fired(WorldEvents::BOLT, ahead); }, Effect::BOLT},
        {"a torpedo fired", [&](WorldEvents& w) { w.fired(WorldEvents::TORPEDO, ahead); }, Effect::TORPEDO},
        {"an alien firing", [&](WorldEvents& w) { w.fired(WorldEvents::ALIEN_SHOT, ahead); }, Effect::ALIEN_SHOT},
        {"a shot striking", [&](WorldEvents& w) { w.struck(ahead); }, Effect::STRIKE},
        {"a small thing bursting", [&](WorldEvents& w) { w.burst(ahead, 1.0f); }, Effect::BURST},
        {"a moon bursting", [&](WorldEvents& w) { w.burst(ahead, 30.0f); }, Effect::ROAR},
        {"a fuel pod's blast", [&](WorldEvents& w) { w.atomicBlast(ahead, 8.0f); }, Effect::BLAST},
        {"an egg hatching", [&](WorldEvents& w) { w.hatched(ahead); }, Effect::HATCH},
        {"treasure taken", [&](WorldEvents& w) { w.collected(WorldEvents::TREASURE); }, Effect::CHIME},
        {"coins taken", [&](WorldEvents& w) { w.collected(WorldEvents::COINS); }, Effect::CHIME},
        {"fuel taken", [&](WorldEvents& w) { w.collected(WorldEvents::FUEL); }, Effect::FUEL},
        {"the hull hit", [&](WorldEvents& w) { w.hullHit(0.1f); }, Effect::HULL_HIT},
        {"a crash", [&](WorldEvents& w) { w.crashed(); }, Effect::CRASH},
        {"the wreck", [&](WorldEvents& w) { w.wrecked(); }, Effect::WRECK},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        audio.stopAll();
        ASSERT_EQ(audio.voicesPlaying(), 0);
        c.happen(events);
        std::vector<Effect> started;
        for (int i = 0; i < Audio::VOICES; ++i)
            if (audio.voiceEffect(i) != Effect::COUNT)
                started.push_back(audio.voiceEffect(i));
        EXPECT_EQ(started, std::vector<Effect>{c.effect});
        EXPECT_EQ(audio.voicesPlaying(), 1);
    }
    sound.close();
}

// The wave writer writing into /dev/full opens, then fails its first write,
// and OpenAL reports the device lost, as when a sound server goes away.
// Sound off and on ('m') opens it again, now writing a file, and it plays.
TEST(GameSounds, AfterALostDeviceSoundOnOpensItAgain)
{
    ASSERT_FALSE(recordingPath.empty());
    std::filesystem::remove(recordingPath);
    std::filesystem::create_symlink("/dev/full", recordingPath);
    GameMusic music;
    Gamepads pads;
    GameSound sound(music, pads);
    ::testing::internal::CaptureStdout();
    sound.open(false);
    Audio& audio = sound.audio;
    const bool opened = audio.isOpen();
    // The game looks at the device once a frame, on its own clock.
    for (int frame = 1; frame < 250 && audio.isOpen(); ++frame) {
        audio.update(std::uint32_t(frame * 600));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::string said = ::testing::internal::GetCapturedStdout();
    std::filesystem::remove(recordingPath);
    ASSERT_TRUE(opened) << said;
    ASSERT_FALSE(audio.isOpen()) << said;
    EXPECT_NE(said.find("\nno sound: the audio device was lost\n"), std::string::npos) << said;

    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(sound.toggle(music.volume()));
    EXPECT_FALSE(audio.isOpen()) << "sound off does not look for a device";
    EXPECT_TRUE(sound.toggle(music.volume()));
    said = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(said, "17 sounds loaded from sounds\n");
    ASSERT_TRUE(audio.isOpen());
    audio.setListener(ORIGIN, NORTH, UP);
    const auto start = Clock::now();
    ASSERT_GE(audio.playHere(Effect::HULL_HIT), 0);
    until(start, 700);
    sound.close();
    const Recording r = readRecording();
    EXPECT_GT(peak(r.left), 0.05f);
}

// A folder with one effect missing, one cut short and one that is not
// sound at all: one line naming each, the rest load and play.
TEST(AudioFiles, AMissingOrDamagedEffectIsNamedOnceAndStaysSilent)
{
    char pattern[] = "/tmp/quox-audio-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path folder = pattern;
    std::filesystem::copy("sounds", folder);
    std::filesystem::remove(folder / "burst.flac");
    const auto roar = folder / "roar.flac";
    std::filesystem::resize_file(roar, std::filesystem::file_size(roar) / 2);
    std::ofstream(folder / "chime.flac") << "not a sound file at all";

    Audio audio;
    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(audio.open(folder.string()));
    const std::string said = ::testing::internal::GetCapturedStdout();
    std::filesystem::remove_all(folder);

    for (const char* name : {"burst", "roar", "chime"}) {
        const std::string line = "cannot read sound " + (folder / name).string() + ".flac: ";
        EXPECT_NE(said.find(line), std::string::npos) << said;
    }
    EXPECT_NE(said.find("\n14 sounds loaded from " + folder.string() + "\n"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 4) << said;
    EXPECT_EQ(audio.play(Effect::BURST, ORIGIN), -1);
    EXPECT_EQ(audio.play(Effect::ROAR, ORIGIN), -1);
    EXPECT_EQ(audio.playHere(Effect::CHIME), -1);
    EXPECT_GE(audio.play(Effect::BOLT, ORIGIN), 0);
}

// Run with a backend that cannot open: one line on standard output, nothing
// on standard error, and every call after that does nothing.
TEST(NoDevice, OneLineAndSilence)
{
    Audio audio;
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    const bool opened = audio.open("sounds");
    const std::string said = ::testing::internal::GetCapturedStdout();
    const std::string complained = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(opened);
    EXPECT_EQ(said, "no sound: no audio device could be opened\n");
    EXPECT_EQ(complained, "");
    EXPECT_FALSE(audio.isOpen());
    EXPECT_EQ(audio.play(Effect::BOLT, ORIGIN), -1);
    audio.setLoop(Audio::ENGINE_LOOP, true, ORIGIN, true, 1.0f, 1.0f);
    audio.setPaused(true);
    audio.setPaused(false);
    audio.update(100000);
    EXPECT_EQ(audio.voicesPlaying(), 0);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // The tests run in the build folder, beside the sounds the build made,
    // though their program lives below it.
    useLocalFolder(std::filesystem::current_path().string());
    std::filesystem::path folder;
    recordingPath = recordInto(folder);
    const int result = RUN_ALL_TESTS();
    if (!folder.empty())
        std::filesystem::remove_all(folder);
    return result;
}
