#include "audio/music.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

const char* const names[TUNE_COUNT] = {"title", "score", "game_over"};

constexpr int RATE = 44100;            // every piece is made at this rate
constexpr int BLOCK = 2048;            // frames per queued buffer: 46 ms
constexpr int MAX_CHANNELS = 4;
// A duck comes down over a few hundredths of a second, holds, then eases back.
constexpr float DUCK_HOLD_SECONDS = 0.6f;
constexpr float DUCK_RETURN_SECONDS = 1.5f;
// The source's level moves towards where it should be with this time
// constant, so no change of level is ever a step.
constexpr float LEVEL_SMOOTHING_SECONDS = 0.08f;
constexpr std::chrono::milliseconds FEED_INTERVAL(10);

std::string pathOf(const std::string& folder, Tune t)
{
    return folder + "/" + names[int(t)] + ".ogg";
}

// The piece's file, opened, or null after one line saying what is wrong.
// Anything but the rate the generator writes and one, two or four channels
// is called damaged.
SNDFILE* openTune(const std::string& path, int& channels)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        std::printf("cannot read music %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return nullptr;
    }
    const char* problem = nullptr;
    if (info.channels != 1 && info.channels != 2 && info.channels != MAX_CHANNELS)
        problem = "odd number of channels";
    else if (info.samplerate != RATE)
        problem = "odd sample rate";
    else if (info.frames < BLOCK)
        problem = "too short";
    if (problem) {
        std::printf("cannot read music %s: %s\n", path.c_str(), problem);
        sf_close(file);
        return nullptr;
    }
    channels = info.channels;
    return file;
}

bool loops(Tune t) { return t != Tune::GAME_OVER; }

// The sting comes in at once, on the moment the game ends, while what
// played before fades out under it; the other pieces rise as slowly as
// the one before them goes.
float riseSeconds(Tune t) { return t == Tune::GAME_OVER ? 0.03f : Music::CROSSFADE_SECONDS; }

}  // namespace

const char* tuneName(Tune t)
{
    const int i = int(t);
    return i >= 0 && i < TUNE_COUNT ? names[i] : "?";
}

// One piece as it streams: its file, where its level is and where it goes.
struct Music::Deck {
    Tune tune = Tune::NONE;
    SNDFILE* file = nullptr;
    int channels = 2;
    float gain = 0.0f, target = 1.0f;
    bool ended = false;

    // Reads n frames into `out` (interleaved, `channels` wide), running on
    // from the start of a looping piece and with silence after the end of
    // one that does not loop.
    void read(float* out, int n)
    {
        int got = 0;
        bool rewound = false;
        while (got < n && !ended) {
            const sf_count_t r = sf_readf_float(file, out + got * channels, n - got);
            if (r > 0) {
                got += int(r);
                rewound = false;
                continue;
            }
            // The end: a loop goes on from its first frame, in the same
            // block, so the seam is as smooth as the piece is. A file that
            // gives nothing even from its start has ended too.
            ended = !loops(tune) || rewound || sf_seek(file, 0, SEEK_SET) != 0;
            rewound = true;
        }
        std::fill(out + got * channels, out + n * channels, 0.0f);
    }
};

Music::~Music()
{
    close();
}

bool Music::open(const std::string& musicFolder)
{
    close();
    if (!alcGetCurrentContext())
        return false;
    folder = musicFolder;
    for (int i = 0; i < TUNE_COUNT; ++i) {
        int channels = 0;
        SNDFILE* file = openTune(pathOf(folder, Tune(i)), channels);
        found[i] = file != nullptr;
        if (file)
            sf_close(file);
    }
    alGetError();
    alGenSources(1, &source);
    alGenBuffers(BUFFERS, buffers);
    if (alGetError() != AL_NO_ERROR) {
        std::printf("no music: the audio device has no voice left for it\n");
        if (source)
            alDeleteSources(1, &source);
        source = 0;
        return false;
    }
    // The music is heard as it is, from nowhere in the world.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(source, AL_GAIN, 0.0f);
    {
        std::lock_guard<std::mutex> hold(lock);
        quitting = false;
    }
    running = true;
    thread = std::thread(&Music::run, this);
    return true;
}

void Music::close()
{
    if (!running)
        return;
    {
        std::lock_guard<std::mutex> hold(lock);
        quitting = true;
    }
    wake.notify_all();
    thread.join();
    running = false;
    // With the device already lost these do nothing: the context took its
    // sources and buffers with it.
    if (alcGetCurrentContext()) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        alDeleteSources(1, &source);
        alDeleteBuffers(BUFFERS, buffers);
    }
    source = 0;
    for (unsigned int& b : buffers)
        b = 0;
    for (bool& f : found)
        f = false;
    std::lock_guard<std::mutex> hold(lock);
    current = Tune::NONE;
}

int Music::tunesFound() const
{
    int n = 0;
    for (bool f : found)
        n += f ? 1 : 0;
    return n;
}

void Music::play(Tune t)
{
    std::lock_guard<std::mutex> hold(lock);
    wanted = t;
}

Tune Music::playing() const
{
    std::lock_guard<std::mutex> hold(lock);
    return current;
}

void Music::setLayers(float tension, float danger)
{
    std::lock_guard<std::mutex> hold(lock);
    tensionWanted = std::clamp(tension, 0.0f, 1.0f);
    dangerWanted = std::clamp(danger, 0.0f, 1.0f);
}

void Music::setVolume(int percent)
{
    std::lock_guard<std::mutex> hold(lock);
    volumePercent = std::clamp(percent, 0, 100);
}

void Music::setLowered(bool lower)
{
    std::lock_guard<std::mutex> hold(lock);
    lowered = lower;
}

void Music::duck()
{
    std::lock_guard<std::mutex> hold(lock);
    duckedAt = std::chrono::steady_clock::now();
}

// The stream's own thread: every few milliseconds it takes what the game
// asked for, moves the source's level and refills the buffers OpenAL has
// played. Between wake-ups the queue (a quarter of a second) plays on.
void Music::run()
{
    using Clock = std::chrono::steady_clock;
    std::vector<Deck> decks;
    std::vector<unsigned int> idle(buffers, buffers + BUFFERS);
    float tension = 0.0f, danger = 0.0f;     // the layers' levels as mixed
    float level = 0.0f;                      // the source's gain
    Clock::time_point last = Clock::now();
    std::vector<float> frames(std::size_t(BLOCK * MAX_CHANNELS));
    std::vector<float> mix(std::size_t(BLOCK * 2));
    std::vector<short> pcm(std::size_t(BLOCK * 2));

    std::unique_lock<std::mutex> hold(lock);
    while (!quitting) {
        wake.wait_for(hold, FEED_INTERVAL);
        if (quitting)
            break;
        // What the game wants, read under the lock; the work is done without it.
        const Tune want = wanted;
        const float tensionTarget = tensionWanted, dangerTarget = dangerWanted;
        const float volumeGain = float(volumePercent * volumePercent) / 10000.0f;
        const bool low = lowered;
        const Clock::time_point duckTime = duckedAt;
        hold.unlock();

        const Tune front = decks.empty() ? Tune::NONE : decks.back().tune;
        if (want != front && !(want == Tune::NONE && decks.empty())) {
            for (Deck& d : decks)
                d.target = 0.0f;
            Deck deck;
            deck.tune = want;
            if (want != Tune::NONE && found[int(want)])
                deck.file = openTune(pathOf(folder, want), deck.channels);
            decks.push_back(deck);
        }

        const Clock::time_point now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        float duckGain = 1.0f;
        const float sinceDuck = std::chrono::duration<float>(now - duckTime).count();
        if (duckTime.time_since_epoch().count() != 0 && sinceDuck >= 0.0f) {
            const float back = std::clamp((sinceDuck - DUCK_HOLD_SECONDS) / DUCK_RETURN_SECONDS, 0.0f, 1.0f);
            duckGain = DUCKED_LEVEL + (1.0f - DUCKED_LEVEL) * back;
        }
        const float levelTarget = volumeGain * (low ? PAUSED_LEVEL : 1.0f) * duckGain;
        level += (levelTarget - level) * std::min(1.0f, dt / LEVEL_SMOOTHING_SECONDS);
        if (std::fabs(level - levelTarget) < 1e-4f)
            level = levelTarget;
        alSourcef(source, AL_GAIN, level);

        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0; --processed) {
            ALuint b = 0;
            alSourceUnqueueBuffers(source, 1, &b);
            if (b)
                idle.push_back(b);
        }

        const float deckStep = 1.0f / (CROSSFADE_SECONDS * RATE);
        const float layerStep = 1.0f / (LAYER_FADE_SECONDS * RATE);
        while (!idle.empty()) {
            std::fill(mix.begin(), mix.end(), 0.0f);
            float t0 = tension, d0 = danger;
            for (Deck& deck : decks) {
                if (!deck.file) {
                    deck.gain = std::max(0.0f, deck.gain - BLOCK * deckStep);
                    continue;
                }
                deck.read(frames.data(), BLOCK);
                float t = t0, d = d0, g = deck.gain;
                const float riseStep = 1.0f / (riseSeconds(deck.tune) * RATE);
                for (int i = 0; i < BLOCK; ++i) {
                    g += std::clamp(deck.target - g, -deckStep, riseStep);
                    t += std::clamp(tensionTarget - t, -layerStep, layerStep);
                    d += std::clamp(dangerTarget - d, -layerStep, layerStep);
                    const float* f = &frames[std::size_t(i * deck.channels)];
                    float left = f[0], right = deck.channels == 1 ? f[0] : f[1];
                    if (deck.channels == MAX_CHANNELS) {
                        const float layers = t * f[2] + d * f[3];
                        left += layers;
                        right += layers;
                    }
                    mix[std::size_t(2 * i)] += g * left;
                    mix[std::size_t(2 * i + 1)] += g * right;
                }
                deck.gain = g;
                tension = t;
                danger = d;
            }
            if (decks.empty()) {
                tension += std::clamp(tensionTarget - tension, -BLOCK * layerStep, BLOCK * layerStep);
                danger += std::clamp(dangerTarget - danger, -BLOCK * layerStep, BLOCK * layerStep);
            }
            for (std::size_t i = 0; i < mix.size(); ++i)
                pcm[i] = short(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 32767.0f));
            const ALuint b = idle.back();
            idle.pop_back();
            alBufferData(b, AL_FORMAT_STEREO16, pcm.data(), ALsizei(pcm.size() * sizeof(short)), RATE);
            alSourceQueueBuffers(source, 1, &b);

            // A finished sting hands over to the title theme; a piece
            // faded out leaves.
            for (std::size_t k = 0; k < decks.size();) {
                Deck& deck = decks[k];
                const bool front = k + 1 == decks.size();
                if (deck.ended && front && deck.target > 0.0f) {
                    deck.target = 0.0f;
                    hold.lock();
                    if (wanted == deck.tune)
                        wanted = Tune::TITLE;
                    hold.unlock();
                }
                if ((deck.target == 0.0f && deck.gain <= 0.0f) || (deck.ended && !front)) {
                    if (deck.file)
                        sf_close(deck.file);
                    decks.erase(decks.begin() + long(k));
                } else {
                    ++k;
                }
            }
        }

        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING)
            alSourcePlay(source);

        hold.lock();
        current = decks.empty() ? Tune::NONE : decks.back().tune;
    }
    for (Deck& deck : decks)
        if (deck.file)
            sf_close(deck.file);
}
