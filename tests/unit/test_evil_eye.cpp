// The EvilEye without GL: its shape, wandering, sighting the ship, turning,
// climbing, keeping its distance and firing, with the ship at the origin
// and a seeded generator for its destinations.
#include "entities/evil_eye.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "ship/ship.h"
#include "world/world.h"

#include "../support/world_contents.h"
#include "geometry/random.h"

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float TURN = PI / 120.0f;

struct EyeWorld : ::testing::Test {
    Ship ship;      // at the origin
    World world{&ship};

    void SetUp() override { seedRandom(5); }

    EvilEye* eye(const Vector& at)
    {
        auto* e = new EvilEye(&world, 0, 0, 800.0f);
        EXPECT_GE(world.addEntity(e), 0);
        e->setPosition(at);
        return e;
    }

    // An eye already looking straight at its goal.
    EvilEye* facingEye(const Vector& at, const Vector& goal, bool hunting)
    {
        EvilEye* e = eye(at);
        e->hunting = hunting;
        e->destination = goal;
        Vector w = (hunting ? Vector(0, 0, 0) : goal) - at;
        e->heading = std::atan2(w[1], w[0]) - PI / 3.0f;
        e->facing = true;
        return e;
    }

    std::vector<Entity*> shots() const
    {
        std::vector<Entity*> found;
        for (int id = 0; id < world.entityCount; ++id)
            if (world.entities[id]->isKind("AlienShot"))
                found.push_back(world.entities[id]);
        return found;
    }
};

float distance(const Vector& a, const Vector& b) { return (a - b).length(); }

TEST(EvilEyeShape, RegularTetrahedronWithTheEyeFaceAtSixtyDegrees)
{
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NEAR(distance(EvilEye::corner(i), EvilEye::corner(j)), 1.5f, 1e-5f) << i << "-" << j;
    Vector centre = (EvilEye::corner(0) + EvilEye::corner(1) + EvilEye::corner(2) + EvilEye::corner(3)) * 0.25f;
    EXPECT_NEAR(centre.length(), 0.0f, 1e-5f);
    // The eye face (corners 0, 2, 1) looks out at azimuth +60 degrees: the
    // model is turned by the goal's azimuth less that.
    Vector face = EvilEye::corner(0) + EvilEye::corner(2) + EvilEye::corner(1);
    EXPECT_NEAR(std::atan2(face[1], face[0]), PI / 3.0f, 1e-5f);
    EXPECT_GT(EvilEye::corner(0)[2], 0.0f) << "the apex is up";
}

TEST_F(EyeWorld, NewEyeWandersTowardARandomPoint)
{
    EvilEye* e = eye(Vector(0, 0, 0));
    EXPECT_STREQ(e->name(), "EvilEye");
    EXPECT_FLOAT_EQ(e->radius(), 1.6f);
    EXPECT_EQ(e->points, 5000);
    EXPECT_FALSE(e->hunting);
    EXPECT_EQ(e->fireCountdown, 0);
    ASSERT_EQ(e->destination.size(), 3);
    EXPECT_GT(e->destination.length(), 1.0f);
    for (int k = 0; k < 3; ++k)
        EXPECT_LE(std::fabs(e->destination[k]), 250.0f);
    EvilEye prototype(nullptr, 0, 0, 0.0f);
    prototype.update();   // no world, nothing to do
    EXPECT_EQ(prototype.position().length(), 0.0f);
}

// One tick from a given state: where the eye goes, how it turns, whether it
// notices the ship. The ship is at the origin, far from most eyes.
TEST_F(EyeWorld, OneTickOfWandering)
{
    struct Row {
        const char* what;
        Vector at, goal;
        Vector move;            // expected change of position
        bool keepsGoal;
        bool facingAfter;
    };
    const float s = 0.2f;
    const std::vector<Row> rows = {
        {"30 from its goal: approaches", Vector(100, 100, 0), Vector(130, 100, 0), Vector(s, 0, 0), true, true},
        {"10 from its goal: backs off", Vector(100, 100, 0), Vector(110, 100, 0), Vector(-s, 0, 0), true, true},
        {"between: picks a new goal", Vector(100, 100, 0), Vector(120, 100, 0), Vector(0, 0, 0), false, false},
        {"goal high above: climbs and approaches", Vector(100, 100, 0), Vector(130, 100, 40),
         Vector(s, 0, s), true, true},
        {"goal below: sinks", Vector(100, 100, 0), Vector(112, 100, -8), Vector(0, 0, -s), false, false},
        {"along y", Vector(-100, 100, 0), Vector(-100, 60, 0), Vector(0, -s, 0), true, true},
    };
    for (const Row& row : rows) {
        EvilEye* e = facingEye(row.at, row.goal, false);
        e->update();
        const Vector moved = e->position() - row.at;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(moved[k], row.move[k], 1e-4f) << row.what << ", axis " << k;
        EXPECT_EQ(distance(e->destination, row.goal) == 0.0f, row.keepsGoal) << row.what;
        EXPECT_EQ(e->facing, row.facingAfter) << row.what;
        EXPECT_FALSE(e->hunting) << row.what;
        EXPECT_TRUE(shots().empty()) << row.what << ": a wanderer never fires";
    }
}

// The ship is noticed within 50 units and within 9 degrees of the way the
// eye is going; the comparison of azimuths does not wrap.
TEST_F(EyeWorld, SightsTheShipOnlyAheadAndNear)
{
    struct Row {
        const char* what;
        Vector at, goal;
        bool sighted;
    };
    const std::vector<Row> rows = {
        {"straight ahead, 40 away", Vector(40, 0, 0), Vector(-100, 0, 0), true},
        {"5.7 degrees off", Vector(40, -4, 0), Vector(-100, -4, 0), true},
        {"11 degrees off", Vector(0, 40, 0), Vector(28, -100, 0), false},
        {"ahead but 60 away", Vector(60, 0, 0), Vector(-100, 0, 0), false},
        {"ahead, 40 away and 20 below", Vector(40, 0, 20), Vector(-100, 0, 20), true},
        {"behind", Vector(-40, 0, 0), Vector(-100, 0, 0), false},
        {"5.7 degrees off across the seam of the azimuth", Vector(40, 4, 0), Vector(-100, 4, 0), false},
    };
    for (const Row& row : rows) {
        EvilEye* e = eye(row.at);
        e->destination = row.goal;
        e->update();
        EXPECT_EQ(e->hunting, row.sighted) << row.what;
    }
}

// Shot from behind, it turns 1.5 degrees a tick toward the ship without
// moving sideways, and only once it faces the ship does it act on it.
TEST_F(EyeWorld, HitFromBehindTurnsOnTheShipFirst)
{
    EvilEye* e = facingEye(Vector(20, 0, 0), Vector(300, 0, 0), false);
    const float wanted = PI - PI / 3.0f;   // the ship lies at azimuth 180 degrees
    const float start = e->heading;
    e->onHit();
    EXPECT_TRUE(e->hunting);
    EXPECT_FALSE(e->facing);
    int ticks = 0;
    while (!e->facing && ticks < 1000) {
        EXPECT_TRUE(shots().empty()) << "tick " << ticks;
        e->update();
        ++ticks;
        EXPECT_EQ(e->position()[0], 20.0f) << "tick " << ticks;
        EXPECT_EQ(e->position()[1], 0.0f) << "tick " << ticks;
    }
    EXPECT_NEAR(e->heading - start, ticks * TURN, 1e-4f);
    EXPECT_EQ(ticks, int(std::ceil((wanted - start - PI / 80.0f) / TURN)));
    EXPECT_EQ(shots().size(), 1u) << "facing, 20 away and level: fires in the tick it faces the ship";
}

// A hunting eye keeps between 10 and 30 units from the ship and fires every
// 50 ticks in which it faces the ship level with it.
TEST_F(EyeWorld, HuntingKeepsItsDistanceAndFiresEveryFiftyTicks)
{
    struct Row {
        const char* what;
        Vector at;
        int ticks;
        int shots;
        float distanceAfter;    // from the ship, within 0.01
    };
    const std::vector<Row> rows = {
        {"20 away, level", Vector(20, 0, 0), 101, 3, 20.0f},
        {"45 away: closes in first", Vector(-45.1f, 0, 0), 77, 1, 29.9f},
        {"5 away: backs off first", Vector(0, 5.1f, 0), 25, 0, 10.1f},
        {"20 away, 10 above: sinks to level first", Vector(20, 0, 10), 35, 0, 20.22f},
        {"... and fires once level", Vector(20, 0, 10), 36, 1, 20.22f},
    };
    for (const Row& row : rows) {
        EvilEye* e = facingEye(row.at, Vector(0, 0, 0), true);
        std::vector<int> fired;
        for (int t = 1; t <= row.ticks; ++t) {
            const size_t before = shots().size();
            e->update();
            if (shots().size() > before)
                fired.push_back(t);
        }
        EXPECT_EQ(int(fired.size()), row.shots) << row.what;
        for (size_t i = 1; i < fired.size(); ++i)
            EXPECT_EQ(fired[i] - fired[i - 1], 50) << row.what;
        EXPECT_NEAR(e->position().length(), row.distanceAfter, 0.01f) << row.what;
        removeAll(world);
    }
}

// The shot leaves one unit out along the line to the ship, at 1 unit a tick.
TEST_F(EyeWorld, ShotLeavesTowardTheShip)
{
    EvilEye* e = facingEye(Vector(12, -16, 0), Vector(0, 0, 0), true);
    e->update();
    ASSERT_EQ(shots().size(), 1u);
    Entity* shot = shots()[0];
    const Vector w = Vector(-0.6f, 0.8f, 0.0f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(shot->position()[k], e->position()[k] + w[k], 1e-4f);
        EXPECT_NEAR(shot->velocity[k], w[k] * 100.0f, 1e-3f);
    }
    EXPECT_EQ(e->fireCountdown, 50);
}

// Exactly at its goal the eye has nowhere to look: the zero vector is
// reported, counts as level and moves it nowhere.
TEST_F(EyeWorld, AtItsGoalTheEyeStaysPut)
{
    EvilEye* e = eye(Vector(50, 50, 50));
    e->destination = Vector(50, 50, 50);
    testing::internal::CaptureStdout();
    e->update();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Vector::normalize: zero length vector"), std::string::npos) << out;
    EXPECT_EQ(distance(e->position(), Vector(50, 50, 50)), 0.0f);
}

TEST_F(EyeWorld, ExplodingEyeNoLongerMoves)
{
    EvilEye* e = facingEye(Vector(20, 0, 0), Vector(0, 0, 0), true);
    e->exploding = true;
    for (int t = 0; t < 60; ++t)
        e->update();
    EXPECT_EQ(distance(e->position(), Vector(20, 0, 0)), 0.0f);
    EXPECT_TRUE(shots().empty());
}

}  // namespace
