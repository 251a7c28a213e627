#include "scenes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "entities/conic.h"
#include "entities/eggshell.h"
#include "entities/entity.h"
#include "entities/evil_eye.h"
#include "entities/explosion.h"
#include "entities/plutonium.h"
#include "entities/projectiles.h"
#include "entities/shapes.h"
#include "entities/spam_bot.h"
#include "entities/sphere.h"
#include "entities/spiky.h"
#include "entities/treasure.h"
#include "ship/ship.h"
#include "../tests/support/test_game.h"
#include "world/world.h"
#include "geometry/random.h"

void silenceStdout(bool silent)
{
    static int saved = -1;
    std::fflush(stdout);
    if (silent && saved < 0) {
        saved = dup(1);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        close(null);
    } else if (!silent && saved >= 0) {
        dup2(saved, 1);
        close(saved);
        saved = -1;
    }
}

void freshGame(int variant)
{
    // The same universe on every run.
    chooseSeed(11u);
    quietly([&] { newGame(variant); });
}

void planetFillingTheView()
{
    freshGame(0);
    // The Earth (radius 19.5) sits at the origin, straight ahead of a ship
    // backed off from there; 30 units off, it covers the view's corners.
    ship->reset();
    ship->moveBy(-30.0f);
}

namespace {

// A point in the ship's view: `distance` ahead, turned off the view axis by
// up to a third of the field of view.
Vector inView(float distance, int n)
{
    const Vector ahead = ship->forward();
    Vector side = normcrossprod(ahead, std::fabs(ahead[1]) < 0.9f ? Vector(0, 1, 0) : Vector(1, 0, 0));
    Vector up = normcrossprod(side, ahead);
    const float turn = 0.12f * std::sqrt(float(n % 16));
    const float around = float(n) * 2.4f;
    return ship->position() + (ahead + side * (turn * std::cos(around)) + up * (turn * std::sin(around))) * distance;
}

bool add(Entity* e, float distance, int n)
{
    e->setPosition(inView(distance, n));
    return world->addEntity(e) >= 0;
}

// The crowd, taken in turn until the table is full: aliens of every kind,
// their shots, bolts, scenery and pickups, and wrecks bursting into debris.
// Each kind appears at the same share of the crowd in every run.
Entity* crowdMember(World& w, int n)
{
    const unsigned int* t = w.textures;
    switch (n % 12) {
    case 0: return new EvilEye(&w, t[18], t[19], 800.0f);
    case 1: return new Conic(&w, "Conic", 300.0f);
    case 2: return new Eggshell(&w, "Egg", 0.6f, t[20], 75.0f);
    case 3: return new TranslucentSphere("AlienShot", Vector(1.0f, 1.0f, 0.0f, 0.6f), 1.0f, 30.0f);
    case 4: return new Cylinder("Can", t[9 + n % 3], 30.0f);
    case 5: return new Spiky("Spiky", t[23], 1000.0f);
    case 6: return new SpamBot(&w, t[17], 500.0f);
    case 7: return new Laser("Laser", ship->forward(), ship->position());
    case 8: return new Treasure(1.0f, t[21], 75.0f);
    case 9: return new CubeEntity("Coins", 1.0f, t[24]);
    case 10: return new Sign("Billboard", t[4], 10.0f);
    default: return new Plutonium("Fuel", t[13], 30.0f);
    }
}

constexpr int BURSTS = 6;   // of the crowd's cans, eggs and coins

}  // namespace

void crowdedWorld()
{
    freshGame(0);
    seedRandom(12);
    World& w = *world;
    int bursts = 0;
    quietly([&] {
        for (int n = 0; w.entityCount < World::MAX_ENTITIES - 1; ++n) {
            Entity* e = crowdMember(w, n);
            e->setSpin(2.0f, Vector("RANDOM", 1.0f));
            if (!add(e, 25.0f + float(n % 9) * 10.0f, n))
                break;
            w.addCollider(e);
            const bool burst = e->isKind("Can") || e->isKind("Egg") || e->isKind("Coins");
            if (burst && bursts < BURSTS && e->explode())
                ++bursts;
        }
        // And a fuel pod's atomic blast in the middle of it all.
        AtomicBlast* blast = new AtomicBlast(6.0f);
        add(blast, 60.0f, 0);
    });
}

void restartBursts()
{
    for (int id = 0; id < world->entityCount; ++id) {
        Entity* e = world->entities[id];
        if (e->exploding && e->voxelMap) {
            delete e->explosion;
            e->explosion = new Explosion(*e->voxelMap);
        }
    }
}
