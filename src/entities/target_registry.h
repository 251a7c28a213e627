#pragma once
#include <cstdint>

class Entity;

// The one question an entity may put to the world it lives in: is an entity
// it holds across ticks still there, and still the same one (see
// Entity::serial)? Torpedoes and the Selector follow their targets through
// it. The World answers it; nothing else of the World is visible from here,
// so entities never include the World itself.
class TargetRegistry {
public:
    virtual ~TargetRegistry() = default;
    virtual bool holds(const Entity* e, std::uint64_t serial) const = 0;
};
