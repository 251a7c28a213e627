// The world's checksum: FNV-1a over the exact bits of everything a tick
// reads. Floats go in as their bit patterns, so a difference in the last
// place shows, and entities go in by id, the order the tick visits them.
// Pointers and serials stay out: they differ from run to run while the
// game is the same. The debris of a burst stays out too: it only shows.
#include "world/world.h"

#include <cstring>

#include "entities/entity.h"
#include "geometry/random.h"
#include "ship/ship.h"

namespace {

class Digest {
public:
    void bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 0x100000001b3ull;
        }
    }
    template <typename T> void add(const T& v) { bytes(&v, sizeof v); }
    void add(bool b) { add(static_cast<unsigned char>(b)); }
    void add(const char* text) { bytes(text, text ? std::strlen(text) + 1 : 0); }
    void add(const Vector& v)
    {
        add(v.size());
        if (v.size() > 0 && v.size() <= Vector::MAX_DIMENSION)
            bytes(v.data(), sizeof(float) * std::size_t(v.size()));
    }
    std::uint64_t value = 0xcbf29ce484222325ull;
};

void addEntityState(Digest& d, const Entity& e)
{
    d.add(e.name());
    d.add(e.exploding);
    d.add(e.spinAxis);
    d.add(e.mass);
    d.add(e.velocity);
    d.add(e.actPeriod);
    d.add(e.lifetime);
    d.add(e.points);
    d.add(e.labelHidden);
    d.add(e.shakeTicks);
    d.add(e.actCountdown);
    d.add(e.spinRate);
    d.add(e.radius_);
    d.add(e.flashing);
    d.add(e.flashScale);
    d.add(e.hitPoints_);
    d.add(e.maxHitPoints_);
    d.add(e.radarColour_);
    d.add(e.position_);
    d.bytes(e.orientation, sizeof e.orientation);
}

void addShip(Digest& d, const Ship& s)
{
    d.bytes(s.viewMatrix, sizeof s.viewMatrix);
    d.bytes(s.shipMatrix, sizeof s.shipMatrix);
    d.add(s.speed());
    d.add(s.fuel);
    d.add(s.hull);
    d.add(s.score);
    d.add(s.pendingRoll);
    d.add(s.pendingPitch);
    d.add(s.pendingYaw);
    d.add(s.aimAtRest);
    d.add(s.aimX);
    d.add(s.aimY);
}

}  // namespace

std::uint64_t World::checksum() const
{
    Digest d;
    d.add(entityCount);
    for (int id = 0; id < entityCount; ++id) {
        d.add(entities[id] != nullptr);
        if (entities[id])
            addEntityState(d, *entities[id]);
    }
    // The lists by the ids of their members, in their order: it decides who
    // meets whom first.
    const struct { const Entity* const* list; int count; } lists[] = {
        {radarList, radarCount}, {colliders, colliderCount}, {planets, planetCount}};
    for (const auto& l : lists) {
        d.add(l.count);
        for (int i = 0; i < l.count; ++i)
            d.add(indexOf(l.list[i]));
    }
    d.add(targetId);
    d.add(tractorId);
    d.add(gameOver);
    d.add(lastLaserTime);
    d.add(lastTorpedoTime);
    const RandomState& random = randomState();
    d.bytes(random.words, sizeof random.words);
    d.add(random.front);
    d.add(random.rear);
    if (ship)
        addShip(d, *ship);
    return d.value;
}
