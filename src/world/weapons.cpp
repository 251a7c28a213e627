// The player's launchers and the Selector marker: the entities the World
// puts into play on the player's behalf.
#include "world/world.h"

#include <cstdio>

#include "entities/entity.h"
#include "entities/projectiles.h"
#include "entities/selector.h"
#include "platform/clock.h"
#include "ship/ship.h"

namespace {

struct Launcher {
    float fuelNeeded;          // strictly more than this
    float fuelCost;
    std::uint32_t interval;    // ms; strictly more must have passed
    int lifetime;              // ticks
};

const Launcher LASER = {0.001f, 0.001f, World::LASER_INTERVAL, 200};
const Launcher TORPEDO = {0.1f, 0.1f, World::TORPEDO_INTERVAL, 400};

constexpr float SPEED_SCALE = 75.0f;
constexpr float PROJECTILE_RADIUS = 1.0f;
constexpr float TORPEDO_LEAD = 2.0f;
constexpr float TORPEDO_SPIN = 2.0f;

// Unsigned difference, so a launch is still allowed after the millisecond
// counter wraps.
bool rested(std::uint32_t now, std::uint32_t last, std::uint32_t interval)
{
    return std::uint32_t(now - last) > interval;
}

// Every refusal is silent: the player just sees nothing leave the ship. A
// full world is checked before anything is spent, so a shot that can't be
// made costs neither fuel nor the wait for the next one.
bool mayLaunch(Ship* ship, bool worldFull, std::uint32_t& lastTime, const Launcher& launcher)
{
    if (!ship || !(ship->fuel > launcher.fuelNeeded))
        return false;
    std::uint32_t now = tickCount();
    if (!rested(now, lastTime, launcher.interval) || worldFull)
        return false;
    lastTime = now;
    ship->fuel -= launcher.fuelCost;
    return true;
}

Vector launchVelocity(const Ship* ship, const Vector& direction)
{
    return direction * ((ship->speed() + 1.0f) * SPEED_SCALE);
}

}  // namespace

bool World::holds(const Entity* e, std::uint64_t serial) const
{
    return contains(e) && e->serial == serial;
}

void World::fireLaser(Vector direction)
{
    if (!mayLaunch(ship, entityCount >= MAX_ENTITIES, lastLaserTime, LASER))
        return;
    Laser* bolt = new Laser("Laser", direction, ship->position());
    bolt->setPosition(ship->beamOrigin());
    bolt->setRadius(PROJECTILE_RADIUS);
    bolt->setVelocity(launchVelocity(ship, direction));
    bolt->lifetime = LASER.lifetime;
    if (addEntity(bolt) < 0)
        return;
    addCollider(bolt);
    events->fired(WorldEvents::BOLT, bolt->position());
}

// `id` is what the pointer picked; anything else (-1, a stale id) launches
// a torpedo that flies straight.
void World::fireTorpedo(int id, Vector direction)
{
    if (!mayLaunch(ship, entityCount >= MAX_ENTITIES, lastTorpedoTime, TORPEDO))
        return;
    Entity* aim = hasEntity(id) ? entities[id] : nullptr;
    PhotonTorpedo* torpedo = new PhotonTorpedo("Photon Torpedo", this, aim);
    torpedo->setPosition(ship->position() + direction * TORPEDO_LEAD);
    torpedo->setSpin(TORPEDO_SPIN, direction);
    torpedo->setRadius(PROJECTILE_RADIUS);
    torpedo->setVelocity(launchVelocity(ship, direction));
    torpedo->lifetime = TORPEDO.lifetime;
    if (addEntity(torpedo) < 0)
        return;
    addCollider(torpedo);
    events->fired(WorldEvents::TORPEDO, torpedo->position());
}

// The marker is in no list: not on the radar, not among the colliders.
void World::locate(Entity* entity)
{
    if (!contains(entity)) {
        std::printf("World::locate(): entity not found !\n");
        return;
    }
    Selector* marker = new Selector(entity, this);
    marker->setPosition(entity->position());
    addEntity(marker);
}
