// The World's events as a listener of its own hears them: each thing that
// happens is reported once, with its place where it has one, and a World
// nobody listens to plays on the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "entities/entity.h"
#include "entities/projectiles.h"
#include "platform/clock.h"
#include "ship/ship.h"
#include "world/world.h"
#include "world/world_events.h"

namespace {

// A bare Entity with a name, hit points and a radius. It draws nothing. The World tells Things
// apart by the name given here: in the contact table, a Thing named "Fuel" is collected as fuel
// and a Thing named "Rock" crashes the ship.
class Thing : public Entity {
public:
    Thing(const char* name, float hitPoints, float radius) : Entity(name, hitPoints) { setRadius(radius); }
    void draw(bool, bool) override {}
};

// Writes down what it hears, as short words.
struct Heard : WorldEvents {
    // Every event adds one entry, in the order heard, so an event reported twice shows as a
    // repeated entry.
    std::vector<std::string> log;
    // Only events that carry a place overwrite this; hatched, collected, hull hits, crashes and
    // wrecks leave it as it was.
    Vector lastPlace{0.0f, 0.0f, 0.0f};
    float lastRadius = 0.0f;

    void fired(Shot shot, const Vector& where) override
    {
        // Any Shot other than BOLT and TORPEDO is written as an alien shot.
        log.push_back(shot == BOLT ? "fired bolt" : shot == TORPEDO ? "fired torpedo" : "fired alien shot");
        lastPlace = where;
    }
    void struck(const Vector& where) override { log.push_back("struck"); lastPlace = where; }
    void burst(const Vector& where, float radius) override
    {
        log.push_back("burst");
        lastPlace = where;
        lastRadius = radius;
    }
    // The blast's size is not recorded, so lastRadius only ever holds a burst's radius.
    void atomicBlast(const Vector& where, float) override { log.push_back("atomic blast"); lastPlace = where; }
    void hatched(const Vector&) override { log.push_back("hatched"); }
    void collected(Pickup p) override
    {
        log.push_back(p == TREASURE ? "collected treasure" : p == COINS ? "collected coins" : "collected fuel");
    }
    void hullHit(float) override { log.push_back("hull hit"); }
    void crashed() override { log.push_back("crashed"); }
    void wrecked() override { log.push_back("wrecked"); }
};

using Log = std::vector<std::string>;

struct WorldEventsTest : ::testing::Test {
    Ship ship;
    World world{&ship};
    Heard heard;

    // The clock is pinned at 500000 ticks and both weapons' last-fired times are set to 0, so each
    // test starts from the same known time.
    void SetUp() override
    {
        setTickCount(500000);
        World::lastLaserTime = 0;
        World::lastTorpedoTime = 0;
        world.events = &heard;
    }
    // The fire times are statics of World and outlive the fixture, so they are put back to their
    // rested values here, and the real clock is restored for the tests after this one.
    void TearDown() override
    {
        World::lastLaserTime = World::LASER_RESTED;
        World::lastTorpedoTime = World::TORPEDO_RESTED;
        useRealClock();
    }
    // An entity is added both as an entity and as a collider, so it is kept and also checked for
    // contact. It is returned so the caller can set its radius in the same line.
    Entity* place(Entity* e, const Vector& where)
    {
        e->setPosition(where);
        world.addEntity(e);
        world.addCollider(e);
        return e;
    }
};

TEST_F(WorldEventsTest, EachLaunchIsReportedAtTheProjectilesPlace)
{
    world.fireLaser(ship.forward());
    EXPECT_EQ(heard.log, Log({"fired bolt"}));
    // The bolt is reported at the ship's beam origin, not at the ship's position.
    EXPECT_NEAR((heard.lastPlace - ship.beamOrigin()).length(), 0.0f, 1e-4f);
    world.fireTorpedo(-1, ship.forward());
    world.fireAlienShot(Vector(5.0f, 0.0f, 0.0f), Vector(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(heard.log, Log({"fired bolt", "fired torpedo", "fired alien shot"}));
    EXPECT_NEAR((heard.lastPlace - Vector(5.0f, 0.0f, 0.0f)).length(), 0.0f, 1e-4f);
}

TEST_F(WorldEventsTest, ARefusedLaunchIsNotReported)
{
    // Both launches are refused with no fuel, and the empty log shows that a refused launch sends
    // nothing.
    ship.fuel = 0.0f;
    world.fireLaser(ship.forward());
    world.fireTorpedo(-1, ship.forward());
    EXPECT_TRUE(heard.log.empty());
}

TEST_F(WorldEventsTest, ABoltStrikesAndItsTargetBurstsWithItsSize)
{
    const Vector there(0.0f, 40.0f, 0.0f);
    place(new Thing("Rock", 5.0f, 3.0f), there);
    // The bolt sits on the rock, and its radius 1 overlaps the rock's radius 3.
    place(new Laser("Laser", Vector(0.0f, 1.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f)), there)->setRadius(1.0f);
    world.collidePairs();
    // Both parties of the contact are damaged, in the colliders' order.
    std::sort(heard.log.begin(), heard.log.end());
    EXPECT_EQ(heard.log, Log({"burst", "struck"}));
    EXPECT_NEAR((heard.lastPlace - there).length(), 0.0f, 1e-4f);
    // The burst carries the rock's radius, 3, not the bolt's radius, 1.
    EXPECT_FLOAT_EQ(heard.lastRadius, 3.0f);
}

TEST_F(WorldEventsTest, AShotFuelPodGoesUpInAnAtomicBlastNotABurst)
{
    const Vector there(30.0f, 0.0f, 0.0f);
    place(new Thing("Fuel", 5.0f, 2.0f), there);
    place(new Laser("Laser", Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f)), there)->setRadius(1.0f);
    world.collidePairs();
    std::sort(heard.log.begin(), heard.log.end());
    EXPECT_EQ(heard.log, Log({"atomic blast", "struck"}));
}

// What touching the ship reports, thing by thing.
struct Contact {
    const char* thing;
    Log heard;
};

TEST_F(WorldEventsTest, TheShipsContactsAreReported)
{
    const Contact contacts[] = {
        {"Treasure", {"collected treasure"}}, {"Coins", {"collected coins"}}, {"Fuel", {"collected fuel"}},
        {"AlienShot", {"hull hit"}},          {"Rock", {"crashed"}},
    };
    for (const Contact& c : contacts) {
        SCOPED_TRACE(c.thing);
        // Each contact gets its own Ship, World and listener, so its log holds only what that one
        // contact reports.
        Ship near;
        World w(&near);
        Heard h;
        w.events = &h;
        Entity* e = new Thing(c.thing, 10.0f, 1.0f);
        // The thing is put on the ship's own position so that a single step finds the contact.
        e->setPosition(near.position());
        w.addEntity(e);
        w.addCollider(e);
        const char* message = nullptr;
        w.step(message);
        EXPECT_EQ(h.log, c.heard);
    }
}

TEST_F(WorldEventsTest, TheLastHitReportsTheWreckOnce)
{
    // A damage of 0.95 leaves the ship one hit from wrecked. Over two steps, the log must hold
    // "hull hit" and then "wrecked" once.
    ship.damage(0.95f);
    place(new Thing("AlienShot", 10.0f, 1.0f), ship.position());
    const char* message = nullptr;
    world.step(message);
    world.step(message);
    EXPECT_EQ(heard.log, Log({"hull hit", "wrecked"}));
}

TEST(WorldEvents, AWorldNobodyListensToPlaysTheSame)
{
    Ship ship;
    World world(&ship);
    // A World nobody listens to still has a listener, so firing runs the same way. The count of 1
    // shows the bolt was still added.
    ASSERT_NE(world.events, nullptr);
    setTickCount(500000);
    World::lastLaserTime = 0;
    world.fireLaser(ship.forward());
    EXPECT_EQ(world.entityCount, 1);
    // This test has no fixture TearDown, so it puts the statics and the clock back itself.
    World::lastLaserTime = World::LASER_RESTED;
    useRealClock();
}

}  // namespace
