/*
 * Builds a fuel pod from two owned parts, a nucleus sphere and a ring cluster, and passes the
 * entity calls on to them: act turns only the rings, while draw draws the nucleus and then the
 * rings. If allocation fails, a part stays null and each call checks for that before using it.
 */
#include "entities/plutonium.h"

#include "entities/bands.h"
#include "entities/sphere.h"

#include <cstdio>
#include <new>

namespace {

constexpr int POD_PENALTY = -1000;
constexpr int RING_PERIOD = 3;
constexpr float NUCLEUS_RADIUS = 0.8f;

}  // namespace

Plutonium::Plutonium(const char* name, unsigned int texture, float hitPoints)
    : Entity(name, hitPoints),
      nucleus(new (std::nothrow) Sphere(name, NUCLEUS_RADIUS, texture, hitPoints)),
      bands(new (std::nothrow) BandCluster(name))
{
    points = POD_PENALTY;
    actPeriod = RING_PERIOD;
    if (!nucleus || !bands)
        std::printf("Plutonium::Plutonium():error allocating memory!");
}

Plutonium::~Plutonium()
{
    delete nucleus;
    delete bands;
}

void Plutonium::act()
{
    if (bands)
        bands->act();
}

// Both parts are drawn in the pod's own frame; their own positions are not
// used.
void Plutonium::draw(bool picking, bool detailed)
{
    if (nucleus)
        nucleus->draw(picking, detailed);
    if (bands)
        bands->draw(picking, detailed);
}
