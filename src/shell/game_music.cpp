/*
 * Chooses how the music sounds from the game: two layers, tension and danger, set by how near the
 * closest hunting alien is, the ship's hull and how recently a big explosion went off. update
 * starts a tune only when the choice differs from the last one asked for, lowers the stream when
 * the choice says so during a game, and while a game plays unlowered feeds it the layers from
 * scoreLayersFor; with no game the layers go to zero and the remembered burst is forgotten.
 * bigExplosion ducks the stream and stamps the time update measures from. Nothing plays until open
 * has opened the stream.
 */
#include "shell/game_music.h"

#include "entities/entity.h"
#include "platform/data_paths.h"
#include "session/session.h"
#include "ship/ship.h"
#include "world/world.h"

#include <algorithm>

namespace {

// The aliens that hunt the ship; eggs and their shells wait.
bool hunts(const Entity* e)
{
    return e->isKind("Conic") || e->isKind("Spiky") || e->isKind("SpamBot") || e->isKind("EvilEye");
}

// 1 within `near`, 0 beyond `far`, evenly between.
float closeness(float distance, float near, float far)
{
    // With near 10, far 30 and a distance of 20: (30 - 20) / (30 - 10) = 0.5.
    return std::clamp((far - distance) / (far - near), 0.0f, 1.0f);
}

}  // namespace

ScoreLayers scoreLayersFor(const World& world, float secondsSinceBigBurst)
{
    // Starting at twice TENSION_FAR leaves the tension layer at 0 when no hunter exists.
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
        // A low hull forces the layers up whatever the distances give.
        if (world.ship->hull < HULL_CRITICAL)
            layers.danger = 1.0f;
        if (world.ship->hull < HULL_WORRYING)
            layers.tension = 1.0f;
    }
    // A negative time means no big burst has been heard since the last game ended.
    if (secondsSinceBigBurst >= 0.0f && secondsSinceBigBurst < BURST_DANGER_SECONDS)
        layers.danger = 1.0f;
    // Danger never comes without the tension under it.
    layers.tension = std::max(layers.tension, layers.danger);
    return layers;
}

void GameMusic::open(int volume)
{
    stream.setVolume(volume);
    stream.open(soundPath("music"));
    // Asking for nothing makes the next update start whatever tune it is given, unless that is
    // NONE.
    asked = Tune::NONE;
}

void GameMusic::close()
{
    stream.close();
}

void GameMusic::update(const MusicChoice& choice, std::uint32_t now)
{
    if (!stream.isOpen())
        return;
    if (choice.tune != asked) {
        stream.play(choice.tune);
        asked = choice.tune;
    }
    // The stream is lowered only while a game is chosen; when it is lowered, the layers are left
    // as they were.
    stream.setLowered(choice.game && choice.lowered);
    if (choice.game && !choice.lowered) {
        // The unsigned subtraction stays right across a wrap of the clock; now 5000 and the burst
        // at 3500 give 1.5 seconds.
        const float since = burstHeard ? float(now - lastBigBurst) / 1000.0f : -1.0f;
        const ScoreLayers layers = scoreLayersFor(*choice.game->world, since);
        stream.setLayers(layers.tension, layers.danger);
    } else if (!choice.game) {
        stream.setLayers(0.0f, 0.0f);
        burstHeard = false;
    }
}

void GameMusic::bigExplosion(std::uint32_t now)
{
    stream.duck();
    lastBigBurst = now;
    burstHeard = true;
}
