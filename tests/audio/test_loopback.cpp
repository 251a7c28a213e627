// The mix rendered offline for a video, through OpenAL Soft's loopback
// device: nothing is heard, the mix comes out only when asked, sample for
// sample in step with what the game started, and the effects keep their
// places. Runs from the build folder, where the generated effects are.
#include "audio/audio.h"
#include "audio/loopback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct Mix {
    std::vector<float> stereo;
    double rms(int channel, std::size_t from = 0, std::size_t to = ~std::size_t(0)) const
    {
        double sum = 0;
        std::size_t n = 0;
        for (std::size_t i = from; i < to && 2 * i + 1 < stereo.size(); ++i, ++n)
            sum += double(stereo[2 * i + std::size_t(channel)]) * stereo[2 * i + std::size_t(channel)];
        return n ? std::sqrt(sum / double(n)) : 0.0;
    }
    // The first frame louder than `threshold` in either channel, or -1.
    long onset(float threshold) const
    {
        for (std::size_t i = 0; i < stereo.size(); ++i)
            if (std::fabs(stereo[i]) > threshold)
                return long(i / 2);
        return -1;
    }
};

Mix render(Audio& audio, int frames)
{
    Mix m;
    m.stereo.assign(std::size_t(frames) * 2, 99.0f);
    EXPECT_TRUE(audio.renderOffline(m.stereo.data(), frames));
    return m;
}

const Vector origin(0.0f, 0.0f, 0.0f);
const Vector ahead(0.0f, 0.0f, -1.0f);
const Vector up(0.0f, 1.0f, 0.0f);

}  // namespace

TEST(Loopback, TheMixComesOutWhenAskedAndStartsWhereTheSoundWasStarted)
{
    Audio audio;
    ASSERT_TRUE(audio.open("sounds", Audio::Output::OFFLINE));
    ASSERT_GT(audio.effectsLoaded(), 0);
    audio.setListener(origin, ahead, up);
    // Nothing started: silence, every sample written.
    const Mix quiet = render(audio, LOOPBACK_RATE / 2);
    EXPECT_EQ(quiet.rms(0), 0.0);
    EXPECT_EQ(quiet.rms(1), 0.0);
    // A blast at the listener sounds from the first block rendered after it
    // began, however long the test took to get here.
    ASSERT_GE(audio.playHere(Effect::BLAST), 0);
    const Mix blast = render(audio, LOOPBACK_RATE / 2);
    EXPECT_GE(blast.onset(0.01f), 0);
    EXPECT_LT(blast.onset(0.01f), LOOPBACK_RATE / 100) << "within 10 ms of the render";
    EXPECT_GT(blast.rms(0), 0.02);
    EXPECT_NEAR(blast.rms(0), blast.rms(1), 0.2 * blast.rms(0)) << "at the listener: both sides alike";
}

TEST(Loopback, EffectsKeepTheirPlaceInTheMix)
{
    Audio audio;
    ASSERT_TRUE(audio.open("sounds", Audio::Output::OFFLINE));
    audio.setListener(origin, ahead, up);
    // To the ship's right, then far off to its left.
    ASSERT_GE(audio.play(Effect::BURST, Vector(15.0f, 0.0f, 0.0f)), 0);
    const Mix right = render(audio, LOOPBACK_RATE / 4);
    EXPECT_GT(right.rms(1), 1.5 * right.rms(0));
    audio.stopAll();
    render(audio, LOOPBACK_RATE / 4);
    audio.beginMoment();
    ASSERT_GE(audio.play(Effect::BURST, Vector(-400.0f, 0.0f, 0.0f)), 0);
    const Mix farLeft = render(audio, LOOPBACK_RATE / 4);
    EXPECT_GT(farLeft.rms(0), 1.5 * farLeft.rms(1));
    EXPECT_LT(farLeft.rms(0), right.rms(1) / 4) << "farther is quieter";
}

TEST(Loopback, TheSameGameMixesToTheSameSamples)
{
    auto play = [] {
        Audio audio;
        EXPECT_TRUE(audio.open("sounds", Audio::Output::OFFLINE));
        audio.setListener(origin, ahead, up);
        std::vector<float> all;
        for (int frame = 0; frame < 30; ++frame) {
            audio.beginMoment();
            if (frame % 7 == 0)
                audio.play(Effect::BOLT, Vector(float(frame), 0.0f, -5.0f));
            Mix m = render(audio, LOOPBACK_RATE / 30);
            all.insert(all.end(), m.stereo.begin(), m.stereo.end());
        }
        return all;
    };
    const std::vector<float> first = play(), second = play();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(first == second);
    EXPECT_GT(Mix{first}.rms(0), 0.001);
}

TEST(Loopback, NothingRendersFromADeviceThatPlaysAloud)
{
    Audio audio;
    std::vector<float> stereo(64, 0.0f);
    EXPECT_FALSE(audio.renderOffline(stereo.data(), 32)) << "not open";
    if (audio.open("sounds")) {
        EXPECT_FALSE(audio.renderOffline(stereo.data(), 32)) << "open to be heard";
    }
}
