// What the World puts into play for the aliens: their shots and the cans of
// Spam the spam bots drop.
#include "world/world.h"

#include "entities/box.h"
#include "entities/entity.h"
#include "entities/sphere.h"

namespace {

constexpr float SHOT_SPEED = 100.0f;   // one unit per tick
constexpr int SHOT_LIFETIME = 200;
constexpr float SHOT_RADIUS = 1.0f;
constexpr float SHOT_HIT_POINTS = 30.0f;
constexpr int SPAM_TEXTURE = 16;
constexpr float SPAM_HIT_POINTS = 100.0f;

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
    if (addEntity(shot) < 0)
        return;
    addCollider(shot);
    events->fired(WorldEvents::ALIEN_SHOT, origin);
}

// A grey and dark blue can that floats, slowly turning, where it was
// dropped until someone shoots it.
void World::dropSpam(Vector position)
{
    if (entityCount >= MAX_ENTITIES)
        return;
    auto* spam = new Box("Spam", Vector(1.5f, 1.0f, 1.0f), Vector(0.5f, 0.5f, 0.5f), Vector(0.0f, 0.0f, 0.5f),
                         textures ? textures[SPAM_TEXTURE] : 0, SPAM_HIT_POINTS);
    spam->setPosition(position);
    spam->setSpin(1.0f, Vector("RANDOM", 1.0f));
    if (addEntity(spam) >= 0)
        addCollider(spam);
}
