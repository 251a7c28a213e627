// The game makes and drops vectors by the thousand every tick: they keep
// their elements in themselves, so vector arithmetic and a world step of
// moving, spinning, shaking, pulling and touching bodies never go to the
// heap.
#include "../support/count_allocations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <utility>

#include "entities/entity.h"
#include "geometry/vector.h"
#include "ship/ship.h"
#include "world/world.h"
#include "geometry/random.h"

namespace {

TEST(Allocations, VectorArithmeticStaysOffTheHeap)
{
    seedRandom(3);
    const Vector a(1, 2, 3), b(-4, 0.5f, 2);
    const Vector colour(1, 0.5f, 0, 1);
    float sum = 0.0f;
    const std::size_t before = allocationCount();
    for (int i = 0; i < 100; ++i) {
        Vector c = a + b * 2.0f - (-a);
        c += b;
        c -= a;
        c *= 0.5f;
        Vector d(c);
        Vector e;
        e = d;
        Vector f(std::move(d));
        e = std::move(f);
        e.normalize();
        Vector n = normal(a, b, e);
        Vector cross = normcrossprod(a, b);
        Vector r("RANDOM", 0.02f);
        Vector tint = colour * 0.5f;
        float theta = 0, phi = 0;
        n.angles(theta, phi);
        sum += dot(e, cross) + r.length() + tint[3] + theta;
    }
    EXPECT_EQ(allocationCount() - before, 0u);
    EXPECT_NE(sum, 0.0f);
}

// A body of the world with nothing of its own to draw.
class Body : public Entity {
public:
    explicit Body(const char* name) : Entity(name, 100.0f) {}
    void draw(bool, bool) override {}
};

TEST(Allocations, AWorldStepStaysOffTheHeap)
{
    Ship ship;
    World world(&ship);
    // A planet with a moon, bodies spinning and drifting, one shaking from
    // a hit and two colliders close by that do not touch.
    const char* names[] = {"#Sun", "#Moon", "a", "b", "c", "d"};
    for (int i = 0; i < 6; ++i) {
        Body* body = new Body(names[i]);
        body->setPosition(float(40 * i), 30.0f, -20.0f * i);
        body->setVelocity(1.0f, -0.5f, 0.25f * i);
        body->setSpin(2.0f + i, 0.0f, 1.0f, 1.0f);
        ASSERT_GE(world.addEntity(body), 0);
        world.addToRadar(body);
        world.addCollider(body);
        if (i < 2)
            world.addPlanet(body);
    }
    world.entities[3]->takeDamage(1.0f);   // shakes for the next ticks
    const char* message = nullptr;
    world.step(message);                   // a first step may settle anything lazy

    const std::size_t before = allocationCount();
    for (int i = 0; i < 10; ++i)
        world.step(message);
    EXPECT_EQ(allocationCount() - before, 0u);
    EXPECT_EQ(world.entityCount, 6);
}

// The pictures are read into new (std::nothrow) buffers: the counter sees
// those as it sees any other, and they go back through the same delete
// (with the sanitizers' runtime too, which has nothrow forms of its own).
TEST(Allocations, NothrowNewIsCountedAndGivenBack)
{
    const std::size_t before = allocationCount();
    const std::ptrdiff_t held = bytesInUse();
    unsigned char* bytes = new (std::nothrow) unsigned char[1000];
    int* one = new (std::nothrow) int(7);
    ASSERT_NE(bytes, nullptr);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(allocationCount() - before, 2u);
    EXPECT_GE(bytesInUse() - held, std::ptrdiff_t(1000 + sizeof(int)));
    delete[] bytes;
    delete one;
    EXPECT_EQ(bytesInUse(), held);
}

}  // namespace
