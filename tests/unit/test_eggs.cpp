// Eggs without GL, driven by a seeded generator: their settings, waking by
// chance or by a hit, the pulse, hatching at the peak of the last pulse, and
// the World's choice and set-up of the creature that hatches.
#include "entities/eggshell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ship/ship.h"
#include "world/world.h"

#include "../support/world_contents.h"
#include "geometry/random.h"

namespace {

// Random draws are reseeded before every test, so the chance-based tests give repeatable counts.
struct EggWorld : ::testing::Test {
    Ship ship;
    World world{&ship};

    void SetUp() override { seedRandom(11); }

    // Builds a 0.6-radius, 75 hit-point egg, adds it to the world and registers it as a collider,
    // as the hatching tests expect it to be.
    Eggshell* egg(const Vector& at = Vector(5.0f, -3.0f, 8.0f))
    {
        auto* e = new Eggshell(&world, "Egg", 0.6f, 0, 75.0f);
        // addEntity reports failure with a negative result.
        EXPECT_GE(world.addEntity(e), 0);
        e->setPosition(at);
        world.addCollider(e);
        return e;
    }

    // An egg in the middle of a pulse along y, about to grow at `speed`.
    Eggshell* pulsingEgg(float speed, int pulsesToHatch)
    {
        Eggshell* e = egg();
        e->agitated = true;
        e->wobbling = true;
        e->wobbleAxis = 1;
        e->wobbleSpeed = speed;
        e->pulsesToHatch = pulsesToHatch;
        return e;
    }

    // Empties the world between rows or loop rounds, so world.entities indices and counts start
    // fresh.
    void clear() { removeAll(world); }
};

// A body of revolution about z from pole to pole, widest (0.75) a little
// below the middle, so fatter toward -z.
TEST(EggShape, FatterTowardItsLowerEnd)
{
    // shapePoint(n, j, k) takes meridian j from 0 to 2n and step k from the bottom pole (k = 0) to
    // the top pole (k = n).
    for (int n : {6, 12}) {
        float widest = 0.0f, widestZ = 0.0f;
        for (int j = 0; j <= 2 * n; ++j) {
            const Vector bottom = Eggshell::shapePoint(n, j, 0), top = Eggshell::shapePoint(n, j, n);
            EXPECT_NEAR((bottom - Vector(0, 0, -1)).length(), 0.0f, 1e-6f);
            EXPECT_NEAR((top - Vector(0, 0, 1)).length(), 0.0f, 1e-6f);
            for (int k = 0; k <= n; ++k) {
                const Vector p = Eggshell::shapePoint(n, j, k);
                const Vector q = Eggshell::shapePoint(n, 0, k);
                const float r = std::hypot(p[0], p[1]);
                // Every meridian at the same k must have the same radius and height as meridian 0.
                EXPECT_NEAR(r, std::hypot(q[0], q[1]), 1e-5f) << "round about z";
                EXPECT_NEAR(p[2], q[2], 1e-6f);
                if (r > widest) {
                    widest = r;
                    widestZ = p[2];
                }
            }
        }
        // Meridian 2n coincides with meridian 0, so the surface has no gap.
        EXPECT_NEAR((Eggshell::shapePoint(n, 2 * n, 3) - Eggshell::shapePoint(n, 0, 3)).length(), 0.0f, 1e-5f)
            << "the last meridian closes on the first";
        // Both resolutions find the same widest ring, radius 0.75 at z = −0.1875, below the
        // middle.
        EXPECT_NEAR(widest, 0.75f, 1e-5f) << n;
        EXPECT_NEAR(widestZ, -0.1875f, 1e-5f) << n;
    }
}

TEST_F(EggWorld, NewEggIsCalmAndHatchesAfterTwoToSixPulses)
{
    std::set<int> pulses;
    // 200 seeds collect the range of pulsesToHatch. Only seed 1 goes on to check the other fields.
    for (unsigned seed = 1; seed <= 200; ++seed) {
        seedRandom(seed);
        Eggshell e(&world, "Egg", 0.6f, 7, 75.0f);
        pulses.insert(e.pulsesToHatch);
        if (seed > 1)
            continue;
        EXPECT_STREQ(e.name(), "Egg");
        EXPECT_FLOAT_EQ(e.radius(), 0.6f);
        EXPECT_FLOAT_EQ(e.hitPoints(), 75.0f);
        EXPECT_EQ(e.points, 1000);
        EXPECT_EQ(e.actPeriod, 3);
        EXPECT_EQ(e.texture, 7u);
        EXPECT_FALSE(e.agitated);
        EXPECT_FALSE(e.wobbling);
        EXPECT_EQ(e.pulseCount, 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(e.stretch[k], 1.0f);
    }
    // The set must be exactly {2, 3, 4, 5, 6}: no value outside it, and every one of them reached.
    EXPECT_EQ(pulses, (std::set<int>{2, 3, 4, 5, 6}));
}

// Actions until a condition holds, averaged over many seeded eggs: a dormant
// egg wakes 1 in 800 actions, a wakened one starts a pulse 1 in 10.
TEST_F(EggWorld, WakingAndPulsingComeByChanceAtTheirRates)
{
    struct Row {
        const char* what;
        bool startAgitated;
        bool (*done)(const Eggshell&);
        double low, high;   // bounds on the mean number of actions
    };
    const std::vector<Row> rows = {
        {"a dormant egg wakes", false, [](const Eggshell& e) { return e.agitated; }, 700, 900},
        {"a wakened egg starts a pulse", true, [](const Eggshell& e) { return e.wobbling; }, 9, 11},
    };
    for (const Row& row : rows) {
        long total = 0;
        // 400 eggs per row. With 1 in 800 the mean should land near 800 (bounds 700 to 900), and
        // with 1 in 10 near 10 (bounds 9 to 11).
        const int eggs = 400;
        for (unsigned seed = 1; seed <= eggs; ++seed) {
            seedRandom(seed);
            // No world is needed for the egg to act in these states.
            Eggshell e(nullptr, "Egg", 0.6f, 0, 75.0f);
            e.agitated = row.startAgitated;
            int actions = 0;
            // The cap keeps a wake that never comes from hanging the test.
            while (!row.done(e) && actions < 100000) {
                e.act();
                ++actions;
            }
            // Only checked for the dormant row: waking alone must leave wobbling false.
            EXPECT_FALSE(e.wobbling && !row.startAgitated) << row.what << ": waking starts no pulse";
            total += actions;
        }
        const double mean = double(total) / eggs;
        EXPECT_GT(mean, row.low) << row.what;
        EXPECT_LT(mean, row.high) << row.what;
    }
}

TEST_F(EggWorld, HitAgitatesButDoesNotStartAPulse)
{
    Eggshell* e = egg();
    // 75 − 10 leaves 65 hit points.
    e->takeDamage(10.0f);
    EXPECT_TRUE(e->agitated);
    EXPECT_FALSE(e->wobbling);
    EXPECT_FLOAT_EQ(e->hitPoints(), 65.0f);
}

// A pulse grows until its speed has decayed below 0.05, then snaps back,
// mirrored for a moment, and settles at rest.
TEST_F(EggWorld, PulseGrowsToItsPeakAndSettlesBack)
{
    struct Row {
        float speed;
        int actionsToPeak;
        float peak;
    };
    // Each row gives the starting speed, the number of actions until wobbleSpeed stops being
    // positive, and the y stretch reached then.
    const std::vector<Row> rows = {{0.10f, 14, 2.02f}, {0.37f, 40, 7.45f}, {0.19f, 27, 3.85f}};
    for (const Row& row : rows) {
        // With 99 pulses to go, the egg cannot hatch during this test.
        Eggshell* e = pulsingEgg(row.speed, 99);
        int actions = 0;
        // The peak is the action where wobbleSpeed drops to zero or below. The egg counts one
        // pulse there and sets the speed to exactly −0.6.
        while (e->wobbleSpeed > 0.0f && actions < 1000) {
            e->act();
            ++actions;
        }
        EXPECT_EQ(actions, row.actionsToPeak) << row.speed;
        EXPECT_NEAR(e->stretch[1], row.peak, 0.01f) << row.speed;
        EXPECT_EQ(e->pulseCount, 1);
        EXPECT_FLOAT_EQ(e->wobbleSpeed, -0.6f);

        bool mirrored = false;
        // Runs the snap-back until wobbling clears, watching for a moment when the y stretch goes
        // negative.
        while (e->wobbling && actions < 1000) {
            e->act();
            ++actions;
            mirrored = mirrored || e->stretch[1] < 0.0f;
        }
        EXPECT_TRUE(mirrored) << row.speed << ": the snap back overshoots through a mirrored egg";
        // The egg must end back at exactly 1 on every axis, not merely close to it.
        EXPECT_EQ(e->stretch[1], 1.0f) << row.speed;
        EXPECT_EQ(e->stretch[0], 1.0f);
        EXPECT_EQ(e->stretch[2], 1.0f);
        EXPECT_FALSE(e->exploding);
        clear();
    }
}

// Runs actions until the egg hatched or gave up; the number of peaks seen.
int peaksUntilHatched(Eggshell* e, World& world, int maxActions)
{
    int peaks = 0;
    for (int i = 0; i < maxActions && world.contains(e) && !e->exploding; ++i) {
        const int before = e->pulseCount;
        e->act();
        peaks += e->pulseCount - before;
    }
    return peaks;
}

TEST_F(EggWorld, HatchesAtThePeakOfItsLastPulse)
{
    for (int pulses : {2, 3}) {
        // Each round uses speed 0.2 and sets pulsesToHatch directly, so the peaks counted must
        // equal it.
        Eggshell* e = pulsingEgg(0.2f, pulses);
        const Vector at = e->position();
        EXPECT_EQ(peaksUntilHatched(e, world, 5000), pulses);
        ASSERT_TRUE(e->exploding);
        EXPECT_TRUE(e->labelHidden) << "no points over a hatched egg";
        EXPECT_GT(e->stretch[e->wobbleAxis], 1.5f) << "at the peak";
        // The egg, still in the world as flying debris, is entity 0; the creature is entity 1,
        // placed exactly where the egg was.
        EXPECT_EQ(world.entityCount, 2);
        Entity* creature = world.entities[1];
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(creature->position()[k], at[k]);
        // Hatching takes the egg out of collisions and off the radar while leaving it in the
        // world.
        EXPECT_FALSE(inList(world.colliders, world.colliderCount, e));
        EXPECT_FALSE(inList(world.radarList, world.radarCount, e));
        EXPECT_TRUE(world.contains(e)) << "the debris still flies";
        clear();
    }
}

// The kinds come in the proportions 3 : 3 : 1 : 1 : 2.
TEST_F(EggWorld, HatchingChoosesCreaturesInTheirProportions)
{
    seedRandom(2024);
    std::map<std::string, int> seen;
    // Each kind is allowed 4 binomial standard deviations. For Spiky at 0.3, sd = sqrt(10000 · 0.3
    // · 0.7) ≈ 45.8, so 3000 ± 183.
    const int hatchings = 10000;
    for (int i = 0; i < hatchings; ++i) {
        Eggshell* e = egg();
        ASSERT_TRUE(world.hatch(e));
        seen[world.entities[world.entityCount - 1]->name()]++;
        clear();
    }
    const std::map<std::string, double> share = {
        {"Spiky", 0.3}, {"EvilEye", 0.3}, {"Conic", 0.1}, {"SpamBot", 0.1}, {"Egg", 0.2}};
    // No kind outside the five may appear.
    EXPECT_EQ(seen.size(), share.size());
    for (const auto& [name, p] : share) {
        const double sd = std::sqrt(hatchings * p * (1 - p));
        EXPECT_NEAR(seen[name], hatchings * p, 4 * sd) << name;
    }
}

TEST_F(EggWorld, EachHatchlingComesWithItsSettings)
{
    struct Row {
        const char* name;
        float hitPoints;
        float spinRate;
        Vector spinAxis;
        Vector radar;
    };
    const std::vector<Row> rows = {
        {"Spiky", 1000, 2.0f, Vector(1, 1, 1), Vector(1, 1, 0)},
        {"EvilEye", 800, 0.0f, Vector(0, 0, 0), Vector(0.8f, 0, 1)},
        {"Conic", 300, 2.0f, Vector(0, 0, 1), Vector(1, 0.5f, 0.5f)},
        {"SpamBot", 500, 0.0f, Vector(0, 0, 0), Vector(1, 0, 0)},
        {"Egg", 75, 0.25f, Vector(0, 0, 1), Vector(0, 0.8f, 0.2f)},
    };
    for (const Row& row : rows) {
        Entity* creature = nullptr;
        // Hatches fresh eggs until the wanted kind comes up. For the rarest kinds, at 0.1 each,
        // missing 200 times has probability 0.9^200.
        for (int tries = 0; tries < 200 && !creature; ++tries) {
            clear();
            Eggshell* e = egg(Vector(-40.0f, 12.5f, 3.0f));
            world.hatch(e);
            Entity* last = world.entities[world.entityCount - 1];
            if (last->isKind(row.name))
                creature = last;
        }
        ASSERT_NE(creature, nullptr) << row.name;
        EXPECT_FLOAT_EQ(creature->hitPoints(), row.hitPoints) << row.name;
        EXPECT_FLOAT_EQ(creature->spinRate, row.spinRate) << row.name;
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(creature->spinAxis[k], row.spinAxis[k]) << row.name;
            EXPECT_FLOAT_EQ(creature->radarColour()[k], row.radar[k]) << row.name;
        }
        EXPECT_TRUE(inList(world.radarList, world.radarCount, creature)) << row.name;
        EXPECT_TRUE(inList(world.colliders, world.colliderCount, creature)) << row.name;
        // An Egg hatchling is a new egg with the fresh defaults.
        if (auto* young = dynamic_cast<Eggshell*>(creature)) {
            EXPECT_FALSE(young->agitated) << "a hatched egg starts calm";
            EXPECT_EQ(young->pulseCount, 0);
            EXPECT_FLOAT_EQ(young->radius(), 0.6f);
        }
    }
}

// Only an egg the world holds, and only once.
TEST_F(EggWorld, HatchRefusesWhatIsNotAnEggInPlay)
{
    // A stack egg that was never added to the world is refused, and so is null.
    Eggshell outside(&world, "Egg", 0.6f, 0, 75.0f);
    EXPECT_FALSE(world.hatch(&outside));
    EXPECT_FALSE(world.hatch(nullptr));
    Eggshell* e = egg();
    ASSERT_TRUE(world.hatch(e));
    const int count = world.entityCount;
    // A second hatch of the same egg is refused and adds nothing.
    EXPECT_FALSE(world.hatch(e)) << "already hatched";
    EXPECT_EQ(world.entityCount, count);
}

}  // namespace
