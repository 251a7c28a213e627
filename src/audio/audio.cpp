#include "audio/audio.h"

#include "audio/loopback.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr float FAR = 2000.0f;               // beyond it a sound keeps its level
constexpr std::uint32_t CHECK_INTERVAL = 500;  // ms between two looks at the device
constexpr int MAX_EFFECT_SECONDS = 30;

// On a machine without a sound card and without a setting, OpenAL's ALSA
// probe prints its own "ALSA lib ..." lines on standard error before it
// gives up. The game says what happened in its own one line instead, so the
// probe's standard error goes to /dev/null while the device opens: nothing
// else runs then. Whoever sets ALSOFT_LOGLEVEL wants OpenAL's own words and
// gets them; otherwise OpenAL is asked for none at all, since its threads
// would print theirs at any moment (a device failing a write during play),
// where the game says "no sound: the audio device was lost".
bool openALWordsWanted()
{
    static const bool wanted = std::getenv("ALSOFT_LOGLEVEL") != nullptr;
    return wanted;
}

class QuietStandardError {
public:
    QuietStandardError()
    {
        if (openALWordsWanted())
            return;
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        int null = ::open("/dev/null", O_WRONLY);
        if (saved >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~QuietStandardError()
    {
        if (saved < 0)
            return;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        ::close(saved);
    }
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved = -1;
};

// The fades follow the mixer, which runs in real time: they are timed on
// the wall clock, not on the game's (which a test or a slow frame may hold).
std::uint32_t clockMs()
{
    using namespace std::chrono;
    return std::uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool passed(std::uint32_t now, std::uint32_t moment)
{
    return std::int32_t(now - moment) >= 0;
}

float distanceBetween(const float* a, const float* b)
{
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

Audio::~Audio()
{
    // At exit the others may be gone already: nothing is called on them.
    beforeClose = nullptr;
    close();
}

bool Audio::open(const std::string& from, Output output)
{
    close();
    folder = from;
    offline = output == Output::OFFLINE;
    const char* problem = begin(true);
    if (problem) {
        std::printf("no sound: %s\n", problem);
        return false;
    }
    std::printf("%d sounds loaded from %s\n", effectsLoaded(), folder.c_str());
    return true;
}

// The one place a device and its context are made.
bool Audio::openDevice()
{
    if (!openALWordsWanted())
        setenv("ALSOFT_LOGLEVEL", "0", 1);
    QuietStandardError quiet;
    // Offline, the mix is rendered for a video as it is asked for.
    device = offline ? openLoopbackDevice() : alcOpenDevice(nullptr);
    if (device)
        context = alcCreateContext(device, offline ? loopbackAttributes() : nullptr);
    return device != nullptr;
}

// The device opened and made ready, the effects loaded (each one that
// cannot be read named when `say`); what went wrong, or null.
const char* Audio::begin(bool say)
{
    if (!openDevice())
        return offline ? "this OpenAL cannot mix offline" : "no audio device could be opened";
    if (!context || !alcMakeContextCurrent(context)) {
        static char reason[200];
        std::snprintf(reason, sizeof reason, "the audio device gave no context (%s)",
                      alcGetString(device, alcGetError(device)));
        close();
        return reason;
    }
    alGetError();
    alGenBuffers(EFFECT_COUNT, buffers);
    for (Voice& v : voices)
        alGenSources(1, &v.source);
    for (Voice& v : loops)
        alGenSources(1, &v.source);
    for (Fade& f : fades)
        alGenSources(1, &f.source);
    if (alGetError() != AL_NO_ERROR) {
        close();
        return "the audio device has too few voices";
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    for (Voice* group : {voices, loops}) {
        const int count = group == voices ? VOICES : LOOP_COUNT;
        for (int i = 0; i < count; ++i) {
            alSourcef(group[i].source, AL_MAX_DISTANCE, FAR);
            alSourcef(group[i].source, AL_ROLLOFF_FACTOR, 1.0f);
        }
    }
    for (Fade& f : fades) {
        alSourcef(f.source, AL_MAX_DISTANCE, FAR);
        alSourcef(f.source, AL_ROLLOFF_FACTOR, 1.0f);
    }
    for (int i = 0; i < LOOP_COUNT; ++i)
        alSourcei(loops[i].source, AL_LOOPING, AL_TRUE);
    // A new gain takes effect at the mixer's next update and is ramped
    // across it: three updates cover the wait and the ramp.
    ALCint refresh = 0;
    alcGetIntegerv(device, ALC_REFRESH, 1, &refresh);
    fadeMs = refresh > 0 ? std::uint32_t(std::max(20, 3000 / refresh)) : 50;
    canCheckConnection = alcIsExtensionPresent(device, "ALC_EXT_disconnect") == ALC_TRUE;
    alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
    alListenerfv(AL_POSITION, listener);
    loadEffects(say);
    return nullptr;
}

void Audio::loadEffects(bool say)
{
    for (int i = 0; i < EFFECT_COUNT; ++i) {
        std::string path = folder + "/" + effectName(Effect(i)) + ".flac";
        loaded[i] = loadEffect(path, buffers[i], seconds[i], say);
    }
}

// Mono (OpenAL places only mono sounds), at most half a minute, every frame
// there: anything else is called damaged and stays silent.
bool Audio::loadEffect(const std::string& path, unsigned int buffer, float& length, bool say)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file) {
        if (say)
            std::printf("cannot read sound %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return false;
    }
    const char* problem = nullptr;
    std::vector<short> samples;
    if (info.channels != 1)
        problem = "not mono";
    else if (info.samplerate < 8000 || info.samplerate > 192000)
        problem = "odd sample rate";
    else if (info.frames <= 0 || info.frames > sf_count_t(info.samplerate) * MAX_EFFECT_SECONDS)
        problem = "no length or too long";
    if (!problem) {
        samples.resize(std::size_t(info.frames));
        if (sf_readf_short(file, samples.data(), info.frames) != info.frames)
            problem = "truncated or damaged";
    }
    sf_close(file);
    if (problem) {
        if (say)
            std::printf("cannot read sound %s: %s\n", path.c_str(), problem);
        return false;
    }
    alGetError();
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), ALsizei(samples.size() * sizeof(short)),
                 info.samplerate);
    if (alGetError() != AL_NO_ERROR) {
        if (say)
            std::printf("cannot read sound %s: the device refused it\n", path.c_str());
        return false;
    }
    length = float(info.frames) / float(info.samplerate);
    return true;
}

int Audio::effectsLoaded() const
{
    int n = 0;
    for (bool b : loaded)
        n += b ? 1 : 0;
    return n;
}

void Audio::close()
{
    if (beforeClose)
        beforeClose();
    if (context) {
        for (Voice* group : {voices, loops}) {
            const int count = group == voices ? VOICES : LOOP_COUNT;
            for (int i = 0; i < count; ++i) {
                if (group[i].source) {
                    alSourceStop(group[i].source);
                    alSourcei(group[i].source, AL_BUFFER, 0);
                    alDeleteSources(1, &group[i].source);
                }
                group[i] = Voice();
            }
        }
        for (Fade& f : fades) {
            if (f.source) {
                alSourceStop(f.source);
                alSourcei(f.source, AL_BUFFER, 0);
                alDeleteSources(1, &f.source);
            }
            f = Fade();
        }
        alDeleteBuffers(EFFECT_COUNT, buffers);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device)
        alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
    for (int i = 0; i < EFFECT_COUNT; ++i) {
        buffers[i] = 0;
        loaded[i] = false;
    }
    for (bool& on : loopOn)
        on = false;
    holdPending = false;
    lost = announce = false;
}

// How loud a voice is where the listener is now: its own level and the
// distance's share (OpenAL's clamped inverse model)...
float Audio::placeLevel(const Voice& v) const
{
    float level = v.gain;
    if (!v.here) {
        float d = std::fmin(std::fmax(distanceBetween(v.position, listener), v.near), FAR);
        level *= v.near / d;
    }
    return level;
}

// ... and, for a sound playing, how much of it is left.
float Audio::heardLevel(const Voice& v) const
{
    float level = placeLevel(v);
    ALfloat offset = 0.0f;
    alGetSourcef(v.source, AL_SEC_OFFSET, &offset);
    const float length = seconds[int(v.effect)];
    if (length > 0.0f)
        level *= std::fmax(0.0f, 1.0f - offset / length);
    return level;
}

// A voice of this effect started at this moment, when the new sound should
// join it rather than take a voice of its own; -1 when none.
int Audio::mergeVoice(Effect e) const
{
    for (int i = 0; i < VOICES; ++i) {
        const Voice& v = voices[i];
        if (v.effect != e || v.startedMoment != moment)
            continue;
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING)
            return i;
    }
    return -1;
}

// A free voice if there is one and the effect is below its cap; else the
// quietest as heard now (of this effect, at its cap), the oldest of equals,
// wound down for the new sound. -1 when the new sound, `level` as heard,
// would be quieter than that voice: it is dropped rather than cut a louder
// one short.
int Audio::chooseVoice(Effect e, float level)
{
    int free = -1, quietest = -1, quietestOwn = -1, own = 0;
    float levels[VOICES] = {};
    for (int i = 0; i < VOICES; ++i) {
        ALint state = AL_STOPPED;
        alGetSourcei(voices[i].source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && state != AL_PAUSED) {
            if (free < 0)
                free = i;
            continue;
        }
        levels[i] = heardLevel(voices[i]);
        auto quieter = [&](int than) {
            return than < 0 || levels[i] < levels[than] ||
                   (levels[i] == levels[than] && voices[i].order < voices[than].order);
        };
        if (quieter(quietest))
            quietest = i;
        if (voices[i].effect == e) {
            ++own;
            if (quieter(quietestOwn))
                quietestOwn = i;
        }
    }
    const int victim = own >= VOICES_PER_EFFECT ? quietestOwn : free >= 0 ? -1 : quietest;
    if (victim < 0)
        return free;
    if (level < levels[victim])
        return -1;
    windDown(voices[victim]);
    return victim;
}

// The voice's source goes on, its gain sent to zero, as a fade of its own
// until the mixer has ramped it down; the voice takes that fade's idle
// source. With every fade busy, the oldest (surely silent by now) is
// stopped for it.
void Audio::windDown(Voice& v)
{
    settleFades();
    Fade* slot = nullptr;
    for (Fade& f : fades)
        if (!slot && !f.busy)
            slot = &f;
    if (!slot) {
        slot = &fades[0];
        for (Fade& f : fades)
            if (!passed(f.endsMs, slot->endsMs))
                slot = &f;
        alSourceStop(slot->source);
    }
    alSourcef(v.source, AL_GAIN, 0.0f);
    std::swap(slot->source, v.source);
    slot->endsMs = clockMs() + fadeMs;
    slot->busy = true;
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    v.heldByPause = false;
}

// Fades whose time is up stop for good, and so do loops wound down.
void Audio::settleFades()
{
    const std::uint32_t now = clockMs();
    for (Fade& f : fades) {
        if (f.busy && passed(now, f.endsMs)) {
            alSourceStop(f.source);
            alSourcei(f.source, AL_BUFFER, 0);
            f.busy = false;
        }
    }
    for (int i = 0; i < LOOP_COUNT; ++i) {
        Voice& v = loops[i];
        if (v.fading && passed(now, v.fadeEndsMs)) {
            alSourceStop(v.source);
            v.fading = false;
            v.heldByPause = false;
            loopOn[i] = false;
        }
    }
}

int Audio::start(Effect e, const float* where, bool here, float pitch, float gain, float near)
{
    const int index = int(e);
    if (!context || muted || paused || index < 0 || index >= EFFECT_COUNT || !loaded[index])
        return -1;
    Voice wanted;
    wanted.effect = e;
    wanted.here = here;
    wanted.gain = gain;
    wanted.near = near;
    for (int k = 0; k < 3; ++k)
        wanted.position[k] = here ? 0.0f : where[k];
    const float level = placeLevel(wanted);

    const int joined = mergeVoice(e);
    if (joined >= 0) {
        Voice& v = voices[joined];
        if (level > heardLevel(v)) {
            wanted.source = v.source;
            wanted.order = v.order;
            wanted.startedMoment = v.startedMoment;
            v = wanted;
            alSourcei(v.source, AL_SOURCE_RELATIVE, here ? AL_TRUE : AL_FALSE);
            alSourcefv(v.source, AL_POSITION, v.position);
            alSourcef(v.source, AL_REFERENCE_DISTANCE, near);
            alSourcef(v.source, AL_GAIN, gain);
        }
        return joined;
    }
    settleFades();
    const int i = chooseVoice(e, level);
    if (i < 0)
        return -1;
    Voice& v = voices[i];
    alSourceStop(v.source);
    wanted.source = v.source;
    wanted.order = ++starts;
    wanted.startedMoment = moment;
    v = wanted;
    alSourcei(v.source, AL_BUFFER, ALint(buffers[index]));
    alSourcei(v.source, AL_SOURCE_RELATIVE, here ? AL_TRUE : AL_FALSE);
    alSourcefv(v.source, AL_POSITION, v.position);
    alSourcef(v.source, AL_REFERENCE_DISTANCE, near);
    alSourcef(v.source, AL_PITCH, pitch);
    alSourcef(v.source, AL_GAIN, gain * effectsVolume);
    alSourcePlay(v.source);
    return i;
}

int Audio::play(Effect e, const Vector& where, float pitch, float gain, float near)
{
    return start(e, where.data(), false, pitch, gain, near);
}

int Audio::playHere(Effect e, float pitch, float gain)
{
    return start(e, nullptr, true, pitch, gain, NEAR);
}

void Audio::setLoop(Loop loop, bool on, const Vector& where, bool here, float pitch, float gain)
{
    const Effect effect = loop == ENGINE_LOOP ? Effect::ENGINE : Effect::TRACTOR;
    if (!context || loop < 0 || loop >= LOOP_COUNT || !loaded[int(effect)])
        return;
    settleFades();
    Voice& v = loops[loop];
    on = on && !paused;
    if (!on) {
        // Held by a pause, it stays as it is; else it winds down.
        if (loopOn[loop] && !paused && !v.fading) {
            alSourcef(v.source, AL_GAIN, 0.0f);
            v.fading = true;
            v.fadeEndsMs = clockMs() + fadeMs;
        }
        return;
    }
    v.fading = false;
    alSourcei(v.source, AL_SOURCE_RELATIVE, here ? AL_TRUE : AL_FALSE);
    const float origin[3] = {0, 0, 0};
    alSourcefv(v.source, AL_POSITION, here ? origin : where.data());
    alSourcef(v.source, AL_REFERENCE_DISTANCE, NEAR);
    alSourcef(v.source, AL_PITCH, pitch);
    v.gain = gain;
    alSourcef(v.source, AL_GAIN, gain * effectsVolume);
    if (!loopOn[loop]) {
        v.effect = effect;
        alSourcei(v.source, AL_BUFFER, ALint(buffers[int(effect)]));
        alSourcePlay(v.source);
        loopOn[loop] = true;
    }
}

// Loops and voices wind down rather than stop dead; a paused one (nothing to
// hear) stops at once.
void Audio::stopLoops()
{
    if (!context)
        return;
    settleFades();
    for (int i = 0; i < LOOP_COUNT; ++i) {
        Voice& v = loops[i];
        if (loopOn[i] && !v.heldByPause && !v.fading) {
            alSourcef(v.source, AL_GAIN, 0.0f);
            v.fading = true;
            v.fadeEndsMs = clockMs() + fadeMs;
        } else if (v.heldByPause) {
            alSourceStop(v.source);
            v.heldByPause = false;
            v.fading = false;
            loopOn[i] = false;
        }
    }
}

void Audio::stopAll()
{
    stopLoops();
    if (!context)
        return;
    for (Voice& v : voices) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING)
            windDown(v);
        else
            alSourceStop(v.source);
        v.heldByPause = false;
        v.effect = Effect::COUNT;
    }
}

void Audio::setListener(const Vector& position, const Vector& forward, const Vector& up)
{
    for (int k = 0; k < 3; ++k)
        listener[k] = position[k];
    if (!context)
        return;
    const float orientation[6] = {forward[0], forward[1], forward[2], up[0], up[1], up[2]};
    alListenerfv(AL_POSITION, listener);
    alListenerfv(AL_ORIENTATION, orientation);
}

void Audio::setMuted(bool mute)
{
    muted = mute;
    if (context)
        alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
}

void Audio::setEffectsVolume(float volume)
{
    effectsVolume = std::fmin(std::fmax(volume, 0.0f), 1.0f);
    if (!context)
        return;
    // The voices sounding now follow at once; the loops with the next frame.
    for (Voice& v : voices)
        if (!v.heldByPause)
            voiceGain(v, 1.0f);
}

// The voice's own level as the game asked for it; the source is set to
// `gain` of that.
void Audio::voiceGain(Voice& v, float gain)
{
    alSourcef(v.source, AL_GAIN, gain * v.gain * effectsVolume);
}

// A pause sends every voice playing to silence at once (OpenAL ramps it
// across its next update) and holds them once the ramp is over; a resume
// plays them on and raises them again, ramped up from the silence they
// were held at.
void Audio::setPaused(bool pause)
{
    if (pause == paused)
        return;
    paused = pause;
    if (!context)
        return;
    settlePause();
    for (Voice* group : {voices, loops}) {
        const int count = group == voices ? VOICES : LOOP_COUNT;
        for (int i = 0; i < count; ++i) {
            Voice& v = group[i];
            if (paused) {
                ALint state = AL_STOPPED;
                alGetSourcei(v.source, AL_SOURCE_STATE, &state);
                v.heldByPause = state == AL_PLAYING && !v.fading;
                if (v.heldByPause)
                    voiceGain(v, 0.0f);
            } else if (v.heldByPause) {
                ALint state = AL_STOPPED;
                alGetSourcei(v.source, AL_SOURCE_STATE, &state);
                if (state == AL_PAUSED)
                    alSourcePlay(v.source);
                voiceGain(v, 1.0f);
                v.heldByPause = false;
            }
        }
    }
    holdPending = paused;
    holdAtMs = clockMs() + fadeMs;
}

// The hold that ends a pause's fade.
void Audio::settlePause()
{
    if (!holdPending || !passed(clockMs(), holdAtMs))
        return;
    holdPending = false;
    for (Voice* group : {voices, loops}) {
        const int count = group == voices ? VOICES : LOOP_COUNT;
        for (int i = 0; i < count; ++i)
            if (group[i].heldByPause)
                alSourcePause(group[i].source);
    }
}

void Audio::update(std::uint32_t nowMs)
{
    if (lost) {
        reopen(nowMs);
        return;
    }
    if (!context)
        return;
    settleFades();
    settlePause();
    if (!canCheckConnection)
        return;
    if (announce && std::uint32_t(nowMs - reopenedAt) >= 1000) {
        ALCint connected = ALC_TRUE;
        alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
        if (connected != ALC_FALSE) {
            announce = false;
            std::printf("%d sounds loaded from %s\n", effectsLoaded(), folder.c_str());
        }
    }
    if (std::uint32_t(nowMs - lastCheck) < CHECK_INTERVAL)
        return;
    lastCheck = nowMs;
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    if (connected == ALC_FALSE)
        lose("the audio device was lost", nowMs);
}

// The device went away under the game (a sound server restarted, a headset
// pulled). Said once: a device found again that goes before it has held is
// let go in silence. The game goes on silent and looks again.
void Audio::lose(const char* reason, std::uint32_t nowMs)
{
    const bool said = announce;
    if (!said)
        std::printf("no sound: %s\n", reason);
    close();
    lost = true;
    nextTry = nowMs + REOPEN_INTERVAL;
}

// While sound is on: a fresh device, quietly, and what plays on it with it.
// The loops come back with the game's next frame; the music goes on from
// where it was.
void Audio::reopen(std::uint32_t nowMs)
{
    if (muted || !passed(nowMs, nextTry))
        return;
    nextTry = nowMs + REOPEN_INTERVAL;
    if (begin(false)) {
        lost = true;   // closed again on the way
        return;
    }
    lost = false;
    announce = true;
    reopenedAt = nowMs;
    lastCheck = nowMs;
    if (afterReopen)
        afterReopen();
}

Effect Audio::voiceEffect(int voice) const
{
    return voice >= 0 && voice < VOICES ? voices[voice].effect : Effect::COUNT;
}

bool Audio::loopPlaying(Loop loop) const
{
    if (!context || loop < 0 || loop >= LOOP_COUNT)
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(loops[loop].source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

int Audio::voicesPlaying() const
{
    if (!context)
        return 0;
    int n = 0;
    for (const Voice& v : voices) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        n += state == AL_PLAYING && !v.heldByPause ? 1 : 0;
    }
    return n;
}
