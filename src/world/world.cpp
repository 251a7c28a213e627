// The World as a container: ids, the three membership lists, the target and
// the lifetime of the entities and textures it owns.
#include "world/world.h"

#include <GL/gl.h>
#include <cstdio>

#include "entities/entity.h"
#include "ship/ship.h"

World::World(Ship* ship) : ship(ship) {}

World::~World()
{
    for (int id = 0; id < entityCount; ++id)
        delete entities[id];
    // The prototypes are not released here: they belong to the run, and the
    // next game relies on them (see buildPrototypes).
    std::printf("shutting down....\n");
    if (textures) {
        glDeleteTextures(TEXTURE_SLOTS, textures);
        delete[] textures;
    }
}

int World::allocIds(int n)
{
    if (n < 0 || n > MAX_ENTITIES - entityCount) {
        std::printf("World::allocIds: no room for %d more entities\n", n);
        return -1;
    }
    int first = entityCount;
    entityCount += n;
    return first;
}

int World::addEntity(Entity* e)
{
    if (!e)
        return -1;
    int id = allocIds(1);
    if (id < 0) {
        delete e;
        return -1;
    }
    entities[id] = e;
    return id;
}

bool World::hasEntity(int id) const
{
    return id >= 0 && id < entityCount;
}

// A list holds an entity at most once: removal takes out one entry, so a
// second one would be left pointing at a deleted entity. Every list is as
// long as the table, so with that rule it can only fill up with entities
// that are not in the table; those additions are refused like a full table.
bool World::appendTo(Entity** list, int& count, Entity* e)
{
    if (!e)
        return false;
    for (int i = 0; i < count; ++i)
        if (list[i] == e)
            return false;
    if (count >= MAX_ENTITIES) {
        std::printf("World: list full, %s left out\n", e->name());
        return false;
    }
    list[count++] = e;
    return true;
}

void World::removeFrom(Entity** list, int& count, const Entity* e)
{
    for (int i = 0; i < count; ++i) {
        if (list[i] == e) {
            list[i] = list[count - 1];
            list[--count] = nullptr;
            return;
        }
    }
}

void World::addToRadar(Entity* e) { appendTo(radarList, radarCount, e); }
void World::addCollider(Entity* e) { appendTo(colliders, colliderCount, e); }
void World::addPlanet(Entity* e) { appendTo(planets, planetCount, e); }
void World::removeFromRadar(Entity* e) { removeFrom(radarList, radarCount, e); }
void World::removeCollider(Entity* e) { removeFrom(colliders, colliderCount, e); }
void World::removePlanet(Entity* e) { removeFrom(planets, planetCount, e); }

int World::indexOf(const Entity* e) const
{
    if (!e)
        return -1;
    for (int id = 0; id < entityCount; ++id)
        if (entities[id] == e)
            return id;
    return -1;
}

// Closes the gap with the highest id, so removal is cheap but ids move. The
// target and the tractor mark follow their entity to its new id, so they
// never come to name whatever is created next; other holders of ids check
// them with hasEntity.
void World::removeEntity(int id)
{
    if (!hasEntity(id))
        return;
    if (id == targetId)
        targetId = -1;
    if (id == tractorId)
        tractorId = -1;
    Entity* e = entities[id];
    entities[id] = nullptr;
    removeFromRadar(e);
    removePlanet(e);
    removeCollider(e);
    delete e;
    int last = entityCount - 1;
    entities[id] = entities[last];
    entities[last] = nullptr;
    entityCount = last;
    if (targetId == last)
        targetId = id;
    if (tractorId == last)
        tractorId = id;
}

Vector World::positionOf(int id) const
{
    if (!hasEntity(id) || !entities[id]) {
        std::printf("World::positionOf: no entity with id %d\n", id);
        return Vector(0.0f, 0.0f, 0.0f);
    }
    return entities[id]->position();
}

Vector World::offsetToShip(const Entity* e) const
{
    if (!ship || indexOf(e) < 0)
        return Vector(0.0f, 0.0f, 0.0f);
    return ship->position() - e->position();
}

Vector World::randomPosition() const
{
    float x = randomSigned() * extent[0];
    float y = randomSigned() * extent[1];
    float z = randomSigned() * extent[2];
    return Vector(x, y, z);
}

Entity* World::target() const
{
    return hasEntity(targetId) ? entities[targetId] : nullptr;
}

void World::setTarget(const Entity* e) { targetId = indexOf(e); }
void World::setTargetId(int id) { targetId = id; }

int World::radarToId(int i) const
{
    if (i < 0 || i >= radarCount)
        return -1;
    return indexOf(radarList[i]);
}

void World::targetFromRadar(int i) { targetId = radarToId(i); }

bool World::contains(const Entity* e) const { return indexOf(e) != -1; }

void World::radarEntries(int& count, Entity**& list)
{
    count = radarCount;
    list = radarList;
}
