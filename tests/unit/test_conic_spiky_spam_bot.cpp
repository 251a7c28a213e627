// The Conic, the Spiky and the SpamBot without GL, driven by a seeded
// generator: darting and fleeing, the spikes and what hits do to them with
// the dodecahedron under them, and the spam bot's travel and hovering.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "entities/conic.h"
#include "entities/spam_bot.h"
#include "entities/spiky.h"
#include "geometry/dodecahedron.h"
#include "ship/ship.h"
#include "world/world.h"

#include "../support/world_contents.h"
#include "geometry/random.h"

namespace {

// Each test gets its own ship at the origin and a world built on it; SetUp seeds the generator
// with 3, so the tick-by-tick numbers in the tables come out the same on every run.
struct Field : ::testing::Test {
    Ship ship;      // at the origin
    // ship is declared before world, so it already exists when the world takes its address.
    World world{&ship};

    void SetUp() override { seedRandom(3); }

    // Adds the entity first and then places it, expecting addEntity to give a non-negative index;
    // it returns the same pointer for chaining.
    template <class T>
    T* add(T* e, const Vector& at)
    {
        EXPECT_GE(world.addEntity(e), 0);
        e->setPosition(at);
        return e;
    }

    // Counts the world's entities of the named kind, such as AlienShot or Spam.
    int count(const char* kind) const { return countOf(world, kind); }

    // The entity added most recently, which is how the tests reach a shot or can that was just
    // spawned.
    Entity* last() const { return world.entities[world.entityCount - 1]; }
};

float distance(const Vector& a, const Vector& b) { return (a - b).length(); }

// --- Conic ---------------------------------------------------------------

using ConicWorld = Field;

TEST_F(ConicWorld, DartsInFiresOnceFromCloseRangeAndFlees)
{
    // Each row starts a fresh conic on the -z axis with the ship at the origin and runs it for a
    // number of ticks.
    struct Row {
        const char* what;
        float start;            // distance from the ship, on -z
        int ticks;
        int shots;
        int modeAfter;
        float distanceAfter;
    };
    // The numbers follow a speed of 2.2 a tick each way: 100.5 - 41 x 2.2 = 10.3, and a tick that
    // fires or turns still takes one step the old way, so 10 ends at 7.8 and 91.7 at 93.9.
    const std::vector<Row> rows = {
        {"spawned within 12: fires on its first tick", 10.0f, 1, 1, Conic::FLEEING, 7.8f},
        {"from 100.5: no shot in 41 ticks", 100.5f, 41, 0, Conic::APPROACHING, 10.3f},
        {"... fires on the 42nd from 10.3", 100.5f, 42, 1, Conic::FLEEING, 8.1f},
        {"flees until more than 90 away", 100.5f, 80, 1, Conic::FLEEING, 91.7f},
        {"... then comes back", 100.5f, 81, 1, Conic::APPROACHING, 93.9f},
        {"one shot per approach", 100.5f, 120, 2, Conic::FLEEING, 8.1f},
    };
    for (const Row& row : rows) {
        Conic* c = add(new Conic(&world, "Conic", 300.0f), Vector(0, 0, -row.start));
        for (int t = 0; t < row.ticks; ++t)
            c->update();
        EXPECT_EQ(count("AlienShot"), row.shots) << row.what;
        EXPECT_EQ(c->mode, row.modeAfter) << row.what;
        // With the ship at the origin the length of the position is the distance to the ship.
        EXPECT_NEAR(c->position().length(), row.distanceAfter, 0.01f) << row.what;
        EXPECT_NEAR(c->position()[0], 0.0f, 1e-4f) << row.what << ": straight along the line";
        // Clears the world between rows, so each row counts only its own shots.
        removeAll(world);
    }
}

TEST_F(ConicWorld, ShotLeavesOneUnitAheadTowardTheShip)
{
    // (6, 0, 8) is 10 from the ship, so the unit vector back to it is (-0.6, 0, -0.8).
    Conic* c = add(new Conic(&world, "Conic", 300.0f), Vector(6, 0, 8));
    EXPECT_FLOAT_EQ(c->radius(), 1.6f);
    EXPECT_EQ(c->points, 5000);
    c->update();
    ASSERT_EQ(count("AlienShot"), 1);
    Entity* shot = last();
    const Vector u(-0.6f, 0.0f, -0.8f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(shot->position()[k], c->position()[k] + u[k], 1e-4f);
        // The shot flies at 100 units a tick along that unit vector.
        EXPECT_NEAR(shot->velocity[k], u[k] * 100.0f, 1e-3f);
    }
}

// A fleeing conic runs from wherever the ship is now.
TEST_F(ConicWorld, FleesFromTheShipEvenWhenItFollows)
{
    // The conic is set to FLEEING by hand, so no approach or shot comes first.
    Conic* c = add(new Conic(&world, "Conic", 300.0f), Vector(0, 0, -20));
    c->mode = Conic::FLEEING;
    for (int t = 0; t < 30; ++t) {
        // The ship closes in at 1.5 a tick, less than the conic's flight of 2.2 seen above, so
        // each tick the gap should still grow.
        ship.moveBy(1.5f);   // after the conic, down -z
        const float before = distance(c->position(), ship.position());
        c->update();
        EXPECT_GT(distance(c->position(), ship.position()), before) << "tick " << t;
        EXPECT_EQ(c->mode, Conic::FLEEING);
    }
    // Even this close, a fleeing conic fires nothing.
    EXPECT_EQ(count("AlienShot"), 0);
}

// --- Spiky ---------------------------------------------------------------

using SpikyWorld = Field;

TEST_F(SpikyWorld, NewSpikyHasItsSpikesAtRestingLengthAndRandomDirections)
{
    // Tallies the directions -1, 0 and 1 at indexes 0, 1 and 2 across all spikes of 20 differently
    // seeded spikies.
    std::vector<int> seen(3, 0);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        seedRandom(seed);
        Spiky s("Spiky", 9, 1000.0f);
        for (int i = 0; i < Spiky::SPIKES; ++i) {
            EXPECT_EQ(s.spikeLength[i], 10.0f);
            ASSERT_GE(s.spikeDirection[i], -1);
            ASSERT_LE(s.spikeDirection[i], 1);
            ++seen[s.spikeDirection[i] + 1];
        }
        // The fixed values do not depend on the seed, so they are checked only once.
        if (seed > 1)
            continue;
        EXPECT_FLOAT_EQ(s.radius(), 2.0f);
        EXPECT_EQ(s.points, 5000);
        EXPECT_EQ(s.actPeriod, 1);
        EXPECT_EQ(s.startChance, 6);
        EXPECT_EQ(s.stopChance, 40);
        EXPECT_FLOAT_EQ(s.growthRate, 0.25f);
        // The texture is the number passed to the constructor.
        EXPECT_EQ(s.texture, 9u);
    }
    for (int d = 0; d < 3; ++d)
        EXPECT_GT(seen[d], 40) << "direction " << d - 1;
}

// One action on one spike, with the chances to start and stop made
// (practically) impossible or certain.
TEST_F(SpikyWorld, SpikeStepsAndStaysBetweenHalfAndOneAndAHalfTimesItsLength)
{
    struct Row {
        const char* what;
        float length;
        int direction;
        int startChance;
        float lengthAfter;
        int directionAfter;
    };
    // A chance of 1 in INT_MAX practically never happens, while a startChance of 1 always does.
    const int never = INT_MAX;
    // Resting is 10 and each act moves 0.25; the length is held to 5 to 15, half to one and a half
    // times resting, and turns at either end, while a starting spike shrinks from 10 or above and
    // grows below it.
    const std::vector<Row> rows = {
        {"growing", 10.0f, 1, never, 10.25f, 1},
        {"shrinking", 10.0f, -1, never, 9.75f, -1},
        {"resting", 10.0f, 0, never, 10.0f, 0},
        {"growing past the top is held there and turns", 14.9f, 1, never, 15.0f, -1},
        {"exactly at the top turns", 15.0f, 0, never, 15.0f, -1},
        {"shrinking past the bottom is raised and turns", 5.1f, -1, never, 5.0f, 1},
        {"starting in the upper half shrinks", 12.0f, 0, 1, 12.0f, -1},
        {"starting at the middle shrinks", 10.0f, 0, 1, 10.0f, -1},
        {"starting in the lower half grows", 8.0f, 0, 1, 8.0f, 1},
    };
    for (const Row& row : rows) {
        Spiky s("Spiky", 0, 1000.0f);
        s.startChance = row.startChance;
        s.stopChance = never;
        // Spike 4 is one arbitrary spike; the others keep their random directions but are not
        // checked.
        s.spikeLength[4] = row.length;
        s.spikeDirection[4] = row.direction;
        s.act();
        EXPECT_FLOAT_EQ(s.spikeLength[4], row.lengthAfter) << row.what;
        EXPECT_EQ(s.spikeDirection[4], row.directionAfter) << row.what;
    }
}

TEST_F(SpikyWorld, EveryHitMakesTheSpikesRestlessUpToALimit)
{
    struct Row {
        int hits;
        int startChance;
        int stopChance;
        float growthRate;
    };
    // Each hit lowers startChance by 1 to no less than 1, raises stopChance by 10, and multiplies
    // growthRate by 1.3 up to 2.0: 0.25 x 1.3^7 is about 1.57, but 0.25 x 1.3^8 is about 2.04, so
    // eight hits give 2.0.
    const std::vector<Row> rows = {
        {1, 5, 50, 0.325f}, {5, 1, 90, 0.25f * std::pow(1.3f, 5.0f)},
        {7, 1, 110, 0.25f * std::pow(1.3f, 7.0f)}, {8, 1, 120, 2.0f}, {12, 1, 160, 2.0f},
    };
    for (const Row& row : rows) {
        Spiky s("Spiky", 0, 1000.0f);
        for (int h = 0; h < row.hits; ++h)
            s.takeDamage(1.0f);
        EXPECT_EQ(s.startChance, row.startChance) << row.hits << " hits";
        EXPECT_EQ(s.stopChance, row.stopChance) << row.hits << " hits";
        EXPECT_NEAR(s.growthRate, row.growthRate, 1e-4f) << row.hits << " hits";
    }
}

// Over a long while, restless or calm, the spikes move but never leave
// their range.
TEST_F(SpikyWorld, SpikesPulseWithinTheirRange)
{
    for (int hits : {0, 10}) {
        Spiky s("Spiky", 0, 1000.0f);
        for (int h = 0; h < hits; ++h)
            s.onHit();
        // The starting bounds lie outside 5 to 15, so the first spike seen replaces both.
        float low = 100.0f, high = 0.0f;
        for (int a = 0; a < 2000; ++a) {
            s.act();
            for (float l : s.spikeLength) {
                low = std::min(low, l);
                high = std::max(high, l);
            }
        }
        EXPECT_GE(low, 5.0f);
        EXPECT_LE(high, 15.0f);
        // Coming within 1 of each end shows the spikes really travel their range, both calm and
        // after ten hits.
        EXPECT_LT(low, 6.0f) << hits << " hits: the spikes do pulse";
        EXPECT_GT(high, 14.0f) << hits << " hits";
    }
}

// Each spike stands on its face of the dodecahedron, out along the face's
// normal through its centre.
TEST_F(SpikyWorld, SpikesStandOnTheDodecahedronFaces)
{
    Spiky s("Spiky", 0, 1000.0f);
    const float phi = (std::sqrt(5.0f) + 1.0f) / 2.0f;
    // The face centres sit phi squared from the centre, which the loop checks face by face.
    const float inradius = phi * phi;   // for this dodecahedron, edge 4 sin 36
    for (int i = 0; i < Spiky::SPIKES; ++i)
        s.spikeLength[i] = 5.0f + i * 10.0f / 11.0f;
    for (int i = 0; i < Spiky::SPIKES; ++i) {
        const Vector centre(faceCentres[i]);
        const Vector normal(faceNormals[i]);
        EXPECT_NEAR(centre.length(), inradius, 1e-4f) << "face " << i;
        const Vector tip = s.spikeTip(i);
        EXPECT_NEAR(distance(tip, centre), s.spikeLength[i], 1e-4f) << "spike " << i;
        EXPECT_NEAR(tip.length(), inradius + s.spikeLength[i], 1e-4f) << "spike " << i << " points outward";
        // The tip is exactly its length out along the face normal, not just at that distance.
        EXPECT_NEAR(dot(tip - centre, normal), s.spikeLength[i], 1e-4f) << "spike " << i;
        // The base corners of spike i are the five corners of face i, all
        // one edge apart around the pentagon.
        for (int k = 0; k < 5; ++k) {
            // (k + 1) % 5 wraps the last corner back to the first, closing the pentagon.
            const Vector a(dodecahedronFaces[i][k]), b(dodecahedronFaces[i][(k + 1) % 5]);
            // An edge of 4 sin 36 degrees is about 2.351.
            EXPECT_NEAR(distance(a, b), 4.0f * std::sin(3.14159265f / 5.0f), 1e-4f);
            EXPECT_NEAR(dot(a - centre, normal), 0.0f, 1e-4f) << "face " << i << " is flat";
        }
    }
    // Opposite faces carry opposite spikes: the bottom and the top.
    EXPECT_NEAR(faceNormals[0][2], -1.0f, 1e-5f);
    EXPECT_NEAR(faceNormals[11][2], 1.0f, 1e-5f);
}

// --- SpamBot -------------------------------------------------------------

using SpamBotWorld = Field;

TEST_F(SpamBotWorld, TravelsAlongTheDiagonalsOfTheAxisGrid)
{
    struct Row {
        const char* what;
        Vector goal;
        int ticks;
        Vector after;
        int mode;
    };
    // The bot steps 0.4 on every axis that is more than 0.5 from the goal and holds the others;
    // for (2, -1, 0) y stops at -0.8 after two steps, x at 1.6 after four, and the fifth tick
    // finds every axis within 0.5 and hovers.
    const std::vector<Row> rows = {
        {"every axis steps 0.4", Vector(10, -10, 10), 1, Vector(0.4f, -0.4f, 0.4f), SpamBot::TRAVELLING},
        {"axes within 0.5 stay", Vector(2, 0.3f, -0.49f), 1, Vector(0.4f, 0, 0), SpamBot::TRAVELLING},
        {"the nearer axes settle first", Vector(2, -1, 0), 3, Vector(1.2f, -0.8f, 0), SpamBot::TRAVELLING},
        {"within 0.5 on every axis: hovers at once", Vector(0.4f, -0.49f, 0.2f), 1, Vector(0, 0, 0),
         SpamBot::HOVERING},
        {"arrives, then hovers", Vector(2, -1, 0), 5, Vector(1.6f, -0.8f, 0), SpamBot::HOVERING},
    };
    for (const Row& row : rows) {
        // Every row starts at the origin, so the goal is also the offset still to travel.
        SpamBot* bot = add(new SpamBot(&world, 0, 500.0f), Vector(0, 0, 0));
        bot->destination = row.goal;
        for (int t = 0; t < row.ticks; ++t)
            bot->update();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(bot->position()[k], row.after[k], 1e-4f) << row.what << ", axis " << k;
        EXPECT_EQ(bot->mode, row.mode) << row.what;
        // Whatever removeEntity writes to standard output is captured and dropped, keeping the
        // test log quiet.
        testing::internal::CaptureStdout();
        world.removeEntity(world.indexOf(bot));
        testing::internal::GetCapturedStdout();
    }
}

// 500 ticks of hovering with a small shiver, then a can of Spam where it
// hovered and off to a new place.
TEST_F(SpamBotWorld, HoversThenDropsSpamAndLeaves)
{
    // The destination is where the bot already is, so its first update starts hovering with a
    // countdown of 500.
    SpamBot* bot = add(new SpamBot(&world, 0, 500.0f), Vector(30, 40, -50));
    bot->destination = Vector(30, 40, -50);
    EXPECT_FLOAT_EQ(bot->radius(), 1.5f);
    EXPECT_EQ(bot->points, 10000);
    bot->update();
    ASSERT_EQ(bot->mode, SpamBot::HOVERING);
    EXPECT_EQ(bot->hoverCountdown, 500);
    Vector here = bot->position();
    // The other 499 hovering ticks each move at most 0.025 on every axis.
    for (int t = 1; t < 500; ++t) {
        bot->update();
        ASSERT_EQ(bot->mode, SpamBot::HOVERING) << "tick " << t;
        const Vector step = bot->position() - here;
        for (int k = 0; k < 3; ++k)
            ASSERT_LE(std::fabs(step[k]), 0.025f + 1e-6f);
        here = bot->position();
    }
    EXPECT_EQ(count("Spam"), 0);
    EXPECT_LT(distance(here, Vector(30, 40, -50)), 1.0f);
    // The 501st update drops the can and sets off to a new destination.
    bot->update();
    EXPECT_EQ(count("Spam"), 1);
    EXPECT_EQ(bot->mode, SpamBot::TRAVELLING);
    EXPECT_GT(distance(bot->destination, here), 1.0f) << "a new place to go";
    EXPECT_EQ(distance(last()->position(), here), 0.0f) << "the can is where it hovered";
}

TEST_F(SpamBotWorld, HitWhileHoveringLeavesWithoutDroppingSpam)
{
    SpamBot* bot = add(new SpamBot(&world, 0, 500.0f), Vector(0, 0, 0));
    bot->destination = Vector(0, 0, 0);
    // 400 ticks is past arrival but before the 500-tick countdown would drop a can.
    for (int t = 0; t < 400; ++t)
        bot->update();
    ASSERT_EQ(bot->mode, SpamBot::HOVERING);
    // The hit ends hovering and picks a new goal at once.
    bot->takeDamage(10.0f);
    EXPECT_EQ(bot->mode, SpamBot::TRAVELLING);
    const Vector goal = bot->destination;
    EXPECT_GT(goal.length(), 1.0f);
    for (int t = 0; t < 200; ++t)
        bot->update();
    EXPECT_EQ(count("Spam"), 0);
    // Having started at the origin, being nearer the goal than its length shows the bot moved
    // toward it.
    EXPECT_LT(distance(bot->position(), goal), goal.length()) << "on its way";
}

}  // namespace
