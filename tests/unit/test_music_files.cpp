// The music as the build made it (music/ in the build folder, where the
// tests run): each piece of its length, below clipping with every layer up,
// levelled into a stated loudness, looping without a seam (the sting
// instead ends at rest), in one key with chords that move, and the
// generator making the same bytes again.
#include <ebur128.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct Piece {
    int rate = 0, channels = 0;
    std::vector<float> samples;   // interleaved
    std::size_t frames() const { return channels ? samples.size() / std::size_t(channels) : 0; }
    float seconds() const { return rate ? float(frames()) / float(rate) : 0.0f; }
};

Piece readPiece(const std::string& path)
{
    Piece p;
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file)
        return p;
    p.rate = info.samplerate;
    p.channels = info.channels;
    p.samples.resize(std::size_t(info.frames * info.channels));
    p.samples.resize(std::size_t(sf_read_float(file, p.samples.data(), sf_count_t(p.samples.size()))));
    sf_close(file);
    return p;
}

// Each piece is decoded once for all the tests (the score takes a while).
const Piece& built(const std::string& name)
{
    static std::map<std::string, Piece> pieces;
    auto found = pieces.find(name);
    if (found == pieces.end())
        found = pieces.emplace(name, readPiece("music/" + name + ".ogg")).first;
    return found->second;
}

// The stereo the player makes of a piece with every layer at full: the
// score's third and fourth channels go to both sides.
std::vector<float> fullMix(const Piece& p)
{
    std::vector<float> out(p.frames() * 2);
    for (std::size_t i = 0; i < p.frames(); ++i) {
        const float* f = &p.samples[i * std::size_t(p.channels)];
        const float layers = p.channels == 4 ? f[2] + f[3] : 0.0f;
        out[2 * i] = f[0] + layers;
        out[2 * i + 1] = f[1] + layers;
    }
    return out;
}

double loudness(const std::vector<float>& stereo, int rate)
{
    ebur128_state* state = ebur128_init(2, unsigned(rate), EBUR128_MODE_I);
    ebur128_add_frames_float(state, stereo.data(), stereo.size() / 2);
    double lufs = -HUGE_VAL;
    ebur128_loudness_global(state, &lufs);
    ebur128_destroy(&state);
    return lufs;
}

struct Expected {
    const char* name;
    int channels;
    float shortest, longest;   // seconds
    bool loops;
};

// A title theme to read the pages by, a score of minutes under play, a
// sting of seconds.
const Expected pieces[] = {
    {"title", 2, 30.0f, 90.0f, true},
    {"score", 4, 100.0f, 300.0f, true},
    {"game_over", 2, 3.0f, 10.0f, false},
};

// The loudness every piece is levelled into with all its layers up, in
// LUFS: under the effects, which are levelled louder.
constexpr double QUIETEST = -26.0, LOUDEST = -16.0;

TEST(MusicFiles, EachPieceHasItsLengthLoudnessAndNoClipping)
{
    for (const Expected& e : pieces) {
        SCOPED_TRACE(e.name);
        const Piece& p = built(e.name);
        ASSERT_EQ(p.rate, 44100);
        ASSERT_EQ(p.channels, e.channels);
        EXPECT_GE(p.seconds(), e.shortest);
        EXPECT_LE(p.seconds(), e.longest);
        const std::vector<float> mix = fullMix(p);
        float peak = 0.0f;
        for (float x : mix)
            peak = std::max(peak, std::fabs(x));
        EXPECT_LT(peak, 0.9f) << "below clipping, with room for the decoder";
        EXPECT_GT(peak, 0.1f);
        const double lufs = loudness(mix, p.rate);
        EXPECT_GE(lufs, QUIETEST);
        EXPECT_LE(lufs, LOUDEST);
    }
}

// The stereo of a piece as mostly heard: the score's bed with the tension
// over it (the danger comes and goes), the other pieces as they are.
std::vector<float> usualMix(const Piece& p)
{
    std::vector<float> out(p.frames() * 2);
    for (std::size_t i = 0; i < p.frames(); ++i) {
        const float* f = &p.samples[i * std::size_t(p.channels)];
        const float layer = p.channels == 4 ? f[2] : 0.0f;
        out[2 * i] = f[0] + layer;
        out[2 * i + 1] = (p.channels == 1 ? f[0] : f[1]) + layer;
    }
    return out;
}

// The loudest 400 ms of a sound, in LUFS, looked at every 10 ms.
double loudestMoment(const std::vector<float>& samples, int channels, int rate)
{
    ebur128_state* state = ebur128_init(unsigned(channels), unsigned(rate), EBUR128_MODE_M);
    const std::size_t hop = std::size_t(rate / 100) * std::size_t(channels);
    double loudest = -HUGE_VAL;
    for (std::size_t at = 0; at < samples.size(); at += hop) {
        const std::size_t n = std::min(hop, samples.size() - at);
        ebur128_add_frames_float(state, samples.data() + at, n / std::size_t(channels));
        double now = -HUGE_VAL;
        if (ebur128_loudness_momentary(state, &now) == EBUR128_SUCCESS)
            loudest = std::max(loudest, now);
    }
    ebur128_destroy(&state);
    return loudest;
}

// Levelled by loudness, as the effects are: each piece as mostly heard at
// its stated integrated loudness, the sting a little louder than the rest.
TEST(MusicFiles, EachPieceIsLevelledByItsLoudness)
{
    const struct {
        const char* name;
        double lufs;
    } targets[] = {{"title", -24.0}, {"score", -24.0}, {"game_over", -22.0}};
    for (const auto& t : targets) {
        SCOPED_TRACE(t.name);
        const Piece& p = built(t.name);
        EXPECT_NEAR(loudness(usualMix(p), p.rate), t.lufs, 0.5);
    }
}

// What threatens the ship stands out over the score: each danger's loudest
// moment is well over the score's loudest moment with every layer up, the
// music at its full volume.
TEST(MusicFiles, DangerSoundsStandOutOverTheScore)
{
    const Piece& score = built("score");
    const double music = loudestMoment(fullMix(score), 2, score.rate);
    for (const char* name : {"hull_hit", "crash", "alien_shot", "wreck"}) {
        SCOPED_TRACE(name);
        const Piece effect = readPiece(std::string("sounds/") + name + ".flac");
        ASSERT_EQ(effect.channels, 1);
        EXPECT_GT(loudestMoment(effect.samples, 1, effect.rate), music + 6.0) << "the score at " << music << " LUFS";
    }
}

// The power spectrum of one frame of 2^k samples under a Hann window, by
// an iterative radix-2 FFT: bin k is k * rate / size Hz.
std::vector<double> powerSpectrum(const std::vector<double>& frame)
{
    const std::size_t n = frame.size();
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < n; ++i)
        x[i] = frame[i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * double(i) / double(n)));
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> w = std::polar(1.0, -2.0 * M_PI / double(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> wk = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k, wk *= w) {
                const std::complex<double> u = x[i + k], v = x[i + k + len / 2] * wk;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
            }
        }
    }
    std::vector<double> power(n / 2);
    for (std::size_t k = 0; k < n / 2; ++k)
        power[k] = std::norm(x[k]);
    return power;
}

// The score is encoded at a quality that keeps its air: the hats of the
// tension layer still ring above 17 kHz, where a low quality cuts all off.
TEST(MusicFiles, TheScoreKeepsItsHighestBand)
{
    const Piece& p = built("score");
    ASSERT_EQ(p.channels, 4);
    constexpr std::size_t SIZE = 4096;
    double high = 0.0, all = 0.0;
    std::vector<double> frame(SIZE);
    for (std::size_t at = 0; at + SIZE <= p.frames(); at += 8 * SIZE) {
        for (std::size_t i = 0; i < SIZE; ++i)
            frame[i] = p.samples[4 * (at + i) + 2];
        const std::vector<double> power = powerSpectrum(frame);
        for (std::size_t k = 1; k < power.size(); ++k) {
            all += power[k];
            if (double(k) * p.rate / SIZE >= 17000.0)
                high += power[k];
        }
    }
    ASSERT_GT(all, 0.0);
    EXPECT_GT(10.0 * std::log10(std::max(high, 1e-30) / all), -40.0) << "dB of the layer above 17 kHz";
}

// Phrases, not one bar over and over: each of the score's layers, bar by
// bar, as the level of each sixteenth's attacks (of the sound's steps from
// sample to sample, which its onsets fill and its sustain hardly does).
// Bars whose rhythms match closely count as one figure; the tension and the
// danger each play several (the A and B sections, the turnarounds), and
// the A section comes back as it was.
TEST(MusicFiles, TheScoresLayersPlayPhrasesNotOneBar)
{
    const Piece& p = built("score");
    ASSERT_EQ(p.channels, 4);
    const double sixteenth = 60.0 / 128.0 / 4.0 * p.rate;
    const std::size_t bars = std::size_t(double(p.frames()) / (16.0 * sixteenth));
    ASSERT_GE(bars, 32u);
    for (int layer : {2, 3}) {
        SCOPED_TRACE(layer == 2 ? "tension" : "danger");
        std::vector<std::array<double, 16>> rhythm(bars);
        for (std::size_t b = 0; b < bars; ++b) {
            double loudest = 0.0;
            for (int s = 0; s < 16; ++s) {
                const std::size_t from = std::size_t((double(b) * 16 + s) * sixteenth);
                const std::size_t to = std::size_t((double(b) * 16 + s + 1) * sixteenth);
                double sum = 0.0;
                for (std::size_t i = std::max<std::size_t>(from, 1); i < to; ++i) {
                    const double step = double(p.samples[4 * i + std::size_t(layer)]) -
                                        double(p.samples[4 * (i - 1) + std::size_t(layer)]);
                    sum += step * step;
                }
                rhythm[b][std::size_t(s)] = std::sqrt(sum / double(to - from));
                loudest = std::max(loudest, rhythm[b][std::size_t(s)]);
            }
            for (double& v : rhythm[b])
                v /= std::max(loudest, 1e-9);
        }
        auto alike = [&](std::size_t a, std::size_t b) {
            double dot = 0.0, na = 0.0, nb = 0.0;
            for (std::size_t s = 0; s < 16; ++s) {
                dot += rhythm[a][s] * rhythm[b][s];
                na += rhythm[a][s] * rhythm[a][s];
                nb += rhythm[b][s] * rhythm[b][s];
            }
            return dot / std::sqrt(na * nb) > 0.97;
        };
        std::vector<std::size_t> figures;
        for (std::size_t b = 0; b < bars; ++b)
            if (std::none_of(figures.begin(), figures.end(), [&](std::size_t f) { return alike(b, f); }))
                figures.push_back(b);
        EXPECT_GE(figures.size(), 3u);
        // The second A (bars 32 to 47) is the first (bars 0 to 15) again.
        for (std::size_t b = 0; b < 16 && b + 32 < bars; ++b)
            EXPECT_TRUE(alike(b, b + 32)) << "bar " << b;
    }
}

// The layers add to the bed: each alone is heard, and all up is louder
// than the bed by a clear step.
TEST(MusicFiles, TheScoresLayersEachAddToTheBed)
{
    const Piece& p = built("score");
    ASSERT_EQ(p.channels, 4);
    std::vector<float> bed(p.frames() * 2);
    double layerPower[2] = {};
    for (std::size_t i = 0; i < p.frames(); ++i) {
        bed[2 * i] = p.samples[4 * i];
        bed[2 * i + 1] = p.samples[4 * i + 1];
        for (int k = 0; k < 2; ++k)
            layerPower[k] += double(p.samples[4 * i + 2 + std::size_t(k)]) * p.samples[4 * i + 2 + std::size_t(k)];
    }
    for (double power : layerPower)
        EXPECT_GT(std::sqrt(power / double(p.frames())), 0.01);
    EXPECT_GT(loudness(fullMix(p), p.rate), loudness(bed, p.rate) + 3.0);
}

// Where a loop joins its start: the step from the last sample to the first
// is of the size of the steps within the last and the first milliseconds,
// and the bed still sounds as it comes round (no silence before the seam;
// the layers may rest between beats).
TEST(MusicFiles, TheLoopsJoinWithoutASeamAndTheStingEndsAtRest)
{
    for (const Expected& e : pieces) {
        SCOPED_TRACE(e.name);
        const Piece& p = built(e.name);
        ASSERT_GT(p.frames(), std::size_t(p.rate));
        const std::size_t n = p.frames(), ms = std::size_t(p.rate / 1000), c = std::size_t(p.channels);
        for (std::size_t ch = 0; ch < c; ++ch) {
            SCOPED_TRACE(ch);
            auto at = [&](std::size_t i) { return p.samples[i * c + ch]; };
            if (!e.loops) {
                for (std::size_t i = n - 10 * ms; i < n; ++i)
                    ASSERT_LT(std::fabs(at(i)), 0.002f);
                EXPECT_LT(std::fabs(at(0)), 0.01f);
                continue;
            }
            float steepest = 0.0f;
            double before = 0.0;
            for (std::size_t i = 1; i < ms; ++i) {
                steepest = std::max({steepest, std::fabs(at(i) - at(i - 1)), std::fabs(at(n - i) - at(n - i - 1))});
            }
            for (std::size_t i = 0; i < 10 * ms; ++i)
                before += double(at(n - 1 - i)) * at(n - 1 - i);
            // The codec's own error where the stream starts and ends is
            // about one local step at its lowest quality: twice the steepest
            // step nearby still hears no seam, a gap or a tail cut off jumps
            // far beyond it.
            EXPECT_LE(std::fabs(at(0) - at(n - 1)), 2.5f * steepest + 0.002f);
            if (ch < 2) {
                EXPECT_GT(std::sqrt(before / double(10 * ms)), 0.005);
            }
        }
    }
}

// Music, not a drone: bar by bar, the strongest three pitch classes of the
// score's bed are notes of D minor (with the raised seventh, C sharp), and
// they change with the chords.
TEST(MusicFiles, TheScoreKeepsToItsKeyAndItsChordsMove)
{
    const Piece& p = built("score");
    ASSERT_EQ(p.channels, 4);
    const std::set<int> key = {2, 4, 5, 7, 9, 10, 0, 1};
    std::set<std::set<int>> chords;
    const double bar = 4.0 * 60.0 / 128.0;
    int bars = 0;
    for (double start = 0.0; start + bar <= 30.0; start += bar, ++bars) {
        std::array<double, 12> chroma = {};
        const std::size_t from = std::size_t((start + 0.2) * p.rate), to = std::size_t((start + bar - 0.2) * p.rate);
        for (int note = 45; note < 84; ++note) {
            const double w = 2.0 * M_PI * 440.0 * std::pow(2.0, (note - 69) / 12.0) / p.rate;
            const double k = 2.0 * std::cos(w);
            double s1 = 0.0, s2 = 0.0;
            for (std::size_t i = from; i < to; ++i) {
                const double s = p.samples[4 * i] + p.samples[4 * i + 1] + k * s1 - s2;
                s2 = s1;
                s1 = s;
            }
            chroma[std::size_t(note % 12)] += s1 * s1 + s2 * s2 - k * s1 * s2;
        }
        std::array<int, 12> order;
        for (int i = 0; i < 12; ++i)
            order[std::size_t(i)] = i;
        std::sort(order.begin(), order.end(), [&](int a, int b) { return chroma[std::size_t(a)] > chroma[std::size_t(b)]; });
        const std::set<int> strongest(order.begin(), order.begin() + 3);
        for (int pc : strongest)
            EXPECT_TRUE(key.count(pc)) << "bar " << bars << ": pitch class " << pc << " is outside the key";
        chords.insert(strongest);
    }
    EXPECT_GE(chords.size(), 4u) << "of " << bars << " bars";
}

TEST(MusicFiles, TheGeneratorMakesTheSameBytesEveryRun)
{
    char pattern[] = "/tmp/quox-music-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    const std::string command = std::string(QUOX_MUSIC_TOOL) + " " + folder;
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const Expected& e : pieces) {
        SCOPED_TRACE(e.name);
        std::ifstream made(folder + "/music/" + e.name + ".ogg", std::ios::binary);
        std::ifstream built(std::string("music/") + e.name + ".ogg", std::ios::binary);
        const std::string a((std::istreambuf_iterator<char>(made)), std::istreambuf_iterator<char>());
        const std::string b((std::istreambuf_iterator<char>(built)), std::istreambuf_iterator<char>());
        EXPECT_FALSE(a.empty());
        EXPECT_TRUE(a == b);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
