#pragma once
#include <cstdint>

#include "entities/entity.h"

class Cube;
class TargetRegistry;

// A marker that closes in on an entity: two white see-through cubes around
// it, the outer one fading out while the next smaller one fades in, then
// the pair steps one size inward. It rides on its target.
//
// The target is held by pointer and serial number and followed only while
// the world still holds that very entity; once it is gone the marker stays
// where it is and ends. Without a world to ask it cannot tell, so it never
// reads its target after construction: the prototype has none anyway. That
// question is all it asks of the world (TargetRegistry).
class Selector : public Entity {
public:
    static constexpr int CUBE_COUNT = 8;

    explicit Selector(Entity* target, const TargetRegistry* world = nullptr);
    ~Selector() override;

    void act() override;
    void move() override;
    void draw(bool picking, bool detailed) override;

    const TargetRegistry* world;   // borrowed: the World it marks in
    Entity* target;             // borrowed; null for the prototype or once gone
    std::uint64_t targetSerial;
    Cube* cubes[CUBE_COUNT];    // owned; cube i is i times the target's radius
    float alpha[CUBE_COUNT];
    int current;                // the cube fading out
    int previous;               // the cube fading in
};
