// What the World makes for the aliens, without GL: their shots, which wear
// the hull down, the cans of Spam, and a full world, which refuses every
// newcomer while the aliens carry on; then a crowded world left to hatch
// and fire for a long while.
#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "entities/conic.h"
#include "entities/eggshell.h"
#include "entities/evil_eye.h"
#include "entities/spam_bot.h"
#include "entities/sphere.h"
#include "entities/spiky.h"
#include "ship/ship.h"
#include "world/world.h"

#include "../support/world_contents.h"
#include "geometry/random.h"

namespace {

class Marker : public Entity {
public:
    Marker() : Entity("Marker", 10.0f) {}
    void draw(bool, bool) override {}
};

struct FireWorld : ::testing::Test {
    Ship ship;      // at the origin
    World world{&ship};

    void SetUp() override { seedRandom(17); }
    void TearDown() override { clear(); }

    template <class T>
    T* add(T* e, const Vector& at)
    {
        EXPECT_GE(world.addEntity(e), 0);
        e->setPosition(at);
        world.addCollider(e);
        return e;
    }

    int count(const char* kind) const { return countOf(world, kind); }
    Entity* first(const char* kind) const { return firstOf(world, kind); }

    void fill()
    {
        while (world.entityCount < World::MAX_ENTITIES)
            world.addEntity(new Marker);
    }

    void clear() { removeAll(world); }

    bool step()
    {
        const char* message = nullptr;
        return world.step(message);
    }
};

TEST_F(FireWorld, AlienShotFliesOneUnitATickForTwoHundredTicks)
{
    world.fireAlienShot(Vector(1, 2, 3), Vector(0, 1, 0));
    ASSERT_EQ(world.entityCount, 1);
    auto* shot = dynamic_cast<TranslucentSphere*>(world.entities[0]);
    ASSERT_NE(shot, nullptr);
    EXPECT_STREQ(shot->name(), "AlienShot");
    EXPECT_FLOAT_EQ(shot->radius(), 1.0f);
    EXPECT_FLOAT_EQ(shot->hitPoints(), 30.0f);
    EXPECT_EQ(shot->lifetime, 200);
    const float yellow[4] = {1, 1, 0, 0.6f};
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(shot->colour[k], yellow[k]);
    EXPECT_EQ(world.colliderCount, 1);
    EXPECT_EQ(world.radarCount, 0);
    step();
    EXPECT_NEAR(shot->position()[1], 3.0f, 1e-5f);
    for (int t = 2; t < 200; ++t)
        step();
    ASSERT_EQ(world.entityCount, 1);
    EXPECT_NEAR(shot->position()[1], 201.0f, 1e-3f);
    step();
    EXPECT_EQ(world.entityCount, 0) << "gone after 200 ticks";
    EXPECT_EQ(world.colliderCount, 0);
}

// A hunting eye 20 units out fires; the shot crosses to the ship, takes a
// tenth of the hull, flashes red there and is gone.
TEST_F(FireWorld, AlienShotWearsTheHullDown)
{
    auto* eye = add(new EvilEye(&world, 0, 0, 800.0f), Vector(0, -20, 0));
    eye->hunting = true;
    eye->heading = 3.14159265f / 2.0f - 3.14159265f / 3.0f;
    eye->facing = true;
    const char* message = nullptr;
    int ticks = 1;
    while (ticks < 100 && !world.step(message))
        ++ticks;
    EXPECT_STREQ(message, "Hit by alien fire!");
    EXPECT_EQ(ticks, 18) << "from 19 units away at one unit a tick, to within 1.6";
    EXPECT_FLOAT_EQ(ship.hull, 0.9f);
    EXPECT_EQ(count("AlienShot"), 0);
    Entity* flash = first("Flash");
    ASSERT_NE(flash, nullptr);
    EXPECT_EQ((flash->position() - ship.position()).length(), 0.0f);
}

TEST_F(FireWorld, LaserBoltsShootAnAlienShotDown)
{
    world.fireAlienShot(Vector(0, 0, -50), Vector(0, 0, 1));
    Entity* shot = world.entities[0];
    world.damageEntity(10.0f, shot);
    world.damageEntity(10.0f, shot);
    EXPECT_EQ(world.colliderCount, 1);
    world.damageEntity(10.0f, shot);
    EXPECT_EQ(world.colliderCount, 0) << "the third bolt";
    step();
    EXPECT_EQ(world.entityCount, 0) << "a shot leaves no debris";
}

TEST_F(FireWorld, SpamFloatsWhereItWasDropped)
{
    world.dropSpam(Vector(7, -8, 9));
    Entity* spam = first("Spam");
    ASSERT_NE(spam, nullptr);
    EXPECT_FLOAT_EQ(spam->radius(), 1.5f);
    EXPECT_FLOAT_EQ(spam->hitPoints(), 100.0f);
    EXPECT_FLOAT_EQ(spam->spinRate, 1.0f);
    EXPECT_EQ(spam->lifetime, -1);
    EXPECT_EQ(world.colliderCount, 1);
    for (int t = 0; t < 1000; ++t)
        step();
    EXPECT_EQ((spam->position() - Vector(7, -8, 9)).length(), 0.0f);
    EXPECT_EQ(world.entityCount, 1);
}

// Each alien asks for a newcomer in a full world: nothing is made (not even
// for a moment: no entity is constructed), the table stays full, and the
// alien goes on as if it had been served. With one slot free, the same
// request succeeds.
TEST_F(FireWorld, FullWorldRefusesNewcomersAndAliensCarryOn)
{
    struct Row {
        const char* what;
        std::function<Entity*(FireWorld&)> ready;    // an alien about to ask
        std::function<void(Entity*)> ask;            // makes it ask
        std::function<bool(Entity*)> carriedOn;
        const char* newcomer;
    };
    const std::vector<Row> rows = {
        {"an egg at its last peak stays an egg",
         [](FireWorld& f) {
             auto* e = f.add(new Eggshell(&f.world, "Egg", 0.6f, 0, 75.0f), Vector(3, 3, 3));
             e->agitated = e->wobbling = true;
             e->wobbleAxis = 2;
             e->wobbleSpeed = 0.051f;
             e->pulsesToHatch = 1;
             return e;
         },
         [](Entity* e) { e->act(); },
         [](Entity* e) {
             auto* egg = static_cast<Eggshell*>(e);
             return !egg->exploding && !egg->labelHidden && egg->wobbleSpeed < 0.0f && egg->wobbling;
         },
         nullptr},
        {"a hunting eye resets its countdown",
         [](FireWorld& f) {
             auto* e = f.add(new EvilEye(&f.world, 0, 0, 800.0f), Vector(20, 0, 0));
             e->hunting = e->facing = true;
             e->heading = 3.14159265f - 3.14159265f / 3.0f;
             return e;
         },
         [](Entity* e) { e->move(); },
         [](Entity* e) { return static_cast<EvilEye*>(e)->fireCountdown == 50; },
         "AlienShot"},
        {"a conic within range flees",
         [](FireWorld& f) { return f.add(new Conic(&f.world, "Conic", 300.0f), Vector(0, 8, 0)); },
         [](Entity* e) { e->move(); },
         [](Entity* e) { return static_cast<Conic*>(e)->mode == Conic::FLEEING; },
         "AlienShot"},
        {"a spam bot at the end of its hover sets off",
         [](FireWorld& f) {
             auto* b = f.add(new SpamBot(&f.world, 0, 500.0f), Vector(40, 0, 0));
             b->mode = SpamBot::HOVERING;
             b->hoverCountdown = 1;
             b->destination = Vector(40, 0, 0);
             return b;
         },
         [](Entity* e) { e->move(); },
         [](Entity* e) {
             auto* b = static_cast<SpamBot*>(e);
             return b->mode == SpamBot::TRAVELLING && (b->destination - Vector(40, 0, 0)).length() > 1.0f;
         },
         "Spam"},
    };
    for (const Row& row : rows) {
        for (bool full : {true, false}) {
            Entity* alien = row.ready(*this);
            fill();
            if (!full)
                world.removeEntity(world.entityCount - 1);
            const int before = world.entityCount;
            const std::uint64_t serialBefore = Marker().serial;
            row.ask(alien);
            const std::uint64_t serialAfter = Marker().serial;
            if (full) {
                EXPECT_TRUE(row.carriedOn(alien)) << row.what;
                EXPECT_EQ(world.entityCount, World::MAX_ENTITIES) << row.what;
                EXPECT_EQ(serialAfter, serialBefore + 1) << row.what << ": nothing was even made";
                EXPECT_TRUE(world.contains(alien)) << row.what;
            } else {
                ASSERT_EQ(world.entityCount, before + 1) << row.what << ", with room";
                if (row.newcomer) {
                    EXPECT_STREQ(world.entities[before]->name(), row.newcomer) << row.what;
                }
            }
            clear();
        }
    }
}

// The egg refused in a full world hatches at its next peak once there is
// room.
TEST_F(FireWorld, RefusedEggHatchesAtItsNextPeakWhenThereIsRoom)
{
    auto* egg = add(new Eggshell(&world, "Egg", 0.6f, 0, 75.0f), Vector(1, 1, 1));
    egg->agitated = egg->wobbling = true;
    egg->wobbleSpeed = 0.051f;
    egg->pulsesToHatch = 1;
    fill();
    egg->act();
    ASSERT_FALSE(egg->exploding);
    world.removeEntity(world.entityCount - 1);
    int actions = 0;
    while (!egg->exploding && actions < 20000) {
        egg->act();
        ++actions;
    }
    EXPECT_TRUE(egg->exploding);
    EXPECT_EQ(egg->pulseCount, 2);
    EXPECT_EQ(world.entityCount, World::MAX_ENTITIES);
}

size_t heapInUse()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// A crowded world of restless eggs and hunting aliens around the ship, left
// running: it fills up, refuses, frees slots as debris and shots run out,
// and never holds more than it can, nor a list entry that is not in it.
TEST_F(FireWorld, CrowdedWorldUnderHatchingAndFireStaysWithinItsSlots)
{
    ship.hull = 1000.0f;   // the ship must outlive the test
    const size_t heapBefore = heapInUse();
    for (int i = 0; i < 90; ++i) {
        auto* e = add(new Eggshell(&world, "Egg", 0.6f, 0, 75.0f), Vector("RANDOM", 60.0f));
        e->agitated = true;
    }
    for (int i = 0; i < 4; ++i) {
        auto* eye = add(new EvilEye(&world, 0, 0, 800.0f), Vector("RANDOM", 40.0f));
        eye->hunting = true;
        add(new Conic(&world, "Conic", 300.0f), Vector("RANDOM", 100.0f));
        auto* bot = add(new SpamBot(&world, 0, 500.0f), Vector("RANDOM", 30.0f));
        bot->destination = bot->position();
    }
    int fullTicks = 0, mostShots = 0;
    for (int t = 0; t < 3000; ++t) {
        step();
        ASSERT_LE(world.entityCount, World::MAX_ENTITIES);
        fullTicks += world.entityCount == World::MAX_ENTITIES;
        mostShots = std::max(mostShots, count("AlienShot"));
        if (t % 50 == 0) {
            for (int i = 0; i < world.colliderCount; ++i)
                ASSERT_TRUE(world.contains(world.colliders[i])) << "tick " << t;
            for (int i = 0; i < world.radarCount; ++i)
                ASSERT_TRUE(world.contains(world.radarList[i])) << "tick " << t;
        }
    }
    EXPECT_GT(fullTicks, 100) << "the world was full for a while";
    EXPECT_GT(mostShots, 0);
    EXPECT_LT(ship.hull, 1000.0f) << "the aliens' fire reached the ship";
    EXPECT_LT(count("Egg"), 90) << "eggs hatched";
    clear();
    EXPECT_LT(heapInUse(), heapBefore + 64 * 1024) << "everything made was released";
}

}  // namespace
