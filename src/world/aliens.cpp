// What the World puts into play for the aliens: their shots and the cans of
// Spam the spam bots drop.
#include "world/world.h"

#include "entities/entity.h"
#include "entities/sphere.h"

namespace {

constexpr float SHOT_SPEED = 100.0f;   // one unit per tick
constexpr int SHOT_LIFETIME = 200;
constexpr float SHOT_RADIUS = 1.0f;
constexpr float SHOT_HIT_POINTS = 30.0f;

}  // namespace

// The aliens pace their own fire, so there is no rate limit or fuel here. A
// full world makes no shot; the alien goes on as if it had fired.
void World::fireAlienShot(Vector origin, Vector direction)
{
    if (entityCount >= MAX_ENTITIES)
        return;
    auto* shot = new TranslucentSphere("AlienShot", Vector(1.0f, 1.0f, 0.0f, 0.6f), SHOT_RADIUS,
                                       SHOT_HIT_POINTS);
    shot->setPosition(origin);
    shot->setVelocity(direction * SHOT_SPEED);
    shot->lifetime = SHOT_LIFETIME;
    if (addEntity(shot) >= 0)
        addCollider(shot);
}

void World::dropSpam(Vector /*position*/)
{
}
