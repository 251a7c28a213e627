// The player's launchers and the Selector marker: the entities the World
// puts into play on the player's behalf.
#include "world/world.h"

#include <cstdio>
#include <initializer_list>

#include "entities/entity.h"
#include "entities/projectiles.h"
#include "entities/selector.h"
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

// Every refusal is silent: the player just sees nothing leave the ship.
bool ready(const Ship* ship, std::uint32_t now, std::uint32_t lastTime, const Launcher& launcher)
{
    return ship && ship->fuel > launcher.fuelNeeded && rested(now, lastTime, launcher.interval);
}

void spend(Ship* ship, std::uint32_t now, std::uint32_t& lastTime, const Launcher& launcher)
{
    lastTime = now;
    ship->fuel -= launcher.fuelCost;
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

// The ship must always be able to fire, and what fills a world is the spam
// the bots drop: nothing else lives for ever. So in a full world the oldest
// can gives way to the player's shot (it is the one most likely far behind
// the ship); failing spam, the ship's own oldest bolt does. A world full of
// neither refuses the shot, which then costs neither fuel nor the wait for
// the next one.
bool World::makeRoomForShot()
{
    if (entityCount < MAX_ENTITIES)
        return true;
    for (const char* kind : {"Spam", "Laser"}) {
        int oldest = -1;
        for (int id = 0; id < entityCount; ++id)
            if (entities[id] && entities[id]->isKind(kind) &&
                (oldest < 0 || entities[id]->serial < entities[oldest]->serial))
                oldest = id;
        if (oldest >= 0) {
            removeEntity(oldest);
            return true;
        }
    }
    return false;
}

void World::fireLaser(Vector direction)
{
    const std::uint32_t now = clock();
    if (!ready(ship, now, lastLaserTime, LASER) || !makeRoomForShot())
        return;
    spend(ship, now, lastLaserTime, LASER);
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
    const std::uint32_t now = clock();
    if (!ready(ship, now, lastTorpedoTime, TORPEDO))
        return;
    // Taken before room is made: the id may move or go with what gives way.
    Entity* aim = hasEntity(id) ? entities[id] : nullptr;
    const std::uint64_t aimSerial = aim ? aim->serial : 0;
    if (!makeRoomForShot())
        return;
    spend(ship, now, lastTorpedoTime, TORPEDO);
    if (aim && !holds(aim, aimSerial))
        aim = nullptr;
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
