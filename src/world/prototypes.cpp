// One throw-away instance of every entity class, made before the first
// universe: each class builds its display lists, reads or scans its voxel map
// and fixes its tessellation on its first construction, so all of that
// happens once, at the start of the first game, under the World's detail
// setting, and never in the middle of play.
#include "world/world.h"

#include <cstdio>

#include "entities/box.h"
#include "entities/conic.h"
#include "entities/eggshell.h"
#include "entities/evil_eye.h"
#include "entities/plutonium.h"
#include "entities/projectiles.h"
#include "entities/selector.h"
#include "entities/shapes.h"
#include "entities/spam_bot.h"
#include "entities/sphere.h"
#include "entities/spiky.h"
#include "entities/stars.h"
#include "entities/treasure.h"

namespace {

constexpr int LOW_DETAIL_SEGMENTS = 7;
constexpr int DETAILED_SEGMENTS = 16;

}  // namespace

// The sphere comes before the fuel pod and the treasure, whose spheres must
// find the tessellation already chosen; nothing of the universe exists yet.
void World::buildPrototypes(bool lowDetail)
{
    std::printf("building prototype entities...\n");
    const Vector one(1.0f, 1.0f, 1.0f);
    Entity* const made[] = {
        new CubeEntity("Cube", 1.0f, 0),
        new Stars(1.0f),
        new Conic(nullptr, "Conic", 0.0f),
        new Spiky("Spiky", 0, 0.0f),
        new Box("Box", one, one, one, 0, 0.0f),
        new SpamBot(nullptr, 0, 0.0f),
        new Sphere(lowDetail),
        new Sign("Sign", 0, 0.0f),
        new Cylinder(lowDetail ? LOW_DETAIL_SEGMENTS : DETAILED_SEGMENTS),
        new Plutonium("Fuel", 0, 0.0f),
        new PhotonTorpedo("Photon Torpedo", nullptr, nullptr),
        new Selector(nullptr),
        new Eggshell(lowDetail),
        new EvilEye(nullptr, 0, 0, 0.0f),
        new Treasure(0.0f, 0, 0.0f),
    };
    static_assert(sizeof(made) / sizeof(made[0]) <= MAX_PROTOTYPES, "the prototype table is too small");
    for (Entity* e : made)
        prototypes[prototypeCount++] = e;
    prototypesBuilt = true;
    std::printf("prototypes complete !\n");
}

// The class-wide lists and maps the prototypes made stay: they belong to the
// classes, not to these instances.
void World::releasePrototypes()
{
    for (int i = 0; i < prototypeCount; ++i) {
        delete prototypes[i];
        prototypes[i] = nullptr;
    }
    prototypeCount = 0;
}
