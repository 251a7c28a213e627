#include "audio/music.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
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
// While a level moves (a duck easing back, the pause lowering it) the
// thread wakes this often to move the source's gain; otherwise only when
// the queue has room.
constexpr std::chrono::milliseconds LEVEL_STEP(15);
// The queue is topped up once this many blocks have played: the rest (over
// a quarter of a second) plays on while the thread sleeps, enough for a
// machine busy with other work to wake it late.
constexpr int REFILL_AT = 2;
// A loud moment is turned down at once and let back up slowly.
constexpr float LIMIT_RELEASE_SECONDS = 0.5f;

std::string pathOf(const std::string& folder, Tune t)
{
    return folder + "/" + names[int(t)] + ".ogg";
}

// The piece's file, opened, or null after one line saying what is wrong
// (when `say`). Anything but the rate the generator writes and one, two or
// four channels is called damaged.
SNDFILE* openTune(const std::string& path, int& channels, bool say = true)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        if (say)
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
        if (say)
            std::printf("cannot read music %s: %s\n", path.c_str(), problem);
        sf_close(file);
        return nullptr;
    }
    channels = info.channels;
    return file;
}

bool loops(Tune t) { return t != Tune::GAME_OVER; }

// A fade's progress (0 to 1) as a level: the one coming in and the one
// going out, at complementary progress, keep their summed power even
// through the middle, where straight lines would dip by half.
float equalPower(float progress)
{
    return std::sin(std::clamp(progress, 0.0f, 1.0f) * 1.5707963f);
}

bool deviceConnected()
{
    ALCcontext* context = alcGetCurrentContext();
    ALCdevice* device = context ? alcGetContextsDevice(context) : nullptr;
    if (!device)
        return false;
    if (!alcIsExtensionPresent(device, "ALC_EXT_disconnect"))
        return true;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    return connected != ALC_FALSE;
}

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

// Reads n frames into `out` (interleaved, `channels` wide), running on
// from the start of a looping piece and with silence after the end of one
// that does not loop.
void Music::Deck::read(float* out, int n)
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

Music::~Music()
{
    close();
    for (Deck& deck : decks)
        if (deck.file)
            sf_close(deck.file);
}

bool Music::open(const std::string& musicFolder)
{
    close();
    if (!alcGetCurrentContext())
        return false;
    // The same folder again (the device found again) has been said.
    const bool again = musicFolder == folder;
    if (!again) {
        for (Deck& deck : decks)
            if (deck.file)
                sf_close(deck.file);
        decks.clear();
    }
    folder = musicFolder;
    for (int i = 0; i < TUNE_COUNT; ++i) {
        int channels = 0;
        SNDFILE* file = openTune(pathOf(folder, Tune(i)), channels, !again);
        found[i] = file != nullptr;
        if (file)
            sf_close(file);
    }
    // Each asked for on its own: a source refused must not leave the
    // buffers behind, nor the other way round.
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        source = 0;
    if (source) {
        alGenBuffers(BUFFERS, buffers);
        if (alGetError() != AL_NO_ERROR) {
            for (unsigned int& b : buffers)
                b = 0;
            alDeleteSources(1, &source);
            source = 0;
        }
    }
    if (!source) {
        std::printf("no music: the audio device has no voice left for it\n");
        return false;
    }
    // The music is heard as it is, from nowhere in the world, and where the
    // device can, each channel straight to its speaker, not placed in 3D.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcef(source, AL_GAIN, 0.0f);
    if (alIsExtensionPresent("AL_SOFT_direct_channels"))
        alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    floats = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    idle.assign(buffers, buffers + BUFFERS);
    lost = false;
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
    idle.clear();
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
    {
        std::lock_guard<std::mutex> hold(lock);
        wanted = t;
        ++asked;
    }
    wake.notify_all();
}

Tune Music::playing() const
{
    std::lock_guard<std::mutex> hold(lock);
    return current;
}

void Music::setSeed(unsigned gameSeed)
{
    std::lock_guard<std::mutex> hold(lock);
    seed = gameSeed;
}

void Music::setLayers(float tension, float danger)
{
    std::lock_guard<std::mutex> hold(lock);
    tensionWanted = std::clamp(tension, 0.0f, 1.0f);
    dangerWanted = std::clamp(danger, 0.0f, 1.0f);
}

void Music::setVolume(int percent)
{
    {
        std::lock_guard<std::mutex> hold(lock);
        volumePercent = std::clamp(percent, 0, 100);
        ++asked;
    }
    wake.notify_all();
}

void Music::setLowered(bool lower)
{
    {
        std::lock_guard<std::mutex> hold(lock);
        lowered = lower;
        ++asked;
    }
    wake.notify_all();
}

void Music::duck()
{
    {
        std::lock_guard<std::mutex> hold(lock);
        duckedAt = std::chrono::steady_clock::now();
        ++asked;
    }
    wake.notify_all();
}

// What the game wants now, read under the lock.
Music::Wanted Music::take(std::chrono::steady_clock::time_point now)
{
    Wanted w;
    w.tune = wanted;
    w.phrase = startPhrase(seed);
    w.tension = tensionWanted;
    w.danger = dangerWanted;
    float duckGain = 1.0f;
    const float sinceDuck = std::chrono::duration<float>(now - duckedAt).count();
    const bool ducking = duckedAt.time_since_epoch().count() != 0 && sinceDuck >= 0.0f &&
                         sinceDuck < DUCK_HOLD_SECONDS + DUCK_RETURN_SECONDS;
    if (ducking) {
        const float back = std::clamp((sinceDuck - DUCK_HOLD_SECONDS) / DUCK_RETURN_SECONDS, 0.0f, 1.0f);
        duckGain = DUCKED_LEVEL + (1.0f - DUCKED_LEVEL) * back;
    }
    const float volumeGain = float(volumePercent * volumePercent) / 10000.0f;
    w.level = volumeGain * (lowered ? PAUSED_LEVEL : 1.0f) * duckGain;
    w.levelMoving = ducking;
    return w;
}

// The stream's own thread. Each wake-up takes what the game asked for,
// moves the source's level and refills the buffers OpenAL has played, then
// sleeps until the next of those is due; with nothing to play and no level
// moving, until the game asks for something.
void Music::run()
{
    using Clock = std::chrono::steady_clock;
    float level = 0.0f;                      // the source's gain
    Clock::time_point last = Clock::now();

    std::unique_lock<std::mutex> hold(lock);
    while (!quitting) {
        ++wakes;
        const Clock::time_point now = Clock::now();
        const Wanted w = take(now);
        const unsigned seen = asked;
        hold.unlock();

        const float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        if (!deviceConnected()) {
            // Nowhere to play: nothing more is mixed until the device is
            // opened again, and the pieces keep their place for then.
            lost = true;
            hold.lock();
            wake.wait(hold, [this] { return quitting; });
            break;
        }
        const bool playing = feed(w, level, dt);
        const bool levelMoving = w.levelMoving || level != w.level;
        const Clock::duration room = playing ? untilRoom() : Clock::duration::max();

        hold.lock();
        current = decks.empty() ? Tune::NONE : decks.back().tune;
        if (quitting || asked != seen)
            continue;
        // Woken early by the game when it asks for something.
        if (levelMoving)
            wake.wait_for(hold, std::min<Clock::duration>(LEVEL_STEP, room));
        else if (playing)
            wake.wait_for(hold, room);
        else
            wake.wait(hold);
    }
}

// How long until REFILL_AT blocks have played from the queue; with nothing
// more to play, until the queue has run out.
std::chrono::steady_clock::duration Music::untilRoom() const
{
    ALint offset = 0, queued = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    const int upTo = decks.empty() ? queued * BLOCK : std::min(REFILL_AT, int(queued)) * BLOCK;
    const int left = std::max(0, upTo - offset);
    return std::chrono::microseconds(1000 + std::int64_t(left) * 1000000 / RATE);
}

// Moves the level, mixes a block for each buffer that has played and
// queues them; true while there is anything to hear or still queued.
bool Music::feed(const Wanted& w, float& level, float dt)
{
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    // With nothing to hear, the level is where it should be at once.
    level += (w.level - level) * std::min(1.0f, dt / LEVEL_SMOOTHING_SECONDS);
    if (std::fabs(level - w.level) < 1e-4f || (decks.empty() && state != AL_PLAYING))
        level = w.level;
    alSourcef(source, AL_GAIN, level);

    const Tune front = decks.empty() ? Tune::NONE : decks.back().tune;
    if (w.tune != front && !(w.tune == Tune::NONE && decks.empty())) {
        for (Deck& d : decks)
            d.target = 0.0f;
        Deck deck;
        deck.tune = w.tune;
        if (w.tune != Tune::NONE && found[int(w.tune)])
            deck.file = openTune(pathOf(folder, w.tune), deck.channels);
        if (deck.file && w.tune == Tune::PLAY) {
            const sf_count_t frames = sf_seek(deck.file, 0, SEEK_END);
            const sf_count_t phrase = frames > 0 ? frames / SCORE_PHRASES : 0;
            if (sf_seek(deck.file, phrase * w.phrase, SEEK_SET) < 0)
                sf_seek(deck.file, 0, SEEK_SET);
        }
        decks.push_back(deck);
    }

    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    const int room = state == AL_PLAYING ? int(idle.size()) + processed : BUFFERS;
    const int count = decks.empty() ? 0 : room;
    std::vector<float> blocks(std::size_t(count) * BLOCK * 2);
    for (int k = 0; k < count; ++k)
        mixBlock(w, &blocks[std::size_t(k) * BLOCK * 2]);
    if (slowMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(int(slowMs)));
    if (count > 0)
        queue(blocks, count, false);

    ALint queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return !decks.empty() || (queued > 0 && state == AL_PLAYING);
}

// Hands the mixed blocks to OpenAL. A source found stopped ran out (the
// thread was late): everything still queued has been heard, so it is all
// let go before the new blocks go in, or the old would play again first.
void Music::queue(const std::vector<float>& blocks, int count, bool restart)
{
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (restart || state != AL_PLAYING) {
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        idle.assign(buffers, buffers + BUFFERS);
    } else {
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0; --processed) {
            ALuint b = 0;
            alSourceUnqueueBuffers(source, 1, &b);
            if (b)
                idle.push_back(b);
        }
    }
    std::vector<short> pcm;
    for (int k = 0; k < count && !idle.empty(); ++k) {
        const float* block = &blocks[std::size_t(k) * BLOCK * 2];
        const ALuint b = idle.back();
        idle.pop_back();
        if (floats) {
            alBufferData(b, AL_FORMAT_STEREO_FLOAT32, block, ALsizei(BLOCK * 2 * sizeof(float)), RATE);
        } else {
            pcm.resize(std::size_t(BLOCK * 2));
            for (std::size_t i = 0; i < pcm.size(); ++i)
                pcm[i] = short(std::lround(std::clamp(block[i], -1.0f, 1.0f) * 32767.0f));
            alBufferData(b, AL_FORMAT_STEREO16, pcm.data(), ALsizei(pcm.size() * sizeof(short)), RATE);
        }
        alSourceQueueBuffers(source, 1, &b);
    }
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        // Ran out while the blocks went in: those just queued cannot have
        // been heard yet, the ones before them have.
        if (!restart && state == AL_STOPPED) {
            queue(blocks, count, true);
            return;
        }
        alSourcePlay(source);
    }
}

// One block of the mix, in float: each piece at its place in its fade, the
// score's layers at theirs, then kept under the ceiling.
void Music::mixBlock(const Wanted& w, float* out)
{
    static thread_local std::vector<float> frames(std::size_t(BLOCK * MAX_CHANNELS));
    std::fill(out, out + BLOCK * 2, 0.0f);
    const float deckStep = 1.0f / (CROSSFADE_SECONDS * RATE);
    const float layerStep = 1.0f / (LAYER_FADE_SECONDS * RATE);
    const float t0 = tension, d0 = danger;
    bool stepped = false;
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
            t += std::clamp(w.tension - t, -layerStep, layerStep);
            d += std::clamp(w.danger - d, -layerStep, layerStep);
            const float* f = &frames[std::size_t(i * deck.channels)];
            float left = f[0], right = deck.channels == 1 ? f[0] : f[1];
            if (deck.channels == MAX_CHANNELS) {
                const float layers = t * f[2] + d * f[3];
                left += layers;
                right += layers;
            }
            const float a = equalPower(g);
            out[2 * i] += a * left;
            out[2 * i + 1] += a * right;
        }
        deck.gain = g;
        tension = t;
        danger = d;
        stepped = true;
    }
    if (!stepped) {
        tension += std::clamp(w.tension - t0, -BLOCK * layerStep, BLOCK * layerStep);
        danger += std::clamp(w.danger - d0, -BLOCK * layerStep, BLOCK * layerStep);
    }

    // The ceiling: a block louder than it is turned down from its first
    // samples, and the gain comes back up slowly once the loud moment has
    // passed. A sample the short turn-down has not yet caught is held at
    // the ceiling on its own.
    float loudest = 0.0f;
    for (int i = 0; i < BLOCK * 2; ++i)
        loudest = std::max(loudest, std::fabs(out[i]));
    const float allowed = loudest > CEILING ? CEILING / loudest : 1.0f;
    const float release = 1.0f / (LIMIT_RELEASE_SECONDS * RATE);
    constexpr int ATTACK = 16;
    const float from = limit;
    for (int i = 0; i < BLOCK; ++i) {
        float g = allowed < from ? (i < ATTACK ? from + (allowed - from) * float(i + 1) / ATTACK : allowed)
                                 : std::min(allowed, from + release * float(i + 1));
        limit = g;
        const float sample = std::max(std::fabs(out[2 * i]), std::fabs(out[2 * i + 1]));
        if (sample * g > CEILING)
            g = CEILING / sample;
        out[2 * i] *= g;
        out[2 * i + 1] *= g;
    }
    mixed += BLOCK;

    // A finished sting hands over to the title theme; a piece faded out
    // leaves.
    for (std::size_t k = 0; k < decks.size();) {
        Deck& deck = decks[k];
        const bool front = k + 1 == decks.size();
        if (deck.ended && front && deck.target > 0.0f) {
            deck.target = 0.0f;
            std::lock_guard<std::mutex> hold(lock);
            if (wanted == deck.tune)
                wanted = Tune::TITLE;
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
