// Laser bolts and photon torpedoes without GL: construction, the torpedo's
// flicker and homing, and how a held target is told from a newcomer that took
// over its id or its address. Drawing is in tests/gl/test_projectiles.cpp.
#include "entities/projectiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../support/same_address.h"
#include "ship/ship.h"
#include "world/world.h"
#include "geometry/random.h"

namespace {

// The smallest Entity a test can place: drawing does nothing, so it serves as a target or a
// newcomer without GL.
class Marker : public Entity {
public:
    explicit Marker(const char* name) : Entity(name, 0.0f) {}
    void draw(bool, bool) override {}
};

float distance(const Vector& a, const Vector& b) { return (a - b).length(); }

// The size is asserted first, so a vector without three components stops the check before it is
// indexed.
void expectVector(const Vector& actual, const Vector& expected, float tolerance, const std::string& what)
{
    ASSERT_EQ(actual.size(), 3) << what;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << ", component " << i;
}

// Each test gets a World built on its own Ship. The random seed is set to 7 before each test so
// the torpedo's random rays and colours are the same on every run.
struct ProjectileWorld : ::testing::Test {
    Ship ship;
    World world{&ship};

    void SetUp() override { seedRandom(7); }

    // Adds the entity to the world, expects a non-negative index back, and returns the pointer
    // with its own type kept.
    template <class T>
    T* add(T* e)
    {
        EXPECT_GE(world.addEntity(e), 0);
        return e;
    }
    Marker* marker(const char* name, const Vector& at)
    {
        Marker* m = add(new Marker(name));
        m->setPosition(at);
        return m;
    }
    PhotonTorpedo* torpedo(Entity* target, const Vector& velocity)
    {
        PhotonTorpedo* t = add(new PhotonTorpedo("Photon Torpedo", &world, target));
        t->setVelocity(velocity);
        return t;
    }
};

// Serials must strictly increase even when freed memory is handed out again.
TEST(Serial, EveryEntityGetsItsOwnAndNoneIsReused)
{
    std::vector<std::uint64_t> seen;
    for (int i = 0; i < 5; ++i) {
        // Each one is freed before the next is made, so the allocator may
        // well hand out the same address again; the serial still differs.
        auto e = std::make_unique<Marker>("m");
        seen.push_back(e->serial);
    }
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i], seen[i - 1]);
}

using Holds = ProjectileWorld;

// holds is true only for an entity that is in the world and carries the given serial. The rows
// cover a wrong serial, a removed entity, one never added, and null.
TEST_F(Holds, OnlyTheSameEntityStillInTheWorld)
{
    Marker* kept = marker("kept", Vector(0, 0, 0));
    Marker* gone = marker("gone", Vector(0, 0, 0));
    // The serial is kept before removal, so the rows never read it through gone afterwards.
    const std::uint64_t goneSerial = gone->serial;
    Marker outside("outside");
    world.removeEntity(world.indexOf(gone));

    struct Row {
        const char* what;
        const Entity* e;
        std::uint64_t serial;
        bool held;
    };
    const std::vector<Row> rows = {
        {"in the world", kept, kept->serial, true},
        {"in the world, other serial", kept, kept->serial + 1, false},
        {"removed", gone, goneSerial, false},
        {"never added", &outside, outside.serial, false},
        {"null", nullptr, 0, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(world.holds(row.e, row.serial), row.held) << row.what;
}

// The assert confirms the second entity really landed at the first one's address. holds then tells
// the two apart by serial alone.
TEST_F(Holds, NewcomerAtTheSameAddressIsNotTheOldEntity)
{
    SameAddress* first = add(new SameAddress("first"));
    const std::uint64_t firstSerial = first->serial;
    world.removeEntity(world.indexOf(first));
    SameAddress* second = add(new SameAddress("second"));
    ASSERT_EQ(static_cast<Entity*>(first), static_cast<Entity*>(second));
    EXPECT_FALSE(world.holds(second, firstSerial));
    EXPECT_TRUE(world.holds(second, second->serial));
}

// The bolt copies its direction, so changing the caller's vector after construction leaves the
// bolt's unchanged. Its position stays zero until the World sets it.
TEST(Laser, KeepsItsDirectionAndHasNoHitPoints)
{
    Vector direction(0.6f, 0.0f, -0.8f);
    Laser bolt("Laser", direction, Vector(5, 5, 5));
    direction.set(1, 0, 0);   // a copy: the caller's vector is not shared
    EXPECT_STREQ(bolt.name(), "Laser");
    expectVector(bolt.direction, Vector(0.6f, 0.0f, -0.8f), 0.0f, "direction");
    expectVector(bolt.position(), Vector(0, 0, 0), 0.0f, "position is the World's to set");
    EXPECT_EQ(bolt.hitPoints(), 0.0f);
    EXPECT_EQ(bolt.maxHitPoints(), 1.0f);
}

// Every ray must be of unit length, with a drawn length of 1 and an RGBA colour that is exactly
// one row of the table.
TEST_F(ProjectileWorld, TorpedoStartsWithUnitRaysFromTheColourTable)
{
    const float table[4][4] = {{0, 0, 1, 0.7f}, {1, 1, 1, 0.6f}, {0, 1, 0, 0.9f}, {0, 1, 1, 0.5f}};
    PhotonTorpedo t("Photon Torpedo", &world, nullptr);
    EXPECT_FLOAT_EQ(t.homing, 0.05f);
    EXPECT_EQ(t.actPeriod, 2);
    EXPECT_EQ(t.hitPoints(), 0.0f);
    int used[4] = {};
    for (int i = 0; i < PhotonTorpedo::RAY_COUNT; ++i) {
        EXPECT_EQ(t.rays[i].size(), 3);
        EXPECT_NEAR(t.rays[i].length(), 1.0f, 1e-5f) << "ray " << i;
        EXPECT_EQ(t.rayLengths[i], 1.0f);
        int row = -1;
        // std::equal compares all four floats of a row exactly.
        for (int k = 0; k < 4; ++k)
            if (std::equal(table[k], table[k] + 4, t.rayColours[i]))
                row = k;
        ASSERT_NE(row, -1) << "ray " << i << " has a colour outside the table";
        ++used[row];
    }
    // The burst is a scatter, not one direction repeated.
    EXPECT_GT(distance(t.rays[0], t.rays[1]), 1e-3f);
    int colours = 0;
    for (int n : used)
        colours += n > 0;
    EXPECT_GE(colours, 2);
}

// With actPeriod 2, the lengths change on updates 1, 4 and 7 only. Each length lies between 0 and
// 0.99 in whole hundredths.
TEST_F(ProjectileWorld, TorpedoRaysFlickerOnItsFirstUpdateAndEveryThirdAfter)
{
    PhotonTorpedo* t = torpedo(nullptr, Vector(0, 0, 0));
    std::vector<float> before(t->rayLengths, t->rayLengths + PhotonTorpedo::RAY_COUNT);
    for (int update = 1; update <= 7; ++update) {
        t->update();
        std::vector<float> after(t->rayLengths, t->rayLengths + PhotonTorpedo::RAY_COUNT);
        const bool acts = update == 1 || update == 4 || update == 7;
        EXPECT_EQ(after != before, acts) << "update " << update;
        for (float length : after) {
            EXPECT_GE(length, 0.0f);
            EXPECT_LE(length, 0.99f);
            float hundredths = length * 100.0f;
            EXPECT_NEAR(hundredths, std::round(hundredths), 1e-3f);
        }
        before = after;
    }
}

// Homing is multiplied by 1.04 on each update: 0.05 → 0.052 → 0.05408. After 76 updates it is
// about 0.987, still below 1 (checked on the last line). The 77th update would take it past 1, and
// it stays at exactly 1 from then on, as the 100-update row shows.
TEST_F(ProjectileWorld, HomingGrowsByFourPercentAndReachesOneOnThe77thUpdate)
{
    PhotonTorpedo* t = torpedo(nullptr, Vector(0, 0, 0));
    struct Row {
        int updates;
        float homing;
    };
    const std::vector<Row> rows = {
        {1, 0.052f}, {2, 0.05408f}, {76, 0.05f * std::pow(1.04f, 76.0f)}, {77, 1.0f}, {100, 1.0f}};
    int done = 0;
    for (const Row& row : rows) {
        for (; done < row.updates; ++done)
            t->update();
        EXPECT_NEAR(t->homing, row.homing, row.homing * 1e-4f) << row.updates << " updates";
    }
    EXPECT_LT(0.05f * std::pow(1.04f, 76.0f), 1.0f);
}

// At full homing the velocity turns onto the line to the target and keeps its speed: (100, 0, 0)
// becomes (0, 100, 0). The move that follows is velocity × 0.01, which reaches (0, 1, 0).
TEST_F(ProjectileWorld, FullyHomingTorpedoFliesStraightAtTheTargetAtUnchangedSpeed)
{
    Marker* target = marker("alien", Vector(0, 30, 0));
    PhotonTorpedo* t = torpedo(target, Vector(100, 0, 0));
    t->homing = 1.0f;
    t->update();
    expectVector(t->velocity, Vector(0, 100, 0), 1e-3f, "turned at the target");
    expectVector(t->position(), Vector(0, 1, 0), 1e-4f, "moved after turning");

    // The target moves: the next update aims at where it is now.
    target->setPosition(Vector(0, 1, -40));
    t->update();
    expectVector(t->velocity, Vector(0, 0, -100), 1e-3f, "follows the target");
}

// Homing starts at 0.05 and grows on each update, yet the speed stays at 150 after every update.
// After 120 updates the heading matches the direction to the target.
TEST_F(ProjectileWorld, SteeringNeverChangesTheSpeed)
{
    Marker* target = marker("alien", Vector(50, -20, 10));
    PhotonTorpedo* t = torpedo(target, Vector(0, 0, -150));
    Vector heading, toTarget;
    for (int i = 0; i < 120; ++i) {
        // Taken before the update, because the update aims from the positions as they are when it
        // starts.
        toTarget = target->position() - t->position();
        t->update();
        ASSERT_NEAR(t->velocity.length(), 150.0f, 0.01f) << "update " << i + 1;
        heading = t->velocity;
        target->setPosition(target->position() + Vector(0.3f, 0.1f, 0.0f));
    }
    // It turned from straight down -z to straight at the target.
    heading.normalize();
    toTarget.normalize();
    EXPECT_GT(dot(heading, toTarget), 0.9999f);
}

// The torpedo sits on the target, so the direction to it has zero length. normalize prints its
// message and the velocity ends with zero length.
TEST_F(ProjectileWorld, TorpedoAtRestOnItsTargetComesToRest)
{
    Marker* target = marker("alien", Vector(0, 0, 0));
    PhotonTorpedo* t = torpedo(target, Vector(10, 0, 0));
    t->homing = 1.0f;
    testing::internal::CaptureStdout();
    t->update();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Vector::normalize: zero length vector\n");
    EXPECT_EQ(t->velocity.length(), 0.0f);
}

// Whatever happens to the target, the torpedo must not turn toward anything
// once its own target is gone, not even toward a newcomer that took over its
// id or its very address.
TEST_F(ProjectileWorld, LostTargetMeansStraightOn)
{
    enum Loss { NONE_GIVEN, REMOVED, SAME_ID, SAME_ADDRESS, DIED };
    struct Row {
        const char* what;
        Loss loss;
    };
    const std::vector<Row> rows = {
        {"no target given", NONE_GIVEN},
        {"target removed", REMOVED},
        {"newcomer took the target's id", SAME_ID},
        {"newcomer took the target's address", SAME_ADDRESS},
        {"target died of old age in a step", DIED},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh World for each row, so ids and addresses in one row do not depend on earlier
        // rows.
        World w(&ship);
        auto put = [&](Entity* e, const Vector& at) {
            e->setPosition(at);
            EXPECT_GE(w.addEntity(e), 0);
            return e;
        };
        // The target joins the world after the torpedo, so it holds the last
        // id and a newcomer takes that same id once it is removed.
        Entity* target = nullptr;
        if (row.loss == SAME_ADDRESS)
            target = new SameAddress("alien");
        else if (row.loss != NONE_GIVEN)
            target = new Marker("alien");
        // The torpedo joins first, with full homing, so that the target added after it takes the
        // last id.
        auto* t = static_cast<PhotonTorpedo*>(put(new PhotonTorpedo("Photon Torpedo", &w, target), Vector(0, 0, 0)));
        t->setVelocity(Vector(100, 0, 0));
        t->homing = 1.0f;
        if (target)
            put(target, Vector(0, 40, 0));
        // The target's id is read before any loss, so the newcomers can be checked against it.
        const int targetId = w.indexOf(target);

        if (row.loss == DIED) {
            // A lifetime of 1 makes the target die in this step.
            target->lifetime = 1;
            const char* message = nullptr;
            w.step(message);   // the target dies and is removed before the torpedo moves
            ASSERT_FALSE(w.contains(target));
        } else if (row.loss != NONE_GIVEN) {
            w.removeEntity(targetId);
        }
        // The newcomer sits on the opposite side at y = -40, so any turn toward it would show as a
        // negative y velocity.
        if (row.loss == SAME_ID) {
            Entity* newcomer = put(new Marker("newcomer"), Vector(0, -40, 0));
            ASSERT_EQ(w.indexOf(newcomer), targetId);
        }
        if (row.loss == SAME_ADDRESS) {
            Entity* newcomer = put(new SameAddress("newcomer"), Vector(0, -40, 0));
            ASSERT_EQ(newcomer, target);
            ASSERT_EQ(w.indexOf(newcomer), targetId);
        }
        // From here on the heading it had when the target was lost.
        const Vector start = t->position();
        const Vector heading = t->velocity;
        if (row.loss != DIED)
            expectVector(heading, Vector(100, 0, 0), 1e-4f, "heading before the loss");
        for (int i = 0; i < 5; ++i)
            t->update();
        expectVector(t->velocity, heading, 1e-4f, "velocity");
        // Five updates at 0.01 each move the torpedo by heading × 0.05. The held target must also
        // have been let go.
        expectVector(t->position() - start, heading * 0.05f, 1e-4f, "flown straight");
        EXPECT_EQ(t->heldTarget(), nullptr);
    }
}

}  // namespace
