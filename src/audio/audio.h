#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "audio/effects.h"
#include "geometry/vector.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

// The game's sound: one OpenAL device and context, the effects loaded once
// into buffers, a fixed pool of voices for the one-shots and a voice of its
// own for each loop. OpenAL mixes in 3D on its own thread; the game only
// starts voices and moves the listener, so nothing here reads a file or
// allocates after open().
//
// Nothing fails loudly: without a device every call does nothing, and a
// missing or damaged effect file leaves that effect silent. Each says so in
// one line on standard output. A device lost during play is said once; the
// game plays on silent and looks for a device now and then, and one that
// comes back and holds is said in the line open() says.
//
// Nothing clicks: a voice taken for a new sound and a loop turned off are
// faded out over a few of the mixer's updates (OpenAL Soft smooths a change
// of gain across one update) on a source of their own, then stopped; a pause
// fades every voice out before it holds them, and back in on resume.
class Audio {
public:
    static constexpr int VOICES = 16;
    // How far from the listener a one-shot plays at its full level, in world
    // units; beyond it the level falls with the distance.
    static constexpr float NEAR = 20.0f;
    // At most this many voices play one effect; the same effect started
    // again in one moment of the game (see beginMoment) plays once.
    static constexpr int VOICES_PER_EFFECT = 4;

    enum Loop { ENGINE_LOOP, TRACTOR_LOOP, LOOP_COUNT };

    Audio() = default;
    ~Audio();
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Opens the default device and loads every effect from `folder`
    // (sounds/<name>.flac). False, after "no sound: <reason>", when there is
    // no device; the game then plays on silent. OFFLINE mixes for a video
    // instead (audio/loopback.h): nothing is heard, and renderOffline takes
    // the mix out as it is wanted.
    enum class Output { SPEAKERS, OFFLINE };
    bool open(const std::string& from, Output output = Output::SPEAKERS);
    // Offline: the next `frames` of the mix as interleaved float stereo at
    // LOOPBACK_RATE; false (and nothing written) when not open offline.
    bool renderOffline(float* stereo, int frames);
    void close();
    // What starts from here to the next call happens at one moment of the
    // game (a tick, a frame's effects, a click): one effect started several
    // times in it plays once.
    void beginMoment() { ++moment; }
    // Called first whenever the device closes, a lost one included, while
    // its context still stands: what else feeds it (the music's thread)
    // lets go of it there.
    void onClose(std::function<void()> before) { beforeClose = std::move(before); }
    // Called after the game has found a lost device again by itself, the
    // effects loaded: what else plays on it (the music) opens again there.
    void onReopen(std::function<void()> after) { afterReopen = std::move(after); }
    bool isOpen() const { return context != nullptr; }
    int effectsLoaded() const;

    // A one-shot at a place in the world, `near` as above; or at the
    // listener itself. Returns the voice it took, or -1 when nothing plays
    // (no device, muted, paused, effect missing, or too quiet to matter).
    // A full pool (or an effect at its cap) gives the new sound the voice
    // that is quietest where the listener is now, unless the new sound would
    // be quieter still: then it is dropped. The same effect started twice in
    // one moment takes one voice, at the louder of the two.
    int play(Effect e, const Vector& where, float pitch = 1.0f, float gain = 1.0f, float near = NEAR);
    int playHere(Effect e, float pitch = 1.0f, float gain = 1.0f);

    // A loop runs while it is asked for, at `where` (at the listener when
    // `here`), its pitch and level following the game.
    void setLoop(Loop loop, bool on, const Vector& where, bool here, float pitch, float gain);
    void stopLoops();
    void stopAll();

    // The listener is the ship: its place and the directions of its nose and
    // its roof.
    void setListener(const Vector& position, const Vector& forward, const Vector& up);

    void setMuted(bool muted);
    bool isMuted() const { return muted; }
    // The player's level for every effect and loop, 0 to 1, over the levels
    // the game plays them at.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume; }
    // Pausing holds every voice where it is, faded out over a few
    // milliseconds (the hold itself comes with the next update());
    // resuming fades them in from there.
    void setPaused(bool paused);
    bool isPaused() const { return paused; }

    // Once per shown frame: completes a pause's fade, notices a lost device
    // (a sound server restarted) now and then and, while it is lost and
    // sound is on, tries a device again every REOPEN_INTERVAL; `nowMs` is
    // the game's clock.
    static constexpr std::uint32_t REOPEN_INTERVAL = 2000;
    void update(std::uint32_t nowMs);

    // For the tests: the effect a voice last started (COUNT when none, or
    // after stopAll), how many voices play (fading ones not counted) and
    // whether a loop runs.
    Effect voiceEffect(int voice) const;
    int voicesPlaying() const;
    bool loopPlaying(Loop loop) const;

private:
    std::function<void()> beforeClose;
    std::function<void()> afterReopen;
    std::uint32_t moment = 1;   // voices not yet started are at moment 0
    struct Voice {
        unsigned int source = 0;
        Effect effect = Effect::COUNT;
        float position[3] = {0, 0, 0};
        bool here = false;
        float gain = 0.0f;
        float near = NEAR;
        std::uint32_t order = 0;     // when started, in starts
        bool heldByPause = false;
        std::uint32_t startedMoment = 0;
        std::uint32_t fadeEndsMs = 0; // a loop winding down: when it stops
        bool fading = false;
    };
    // A source winding down after its voice was taken or stopped.
    struct Fade {
        unsigned int source = 0;
        std::uint32_t endsMs = 0;
        bool busy = false;
    };

    void loadEffects(bool say);
    bool loadEffect(const std::string& path, unsigned int buffer, float& length, bool say);
    const char* begin(bool say);
    int chooseVoice(Effect e, float level);
    int mergeVoice(Effect e) const;
    float placeLevel(const Voice& v) const;
    float heardLevel(const Voice& v) const;
    void windDown(Voice& v);
    void settleFades();
    int start(Effect e, const float* where, bool here, float pitch, float gain, float near);
    bool openDevice();
    bool setUp();
    void lose(const char* reason, std::uint32_t nowMs);
    void reopen(std::uint32_t nowMs);
    void settlePause();
    void voiceGain(Voice& v, float gain);

    ALCdevice_struct* device = nullptr;
    ALCcontext_struct* context = nullptr;
    bool offline = false;
    unsigned int buffers[EFFECT_COUNT] = {};
    bool loaded[EFFECT_COUNT] = {};
    float seconds[EFFECT_COUNT] = {};     // each effect's length
    Voice voices[VOICES];
    Voice loops[LOOP_COUNT];
    Fade fades[VOICES];
    std::uint32_t fadeMs = 50;
    bool loopOn[LOOP_COUNT] = {};
    float listener[3] = {0, 0, 0};
    bool muted = false;
    bool paused = false;
    float effectsVolume = 1.0f;
    bool canCheckConnection = false;
    std::string folder;
    // A lost device: looked for again from `nextTry` on; one found again is
    // said once it has held from `reopenedAt` for a second.
    bool lost = false, announce = false;
    std::uint32_t nextTry = 0, reopenedAt = 0;
    // A pause's fade: the voices are held from `holdAtMs` on (wall clock).
    bool holdPending = false;
    std::uint32_t holdAtMs = 0;
    std::uint32_t starts = 0;
    std::uint32_t lastCheck = 0;
};
