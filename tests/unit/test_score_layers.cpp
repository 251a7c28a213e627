// What the shell reads from the world for the score's layers: an alien
// hunting near the ship brings the danger, one further off the tension,
// and both go again once it has gone; a worn hull and a planet's burst
// raise them too. Eggs and plain things never do.
#include "shell/game_music.h"

#include <gtest/gtest.h>

#include "entities/conic.h"
#include "entities/entity.h"
#include "ship/ship.h"
#include "world/world.h"
#include "../support/world_contents.h"

namespace {

class Thing : public Entity {
public:
    explicit Thing(const char* kind) : Entity(kind, 10.0f) {}
    void draw(bool, bool) override {}
};

struct LayersWorld : ::testing::Test {
    Ship ship;      // at the origin
    World world{&ship};

    void TearDown() override { removeAll(world); }

    Entity* add(Entity* e, const Vector& at)
    {
        EXPECT_GE(world.addEntity(e), 0);
        e->setPosition(at);
        return e;
    }
    ScoreLayers layers(float sinceBurst = -1.0f) const { return scoreLayersFor(world, sinceBurst); }
};

TEST_F(LayersWorld, AQuietSpaceIsTheCalmBedAlone)
{
    add(new Thing("Egg"), Vector(0, 10, 0));
    add(new Thing("Cube"), Vector(5, 0, 0));
    const ScoreLayers calm = layers();
    EXPECT_EQ(calm.tension, 0.0f);
    EXPECT_EQ(calm.danger, 0.0f);
}

struct Distance {
    float distance;
    float tension, danger;
};

// The layers as the hunting alien comes in, then as it goes away again.
TEST_F(LayersWorld, TheDangerRisesAsAnAlienClosesInAndFallsAfter)
{
    Entity* alien = add(new Conic(&world, "Conic", 300.0f), Vector(0, 1000, 0));
    const Distance path[] = {
        {1000.0f, 0.0f, 0.0f},
        {TENSION_FAR + 10.0f, 0.0f, 0.0f},
        {0.5f * (TENSION_NEAR + TENSION_FAR), 0.5f, 0.0f},
        {TENSION_NEAR - 10.0f, 1.0f, 0.0f},
        {0.5f * (DANGER_NEAR + DANGER_FAR), 1.0f, 0.5f},
        {DANGER_NEAR - 10.0f, 1.0f, 1.0f},
        {5.0f, 1.0f, 1.0f},
        {TENSION_NEAR - 10.0f, 1.0f, 0.0f},
        {1000.0f, 0.0f, 0.0f},
    };
    for (const Distance& d : path) {
        SCOPED_TRACE(d.distance);
        alien->setPosition(Vector(0, d.distance, 0));
        const ScoreLayers now = layers();
        EXPECT_NEAR(now.tension, d.tension, 1e-4f);
        EXPECT_NEAR(now.danger, d.danger, 1e-4f);
    }
    world.removeEntity(world.indexOf(alien));
    EXPECT_EQ(layers().danger, 0.0f) << "gone";
}

TEST_F(LayersWorld, EveryHuntingKindCountsTheNearestOneMost)
{
    for (const char* kind : {"Conic", "Spiky", "SpamBot", "EvilEye"}) {
        SCOPED_TRACE(kind);
        add(new Thing(kind), Vector(0, 0, DANGER_NEAR - 5.0f));
        EXPECT_EQ(layers().danger, 1.0f);
        removeAll(world);
    }
    add(new Thing("Spiky"), Vector(0, 1000, 0));
    add(new Thing("SpamBot"), Vector(DANGER_NEAR - 5.0f, 0, 0));
    EXPECT_EQ(layers().danger, 1.0f);
}

TEST_F(LayersWorld, AWornHullRaisesTheTensionThenTheDanger)
{
    ship.hull = 1.0f;
    EXPECT_EQ(layers().tension, 0.0f);
    ship.hull = HULL_WORRYING - 0.05f;
    EXPECT_EQ(layers().tension, 1.0f);
    EXPECT_EQ(layers().danger, 0.0f);
    ship.hull = HULL_CRITICAL - 0.05f;
    EXPECT_EQ(layers().danger, 1.0f);
}

TEST_F(LayersWorld, APlanetsBurstHoldsTheDangerForAWhile)
{
    EXPECT_EQ(layers(0.0f).danger, 1.0f);
    EXPECT_EQ(layers(BURST_DANGER_SECONDS - 0.5f).danger, 1.0f);
    EXPECT_EQ(layers(BURST_DANGER_SECONDS + 0.5f).danger, 0.0f);
    EXPECT_EQ(layers(-1.0f).danger, 0.0f) << "no burst heard yet";
}

}  // namespace
