// The universe in a real GL context: every id, kind and list entry of both
// universes, the textures and looks of the flags, billboards, cans, fuel
// pods and treasures, the random draws of everything in table order, pickups
// collected by the ship, and each kind seen close up in a real frame (saved
// as pictures when QUOX_SHOT_DIR is set).
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "entities/bands.h"
#include "entities/box.h"
#include "entities/eggshell.h"
#include "entities/explosion.h"
#include "entities/plutonium.h"
#include "entities/shapes.h"
#include "entities/spam_bot.h"
#include "entities/sphere.h"
#include "entities/spiky.h"
#include "entities/treasure.h"
#include "geometry/matrix.h"
#include "ship/ship.h"
#include "world/world.h"

#include "../support/test_game.h"

#include "gl_frame.h"
#include "geometry/random.h"

namespace {

using namespace gltest;

// A row of a universe's table: its first id, how many, what they are
// called (the treasures are "Treasure" or "Coins") and which lists they
// join. The flags join the colliders only with the solid picture.
struct Row {
    int first, count;
    const char* name;
    bool radar, collider, planet;
};

// Every entity of a new universe in id order: 54 in the Earth system, 56 in
// the Jupiter system.
std::vector<Row> universeTable(int variant)
{
    const std::vector<Row> earth = {{0, 1, "#Earth", true, true, true}, {0, 1, "#Moon", true, true, true},
                                    {0, 1, "Stars", false, false, false}, {0, 1, "#Plaid", false, true, true}};
    const std::vector<Row> jupiter = {{0, 1, "Stars", false, false, false}, {0, 1, "#Jupiter", true, true, true},
                                      {0, 1, "#Io", true, true, true},        {0, 1, "#Europa", true, true, true},
                                      {0, 1, "#Ganymede", true, true, true},  {0, 1, "#Callisto", true, true, true}};
    std::vector<Row> rows(variant == 0 ? earth : jupiter);
    const std::vector<Row> scattered = {
        {0, 6, "Flag", false, true, false},   {0, 6, "Billboard", false, true, false},
        {0, 16, "Can", false, true, false},   {0, 2, "Fuel", true, true, false},
        {0, 12, "Egg", false, true, false},   {0, 6, "Treasure", false, true, false},
        {0, 1, "Spiky", true, true, false},   {0, 1, "SpamBot", true, true, false},
    };
    for (const Row& r : scattered)
        rows.push_back(r);
    int first = 0;
    for (Row& r : rows) {
        r.first = first;
        first += r.count;
    }
    return rows;
}

bool isScattered(const Row& r) { return r.name[0] != '#' && std::string(r.name) != "Stars"; }

// A game as the shell starts it, with the console quiet, and the GL state
// the program sets once at start-up.
void startGame(int variant, unsigned seed = 1)
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_DEPTH_TEST);
    testing::internal::CaptureStdout();
    chooseSeed(seed);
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

std::vector<Entity*> listOf(Entity* const* list, int count)
{
    std::vector<Entity*> out;
    for (int i = 0; i < count; ++i)
        out.push_back(list[i]);
    return out;
}

bool isTreasureOrCoins(const Entity* e) { return e->isKind("Treasure") || e->isKind("Coins"); }

// The scenery and pickups one by one: class, picture, strength, spin and
// drift, place. The eggs and aliens are looked at in test_aliens.cpp.
void expectScenery(int variant)
{
    World& w = *world;
    for (const Row& g : universeTable(variant)) {
        const std::string kind = g.name;
        if (!isScattered(g) || kind == "Egg" || kind == "Spiky" || kind == "SpamBot")
            continue;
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
}

// The whole table: every id's kind, and the radar, collider and planet lists
// holding exactly the entities the table puts there, in id order.
void expectUniverse(int variant, int entities, int radarEntries, int colliderBase)
{
    World& w = *world;
    std::vector<Entity*> radar, colliders, planets;
    int solidFlags = 0;
    for (const Row& r : universeTable(variant)) {
        for (int id = r.first; id < r.first + r.count; ++id) {
            ASSERT_LT(id, w.entityCount) << r.name;
            Entity* e = w.entities[id];
            ASSERT_NE(e, nullptr) << id;
            if (std::string(r.name) == "Treasure")
                EXPECT_TRUE(isTreasureOrCoins(e)) << id << " " << e->name();
            else
                EXPECT_STREQ(e->name(), r.name) << id;
            if (isScattered(r)) {
                for (int k = 0; k < 3; ++k)
                    EXPECT_LE(std::fabs(e->position()[k]), 250.0f) << id << " " << r.name;
            }
            bool collides = r.collider;
            if (e->isKind("Flag")) {
                collides = dynamic_cast<Sign*>(e)->texture == w.textures[3];
                solidFlags += collides;
            }
            if (r.radar) radar.push_back(e);
            if (collides) colliders.push_back(e);
            if (r.planet) planets.push_back(e);
        }
    }
    EXPECT_EQ(w.entityCount, entities);
    EXPECT_EQ(int(radar.size()), radarEntries);
    EXPECT_EQ(listOf(w.radarList, w.radarCount), radar);
    EXPECT_EQ(listOf(w.colliders, w.colliderCount), colliders);
    EXPECT_EQ(w.colliderCount, colliderBase + solidFlags);
    EXPECT_EQ(listOf(w.planets, w.planetCount), planets);
}

}  // namespace

// A game's universe is its seed's: the first game of a run, which builds the
// prototypes (and draws numbers doing so), and any later one make the same
// universe from the same seed, and another seed makes another. Kept first in
// this file, so that its first game is the run's first.
TEST(Scenery, TheSameSeedMakesTheSameUniverseInAnyGameOfTheRun)
{
    auto universe = [] {
        std::vector<std::string> places;
        for (int id = 0; id < world->entityCount; ++id) {
            const Entity* e = world->entities[id];
            Vector p = e->position();
            char line[160];
            std::snprintf(line, sizeof line, "%s %.4f %.4f %.4f", e->name(), p[0], p[1], p[2]);
            places.push_back(line);
        }
        return places;
    };
    ASSERT_FALSE(World::prototypesBuilt) << "another test started a game first";
    startGame(0, 31136);
    const std::vector<std::string> first = universe();
    startGame(1, 9);
    startGame(0, 31136);
    EXPECT_EQ(universe(), first);
    startGame(0, 31137);
    EXPECT_NE(universe(), first);
    releaseGame();
}

// Earth system: Earth 0, Moon 1, stars 2, plaid ball 3, flags 4-9,
// billboards 10-15, cans 16-31, fuel pods 32-33, eggs 34-45, treasures
// 46-51, spiky alien 52, spam bot 53. Jupiter system: stars 0, Jupiter and
// its four moons 1-5, then the same groups from id 6 to the spam bot at 55.
// Over a few seeds both kinds of flag and treasure turn up.
TEST(Scenery, EachUniverseHoldsItsTableInOrder)
{
    struct Case {
        int variant, entities, radarEntries, colliderBase;
        int firstPodBlip, firstPodId;   // the fuel pods on the radar
        int lastBlip, spamBotId;        // the spam bot closes the radar list
    };
    for (const Case& c : {Case{0, 54, 6, 47, 2, 32, 5, 53}, Case{1, 56, 9, 49, 5, 34, 8, 55}}) {
        for (unsigned seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(testing::Message() << "variant " << c.variant << " seed " << seed);
            startGame(c.variant, seed);
            expectUniverse(c.variant, c.entities, c.radarEntries, c.colliderBase);
            expectScenery(c.variant);
            EXPECT_EQ(world->radarToId(c.firstPodBlip), c.firstPodId);
            EXPECT_EQ(world->radarToId(c.lastBlip), c.spamBotId);
            releaseGame();
        }
    }
}

// Each member draws its own choice before it is made and its place (and a
// flag its drift) after, in table order; the star field's 420 colours and
// directions, the fuel pods' rings, each egg's pulses to hatching, the spiky
// alien's spikes and the spam bot's first destination are drawn by their
// constructors in between. The universe draws nothing more.
TEST(Scenery, RandomDrawsFollowTheTable)
{
    startGame(0);   // every class has its lists and ring pattern by now
    for (int variant : {0, 1}) {
        SCOPED_TRACE(variant == 0 ? "Earth system" : "Jupiter system");
        const unsigned seed = 4242 + variant;
        startGame(variant, seed);
        const int nextAfterGame = randomNumber();
        World& w = *world;

        seedRandom(seed);
        auto signedDraw = [] { return randomSigned(); };
        auto skip = [](int n) {
            for (int i = 0; i < n; ++i)
                randomNumber();
        };
        auto expectPlace = [&](Entity* e, const char* what) {
            for (int k = 0; k < 3; ++k)
                EXPECT_FLOAT_EQ(e->position()[k], signedDraw() * 250.0f) << what << " axis " << k;
        };
        skip(420 * 4);   // the star field: a colour and a direction per star
        int id = variant == 0 ? 4 : 6;
        for (int i = 0; i < 6; ++i, ++id) {
            const int r = randomNumber() % 2;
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
            const int r = randomNumber() % 3;
            auto* can = dynamic_cast<Cylinder*>(w.entities[id]);
            ASSERT_NE(can, nullptr);
            EXPECT_EQ(can->texture, w.textures[canSlots[r]]) << "can " << i;
            expectPlace(can, "can");
        }
        for (int i = 0; i < 2; ++i, ++id) {
            skip(8 * 3);   // the rings: a tilt axis, an angle and a turning speed each
            expectPlace(w.entities[id], "fuel pod");
        }
        for (int i = 0; i < 12; ++i, ++id) {
            auto* egg = dynamic_cast<Eggshell*>(w.entities[id]);
            ASSERT_NE(egg, nullptr);
            EXPECT_EQ(egg->pulsesToHatch, randomNumber() % 5 + 2) << "egg " << i;
            expectPlace(egg, "egg");
        }
        for (int i = 0; i < 6; ++i, ++id) {
            const int r = randomNumber() % 2;
            EXPECT_STREQ(w.entities[id]->name(), r == 0 ? "Treasure" : "Coins") << "treasure " << i;
            expectPlace(w.entities[id], "treasure");
        }
        auto* spiky = dynamic_cast<Spiky*>(w.entities[id++]);
        ASSERT_NE(spiky, nullptr);
        for (int i = 0; i < Spiky::SPIKES; ++i)
            EXPECT_EQ(spiky->spikeDirection[i], randomNumber() % 3 - 1) << "spike " << i;
        expectPlace(spiky, "spiky alien");
        auto* bot = dynamic_cast<SpamBot*>(w.entities[id++]);
        ASSERT_NE(bot, nullptr);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(bot->destination[k], signedDraw() * 250.0f) << "destination axis " << k;
        expectPlace(bot, "spam bot");
        EXPECT_EQ(id, w.entityCount);
        EXPECT_EQ(randomNumber(), nextAfterGame) << "no other draw";
        releaseGame();
    }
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
// A shown frame: the per-frame effects move on, then the scene is drawn.
Frame gameFrame()
{
    advanceFrame();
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
    // Half a second on: the cubes have left the label clear.
    for (int i = 0; i < 31; ++i)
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
