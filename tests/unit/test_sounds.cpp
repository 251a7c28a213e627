// The sound effects as the build made them (sounds/ in the build folder,
// where the tests run): one file for each effect the game plays, each of the
// length its event calls for, loud but below clipping, starting and ending
// at rest (a loop instead runs into its own start), danger heard over good
// news and clicks, and the generator making the same bytes again.
#include "audio/effects.h"
#include "loudness.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Expected {
    Effect effect;
    float shortest, longest;   // seconds
    bool loops;
};

// What each event should sound like in time: a click or a blip is over in a
// blink, a shot in a fraction of a second, a burst lasts, a planet's roar or
// the ship's wreck longest of all.
const Expected expected[] = {
    {Effect::BOLT, 0.1f, 0.3f, false},       {Effect::TORPEDO, 0.6f, 1.5f, false},
    {Effect::STRIKE, 0.1f, 0.5f, false},     {Effect::BURST, 1.0f, 2.0f, false},
    {Effect::ROAR, 3.0f, 6.0f, false},       {Effect::BLAST, 2.0f, 4.0f, false},
    {Effect::CHIME, 0.5f, 1.2f, false},      {Effect::FUEL, 0.6f, 1.5f, false},
    {Effect::TRACTOR, 0.5f, 2.0f, true},     {Effect::ALIEN_SHOT, 0.2f, 0.5f, false},
    {Effect::HATCH, 0.4f, 1.0f, false},      {Effect::HULL_HIT, 0.2f, 0.8f, false},
    {Effect::CRASH, 0.6f, 1.5f, false},      {Effect::WRECK, 2.5f, 5.0f, false},
    {Effect::TARGET, 0.08f, 0.3f, false},    {Effect::SELECT, 0.02f, 0.15f, false},
    {Effect::ENGINE, 1.0f, 3.0f, true},
};

struct Sound {
    int rate = 0, channels = 0;
    std::vector<float> samples;
    float seconds() const { return rate ? float(samples.size()) / float(rate) : 0.0f; }
};

Sound readSound(const std::string& path)
{
    Sound s;
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return s;
    s.rate = info.samplerate;
    s.channels = info.channels;
    s.samples.resize(std::size_t(info.frames * info.channels));
    s.samples.resize(std::size_t(sf_read_float(file, s.samples.data(), sf_count_t(s.samples.size()))));
    sf_close(file);
    return s;
}

std::string pathOf(const std::string& folder, Effect e)
{
    return folder + "/" + effectName(e) + ".flac";
}

float peakOf(const std::vector<float>& x, std::size_t from, std::size_t to)
{
    float peak = 0.0f;
    for (std::size_t i = from; i < to && i < x.size(); ++i)
        peak = std::max(peak, std::fabs(x[i]));
    return peak;
}

std::vector<char> bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

TEST(Sounds, TheTableCoversEveryEffectOfTheGame)
{
    ASSERT_EQ(int(std::size(expected)), EFFECT_COUNT);
    for (int i = 0; i < EFFECT_COUNT; ++i)
        EXPECT_EQ(int(expected[i].effect), i);
}

TEST(Sounds, EachEffectIsMonoOfItsLengthLoudAndBelowClipping)
{
    for (const Expected& e : expected) {
        SCOPED_TRACE(effectName(e.effect));
        Sound s = readSound(pathOf("sounds", e.effect));
        ASSERT_EQ(s.channels, 1);
        EXPECT_GE(s.rate, 22050);
        EXPECT_GE(s.seconds(), e.shortest);
        EXPECT_LE(s.seconds(), e.longest);
        const float peak = peakOf(s.samples, 0, s.samples.size());
        EXPECT_LT(peak, 0.98f) << "clips";
        EXPECT_GT(peak, 0.15f) << "too quiet";
    }
}

// A one-shot rises from silence within its first milliseconds and comes to
// rest at its end: no click when it starts or stops. A loop's last sample
// leads into its first as smoothly as any two neighbours inside it.
TEST(Sounds, OneShotsFadeInAndOutAndLoopsJoinWithoutASeam)
{
    for (const Expected& e : expected) {
        SCOPED_TRACE(effectName(e.effect));
        Sound s = readSound(pathOf("sounds", e.effect));
        ASSERT_GT(s.samples.size(), 100u);
        const std::vector<float>& x = s.samples;
        const std::size_t n = x.size();
        const float peak = peakOf(x, 0, n);
        if (e.loops) {
            float largestStep = 0.0f;
            for (std::size_t i = 1; i < n; ++i)
                largestStep = std::max(largestStep, std::fabs(x[i] - x[i - 1]));
            EXPECT_LE(std::fabs(x[0] - x[n - 1]), largestStep);
            EXPECT_GT(peakOf(x, 0, n / 10), 0.3f * peak) << "a loop is at full level from its start";
            continue;
        }
        const std::size_t ms = std::size_t(s.rate / 1000);
        EXPECT_LT(std::fabs(x[0]), 0.01f * peak);
        EXPECT_LT(std::fabs(x[n - 1]), 0.01f * peak);
        EXPECT_LT(peakOf(x, n - ms, n), 0.1f * peak) << "ends abruptly";
        EXPECT_GT(peakOf(x, 0, n / 4 + 1), 0.3f * peak) << "nothing near its start";
    }
}

double loudnessOf(Effect e)
{
    const Sound s = readSound(pathOf("sounds", e));
    return s.rate ? loudestMomentary(s.samples, s.rate) : -70.0;
}

// What threatens the ship must be heard over a pickup or a click of the
// panel played at the same moment: at least 6 LU louder (about twice as loud
// to the ear), measured on the files as the game plays them.
TEST(Sounds, DangerStandsOutOverPickupsAndClicks)
{
    constexpr double MARGIN = 6.0;
    const Effect danger[] = {Effect::HULL_HIT, Effect::CRASH, Effect::ALIEN_SHOT};
    const Effect mild[] = {Effect::FUEL, Effect::CHIME, Effect::TARGET, Effect::SELECT};
    for (Effect d : danger) {
        const double loud = loudnessOf(d);
        for (Effect m : mild) {
            SCOPED_TRACE(std::string(effectName(d)) + " over " + effectName(m));
            EXPECT_GE(loud - loudnessOf(m), MARGIN);
        }
    }
}

// Every effect is levelled by loudness: none is lost under the rest, none
// drowns it. The quietest (a click) and the loudest (a hit) stay within a
// span a player can hear both across.
TEST(Sounds, EveryEffectIsHeardWithinTheMixsSpan)
{
    for (const Expected& e : expected) {
        SCOPED_TRACE(effectName(e.effect));
        const double loudness = loudnessOf(e.effect);
        EXPECT_GE(loudness, -28.0);
        EXPECT_LE(loudness, -11.0);
    }
}

TEST(Sounds, TheGeneratorMakesTheSameBytesEveryRun)
{
    char pattern[] = "/tmp/quox-sounds-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string command = std::string(QUOX_SOUNDS_TOOL) + " " + folder;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const Expected& e : expected) {
        SCOPED_TRACE(effectName(e.effect));
        std::vector<char> built = bytesOf(pathOf("sounds", e.effect));
        EXPECT_FALSE(built.empty());
        EXPECT_TRUE(built == bytesOf(pathOf(folder + "/sounds", e.effect)));
    }
    // Nothing else is left in the folder: no temporary file survives a run.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/sounds"))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, EFFECT_COUNT);
    std::filesystem::remove_all(folder);
}

}  // namespace
