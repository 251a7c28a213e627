#include "scenes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "entities/entity.h"
#include "entities/sphere.h"
#include "shell/globals.h"
#include "shell/input.h"
#include "ship/ship.h"
#include "world/world.h"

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
    std::srand(11);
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

}  // namespace

void crowdedWorld()
{
    freshGame(0);
    std::srand(12);
    const unsigned int* textures = world->textures;
    for (int n = 0; world->entityCount < World::MAX_ENTITIES; ++n) {
        Entity* e = nullptr;
        switch (n % 4) {
        case 0:
            e = new Sphere("#Rock", 2.0f, textures[15], 100.0f);
            world->addCollider(e);
            break;
        case 1:
            e = new TranslucentSphere("AlienShot", Vector(1.0f, 1.0f, 0.0f, 0.6f), 1.0f, 30.0f);
            break;
        case 2: {
            Sphere* wreck = new Sphere("Wreck", 3.0f, textures[15], 0.0f);
            wreck->explode();
            e = wreck;
            break;
        }
        default:
            e = new Sphere("#Pebble", 1.0f, textures[14], 100.0f);
            world->addToRadar(e);
            break;
        }
        e->setSpin(2.0f, Vector("RANDOM", 1.0f));
        if (!add(e, 30.0f + float(n % 7) * 12.0f, n))
            break;
    }
}

void restartBursts() {}
