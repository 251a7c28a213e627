#include "shell/music.h"

#include "audio/music.h"
#include "entities/entity.h"
#include "platform/clock.h"
#include "platform/data_paths.h"
#include "shell/globals.h"
#include "ship/ship.h"
#include "world/world.h"

#include <algorithm>

namespace {

Music music;
Tune asked = Tune::NONE;
std::uint32_t lastBigBurst = 0;
bool burstHeard = false;

// The aliens that hunt the ship; eggs and their shells wait.
bool hunts(const Entity* e)
{
    return e->isKind("Conic") || e->isKind("Spiky") || e->isKind("SpamBot") || e->isKind("EvilEye");
}

// 1 within `near`, 0 beyond `far`, evenly between.
float closeness(float distance, float near, float far)
{
    return std::clamp((far - distance) / (far - near), 0.0f, 1.0f);
}

}  // namespace

ScoreLayers scoreLayersFor(const World& world, float secondsSinceBigBurst)
{
    float nearest = TENSION_FAR * 2.0f;
    for (int id = 0; id < world.entityCount; ++id) {
        const Entity* e = world.entities[id];
        if (e && hunts(e))
            nearest = std::min(nearest, world.offsetToShip(e).length());
    }
    ScoreLayers layers;
    layers.danger = closeness(nearest, DANGER_NEAR, DANGER_FAR);
    layers.tension = closeness(nearest, TENSION_NEAR, TENSION_FAR);
    if (world.ship) {
        if (world.ship->hull < HULL_CRITICAL)
            layers.danger = 1.0f;
        if (world.ship->hull < HULL_WORRYING)
            layers.tension = 1.0f;
    }
    if (secondsSinceBigBurst >= 0.0f && secondsSinceBigBurst < BURST_DANGER_SECONDS)
        layers.danger = 1.0f;
    // Danger never comes without the tension under it.
    layers.tension = std::max(layers.tension, layers.danger);
    return layers;
}

void openMusic(int volume)
{
    music.setVolume(volume);
    music.open(soundPath("music"));
    asked = Tune::NONE;
    // The title pages draw no frames of their own: the theme starts here.
    updateMusic();
}

void closeMusic()
{
    music.close();
}

void updateMusic()
{
    if (!music.isOpen())
        return;
    const bool playing = gameRunning && !gameOver && world;
    const Tune tune = !gameRunning ? Tune::TITLE : gameOver ? Tune::GAME_OVER : Tune::PLAY;
    // Asked once per change: the sting hands over to the title theme by
    // itself and must not start again.
    if (tune != asked) {
        music.play(tune);
        asked = tune;
    }
    music.setLowered(playing && (paused || helpShown));
    if (playing && !paused) {
        const float since = burstHeard ? float(tickCount() - lastBigBurst) / 1000.0f : -1.0f;
        const ScoreLayers layers = scoreLayersFor(*world, since);
        music.setLayers(layers.tension, layers.danger);
    } else if (!playing) {
        music.setLayers(0.0f, 0.0f);
        burstHeard = false;
    }
}

void bigExplosion()
{
    music.duck();
    lastBigBurst = tickCount();
    burstHeard = true;
}

void setMusicVolume(int percent)
{
    music.setVolume(percent);
}

int musicVolume()
{
    return music.volume();
}

Music& gameMusic()
{
    return music;
}
