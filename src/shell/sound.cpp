#include "shell/sound.h"

#include "input/gamepad.h"
#include "platform/clock.h"
#include "platform/data_paths.h"
#include "shell/game_music.h"
#include "ship/ship.h"
#include "world/world.h"

#include <algorithm>

namespace {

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

}  // namespace

void GameSound::Events::fired(Shot shot, const Vector& where)
{
    switch (shot) {
    case BOLT:
        sound.audio.play(Effect::BOLT, where, BOLT_PITCHES[bolts++ % std::size(BOLT_PITCHES)]);
        break;
    case TORPEDO:
        sound.audio.play(Effect::TORPEDO, where);
        break;
    case ALIEN_SHOT:
        sound.audio.play(Effect::ALIEN_SHOT, where, 1.0f, 1.0f, ALIEN_SHOT_NEAR);
        break;
    }
}

void GameSound::Events::struck(const Vector& where)
{
    sound.audio.play(Effect::STRIKE, where);
}

void GameSound::Events::burst(const Vector& where, float radius)
{
    if (radius >= ROAR_RADIUS) {
        sound.audio.play(Effect::ROAR, where, std::clamp(1.2f - 0.02f * radius, 0.7f, 1.1f), 1.0f, 4.0f * radius);
        sound.music.bigExplosion(tickCount());
    } else {
        sound.audio.play(Effect::BURST, where, std::clamp(1.5f - 0.2f * radius, 0.6f, 1.4f), 1.0f,
                         Audio::NEAR + 4.0f * radius);
    }
}

void GameSound::Events::atomicBlast(const Vector& where, float radius)
{
    sound.audio.play(Effect::BLAST, where, 1.0f, 1.0f, std::max(Audio::NEAR * 2.0f, 6.0f * radius));
    sound.music.bigExplosion(tickCount());
}

void GameSound::Events::hatched(const Vector& where)
{
    sound.audio.play(Effect::HATCH, where);
}

void GameSound::Events::collected(Pickup pickup)
{
    if (pickup == FUEL)
        sound.audio.playHere(Effect::FUEL);
    else
        sound.audio.playHere(Effect::CHIME, pickup == COINS ? 1.19f : 1.0f);
}

// A light knock a little softer than a heavy hit, never so soft that it
// sinks under the pickups; felt through the pads that rumble.
void GameSound::Events::hullHit(float damage)
{
    sound.audio.playHere(Effect::HULL_HIT, 1.0f, std::clamp(0.75f + damage, 0.75f, 1.0f));
    sound.pads.rumble(std::clamp(0.4f + damage, 0.4f, 1.0f), 200);
}

void GameSound::Events::crashed()
{
    sound.audio.playHere(Effect::CRASH, 1.0f, 1.0f);
    sound.pads.rumble(1.0f, 400);
}

void GameSound::Events::wrecked()
{
    sound.audio.playHere(Effect::WRECK, 1.0f, 1.0f);
}

void GameSound::open(bool muted, Audio::Output output)
{
    audio.setMuted(muted);
    audio.onClose([this] { music.close(); });
    // Found again by itself: the music opens on it and picks up its piece.
    audio.onReopen([this] { music.open(music.volume()); });
    audio.open(soundPath("sounds"), output);
}

void GameSound::close()
{
    music.close();
    audio.close();
}

void GameSound::update(const Session* heard, std::uint32_t now)
{
    audio.update(now);
    // A lost device took the music's voice with it.
    if (!audio.isOpen())
        music.close();
    audio.setPaused(heard && (heard->paused || heard->helpShown || heard->optionsHeld));
    if (!heard) {
        audio.stopLoops();
        return;
    }
    const Ship& ship = *heard->ship;
    const Vector position = ship.position();
    audio.setListener(position, ship.forward(), ship.up());
    const float speed = ship.speed() / Ship::MAX_SPEED;
    audio.setLoop(Audio::ENGINE_LOOP, speed > 0.0f, position, true, 0.8f + 0.6f * speed, 0.15f + 0.35f * speed);
    audio.setLoop(Audio::TRACTOR_LOOP, heard->tractorOn, heard->tractorPoint, false, 1.0f, 0.7f);
}

// Sound on with no device (lost during play, or none at the start) looks
// for one again: a sound server restarted or a headset plugged in is heard.
bool GameSound::toggle(int musicVolume)
{
    audio.setMuted(!audio.isMuted());
    if (!audio.isMuted() && !audio.isOpen() && audio.open(soundPath("sounds")))
        music.open(musicVolume);
    return !audio.isMuted();
}

void GameSound::playHere(Effect e)
{
    audio.beginMoment();
    audio.playHere(e);
}
