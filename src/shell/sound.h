#pragma once
#include <cstdint>

#include "audio/audio.h"
#include "audio/effects.h"
#include "session/session.h"

class Gamepads;
class GameMusic;

// The game's sound as the shell runs it: the audio opened at start-up and
// closed at the end, a session's events turned into effects (and the ship's
// knocks into the pads' rumble), the listener and the loops kept with the
// ship once per shown frame, and 'm'.
class GameSound {
public:
    GameSound(GameMusic& music, Gamepads& pads) : music(music), pads(pads) {}

    // Opens the device and loads the effects from where the pictures are
    // (sounds/); `muted` starts the run silent. Without a device the game
    // plays on silent after one line. OFFLINE mixes for a video instead.
    void open(bool muted, Audio::Output output = Audio::Output::SPEAKERS);
    void close();

    // Once per shown frame: the listener follows the ship of the game heard
    // (null: none), the engine its speed, the tractor's hum its hold; a game
    // that holds still holds its loops, no game stops them.
    void update(const Session* heard, std::uint32_t now);

    // 'm': sound off and on again; true when it is now on. Turned on without
    // a device (lost, or never found), it tries to open one again, and the
    // music with it at `musicVolume`.
    bool toggle(int musicVolume);

    // A tick, or a shown frame's effects, begins: the game's sounds from
    // here on belong to it.
    void beginMoment() { audio.beginMoment(); }
    // A game starts or ends in quiet: the old game's sounds and loops stop.
    void stopGameSounds() { audio.stopAll(); }

    Audio audio;

    // What a game's session reports, heard: its sounds, and the ship's
    // knocks felt through the pads that rumble. A screen that plays a game
    // takes the player's own commands (quit, sound) on top of it.
    class Events : public SessionEvents {
    public:
        explicit Events(GameSound& sound) : sound(sound) {}
        void fired(Shot shot, const Vector& where) override;
        void struck(const Vector& where) override;
        void burst(const Vector& where, float radius) override;
        void atomicBlast(const Vector& where, float radius) override;
        void hatched(const Vector& where) override;
        void collected(Pickup pickup) override;
        void hullHit(float damage) override;
        void crashed() override;
        void wrecked() override;
        void weaponSelected() override { sound.playHere(Effect::SELECT); }
        void targetAcquired() override { sound.playHere(Effect::TARGET); }

    private:
        GameSound& sound;
        unsigned bolts = 0;
    };

private:
    // The shell's own sounds (a weapon selected, a target acquired), at the
    // ship, each a moment of its own: two clicks in a row are heard twice.
    void playHere(Effect e);

    GameMusic& music;
    Gamepads& pads;
};
