// The audio module without a display, through OpenAL Soft's wave writer:
// the mix of each test is recorded in real time into a file, read back
// after the device closes and measured. OpenAL reads its settings once per
// process, so main() below writes the wave writer's configuration before
// the first call; the tests of a missing device run in a process of their
// own, with a backend that cannot open (see tests/CMakeLists.txt).
//
// Runs from the build folder, where the generated effects are (sounds/).
#include "audio/audio.h"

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
#include <string>
#include <thread>
#include <vector>

namespace {

std::string recordingPath;   // where the wave writer records; set by main()

struct Recording {
    int rate = 0;
    std::vector<float> left, right;
};

Recording readRecording()
{
    Recording r;
    SF_INFO info = {};
    SNDFILE* file = sf_open(recordingPath.c_str(), SFM_READ, &info);
    if (!file || info.channels != 2) {
        if (file)
            sf_close(file);
        return r;
    }
    r.rate = info.samplerate;
    std::vector<float> frames(std::size_t(info.frames) * 2);
    sf_count_t n = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    for (sf_count_t i = 0; i < n; ++i) {
        r.left.push_back(frames[std::size_t(2 * i)]);
        r.right.push_back(frames[std::size_t(2 * i + 1)]);
    }
    return r;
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
        auto part = [&](double from, double to) {
            std::vector<float> mix;
            for (std::size_t k = std::size_t(from * r.rate); k < std::size_t(to * r.rate); ++k)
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

// Sixteen long roars fill the pool, one of them far away. A new sound takes
// the far one's voice, the quietest where the listener is, and plays.
TEST_F(AudioTest, AFullPoolGivesTheQuietestVoiceToTheNewSound)
{
    constexpr int FAR_VOICE = 5;
    for (int i = 0; i < Audio::VOICES; ++i) {
        const float distance = i == FAR_VOICE ? 1500.0f : 30.0f;
        ASSERT_EQ(audio.play(Effect::ROAR, Vector(0.0f, distance, 0.0f)), i);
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
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    std::filesystem::path folder;
    if (drivers && std::string(drivers) == "wave") {
        char pattern[] = "/tmp/quox-wave-XXXXXX";
        if (!mkdtemp(pattern))
            return 2;
        folder = pattern;
        recordingPath = (folder / "mix.wav").string();
        const std::string conf = (folder / "alsoft.conf").string();
        std::ofstream(conf) << "[wave]\nfile = " << recordingPath << "\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
    }
    const int result = RUN_ALL_TESTS();
    if (!folder.empty())
        std::filesystem::remove_all(folder);
    return result;
}
