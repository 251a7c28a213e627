// The scenery and pickups of a generated universe in a real GL context: the
// ids, classes, textures, lists and radar entries of the flags, billboards,
// cans, fuel pods and treasures of both universes, their random draws in
// table order, pickups collected by the ship, and each kind seen close up in
// a real frame (saved as pictures when QUOX_SHOT_DIR is set).
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "entities/bands.h"
#include "entities/box.h"
#include "entities/explosion.h"
#include "entities/plutonium.h"
#include "entities/shapes.h"
#include "entities/sphere.h"
#include "entities/treasure.h"
#include "geometry/matrix.h"
#include "shell/frame.h"
#include "shell/globals.h"
#include "shell/input.h"
#include "ship/ship.h"
#include "world/world.h"

#include "gl_frame.h"

namespace {

using namespace gltest;

// A group of scattered objects: its first id, size, name, and what one of
// its members looks like.
struct Group {
    int first, count;
    const char* name;
};

// The groups of both universes up to the treasures, in id order. The eggs
// between the fuel pods and the treasures are the aliens' (their own tests
// look at them closely); here they only hold their place.
constexpr int EGGS = 12;
std::vector<Group> scatteredGroups(int first)
{
    std::vector<Group> groups = {{0, 6, "Flag"}, {0, 6, "Billboard"}, {0, 16, "Can"}, {0, 2, "Fuel"},
                                 {0, EGGS, "Egg"}, {0, 6, "Treasure"}};
    for (Group& g : groups) {
        g.first = first;
        first += g.count;
    }
    return groups;
}

// A game as the shell starts it, with the console quiet, and the GL state
// the program sets once at start-up.
void startGame(int variant, unsigned seed = 1)
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_DEPTH_TEST);
    testing::internal::CaptureStdout();
    std::srand(seed);
    newGame(variant);
    testing::internal::GetCapturedStdout();
}

bool inList(Entity* const* list, int count, const Entity* e)
{
    for (int i = 0; i < count; ++i)
        if (list[i] == e)
            return true;
    return false;
}

bool isTreasureOrCoins(const Entity* e) { return e->isKind("Treasure") || e->isKind("Coins"); }

void expectScattered(int firstId, int bodies)
{
    World& w = *world;
    int solidFlags = 0;
    for (const Group& g : scatteredGroups(firstId)) {
        for (int id = g.first; id < g.first + g.count; ++id) {
            Entity* e = w.entities[id];
            ASSERT_NE(e, nullptr) << g.name << " " << id;
            const bool treasure = std::string(g.name) == "Treasure";
            if (treasure)
                EXPECT_TRUE(isTreasureOrCoins(e)) << id << " " << e->name();
            else
                EXPECT_STREQ(e->name(), g.name) << id;
            for (int k = 0; k < 3; ++k) {
                EXPECT_LE(std::fabs(e->position()[k]), 250.0f) << id;
                EXPECT_NE(e->position()[k], 0.0f) << id << " placed at random";
            }
            bool collides = inList(w.colliders, w.colliderCount, e);
            EXPECT_EQ(inList(w.radarList, w.radarCount, e), e->isKind("Fuel")) << id;
            EXPECT_FALSE(inList(w.planets, w.planetCount, e)) << id;
            if (e->isKind("Flag")) {
                auto* flag = dynamic_cast<Sign*>(e);
                ASSERT_NE(flag, nullptr);
                EXPECT_TRUE(flag->texture == w.textures[2] || flag->texture == w.textures[3]);
                EXPECT_EQ(collides, flag->texture == w.textures[3]) << "only the solid flags collide";
                solidFlags += collides;
                EXPECT_FLOAT_EQ(e->spinRate, 3.0f);
                EXPECT_FLOAT_EQ(e->hitPoints(), 10.0f);
                EXPECT_EQ(e->points, 100);
                for (int k = 0; k < 3; ++k)
                    EXPECT_LE(std::fabs(e->velocity[k]), 0.01f);
                EXPECT_GT(e->velocity.length(), 0.0f) << "flags drift";
            } else {
                EXPECT_TRUE(collides) << id;
                EXPECT_EQ(e->velocity.length(), 0.0f) << id;
            }
            if (e->isKind("Billboard")) {
                auto* sign = dynamic_cast<Sign*>(e);
                ASSERT_NE(sign, nullptr);
                EXPECT_EQ(sign->texture, w.textures[4]);
                EXPECT_FLOAT_EQ(e->spinRate, 3.0f);
            } else if (e->isKind("Can")) {
                auto* can = dynamic_cast<Cylinder*>(e);
                ASSERT_NE(can, nullptr);
                EXPECT_TRUE(can->texture == w.textures[9] || can->texture == w.textures[10] ||
                            can->texture == w.textures[11]);
                EXPECT_FLOAT_EQ(e->radius(), 0.5f);
                EXPECT_FLOAT_EQ(e->hitPoints(), 30.0f);
                EXPECT_EQ(e->points, 100);
                EXPECT_FLOAT_EQ(e->spinRate, 2.0f);
            } else if (e->isKind("Fuel")) {
                auto* pod = dynamic_cast<Plutonium*>(e);
                ASSERT_NE(pod, nullptr);
                ASSERT_NE(pod->nucleus, nullptr);
                EXPECT_EQ(pod->nucleus->texture, w.textures[13]);
                EXPECT_FLOAT_EQ(e->hitPoints(), 30.0f);
                EXPECT_EQ(e->points, -1000);
                EXPECT_FLOAT_EQ(e->radarColour()[0] + e->radarColour()[1] + e->radarColour()[2], 3.0f);
                EXPECT_FLOAT_EQ(e->spinAxis[0], -0.5f);
                EXPECT_FLOAT_EQ(e->spinAxis[1], -0.4f);
            } else if (e->isKind("Treasure")) {
                auto* ball = dynamic_cast<Treasure*>(e);
                ASSERT_NE(ball, nullptr);
                EXPECT_EQ(ball->texture, w.textures[21]);
                EXPECT_FLOAT_EQ(e->hitPoints(), 75.0f);
                EXPECT_EQ(e->points, 0);
            } else if (e->isKind("Coins")) {
                auto* coins = dynamic_cast<CubeEntity*>(e);
                ASSERT_NE(coins, nullptr);
                EXPECT_EQ(coins->texture, w.textures[24]);
                EXPECT_FLOAT_EQ(e->hitPoints(), 50.0f);
                EXPECT_FLOAT_EQ(e->radius(), 1.0f);
            }
            if (treasure) {
                EXPECT_FLOAT_EQ(e->spinRate, 2.0f);
                EXPECT_EQ(e->spinAxis[2], 0.0f);
            }
        }
    }
    // The spiky alien and the spam bot follow the treasures.
    EXPECT_EQ(w.colliderCount, bodies + solidFlags + 6 + 16 + 2 + EGGS + 6 + 2);
}

}  // namespace

// Earth 0, Moon 1, stars 2, plaid ball 3, then the scattered groups.
TEST(Scenery, EarthUniverseScattersItsGroupsInOrder)
{
    startGame(0);
    expectScattered(4, 3);
    EXPECT_EQ(world->entityCount, 54);
    ASSERT_EQ(world->radarCount, 6);   // and the spiky alien and the spam bot
    EXPECT_EQ(world->radarList[2], world->entities[32]);
    EXPECT_EQ(world->radarList[3], world->entities[33]);
    EXPECT_EQ(world->radarToId(2), 32);
    releaseGame();
}

// Stars 0, Jupiter and its four moons 1 to 5, then the scattered groups.
TEST(Scenery, JupiterUniverseScattersItsGroupsInOrder)
{
    startGame(1);
    expectScattered(6, 5);
    EXPECT_EQ(world->entityCount, 56);
    ASSERT_EQ(world->radarCount, 9);
    EXPECT_EQ(world->radarToId(5), 34);
    EXPECT_EQ(world->radarToId(6), 35);
    releaseGame();
}

// Each member draws its own choice before it is made and its place (and a
// flag its drift) after, in table order; the star field's 420 colours and
// directions and the fuel pods' rings draw theirs in between.
TEST(Scenery, RandomDrawsFollowTheTable)
{
    startGame(0);   // every class has its lists and ring pattern by now
    const unsigned seed = 4242;
    startGame(0, seed);
    World& w = *world;

    std::srand(seed);
    auto signedDraw = [] { return randomSigned(); };
    auto skip = [](int n) {
        for (int i = 0; i < n; ++i)
            std::rand();
    };
    auto expectPlace = [&](Entity* e, const char* what) {
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(e->position()[k], signedDraw() * 250.0f) << what << " axis " << k;
    };
    skip(420 * 4);   // the star field: a colour and a direction per star
    int id = 4;
    for (int i = 0; i < 6; ++i, ++id) {
        const int r = std::rand() % 2;
        auto* flag = dynamic_cast<Sign*>(w.entities[id]);
        ASSERT_NE(flag, nullptr);
        EXPECT_EQ(flag->texture, w.textures[r == 1 ? 2 : 3]) << "flag " << i;
        expectPlace(flag, "flag");
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(flag->velocity[k], signedDraw() * 0.01f) << "flag drift " << i;
    }
    for (int i = 0; i < 6; ++i, ++id)
        expectPlace(w.entities[id], "billboard");
    const int canSlots[3] = {11, 9, 10};
    for (int i = 0; i < 16; ++i, ++id) {
        const int r = std::rand() % 3;
        auto* can = dynamic_cast<Cylinder*>(w.entities[id]);
        ASSERT_NE(can, nullptr);
        EXPECT_EQ(can->texture, w.textures[canSlots[r]]) << "can " << i;
        expectPlace(can, "can");
    }
    for (int i = 0; i < 2; ++i, ++id) {
        skip(8 * 3);   // the rings: a tilt axis, an angle and a turning speed each
        expectPlace(w.entities[id], "fuel pod");
    }
    for (int i = 0; i < EGGS; ++i, ++id) {
        skip(1);   // how many pulses it takes to hatch
        expectPlace(w.entities[id], "egg");
    }
    for (int i = 0; i < 6; ++i, ++id) {
        const int r = std::rand() % 2;
        EXPECT_STREQ(w.entities[id]->name(), r == 0 ? "Treasure" : "Coins") << "treasure " << i;
        expectPlace(w.entities[id], "treasure");
    }
    releaseGame();
}

// Flying into treasure, coins or a fuel pod collects it.
TEST(Scenery, PickupsAreCollectedByFlyingIntoThem)
{
    struct Case {
        const char* kind;
        const char* message;
        int score;
        float fuel;
    };
    const std::vector<Case> cases = {
        {"Treasure", "Treasure picked up! 2500 points", 2500, 0.75f},
        {"Coins", "Coins picked up! 500 points", 500, 0.75f},
        {"Fuel", "Plutonium picked up...ship refueled!", 0, 1.0f},
    };
    for (const Case& c : cases) {
        startGame(0);
        Entity* pickup = nullptr;
        for (int id = 0; id < world->entityCount && !pickup; ++id)
            if (world->entities[id]->isKind(c.kind))
                pickup = world->entities[id];
        if (!pickup) {
            releaseGame();
            continue;   // this universe drew no coins, say
        }
        ship->fuel = 0.75f;
        pickup->setPosition(ship->position() + ship->forward() * 1.2f);
        const int before = world->entityCount;
        const char* message = nullptr;
        ASSERT_TRUE(world->step(message)) << c.kind;
        EXPECT_STREQ(message, c.message);
        EXPECT_EQ(ship->score, c.score) << c.kind;
        EXPECT_FLOAT_EQ(ship->fuel, c.fuel) << c.kind;
        EXPECT_FALSE(world->contains(pickup));
        EXPECT_EQ(world->entityCount, before - 1);
        releaseGame();
    }
}

namespace {

// One frame of the game, left in the back buffer.
Frame gameFrame()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    drawScene(false, FRAME_ALL);
    return Frame();
}

void tilt(Entity* e, double pitch, double yaw);

// Puts e a few units in front of the ship, away from everything else, and
// turned a little so more than one face shows.
void inFront(Entity* e, float distance)
{
    for (int id = 0; id < world->entityCount; ++id)
        if (world->entities[id] != e && !world->entities[id]->isKind("Stars"))
            world->entities[id]->setPosition(ship->position() - ship->forward() * 400.0f);
    e->setPosition(ship->position() + ship->forward() * distance);
    e->setSpin(0.0f, 0.0f, 0.0f, 1.0f);
    tilt(e, 25, 35);
}

// Turns e to face the eye, then tilts it by `pitch` about the eye's x axis
// and by `yaw` about its own y axis.
void tilt(Entity* e, double pitch, double yaw)
{
    double eye[16], p[16], y[16];
    matrix::copy(eye, ship->shipMatrix);
    eye[12] = eye[13] = eye[14] = 0.0;
    matrix::rotation(p, pitch, 1, 0, 0);
    matrix::rotation(y, yaw, 0, 1, 0);
    matrix::multiply(e->orientation, eye, p);
    matrix::multiply(e->orientation, e->orientation, y);
}

Entity* firstOf(const char* kind)
{
    for (int id = 0; id < world->entityCount; ++id)
        if (world->entities[id]->isKind(kind))
            return world->entities[id];
    return nullptr;
}

// Pixels of the main view that are not black space or white stars.
int coloured(const Frame& f)
{
    return f.count(0, 0, 600, 600, [](Rgb c) {
        int hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
        return hi > 60 && hi - lo > 40;
    });
}

}  // namespace

// Every kind seen close up in a real frame: each fills the middle of the
// view with its colours (look at the pictures: they must read as what they
// are).
TEST(Scenery, EachKindCloseUp)
{
    struct Case {
        const char* kind;
        float distance;
        int minColoured;   // pixels of colour in the main view
    };
    const std::vector<Case> cases = {
        {"Flag", 4, 10000}, {"Billboard", 4, 10000}, {"Can", 3, 8000},
        {"Fuel", 9, 8000},  {"Treasure", 4, 8000},  {"Coins", 6, 8000},
    };
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed < 20; ++seed) {
            startGame(0, seed);
            Entity* e = firstOf(c.kind);
            if (!e) {
                releaseGame();
                continue;
            }
            // A flag of each picture: the solid flags have texture 3.
            inFront(e, c.distance);
            Frame frame = gameFrame();
            frame.save((std::string("closeup_") + c.kind).c_str());
            EXPECT_GT(coloured(frame), c.minColoured) << c.kind;
            releaseGame();
            break;
        }
    }
}

TEST(Scenery, BoxCloseUp)
{
    startGame(0);
    auto* box = new Box("Spam", Vector(1.5f, 1.0f, 1.0f), Vector(0.8f, 0.1f, 0.1f), Vector(0.1f, 0.3f, 0.9f),
                        world->textures[16], 10.0f);
    world->addEntity(box);
    inFront(box, 3.5f);
    Frame frame = gameFrame();
    frame.save("closeup_Box");
    const int red = frame.count(0, 0, 600, 600, [](Rgb c) { return c.r > 150 && c.g < 60 && c.b < 60; });
    const int blue = frame.count(0, 0, 600, 600, [](Rgb c) { return c.b > 200 && c.r < 100; });
    EXPECT_GT(red, 2000) << "the faces normal to y";
    EXPECT_GT(blue, 2000) << "the faces normal to x";
    EXPECT_GT(coloured(frame), 20000);
    releaseGame();
}

// A solid shot to pieces, a fuel pod gone up in an atomic blast, and the
// ship's wreck, as the main view shows them.
TEST(Scenery, ExplosionBlastAndWreckInTheFrame)
{
    startGame(0);
    Entity* can = firstOf("Can");
    inFront(can, 12);
    world->damageEntity(100.0f, can);
    ASSERT_TRUE(can->exploding);
    for (int i = 0; i < 15; ++i)
        gameFrame();
    Frame debris = gameFrame();
    debris.save("explosion");
    const int grey = debris.count(0, 0, 600, 600, [](Rgb c) { return c.r == c.g && c.g == c.b && c.r > 60; });
    const int yellow = debris.count(300, 300, 380, 330, [](Rgb c) { return c.r > 200 && c.g > 200 && c.b < 60; });
    EXPECT_GT(grey, 300) << "grey cubes";
    EXPECT_GT(yellow, 20) << "the label 100 above them";
    releaseGame();

    startGame(0);
    Entity* pod = firstOf("Fuel");
    inFront(pod, 40);
    world->damageEntity(100.0f, pod);
    const char* message = nullptr;
    for (int tick = 0; tick < 60; ++tick)
        world->step(message);
    Frame blast = gameFrame();
    blast.save("atomic_blast_in_game");
    const int fire = blast.count(0, 0, 600, 600, [](Rgb c) { return c.r > 150 && c.b < 80; });
    EXPECT_GT(fire, 10000) << "a swelling red and yellow ball";
    const Rgb middle = blast.at(300, 290);
    EXPECT_GT(middle.g, 40) << "the yellow ball shows through the red: " << middle;
    releaseGame();

    startGame(0);
    Entity* moon = firstOf("#Moon");
    moon->setPosition(ship->position() + ship->forward() * 4.0f);
    ship->hull = 0.2f;
    ASSERT_TRUE(world->step(message));
    ASSERT_TRUE(world->isGameOver());
    world->entities[world->indexOf(moon)]->setPosition(ship->position() - ship->forward() * 400.0f);
    ship->moveBy(-120.0f);   // step back to see the wreck burst from outside
    for (int tick = 0; tick < 5; ++tick) {
        world->step(message);
        gameFrame();
    }
    Frame wreck = gameFrame();
    wreck.save("wreck");
    const int pieces = wreck.count(0, 0, 600, 600, [](Rgb c) { return c.r == c.g && c.g == c.b && c.r > 60; });
    EXPECT_GT(pieces, 1000) << "the wreck's debris";
    releaseGame();
}
