#pragma once

#include "entities/target_registry.h"
#include "geometry/vector.h"

class Entity;

// AlienWorld: the narrow interface through which the aliens ask the World
// for what they need: where the ship is, a random point of the universe,
// and new entities put into play on their behalf, besides whether an entity
// they hold is still there (TargetRegistry). The World implements it; an
// alien holds it by a borrowed pointer, null for the prototypes.
//
// It extends TargetRegistry, so an alien holding another entity checks it
// the same way the torpedoes do.
//
// A full world refuses what an alien asks it to create: a shot or a can of
// Spam is simply not made, and an egg that cannot hatch stays an egg. The
// alien carries on either way.
class AlienWorld : public TargetRegistry {
public:
    // Ship position minus the entity's; zero when the entity is not in the
    // world.
    virtual Vector offsetToShip(const Entity* e) const = 0;
    // Uniform within the universe's box, drawn x, y, z.
    virtual Vector randomPosition() const = 0;
    virtual void fireAlienShot(Vector origin, Vector direction) = 0;
    virtual void dropSpam(Vector position) = 0;
    // Replaces the egg by a new creature; false (and the egg untouched)
    // when the world has no room for it or does not hold the egg.
    virtual bool hatch(Entity* egg) = 0;
};
