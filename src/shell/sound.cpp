#include "shell/sound.h"

#include "audio/audio.h"
#include "platform/clock.h"
#include "platform/data_paths.h"
#include "shell/globals.h"
#include "shell/music.h"
#include "ship/ship.h"
#include "world/world_events.h"
#include "shell/replays.h"

#include <algorithm>

namespace {

Audio audio;

// A bigger thing bursts lower and longer; from a moon up, the long roar.
constexpr float ROAR_RADIUS = 5.0f;

// The effects' levels against each other are the sound generator's (by
// loudness); the game only varies them with the event: distance, size,
// damage.

// An alien firing is a warning: heard at its full level from farther off
// than most sounds.
constexpr float ALIEN_SHOT_NEAR = 3.0f * Audio::NEAR;

// Bolts in a volley vary a little in pitch, so a held button does not sound
// like one sample repeated.
constexpr float BOLT_PITCHES[] = {1.0f, 0.94f, 1.05f, 0.97f, 1.02f};

class SoundEvents : public WorldEvents {
public:
    void fired(Shot shot, const Vector& where) override
    {
        switch (shot) {
        case BOLT:
            audio.play(Effect::BOLT, where, BOLT_PITCHES[bolts++ % std::size(BOLT_PITCHES)]);
            break;
        case TORPEDO:
            audio.play(Effect::TORPEDO, where);
            break;
        case ALIEN_SHOT:
            audio.play(Effect::ALIEN_SHOT, where, 1.0f, 1.0f, ALIEN_SHOT_NEAR);
            break;
        }
    }
    void struck(const Vector& where) override { audio.play(Effect::STRIKE, where); }
    void burst(const Vector& where, float radius) override
    {
        if (radius >= ROAR_RADIUS) {
            audio.play(Effect::ROAR, where, std::clamp(1.2f - 0.02f * radius, 0.7f, 1.1f), 1.0f, 4.0f * radius);
            bigExplosion();
        } else {
            audio.play(Effect::BURST, where, std::clamp(1.5f - 0.2f * radius, 0.6f, 1.4f), 1.0f,
                       Audio::NEAR + 4.0f * radius);
        }
    }
    void atomicBlast(const Vector& where, float radius) override
    {
        audio.play(Effect::BLAST, where, 1.0f, 1.0f, std::max(Audio::NEAR * 2.0f, 6.0f * radius));
        bigExplosion();
    }
    void hatched(const Vector& where) override { audio.play(Effect::HATCH, where); }
    void collected(Pickup pickup) override
    {
        if (pickup == FUEL)
            audio.playHere(Effect::FUEL);
        else
            audio.playHere(Effect::CHIME, pickup == COINS ? 1.19f : 1.0f);
    }
    // A light knock a little softer than a heavy hit, never so soft that it
    // sinks under the pickups.
    void hullHit(float damage) override { audio.playHere(Effect::HULL_HIT, 1.0f, std::clamp(0.75f + damage, 0.75f, 1.0f)); }
    void crashed() override { audio.playHere(Effect::CRASH, 1.0f, 1.0f); }
    void wrecked() override { audio.playHere(Effect::WRECK, 1.0f, 1.0f); }

private:
    unsigned bolts = 0;
};

SoundEvents events;

}  // namespace

void openSound(bool muted)
{
    audio.setMuted(muted);
    audio.onClose(closeMusic);
    audio.onReopen([] { openMusic(musicVolume()); });
    audio.open(soundPath("sounds"));
}

void closeSound()
{
    closeMusic();
    audio.close();
}

WorldEvents* soundEvents()
{
    return &events;
}

void updateSound()
{
    audio.update(tickCount());
    // A lost device took the music's voice with it.
    if (!audio.isOpen())
        closeMusic();
    updateMusic();
    const bool playing = gameRunning && !gameOver && ship;
    audio.setPaused(playing && (paused || helpShown));
    if (!playing) {
        audio.stopLoops();
        return;
    }
    const Vector position = ship->position();
    audio.setListener(position, ship->forward(), ship->up());
    const float speed = ship->speed() / Ship::MAX_SPEED;
    audio.setLoop(Audio::ENGINE_LOOP, speed > 0.0f, position, true, 0.8f + 0.6f * speed, 0.15f + 0.35f * speed);
    audio.setLoop(Audio::TRACTOR_LOOP, tractorOn, tractorPoint, false, 1.0f, 0.7f);
}

// Sound on with no device (lost during play, or none at the start) looks
// for one again: a sound server restarted or a headset plugged in is heard.
bool toggleSound()
{
    audio.setMuted(!audio.isMuted());
    if (!audio.isMuted() && !audio.isOpen() && audio.open(soundPath("sounds")))
        openMusic(musicVolume());
    return !audio.isMuted();
}

void playShellSound(Effect e)
{
    if (attractShowing())
        return;
    // Each is a moment of its own: two clicks in a row are heard twice.
    audio.beginMoment();
    audio.playHere(e);
}

void beginSoundMoment()
{
    audio.beginMoment();
}

void stopGameSounds()
{
    audio.stopAll();
}

Audio& gameAudio()
{
    return audio;
}
