// Building a new game's universe: the textures, the planet system at the
// origin, the star field around the ship and the scattered objects.
#include "world/world.h"

#include <GL/gl.h>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <iterator>

#include "entities/eggshell.h"
#include "entities/entity.h"
#include "entities/plutonium.h"
#include "entities/shapes.h"
#include "entities/spam_bot.h"
#include "entities/sphere.h"
#include "entities/spiky.h"
#include "entities/stars.h"
#include "entities/treasure.h"
#include "ship/ship.h"
#include "geometry/random.h"

namespace {

constexpr float ORBIT_UNIT = 240.0f;   // world units per million km of orbit
constexpr float SIZE_SCALE = 0.003f;   // world units per km of body radius
constexpr float STAR_FIELD_RADIUS = 175.0f;
constexpr float PI = 3.14159265f;

// A planet, moon or the plaid ball, placed on a circle about the origin in
// the x-y plane and moving counter-clockwise about +z. Central bodies have
// orbit 0 and stand still.
struct Body {
    bool World::BuildFlags::*needs;
    const char* name;
    float radiusKm;
    int textureSlot;
    float hitPoints;
    float angle;         // radians along the orbit
    float orbitMkm;      // orbit radius, million km
    float speed;         // along the orbit, world units per 100 ticks
    float mass;
    bool onRadar;
    float radar[3];
    int points;          // 0 keeps the sphere's own
};

using F = World::BuildFlags;

// The bodies made before the star field, and those made after it: the ids
// follow this order.
const Body innerBodies[] = {
    {&F::earth, "#Earth", 6500, 14, 1000, 0, 0, 0, 1000, true, {0, 0.8f, 1}, 0},
    {&F::earth, "#Moon", 1820, 15, 500, 0, 0.422f, 10.39f, 8.93f, true, {0.5f, 0.5f, 0.5f}, 0},
};

const Body outerBodies[] = {
    {&F::jupiter, "#Jupiter", 7398, 1, 1000, 0, 0, 0, 1000, true, {1, 0.6f, 0}, 0},
    {&F::io, "#Io", 1820, 8, 500, 0, 0.422f, 10.39f, 8.93f, true, {0.5f, 0.5f, 0.5f}, 0},
    {&F::europa, "#Europa", 1565, 5, 500, PI / 2, 0.671f, 8.37f, 4.8f, true, {0.5f, 0.5f, 0.5f}, 0},
    {&F::ganymede, "#Ganymede", 2634, 7, 500, PI, 1.07f, 6, 14.8186f, true, {0.5f, 0.5f, 0.5f}, 0},
    {&F::callisto, "#Callisto", 2403, 6, 500, 3 * PI / 2, 1.883f, 4.5f, 10.76f, true, {0.5f, 0.5f, 0.5f}, 0},
    {&F::plaid, "#Plaid", 2000, 22, 100, 3 * PI / 2, 0.25f, 12, 24, false, {0, 0, 0}, 10000},
};

}  // namespace

World::BuildFlags World::buildFlagsFor(int variant)
{
    if (variant != 0 && variant != 1) {
        std::printf("World: no universe %d, building the Earth system\n", variant);
        variant = 0;
    }
    BuildFlags flags;
    flags.earth = flags.plaid = variant == 0;
    flags.jupiter = flags.io = flags.europa = flags.callisto = flags.ganymede = variant == 1;
    return flags;
}

World::World(bool lowDetail, int variant, Ship* ship, std::optional<unsigned> seed)
    : lowDetail(lowDetail), ship(ship)
{
    BuildFlags flags = buildFlagsFor(variant);
    textures = new unsigned int[TEXTURE_SLOTS];
    glGenTextures(TEXTURE_SLOTS, textures);
    loadTextures(flags);
    // Once per run, before the first universe entity exists.
    if (!prototypesBuilt)
        buildPrototypes(lowDetail);
    if (seed)
        seedRandom(*seed);
    generate(flags);
}

Vector World::orbitPosition(float angle, float radius)
{
    return Vector(radius * std::cos(angle), radius * std::sin(angle), 0.0f);
}

Vector World::orbitDirection(float angle)
{
    double a = double(angle) + M_PI / 2;
    return Vector(float(std::cos(a)), float(std::sin(a)), 0.0f);
}

namespace {

void addBody(World& world, const Body& body)
{
    float radius = body.radiusKm * SIZE_SCALE;
    Sphere* sphere = new Sphere(body.name, radius, world.textures[body.textureSlot], body.hitPoints);
    if (world.addEntity(sphere) < 0)
        return;
    if (body.orbitMkm > 0.0f) {
        sphere->setPosition(World::orbitPosition(body.angle, body.orbitMkm * ORBIT_UNIT));
        sphere->setVelocity(World::orbitDirection(body.angle) * body.speed);
    } else {
        sphere->setPosition(0.0f, 0.0f, 0.0f);
        sphere->setVelocity(0.0f, 0.0f, 0.0f);
    }
    sphere->setSpin(1.0f, 0.0f, 0.0f, 1.0f);
    sphere->mass = body.mass;
    if (body.points != 0)
        sphere->points = body.points;
    if (body.onRadar) {
        sphere->setRadarColour(body.radar[0], body.radar[1], body.radar[2]);
        world.addToRadar(sphere);
    }
    world.addCollider(sphere);
    world.addPlanet(sphere);
}

void addBodies(World& world, const World::BuildFlags& flags, const Body* bodies, int count)
{
    for (int i = 0; i < count; ++i)
        if (flags.*bodies[i].needs)
            addBody(world, bodies[i]);
}

constexpr int FLAGS = 6;
constexpr int BILLBOARDS = 6;
constexpr int CANS = 16;
constexpr int FUEL_PODS = 2;
constexpr int TREASURES = 6;
constexpr float SIGN_HIT_POINTS = 10.0f;
constexpr float CAN_HIT_POINTS = 30.0f;
constexpr float FUEL_HIT_POINTS = 30.0f;
constexpr float TREASURE_HIT_POINTS = 75.0f;
constexpr float FLAG_DRIFT = 0.01f;

// The scattered objects come in groups whose ids are handed out at once;
// `make` is called for each id in turn. Each member is made (drawing its own
// random choice first), stored under its id, placed at random and set
// spinning, so the random numbers are drawn in the order the members are
// listed.
template <class Make>
void addGroup(World& world, int count, Make make)
{
    int first = world.allocIds(count);
    if (first < 0)
        return;
    for (int i = 0; i < count; ++i)
        make(first + i);
}

void scatter(World& world, int id, Entity* e, float spinRate, const Vector& axis)
{
    world.entities[id] = e;
    e->setPosition(world.randomPosition());
    e->setSpin(spinRate, axis);
}

// Flags with the second picture (texture 2) are ghosts that nothing touches.
// Flags drift a little.
void addFlags(World& world)
{
    addGroup(world, FLAGS, [&](int id) {
        int r = randomNumber() % 2;
        Entity* flag = new Sign("Flag", world.textures[r == 1 ? 2 : 3], SIGN_HIT_POINTS);
        scatter(world, id, flag, 3.0f, Vector(1.0f, 1.0f, 1.0f));
        flag->setVelocity(Vector("RANDOM", FLAG_DRIFT));
        if (r != 1)
            world.addCollider(flag);
    });
}

void addBillboards(World& world)
{
    addGroup(world, BILLBOARDS, [&](int id) {
        Entity* billboard = new Sign("Billboard", world.textures[4], SIGN_HIT_POINTS);
        scatter(world, id, billboard, 3.0f, Vector(1.0f, 1.0f, 1.0f));
        world.addCollider(billboard);
    });
}

void addCans(World& world)
{
    static const int CAN_TEXTURES[3] = {11, 9, 10};
    addGroup(world, CANS, [&](int id) {
        int r = randomNumber() % 3;
        Entity* can = new Cylinder("Can", world.textures[CAN_TEXTURES[r]], CAN_HIT_POINTS);
        scatter(world, id, can, 2.0f, Vector(1.0f, 1.0f, 1.0f));
        world.addCollider(can);
    });
}

void addFuelPods(World& world)
{
    addGroup(world, FUEL_PODS, [&](int id) {
        Entity* pod = new Plutonium("Fuel", world.textures[13], FUEL_HIT_POINTS);
        scatter(world, id, pod, 2.0f, Vector(-0.5f, -0.4f, 1.0f));
        pod->setRadarColour(1.0f, 1.0f, 1.0f);
        world.addToRadar(pod);
        world.addCollider(pod);
    });
}

constexpr int EGGS = 12;

// The eggs are not on the radar: the player finds them by chance, or by
// what hatches from them.
void addEggs(World& world)
{
    int first = world.allocIds(EGGS);
    if (first < 0)
        return;
    for (int i = 0; i < EGGS; ++i) {
        Entity* egg = new Eggshell(&world, "Egg", 0.6f, world.textures[20], 75.0f);
        scatter(world, first + i, egg, 0.25f, Vector(0.0f, 0.0f, 1.0f));
        world.addCollider(egg);
    }
}

// Gold balls and coins, about half and half.
void addTreasures(World& world)
{
    addGroup(world, TREASURES, [&](int id) {
        int r = randomNumber() % 2;
        Entity* treasure;
        if (r == 0)
            treasure = new Treasure(1.0f, world.textures[21], TREASURE_HIT_POINTS);
        else
            treasure = new CubeEntity("Coins", 1.0f, world.textures[24]);
        scatter(world, id, treasure, 2.0f, Vector(1.0f, 1.0f, 0.0f));
        world.addCollider(treasure);
    });
}

void addSpiky(World& world)
{
    auto* spiky = new Spiky("Spiky", world.textures[23], 1000.0f);
    if (world.addEntity(spiky) < 0)
        return;
    spiky->setPosition(world.randomPosition());
    spiky->setSpin(2.0f, 1.0f, 1.0f, 1.0f);
    spiky->setRadarColour(1.0f, 1.0f, 0.0f);
    world.addToRadar(spiky);
    world.addCollider(spiky);
}

void addSpamBot(World& world)
{
    auto* bot = new SpamBot(&world, world.textures[17], 500.0f);
    if (world.addEntity(bot) < 0)
        return;
    bot->setPosition(world.randomPosition());
    bot->setRadarColour(1.0f, 0.0f, 0.0f);
    world.addToRadar(bot);
    world.addCollider(bot);
}

}  // namespace

// The central body must come first among the planets: gravity pulls every
// other body toward planets[0].
void World::generate(const BuildFlags& flags)
{
    addBodies(*this, flags, innerBodies, int(std::size(innerBodies)));

    Entity* stars = new Stars(STAR_FIELD_RADIUS);
    if (addEntity(stars) >= 0) {
        if (ship)
            stars->setPosition(ship->position());
        stars->setSpin(0.0f, 1.0f, 0.0f, 0.0f);
    }

    addBodies(*this, flags, outerBodies, int(std::size(outerBodies)));

    addFlags(*this);
    addBillboards(*this);
    addCans(*this);
    addFuelPods(*this);
    addEggs(*this);
    addTreasures(*this);
    addSpiky(*this);
    addSpamBot(*this);
}
