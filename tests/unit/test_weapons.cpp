// The player's launchers on an empty world with a frozen clock: fuel and
// rate limits, where and how fast the projectiles leave, how long they live
// and what a full world does to a launch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "entities/entity.h"
#include "entities/projectiles.h"
#include "platform/clock.h"
#include "ship/ship.h"
#include "world/world.h"

namespace {

// A bare entity with no hit points and an empty draw, used only to take up ids in the table; once
// added, the world owns and deletes it.
class Rock : public Entity {
public:
    Rock() : Entity("Rock", 0.0f) {}
    void draw(bool, bool) override {}
};

enum Weapon { LASER, TORPEDO };

// The names the two projectiles report; the name checks compare against these with strcmp, so they
// must match the projectiles' names character for character.
const char* nameOf(Weapon w) { return w == LASER ? "Laser" : "Photon Torpedo"; }

// ASSERT_EQ on the size returns from this helper only, so a wrong size skips the component checks
// but the calling test goes on.
void expectVector(const Vector& actual, const Vector& expected, float tolerance, const std::string& what)
{
    ASSERT_EQ(actual.size(), 3) << what;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << ", component " << i;
}

// The frozen tick count most tests start from; at 100000 ms, subtracting the 225, 1000 and 1001 ms
// gaps used in the rows stays far from wrapping below zero.
constexpr std::uint32_t START = 100000;

// ship is declared before world, so it is built first and the World is handed the address of a
// finished Ship; destruction runs in reverse, world before ship.
struct Launchers : ::testing::Test {
    Ship ship;
    World world{&ship};

    void SetUp() override
    {
        // With both last launch times at 0 and the clock at START, 100000 ms have passed for each
        // launcher, so the first laser and the first torpedo in any test go ahead.
        setTickCount(START);
        World::lastLaserTime = 0;
        World::lastTorpedoTime = 0;
    }
    void TearDown() override
    {
        // The launch times are statics shared by every World in the process, so they are put back
        // to the rested constants and the clock is released for whichever test runs next.
        World::lastLaserTime = World::LASER_RESTED;
        World::lastTorpedoTime = World::TORPEDO_RESTED;
        useRealClock();
    }

    // Hands back a reference to the weapon's static, so rows can read or set it without repeating
    // the choice.
    std::uint32_t& lastTime(Weapon w) { return w == LASER ? World::lastLaserTime : World::lastTorpedoTime; }

    // What the shell does for a click: fire along the view, the torpedo at
    // the entity picked (-1 for none).
    void fire(Weapon w, int targetId = -1) { fireIn(world, w, targetId); }
    // Only the torpedo takes a target id; the laser is fired along the direction alone.
    void fireIn(World& in, Weapon w, int targetId = -1)
    {
        if (w == LASER)
            in.fireLaser(ship.forward());
        else
            in.fireTorpedo(targetId, ship.forward());
    }

    int count(Weapon w) const
    {
        int n = 0;
        for (int id = 0; id < world.entityCount; ++id)
            n += std::strcmp(world.entities[id]->name(), nameOf(w)) == 0;
        return n;
    }

    // The last occupied id, where a newly added entity lands; needs entityCount above zero.
    Entity* newest() { return world.entities[world.entityCount - 1]; }

    // A ship turned away from the axes and moved, so directions and places
    // are not accidentally right.
    void turnShip()
    {
        // Yaw and pitch, 200 applyTurns calls and a 7-unit move leave forward off the axes and the
        // ship away from the origin, which the caller checks with |forward[0]| > 0.1.
        ship.yaw(300);
        ship.pitch(-200);
        for (int i = 0; i < 200; ++i)
            ship.applyTurns();
        ship.moveBy(7.0f);
    }
};

TEST_F(Launchers, FuelAndRateLimitsDecideEachLaunch)
{
    struct Row {
        const char* what;
        Weapon weapon;
        float fuel;
        std::uint32_t last;       // the previous launch
        std::uint32_t now;
        bool launched;
    };
    // 256 below 2^32: adding 512 or 1100 carries now past 2^32 to 256 or 844, so those rows expect
    // the gap to be counted modulo 2^32, e.g. 256 - 0xFFFFFF00 = 512 in unsigned arithmetic.
    const std::uint32_t wrapLast = 0xFFFFFF00u;
    // The rows pin each boundary: fuel must be strictly above the cost (0.001 per bolt, 0.1 per
    // torpedo), and strictly more than 225 ms (bolt) or 1000 ms (torpedo) must have passed since
    // the last launch.
    const std::vector<Row> rows = {
        {"bolt, plenty of fuel, long rested", LASER, 0.75f, 0, START, true},
        {"bolt, fuel just above the need", LASER, 0.0011f, 0, START, true},
        {"bolt, fuel exactly the need", LASER, 0.001f, 0, START, false},
        {"bolt, no fuel", LASER, 0.0f, 0, START, false},
        {"bolt, exactly 225 ms later", LASER, 0.75f, START - 225, START, false},
        {"bolt, 226 ms later", LASER, 0.75f, START - 226, START, true},
        {"bolt, counter wrapped, 512 ms later", LASER, 0.75f, wrapLast, wrapLast + 512u, true},
        {"bolt, counter wrapped, 200 ms later", LASER, 0.75f, wrapLast, wrapLast + 200u, false},
        {"torpedo, plenty of fuel, long rested", TORPEDO, 0.75f, 0, START, true},
        {"torpedo, fuel just above the need", TORPEDO, 0.1001f, 0, START, true},
        {"torpedo, fuel exactly the need", TORPEDO, 0.1f, 0, START, false},
        {"torpedo, exactly 1000 ms later", TORPEDO, 0.75f, START - 1000, START, false},
        {"torpedo, 1001 ms later", TORPEDO, 0.75f, START - 1001, START, true},
        {"torpedo, counter wrapped, 1100 ms later", TORPEDO, 0.75f, wrapLast, wrapLast + 1100u, true},
        {"torpedo, counter wrapped, 512 ms later", TORPEDO, 0.75f, wrapLast, wrapLast + 512u, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh World per row so entityCount and colliderCount start at 0; both statics get the
        // same row.last so the launcher not fired can be checked afterwards.
        World w(&ship);
        ship.fuel = row.fuel;
        World::lastLaserTime = World::lastTorpedoTime = row.last;
        setTickCount(row.now);
        fireIn(w, row.weapon, -1);
        const float cost = row.weapon == LASER ? 0.001f : 0.1f;
        EXPECT_EQ(w.entityCount, row.launched ? 1 : 0);
        EXPECT_EQ(w.colliderCount, row.launched ? 1 : 0);
        // A launch spends exactly the cost; a refused one leaves fuel as it was.
        EXPECT_FLOAT_EQ(ship.fuel, row.launched ? row.fuel - cost : row.fuel);
        // Only a launch stamps the weapon's time with now; a refusal keeps the old stamp, so a
        // refused call does not restart the wait.
        EXPECT_EQ(lastTime(row.weapon), row.launched ? row.now : row.last);
        // The other launcher's clock is left alone.
        EXPECT_EQ(lastTime(row.weapon == LASER ? TORPEDO : LASER), row.last);
    }
}

TEST_F(Launchers, HeldButtonFiresOnlyWhenMoreThanTheIntervalHasPassed)
{
    // One call per 25 ms tick for two seconds, as when the button is held.
    struct Row {
        Weapon weapon;
        int launches;
    };
    for (const Row& row : std::vector<Row>{{LASER, 8}, {TORPEDO, 2}}) {
        World w(&ship);
        ship.fuel = 0.75f;
        World::lastLaserTime = World::lastTorpedoTime = 0;
        // t runs from 0 to 1975 in 80 calls; 2000 is excluded, so the laser's last launch is at
        // 1750 and the torpedo's at 1025, its next being due only at 2050. 0.75 fuel covers eight
        // bolts (0.008) or two torpedoes (0.2).
        for (std::uint32_t t = 0; t < 2000; t += 25) {
            setTickCount(START + t);
            fireIn(w, row.weapon, -1);
        }
        // Launches at 0, 250, 500, ... ms (225 is not enough) and 0, 1025 ms.
        EXPECT_EQ(w.entityCount, row.launches) << nameOf(row.weapon);
    }
}

TEST_F(Launchers, FuelRunsOutAfterSoManyLaunches)
{
    struct Row {
        const char* what;
        Weapon weapon;
        float fuel;
        int launches;
    };
    const std::vector<Row> rows = {
        {"seven torpedoes from the starting 0.75", TORPEDO, 0.75f, 7},
        {"three bolts from 0.0035", LASER, 0.0035f, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        World w(&ship);
        ship.fuel = row.fuel;
        for (int i = 0; i < 20; ++i) {
            // 1001 ms per try is more than both intervals, so only fuel stops launches: 0.75 falls
            // to 0.05 after seven torpedoes and 0.0035 to 0.0005 after three bolts, neither above
            // the next cost.
            advanceTickCount(1001);
            fireIn(w, row.weapon, -1);
        }
        EXPECT_EQ(w.entityCount, row.launches);
    }
}

TEST_F(Launchers, ProjectilesLeaveFromTheirPlaceAlongTheViewAtTheirSpeed)
{
    turnShip();
    // At speed 1 both projectiles leave at forward * 150, the (1 + 1) * 75 the velocity label
    // names.
    ship.setSpeed(1.0f);
    const Vector forward = ship.forward();
    ASSERT_NEAR(forward.length(), 1.0f, 1e-5f);
    ASSERT_GT(std::fabs(forward[0]), 0.1f);   // really turned

    struct Row {
        Weapon weapon;
        Vector start;
        int lifetime;
    };
    const std::vector<Row> rows = {
        {LASER, ship.beamOrigin(), 200},
        {TORPEDO, ship.position() + forward * 2.0f, 400},
    };
    // Both go into the fixture's one world in row order, so the bolt takes id 0 and the torpedo id
    // 1; separate launch times let both fire in the same frozen millisecond.
    for (const Row& row : rows) {
        SCOPED_TRACE(nameOf(row.weapon));
        fire(row.weapon);
        Entity* e = newest();
        EXPECT_STREQ(e->name(), nameOf(row.weapon));
        expectVector(e->position(), row.start, 1e-4f, "start");
        expectVector(e->velocity, forward * 150.0f, 1e-3f, "velocity (speed 1 + 1) * 75");
        EXPECT_EQ(e->radius(), 1.0f);
        EXPECT_EQ(e->lifetime, row.lifetime);
        // Each launch also appends the projectile to colliders but adds nothing to the radar or
        // planet lists.
        EXPECT_EQ(world.colliders[world.colliderCount - 1], e);
        EXPECT_EQ(world.radarCount, 0);
        EXPECT_EQ(world.planetCount, 0);
    }
    // The bolt is one unit below the ship, the torpedo two ahead.
    EXPECT_NEAR((world.entities[0]->position() - ship.position()).length(), 1.0f, 1e-4f);
    EXPECT_NEAR((world.entities[1]->position() - ship.position()).length(), 2.0f, 1e-4f);

    // The static_cast relies on the row order above placing the bolt at id 0 and the torpedo at id
    // 1.
    auto* bolt = static_cast<Laser*>(world.entities[0]);
    expectVector(bolt->direction, forward, 1e-6f, "bolt direction");
    auto* torpedo = static_cast<PhotonTorpedo*>(world.entities[1]);
    EXPECT_EQ(torpedo->spinRate, 2.0f);
    expectVector(torpedo->spinAxis, forward, 1e-6f, "torpedo spins about its heading");
}

TEST_F(Launchers, BoltCoversThreeQuartersOfAUnitPerTickAtRestAndMoreAtSpeed)
{
    struct Row {
        float shipSpeed;
        float perTick;
    };
    // Per tick the bolt moves 0.75 * (ship speed + 1): 0.75 at rest, 1.5 at speed 1, 2.625 at
    // speed 2.5.
    const std::vector<Row> rows = {{0.0f, 0.75f}, {1.0f, 1.5f}, {2.5f, 0.75f * 3.5f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.shipSpeed);
        World w(&ship);
        ship.setSpeed(row.shipSpeed);
        // The launch times carry over between the rows' worlds, so each row moves the clock past
        // the laser's 225 ms before launching.
        advanceTickCount(1001);
        w.fireLaser(ship.forward());
        ASSERT_EQ(w.entityCount, 1);
        Entity* bolt = w.entities[0];
        for (int tick = 0; tick < 3; ++tick) {
            const Vector before = bolt->position();
            bolt->update();
            expectVector(bolt->position() - before, ship.forward() * row.perTick, 1e-5f, "one tick");
        }
    }
}

TEST_F(Launchers, TorpedoHomesOnTheEntityPickedByItsId)
{
    // The rock goes in first and so takes id 0; the world owns it from here.
    Rock* rock = new Rock();
    rock->setPosition(Vector(30, 0, -30));
    ASSERT_EQ(world.addEntity(rock), 0);

    struct Row {
        const char* what;
        int id;
        Entity* target;
    };
    const std::vector<Row> rows = {
        {"picked the rock", 0, rock},
        {"picked nothing", -1, nullptr},
        {"an id not in use", 50, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // The torpedo's 1000 ms interval needs 1001 ms per row; the three torpedoes stack up in
        // the fixture world, and newest() picks the one just launched.
        advanceTickCount(1001);
        fire(TORPEDO, row.id);
        auto* torpedo = static_cast<PhotonTorpedo*>(newest());
        ASSERT_STREQ(torpedo->name(), "Photon Torpedo");
        // A valid id binds that entity as the target; -1 and an id past entityCount give none.
        EXPECT_EQ(torpedo->heldTarget(), row.target);
        EXPECT_EQ(torpedo->world, &world);
    }
}

TEST_F(Launchers, ProjectilesAreRemovedWhenTheirLifeRunsOut)
{
    struct Row {
        Weapon weapon;
        int lifetime;
    };
    for (const Row& row : std::vector<Row>{{LASER, 200}, {TORPEDO, 400}}) {
        SCOPED_TRACE(nameOf(row.weapon));
        World w(&ship);
        advanceTickCount(1001);
        fireIn(w, row.weapon, -1);
        ASSERT_EQ(w.entityCount, 1);
        const char* message = nullptr;
        // lifetime - 1 steps leave the projectile in place, and a false return from each means no
        // ship contact was reported along the way.
        for (int tick = 1; tick < row.lifetime; ++tick)
            ASSERT_FALSE(w.step(message)) << "tick " << tick;
        EXPECT_EQ(w.entityCount, 1) << "alive for " << row.lifetime - 1 << " ticks";
        EXPECT_EQ(w.colliderCount, 1);
        // The lifetime-th step removes it from both the table and colliders.
        w.step(message);
        EXPECT_EQ(w.entityCount, 0) << "gone after " << row.lifetime;
        EXPECT_EQ(w.colliderCount, 0);
    }
}

// A launch into a full world is refused like any other entity, and it must
// not cost anything: no fuel, and no wait before the next real launch.
TEST_F(Launchers, FullWorldRefusesWithoutSpendingFuelOrTime)
{
    for (Weapon weapon : {LASER, TORPEDO}) {
        SCOPED_TRACE(nameOf(weapon));
        World w(&ship);
        // Rocks fill every id but are never added to colliders, so a colliderCount of 0 afterwards
        // shows no projectile was registered.
        while (w.entityCount < World::MAX_ENTITIES)
            ASSERT_GE(w.addEntity(new Rock()), 0);
        ship.fuel = 0.75f;
        // 1001 ms rules out the rate limit as the reason for a refusal; target id 0 is a Rock.
        advanceTickCount(1001);
        const std::uint32_t before = lastTime(weapon);
        testing::internal::CaptureStdout();
        fireIn(w, weapon, 0);
        // The launch is expected to print nothing, whereas addEntity into a full table prints a
        // no-room line.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "a refused launch says nothing";
        EXPECT_EQ(w.entityCount, World::MAX_ENTITIES);
        EXPECT_EQ(w.colliderCount, 0);
        EXPECT_FLOAT_EQ(ship.fuel, 0.75f);
        EXPECT_EQ(lastTime(weapon), before);

        // Room again, same millisecond: the launch goes ahead at once.
        w.removeEntity(5);
        fireIn(w, weapon, 0);
        EXPECT_EQ(w.entityCount, World::MAX_ENTITIES);
        EXPECT_STREQ(w.entities[World::MAX_ENTITIES - 1]->name(), nameOf(weapon));
        EXPECT_LT(ship.fuel, 0.75f);
        EXPECT_EQ(lastTime(weapon), tickCount());
    }
}

// A world the spam bots have filled still takes the player's shots: the
// oldest can gives way, whichever id it has; without spam, the ship's own
// oldest bolt does. Everything else stays.
TEST_F(Launchers, FullWorldMakesRoomForTheShotFromTheOldestSpamOrBolt)
{
    enum Filler { SPAM, BOLTS };
    for (Weapon weapon : {LASER, TORPEDO}) {
        for (Filler filler : {SPAM, BOLTS}) {
            const char* kind = filler == SPAM ? "Spam" : "Laser";
            SCOPED_TRACE(std::string(nameOf(weapon)) + " into a world with " + kind);
            World w(&ship);
            // older holds the three fillers in the order they were made, older[0] first; each is
            // added just after a Rock, so their ids are interleaved with Rocks.
            Entity* older[3];
            std::uint64_t serials[3];
            for (int i = 0; i < 3; ++i) {
                Entity*& e = older[i];
                ASSERT_GE(w.addEntity(new Rock()), 0);
                if (filler == SPAM) {
                    testing::internal::CaptureStdout();
                    // dropSpam's printed output is captured and thrown away.
                    w.dropSpam(Vector(1.0f, 2.0f, 3.0f));
                    testing::internal::GetCapturedStdout();
                } else {
                    // Bolt fillers need a rate-limit gap and fresh fuel before each launch.
                    advanceTickCount(1001);
                    ship.fuel = 0.75f;
                    fireIn(w, LASER);
                }
                e = w.entities[w.entityCount - 1];
                // The serial is kept with the pointer so holds() can tell a deleted filler from a
                // new entity that reuses its address.
                serials[i] = e->serial;
                ASSERT_TRUE(e->isKind(kind));
            }
            while (w.entityCount < World::MAX_ENTITIES)
                ASSERT_GE(w.addEntity(new Rock()), 0);
            // An unchanged collider count after the launch means one collider left as the
            // projectile joined.
            const int colliders = w.colliderCount;
            ship.fuel = 0.75f;
            advanceTickCount(1001);
            testing::internal::CaptureStdout();
            fireIn(w, weapon);
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
            EXPECT_EQ(w.entityCount, World::MAX_ENTITIES);
            EXPECT_STREQ(w.entities[World::MAX_ENTITIES - 1]->name(), nameOf(weapon));
            EXPECT_EQ(lastTime(weapon), tickCount());
            EXPECT_LT(ship.fuel, 0.75f);
            // Only the oldest filler is evicted; the Rocks and the other two fillers stay.
            EXPECT_FALSE(w.holds(older[0], serials[0])) << "the oldest gave way";
            EXPECT_TRUE(w.holds(older[1], serials[1]) && w.holds(older[2], serials[2]));
            EXPECT_EQ(w.colliderCount, colliders);
        }
    }
}

TEST_F(Launchers, RateLimitCarriesOverIntoTheNextGame)
{
    fire(LASER);
    fire(TORPEDO);
    ASSERT_EQ(world.entityCount, 2);
    // A new World shares the static launch times: 100 ms later both are refused, and at 300 ms the
    // laser's 225 ms has passed; the torpedo is not tried again.
    World next(&ship);
    advanceTickCount(100);
    next.fireLaser(ship.forward());
    next.fireTorpedo(-1, ship.forward());
    EXPECT_EQ(next.entityCount, 0);
    advanceTickCount(200);
    next.fireLaser(ship.forward());
    EXPECT_EQ(next.entityCount, 1);
}

// The launch times as the program starts them can only be seen in a fresh
// process: the death-test machinery runs each check below in a new run of
// this program with only this test selected, before anything else fired.
TEST(LaunchersAtStartUp, BothFireFromTheFirstMillisecond)
{
    // The threadsafe style re-runs the test binary for each EXPECT_EXIT, so the child starts from
    // the program's initial launch times rather than a copy of this process's state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Even at ticks 0, 1, 224 and 999, all within both intervals counted from zero, both launchers
    // must fire, so the start-up launch times cannot both be 0.
    for (std::uint32_t now : {0u, 1u, 224u, 999u}) {
        SCOPED_TRACE(now);
        // The child writes its count to stderr and exits 0; EXPECT_EXIT matches the regex against
        // that stderr.
        EXPECT_EXIT(
            {
                setTickCount(now);
                Ship ship;
                World world(&ship);
                world.fireLaser(ship.forward());
                world.fireTorpedo(-1, ship.forward());
                std::fprintf(stderr, "%d launched", world.entityCount);
                std::exit(0);
            },
            testing::ExitedWithCode(0), "^2 launched$");
    }
}

}  // namespace
