// One tick of the World: entity updates, gravity, contacts between colliders
// and the ship's own contacts.
#include "world/world.h"

#include "entities/entity.h"
#include "entities/explosion.h"
#include "entities/sphere.h"
#include "ship/ship.h"

namespace {

constexpr float SHIP_RADIUS = 0.6f;
constexpr float GRAVITY = 0.11f;
constexpr float TORPEDO_DAMAGE = 500.0f;
constexpr float LASER_DAMAGE = 10.0f;
constexpr float BLAST_DAMAGE = 2000.0f;
constexpr int FLASH_TICKS = 5;
constexpr float WRECK_RADIUS = 10.0f;
constexpr float WRECK_SPIN = 25.0f;

bool eitherIs(const Entity* a, const Entity* b, const char* kind)
{
    return a->isKind(kind) || b->isKind(kind);
}

// Whether two spheres touch: their centres are no farther apart than their
// radii together. Runs for every pair of colliders every tick, so it reads
// the positions in place and compares squares.
bool touching(const Vector& p, float pRadius, const Vector& q, float qRadius)
{
    const float dx = p[0] - q[0];
    const float dy = p[1] - q[1];
    const float dz = p[2] - q[2];
    const float reach = pRadius + qRadius;
    return reach >= 0.0f && dx * dx + dy * dy + dz * dz <= reach * reach;
}

// What touching a collider does to the ship, looked up by the collider's
// name; anything not listed is a plain crash.
struct ShipContact {
    const char* name;
    const char* message;
    bool colliderRemoved;
    void (*effect)(World& world);
};

const ShipContact shipContacts[] = {
    {"Fuel", "Plutonium picked up...ship refueled!", true,
     [](World& w) { w.ship->refuel(); w.events->collected(WorldEvents::FUEL); }},
    {"Treasure", "Treasure picked up! 2500 points", true,
     [](World& w) { w.ship->addScore(2500); w.events->collected(WorldEvents::TREASURE); }},
    {"Coins", "Coins picked up! 500 points", true,
     [](World& w) { w.ship->addScore(500); w.events->collected(WorldEvents::COINS); }},
    {"Photon Torpedo", "You hit your own photon torpedo!!!", true, [](World& w) { w.hitShip(0.5f); }},
    {"AlienShot", "Hit by alien fire!", true, [](World& w) { w.hitShip(0.1f); }},
    {"AtomicBlast", "Atomic Blast!", false, [](World& w) { w.hitShip(0.8f); }},
};

}  // namespace

bool World::step(const char*& message)
{
    updateEntities();
    if (gameOver)
        return false;
    tractorId = -1;
    applyGravity();
    collidePairs();
    Entity* hit = nullptr;
    if (!checkShipCollision(hit))
        return false;
    message = touchShip(hit);
    if (ship->isDestroyed())
        wreckShip();
    return true;
}

// Entities made during the loop (shots, hatchlings) take the highest ids and
// are updated in the same tick; the one moved into a removed entity's id has
// its turn next tick.
void World::updateEntities()
{
    for (int id = 0; id < entityCount; ++id) {
        Entity* e = entities[id];
        if (!e)
            continue;
        e->update();
        if (ship && e->isKind("Stars"))
            e->setPosition(ship->position());
        if (e->isDead())
            removeEntity(id);
    }
}

const char* World::touchShip(Entity* hit)
{
    for (const ShipContact& contact : shipContacts) {
        if (!hit->isKind(contact.name))
            continue;
        contact.effect(*this);
        if (contact.colliderRemoved)
            removeEntity(indexOf(hit));
        return contact.message;
    }
    ship->bump(1.5f * hit->radius());
    events->crashed();
    return "Collision!";
}

void World::wreckShip()
{
    Sphere* wreck = new Sphere("Ship", WRECK_RADIUS, 0, 0.0f);
    wreck->setPosition(ship->position());
    wreck->setSpin(WRECK_SPIN, ship->forward());
    if (addEntity(wreck) >= 0) {
        wreck->labelHidden = true;
        wreck->explode();
    }
    events->wrecked();
    gameOver = true;
}

// The central body and each other planet pull on each other; the moons do
// not attract one another.
void World::applyGravity()
{
    if (planetCount == 0)
        return;
    Entity* centre = planets[0];
    for (int i = 1; i < planetCount; ++i) {
        Entity* body = planets[i];
        Vector d = body->position() - centre->position();
        float r = d.length();
        // Two bodies in the same place have no direction to pull in, and the
        // force would be infinite: leave that pair alone.
        if (!(r > 0.0f))
            continue;
        Vector n = d;
        n.normalize();
        float f = centre->mass * GRAVITY * body->mass / (r * r);
        centre->velocity += n * (f / centre->mass);
        body->velocity += (-n) * (f / body->mass);
    }
}

bool World::collidePairs()
{
    bool touched = false;
    // Both counts are read again on every pass: damage may remove colliders.
    for (int i = 0; i < colliderCount; ++i) {
        for (int j = i + 1; j < colliderCount; ++j) {
            Entity* a = colliders[i];
            Entity* b = colliders[j];
            if (!touching(a->position_, a->radius(), b->position_, b->radius()))
                continue;
            touched = true;
            float amount = 0.0f;
            if (eitherIs(a, b, "Photon Torpedo"))
                amount = TORPEDO_DAMAGE;
            else if (eitherIs(a, b, "Laser"))
                amount = LASER_DAMAGE;
            else if (eitherIs(a, b, "AtomicBlast"))
                amount = BLAST_DAMAGE;
            if (amount > 0.0f) {
                damageEntity(amount, a);
                damageEntity(amount, b);
            }
        }
    }
    return touched;
}

bool World::checkShipCollision(Entity*& hit)
{
    hit = nullptr;
    if (!ship)
        return false;
    const Vector here = ship->position();
    for (int i = 0; i < colliderCount; ++i) {
        Entity* c = colliders[i];
        if (c->isKind("Laser"))
            continue;
        if (touching(here, SHIP_RADIUS, c->position_, c->radius())) {
            hit = c;
            return true;
        }
    }
    return false;
}

// The one way weapons hurt things: projectiles vanish, everything else loses
// hit points, and the ship scores the damage and, for a kill, the points.
void World::damageEntity(float amount, Entity* e)
{
    if (e->isKind("AtomicBlast"))
        return;
    if (e->isKind("Laser") || e->isKind("Photon Torpedo")) {
        events->struck(e->position());
        removeEntity(indexOf(e));
        return;
    }
    if (amount > e->hitPoints())
        amount = e->hitPoints();
    e->takeDamage(amount);
    if (ship)
        ship->addScore(int(amount));
    if (e->hitPoints() > 0.0f) {
        setTarget(e);
        return;
    }
    if (ship)
        ship->addScore(e->points);
    if (indexOf(e) == targetId)
        targetId = -1;
    if (e->isKind("Fuel")) {
        // A shot fuel pod goes up in an atomic blast of its own size at its
        // place. The pod leaves first, so the blast has its place even in a
        // full world.
        const float size = e->radius();
        const Vector place = e->position();
        events->atomicBlast(place, size);
        removeEntity(indexOf(e));
        AtomicBlast* blast = new AtomicBlast(size);
        blast->setPosition(place);
        if (addEntity(blast) >= 0)
            addCollider(blast);
        return;
    }
    e->explode();
    events->burst(e->position(), e->radius());
    removeCollider(e);
    removeFromRadar(e);
}

void World::hitShip(float damage)
{
    if (!ship)
        return;
    ship->damage(damage);
    events->hullHit(damage);
    Entity* flash = new TranslucentSphere("Flash", Vector(1.0f, 0.0f, 0.0f, 0.5f), 1.0f, 0.0f);
    flash->setPosition(ship->position());
    flash->lifetime = FLASH_TICKS;
    addEntity(flash);
}
