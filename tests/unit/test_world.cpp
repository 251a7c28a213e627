// The World without GL: ids, removal, lists, capacity, the tick, contacts,
// scoring, gravity and the readouts, on an empty world filled with small
// test entities. What needs a GL context (flashes, the wreck, textures and
// generation, drawing) is in tests/gl/test_world.cpp.
#include "world/world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "entities/entity.h"
#include "ship/ship.h"

namespace {

// A plain entity that counts how many exist and how often it was moved.
class Probe : public Entity {
public:
    // Sets the radius to size and counts itself in live, so a test can see when the world deletes
    // it.
    explicit Probe(const char* name, float hitPoints = 0.0f, float size = 1.0f)
        : Entity(name, hitPoints)
    {
        setRadius(size);
        ++live;
    }
    ~Probe() override { --live; }
    void draw(bool, bool) override {}
    // Counts each move before the base Entity::move, letting step tests see which entities were
    // moved in a tick.
    void move() override
    {
        ++moves;
        Entity::move();
    }

    int moves = 0;
    // One counter for every Probe in the process, across tests; tests compare before and after
    // values, never an absolute count.
    static inline int live = 0;
};

// ship is declared first so it exists when world is built from its address.
struct Fixture : ::testing::Test {
    Ship ship;
    World world{&ship};

    // Adds a Probe to the table and expects an id; the world owns it, so the pointer is only good
    // until the world removes it.
    Probe* add(const char* name, float hitPoints = 0.0f, float size = 1.0f)
    {
        Probe* p = new Probe(name, hitPoints, size);
        EXPECT_GE(world.addEntity(p), 0);
        return p;
    }
    // Like add, then places the probe and registers it for contacts, so collidePairs and the
    // ship's contact check see it.
    Probe* collider(const char* name, Vector at, float hitPoints = 0.0f, float size = 1.0f)
    {
        Probe* p = add(name, hitPoints, size);
        p->setPosition(at);
        world.addCollider(p);
        return p;
    }
    // A copy of the occupied ids 0..entityCount-1.
    std::vector<Entity*> table() const
    {
        return std::vector<Entity*>(world.entities, world.entities + world.entityCount);
    }
};

bool listHas(Entity* const* list, int count, const Entity* e)
{
    for (int i = 0; i < count; ++i)
        if (list[i] == e)
            return true;
    return false;
}

// 1000 units from the ship at the origin, so pairs placed here can touch each other but never the
// ship.
const Vector FAR_AWAY(0.0f, 0.0f, 1000.0f);

using WorldContainer = Fixture;

TEST_F(WorldContainer, IdsAreHandedOutInOrder)
{
    Probe* a = add("a");
    Probe* b = add("b");
    EXPECT_EQ(world.indexOf(a), 0);
    EXPECT_EQ(world.indexOf(b), 1);
    // allocIds(3) reserves ids 2, 3 and 4 and returns the first; the count grows by 3 without any
    // entity being supplied.
    EXPECT_EQ(world.allocIds(3), 2);
    EXPECT_EQ(world.entityCount, 5);
    EXPECT_EQ(world.indexOf(nullptr), -1);
    // A probe built outside the world has no id, so indexOf gives -1 and contains is false.
    Probe outside("outside");
    EXPECT_EQ(world.indexOf(&outside), -1);
    EXPECT_FALSE(world.contains(&outside));
    EXPECT_TRUE(world.contains(b));
}

TEST_F(WorldContainer, RemovalMovesTheHighestIdIntoTheGap)
{
    // Each case starts with ids 0-3; order lists which original entity sits at each id afterwards,
    // e.g. removing 1 gives {0, 3, 2} because the highest id fills the gap.
    struct Case {
        const char* what;
        int removed;
        int targetBefore;
        std::vector<int> order;   // original ids left in the table, by new id
        int targetAfter;
    };
    // The target mark is cleared when its own id goes, follows its entity when the highest id
    // fills the gap (3 becomes 1 when 1 is removed), and is otherwise unchanged.
    const std::vector<Case> cases = {
        {"highest id, others keep theirs", 3, 1, {0, 1, 2}, 1},
        {"middle id takes the highest", 1, 2, {0, 3, 2}, 2},
        {"first id takes the highest", 0, -1, {3, 1, 2}, -1},
        {"the target is cleared", 2, 2, {0, 1, 3}, -1},
        {"the target follows its entity to the new id", 0, 3, {3, 1, 2}, 0},
        {"the target follows from the highest into a middle id", 1, 3, {0, 3, 2}, 1},
    };
    for (const Case& c : cases) {
        // Own Ship and World per case so ids restart at 0; the world deletes the remaining three
        // probes at the end of each pass.
        Ship s;
        World w(&s);
        std::vector<Entity*> made;
        for (int i = 0; i < 4; ++i) {
            made.push_back(new Probe("p"));
            w.addEntity(made.back());
        }
        w.setTargetId(c.targetBefore);
        w.tractorId = c.targetBefore;
        // removeEntity deletes the entity, so live drops by exactly one.
        int liveBefore = Probe::live;
        w.removeEntity(c.removed);
        EXPECT_EQ(Probe::live, liveBefore - 1) << c.what;
        ASSERT_EQ(w.entityCount, int(c.order.size())) << c.what;
        for (size_t id = 0; id < c.order.size(); ++id)
            EXPECT_EQ(w.entities[id], made[c.order[id]]) << c.what << " id " << id;
        // The vacated top slot is nulled.
        EXPECT_EQ(w.entities[3], nullptr) << c.what;
        EXPECT_EQ(w.targetId, c.targetAfter) << c.what;
        EXPECT_EQ(w.tractorId, c.targetAfter) << c.what << " (tractor mark)";
    }
}

TEST_F(WorldContainer, RemovedEntityLeavesEveryList)
{
    Probe* keep = add("keep");
    Probe* gone = add("gone");
    // Both probes go into every list before the removal, in differing orders.
    world.addToRadar(keep);
    world.addToRadar(gone);
    world.addCollider(gone);
    world.addCollider(keep);
    world.addPlanet(gone);
    world.removeEntity(world.indexOf(gone));
    EXPECT_EQ(world.radarCount, 1);
    EXPECT_EQ(world.colliderCount, 1);
    EXPECT_EQ(world.planetCount, 0);
    EXPECT_EQ(world.radarList[0], keep);
    EXPECT_EQ(world.colliders[0], keep);
    EXPECT_EQ(world.entityCount, 1);
}

TEST_F(WorldContainer, ListRemovalTakesTheLastEntryIntoTheGap)
{
    Probe* a = add("a");
    Probe* b = add("b");
    Probe* c = add("c");
    for (Probe* p : {a, b, c})
        world.addToRadar(p);
    // From [a, b, c], removing a moves c, the last entry, into slot 0, giving [c, b].
    world.removeFromRadar(a);
    ASSERT_EQ(world.radarCount, 2);
    EXPECT_EQ(world.radarList[0], c);
    EXPECT_EQ(world.radarList[1], b);
    Probe stranger("stranger");
    // Removing an entity a list does not hold changes nothing.
    world.removeFromRadar(&stranger);
    world.removeCollider(a);
    EXPECT_EQ(world.radarCount, 2);
    EXPECT_EQ(world.colliderCount, 0);
}

TEST_F(WorldContainer, FullWorldRefusesAndDeletesNewEntities)
{
    for (int i = 0; i < World::MAX_ENTITIES; ++i)
        ASSERT_EQ(world.addEntity(new Probe("p")), i);
    int live = Probe::live;
    testing::internal::CaptureStdout();
    // The constructor counts the late probe; addEntity refuses and deletes it, so live returns to
    // its prior value.
    Probe* refused = new Probe("late");
    EXPECT_EQ(world.addEntity(refused), -1);
    EXPECT_EQ(world.allocIds(1), -1);
    // A negative request is refused too.
    EXPECT_EQ(world.allocIds(-1), -1);
    std::string out = testing::internal::GetCapturedStdout();
    // Only the allocIds(1) message is searched for; the other refusals' output is not checked.
    EXPECT_NE(out.find("World::allocIds: no room for 1 more entities\n"), std::string::npos) << out;
    EXPECT_EQ(Probe::live, live) << "the refused entity is deleted, once";
    EXPECT_EQ(world.entityCount, World::MAX_ENTITIES);
    EXPECT_EQ(world.addEntity(nullptr), -1);

    // Room again after a removal.
    world.removeEntity(5);
    // After removing 5 the highest id moved into 5, so the free id is the top one.
    EXPECT_EQ(world.addEntity(new Probe("p")), World::MAX_ENTITIES - 1);
}

TEST_F(WorldContainer, GroupThatDoesNotFitIsRefusedWhole)
{
    // 120 + 9 is refused and 120 + 8 is not: the refusal reserves nothing, and the eight start at
    // 120, filling the table to 128.
    ASSERT_EQ(world.allocIds(120), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(world.allocIds(9), -1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(world.entityCount, 120);
    EXPECT_EQ(world.allocIds(8), 120);
}

TEST_F(WorldContainer, ListsHoldAnEntityOnce)
{
    Probe* p = add("p");
    Probe* q = add("q");
    // Three adds of p leave one entry per list; only q adds a second collider.
    for (int i = 0; i < 3; ++i) {
        world.addCollider(p);
        world.addToRadar(p);
        world.addPlanet(p);
    }
    world.addCollider(q);
    EXPECT_EQ(world.colliderCount, 2);
    EXPECT_EQ(world.radarCount, 1);
    EXPECT_EQ(world.planetCount, 1);
    // Removal clears p's entry, leaving q alone in colliders.
    world.removeEntity(world.indexOf(p));
    EXPECT_FALSE(listHas(world.colliders, world.colliderCount, p));
    EXPECT_EQ(world.colliderCount, 1);
    EXPECT_EQ(world.radarCount, 0);
    EXPECT_EQ(world.planetCount, 0);
}

TEST_F(WorldContainer, ListsNeverGrowPastTheirArrays)
{
    // Entities outside the table are the only way to overfill a list.
    std::vector<std::unique_ptr<Probe>> outsiders;
    // MAX_ENTITIES + 1 outsiders, owned here through unique_ptr since the world never takes them.
    for (int i = 0; i < World::MAX_ENTITIES + 1; ++i)
        outsiders.push_back(std::make_unique<Probe>("outsider"));
    testing::internal::CaptureStdout();
    for (auto& o : outsiders)
        world.addCollider(o.get());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(world.colliderCount, World::MAX_ENTITIES);
    // Only the one past capacity is refused, and it is reported once.
    EXPECT_EQ(out, "World: list full, outsider left out\n");
    EXPECT_FALSE(listHas(world.colliders, world.colliderCount, outsiders.back().get()));
    // A null entity is not added.
    world.addToRadar(nullptr);
    EXPECT_EQ(world.radarCount, 0);
}

TEST_F(WorldContainer, StaleIdsReadNothing)
{
    Probe* a = add("a");
    add("b");
    world.addToRadar(a);
    struct Case {
        int id;
        bool inUse;
    };
    // In use means 0 <= id < entityCount, so only 0 and 1 here; negative, 2 and anything higher
    // read nothing, and setTargetId with such an id leaves target() null.
    for (Case c : std::vector<Case>{{-1, false}, {0, true}, {1, true}, {2, false}, {127, false},
                                    {128, false}, {5000, false}}) {
        EXPECT_EQ(world.hasEntity(c.id), c.inUse) << c.id;
        world.setTargetId(c.id);
        EXPECT_EQ(world.target() != nullptr, c.inUse) << c.id;
    }
    // After removing 1, id 1 equals entityCount and reads nothing.
    world.removeEntity(1);
    world.setTargetId(1);
    EXPECT_EQ(world.target(), nullptr) << "an id freed by a removal";
    // An id beyond entityCount is ignored by removeEntity.
    world.removeEntity(7);   // not in use: nothing happens
    EXPECT_EQ(world.entityCount, 1);

    // radarToId maps a radar slot to its entity's id; slots outside 0..radarCount-1 give -1.
    EXPECT_EQ(world.radarToId(-1), -1);
    EXPECT_EQ(world.radarToId(world.radarCount), -1);
    EXPECT_EQ(world.radarToId(0), 0);
    world.targetFromRadar(0);
    EXPECT_EQ(world.target(), a);
    // A radar slot out of range clears the target.
    world.targetFromRadar(3);
    EXPECT_EQ(world.targetId, -1);

    testing::internal::CaptureStdout();
    // The position of an unused id prints a message and comes back as the zero vector.
    Vector p = world.positionOf(9);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "World::positionOf: no entity with id 9\n");
    EXPECT_EQ(p.length(), 0.0f);
}

TEST_F(WorldContainer, SetTargetAndRadarEntries)
{
    Probe* a = add("a");
    Probe* b = add("b");
    world.addToRadar(b);
    // setTarget looks up the entity's id; one not in the table clears the mark to -1.
    world.setTarget(b);
    EXPECT_EQ(world.targetId, 1);
    Probe stranger("stranger");
    world.setTarget(&stranger);
    EXPECT_EQ(world.targetId, -1);
    int count = 0;
    Entity** list = nullptr;
    // radarEntries hands out the world's own radarList array, not a copy, together with its count.
    world.radarEntries(count, list);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(list, world.radarList);
    EXPECT_EQ(list[0], b);
    (void)a;
}

TEST_F(WorldContainer, OffsetToShipAndRandomPositions)
{
    Probe* a = add("a");
    a->setPosition(1.0f, 2.0f, 3.0f);
    // The offset is the ship's position minus the entity's; with the ship at the origin, (1, 2, 3)
    // gives (-1, -2, -3).
    Vector d = world.offsetToShip(a);
    EXPECT_FLOAT_EQ(d[0], -1.0f);
    EXPECT_FLOAT_EQ(d[1], -2.0f);
    EXPECT_FLOAT_EQ(d[2], -3.0f);
    Probe stranger("stranger");
    // An entity outside the world gives the zero vector.
    EXPECT_EQ(world.offsetToShip(&stranger).length(), 0.0f);

    // Starting lowest at 1 and highest at -1, the 2000 samples must stay within ±250 on each axis
    // and still reach past ±225, 0.9 of the box.
    float lowest = 1.0f, highest = -1.0f;
    for (int i = 0; i < 2000; ++i) {
        Vector p = world.randomPosition();
        ASSERT_EQ(p.size(), 3);
        for (int k = 0; k < 3; ++k) {
            ASSERT_LE(std::fabs(p[k]), 250.0f);
            lowest = std::min(lowest, p[k] / 250.0f);
            highest = std::max(highest, p[k] / 250.0f);
        }
    }
    EXPECT_LT(lowest, -0.9f) << "spread over the whole box";
    EXPECT_GT(highest, 0.9f);
}

using WorldStep = Fixture;

TEST_F(WorldStep, DeadEntitiesAreRemovedAndTheMovedOneWaitsATick)
{
    Probe* a = add("a");
    Probe* dying = add("dying");
    Probe* c = add("c");
    Probe* last = add("last");
    // A lifetime of 1 makes dying expire in the first step, freeing id 1.
    dying->lifetime = 1;
    const char* message = nullptr;
    EXPECT_FALSE(world.step(message));
    EXPECT_EQ(world.entityCount, 3);
    EXPECT_EQ(world.entities[1], last);
    EXPECT_EQ(a->moves, 1);
    EXPECT_EQ(c->moves, 1);
    // last moves into id 1 during the step and is not moved this tick; the second step moves it.
    EXPECT_EQ(last->moves, 0) << "moved into the freed id: skipped this tick";
    world.step(message);
    EXPECT_EQ(last->moves, 1);
    EXPECT_EQ(a->moves, 2);
}

TEST_F(WorldStep, StarFieldTravelsWithTheShip)
{
    Probe* stars = add("Stars");
    Probe* other = add("other");
    // The ship moves 10 units; after a step the entity named Stars sits at the ship's position
    // while other entities stay where they were.
    ship.moveBy(10.0f);
    const char* message = nullptr;
    world.step(message);
    Vector here = ship.position();
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(stars->position()[k], here[k]);
    EXPECT_EQ(other->position().length(), 0.0f);
}

TEST_F(WorldStep, ShipContactsByName)
{
    struct Case {
        const char* name;
        const char* message;
        bool removed;
        float fuel;
        int score;
        float hull;
    };
    // Fuel refills to 1.0, Treasure and Coins add their points, and each pickup is removed along
    // with its collider entry; any other name is a crash costing 0.25 of hull.
    const std::vector<Case> cases = {
        {"Fuel", "Plutonium picked up...ship refueled!", true, 1.0f, 0, 1.0f},
        {"Treasure", "Treasure picked up! 2500 points", true, 0.75f, 2500, 1.0f},
        {"Coins", "Coins picked up! 500 points", true, 0.75f, 500, 1.0f},
        {"#Earth", "Collision!", false, 0.75f, 0, 0.75f},
        {"Sign", "Collision!", false, 0.75f, 0, 0.75f},
    };
    for (const Case& c : cases) {
        // Fresh Ship per case: fuel 0.75, score 0 and hull 1.0 at the start, as the unchanged
        // columns show.
        Ship s;
        World w(&s);
        s.setSpeed(2.0f);
        Probe* hit = new Probe(c.name, 30.0f, 2.0f);
        hit->setPosition(0.0f, 0.0f, -2.5f);   // within 2 + 0.6 of the ship
        w.addEntity(hit);
        w.addCollider(hit);
        const char* message = nullptr;
        ASSERT_TRUE(w.step(message)) << c.name;
        EXPECT_STREQ(message, c.message);
        EXPECT_EQ(w.contains(hit), !c.removed) << c.name;
        EXPECT_EQ(w.colliderCount, c.removed ? 0 : 1) << c.name;
        EXPECT_FLOAT_EQ(s.fuel, c.fuel) << c.name;
        EXPECT_EQ(s.score, c.score) << c.name;
        EXPECT_FLOAT_EQ(s.hull, c.hull) << c.name;
        if (!c.removed) {
            EXPECT_EQ(s.speed(), 0.0f) << c.name;
            // Radius 2 × 1.5 = 3: the ship ends at z = 3, away from the obstacle at -2.5, with its
            // speed zeroed.
            EXPECT_NEAR(s.position()[2], 3.0f, 1e-5) << "pushed back 1.5 x radius";
            EXPECT_FLOAT_EQ(hit->hitPoints(), 30.0f) << "the obstacle is not hurt";
        }
    }
}

TEST_F(WorldStep, NothingNearTheShipReturnsFalse)
{
    collider("Sign", Vector(0.0f, 0.0f, -2.7f), 10.0f, 2.0f);   // 2.7 > 2 + 0.6
    // A false return leaves message as it was passed in.
    const char* message = "unchanged";
    EXPECT_FALSE(world.step(message));
    EXPECT_STREQ(message, "unchanged");
    EXPECT_FLOAT_EQ(ship.hull, 1.0f);
}

TEST_F(WorldStep, LaserBoltsAreIgnoredByTheShip)
{
    // A collider named Laser at the ship's own place gives no contact and leaves hit null.
    collider("Laser", Vector(0.0f, 0.0f, 0.0f));
    Entity* hit = nullptr;
    EXPECT_FALSE(world.checkShipCollision(hit));
    EXPECT_EQ(hit, nullptr);
}

TEST_F(WorldStep, FourCrashesWearTheHullDown)
{
    Probe* moon = collider("#Moon", Vector(0.0f, 0.0f, 0.0f), 500.0f, 50.0f);
    const char* message = nullptr;
    for (int i = 0; i < 3; ++i) {
        // Each crash pushes the ship 1.5 × 50 = 75 back, so the moon is moved onto the ship before
        // every step.
        moon->setPosition(ship.position());   // each bump pushes the ship away
        ASSERT_TRUE(world.step(message));
        EXPECT_STREQ(message, "Collision!");
    }
    // Three crashes at 0.25 each take the hull from 1.0 to 0.25, and the game is not yet over.
    EXPECT_FLOAT_EQ(ship.hull, 0.25f);
    EXPECT_FALSE(world.isGameOver());
}

TEST_F(WorldStep, OverGameStillUpdatesButNoLongerCollides)
{
    Probe* a = collider("#Moon", Vector(0.0f, 0.0f, 0.0f), 500.0f, 5.0f);
    // With gameOver set, step still moves entities but skips the ship's contacts and returns
    // false.
    world.gameOver = true;
    const char* message = nullptr;
    EXPECT_FALSE(world.step(message));
    EXPECT_EQ(a->moves, 1);
    EXPECT_FLOAT_EQ(ship.hull, 1.0f);
}

TEST_F(WorldStep, StepClearsTheTractorMark)
{
    add("a");
    world.tractorId = 0;
    const char* message = nullptr;
    world.step(message);
    EXPECT_EQ(world.tractorId, -1);
}

using WorldCollisions = Fixture;

TEST_F(WorldCollisions, ContactDamageByKind)
{
    // A shooter with 10 hit points and radius 1 faces an alien of radius 3 worth 300 points; they
    // are 3.9 apart, under the 4 their radii add to.
    struct Case {
        const char* shooter;
        float targetHitPoints;
        float targetHitPointsAfter;
        int score;
        bool shooterGone;
    };
    // Damage by name: Laser 10, Photon Torpedo 500, AtomicBlast 2000, Sign none. The score gains
    // the damage dealt, capped at the hit points left (4 of a laser's 10), plus 300 on a kill;
    // bolts and torpedoes are used up, the blast stays.
    const std::vector<Case> cases = {
        {"Laser", 100.0f, 90.0f, 10, true},
        {"Laser", 4.0f, 0.0f, 4 + 300, true},
        {"Photon Torpedo", 800.0f, 300.0f, 500, true},
        {"Photon Torpedo", 200.0f, 0.0f, 200 + 300, true},
        {"AtomicBlast", 3000.0f, 1000.0f, 2000, false},
        {"Sign", 100.0f, 100.0f, 0, false},
    };
    for (const Case& c : cases) {
        Ship s;
        World w(&s);
        Probe* shooter = new Probe(c.shooter, 10.0f);
        Probe* alien = new Probe("Alien", c.targetHitPoints, 3.0f);
        alien->points = 300;
        shooter->setPosition(FAR_AWAY);
        alien->setPosition(FAR_AWAY + Vector(3.9f, 0.0f, 0.0f));
        w.addEntity(shooter);
        w.addEntity(alien);
        w.addCollider(shooter);
        w.addCollider(alien);
        w.addToRadar(alien);
        EXPECT_TRUE(w.collidePairs()) << c.shooter;
        EXPECT_EQ(w.contains(shooter), !c.shooterGone) << c.shooter;
        EXPECT_FLOAT_EQ(alien->hitPoints(), c.targetHitPointsAfter) << c.shooter;
        EXPECT_EQ(s.score, c.score) << c.shooter << " " << c.targetHitPoints;
        bool destroyed = c.targetHitPointsAfter <= 0.0f;
        EXPECT_EQ(listHas(w.colliders, w.colliderCount, alien), !destroyed) << c.shooter;
        EXPECT_EQ(listHas(w.radarList, w.radarCount, alien), !destroyed) << c.shooter;
        // A destroyed alien leaves colliders and the radar but keeps its id.
        EXPECT_TRUE(w.contains(alien)) << "stays until its explosion has run out";
        bool hurt = c.targetHitPointsAfter < c.targetHitPoints;
        // A hurt survivor becomes the target; a destroyed or unhurt alien does not.
        EXPECT_EQ(w.target() == alien, hurt && !destroyed) << c.shooter;
    }
}

TEST_F(WorldCollisions, PairsApartDoNotTouch)
{
    collider("Laser", FAR_AWAY);
    // 2.01 apart, just over the radii's sum of 2.
    Probe* alien = collider("Alien", FAR_AWAY + Vector(2.01f, 0.0f, 0.0f), 50.0f);
    EXPECT_FALSE(world.collidePairs());
    EXPECT_FLOAT_EQ(alien->hitPoints(), 50.0f);
    EXPECT_EQ(world.colliderCount, 2);
}

TEST_F(WorldCollisions, TwoTorpedoesTouchingAreBothGone)
{
    collider("Photon Torpedo", FAR_AWAY);
    // One unit apart, so both are used up and neither scores; the bystander, 100 away, moves into
    // id 0.
    collider("Photon Torpedo", FAR_AWAY + Vector(1.0f, 0.0f, 0.0f));
    Probe* bystander = collider("Sign", FAR_AWAY + Vector(0.0f, 100.0f, 0.0f), 10.0f);
    world.collidePairs();
    EXPECT_EQ(world.entityCount, 1);
    EXPECT_EQ(world.entities[0], bystander);
    EXPECT_EQ(ship.score, 0);
}

TEST_F(WorldCollisions, DestroyedTargetIsNoLongerTheTarget)
{
    Probe* laser = collider("Laser", FAR_AWAY);
    Probe* alien = collider("Alien", FAR_AWAY, 5.0f);
    Probe* sign = collider("Sign", FAR_AWAY + Vector(0.0f, 50.0f, 0.0f), 10.0f);
    world.setTarget(sign);
    // The table [laser, alien, sign] becomes [sign, alien], and the target follows the sign into
    // id 0.
    world.removeEntity(world.indexOf(laser));   // the sign moves into id 0
    EXPECT_EQ(world.target(), sign);
    // The new laser takes id 2; its 10 damage destroys the 5-hit-point alien, which clears the
    // target.
    laser = collider("Laser", FAR_AWAY);
    world.setTarget(alien);
    world.collidePairs();
    EXPECT_FALSE(world.contains(laser));
    EXPECT_EQ(world.targetId, -1);
    // The newcomer takes the freed id 2, yet target() stays null: the cleared mark is -1, not an
    // old id.
    add("newcomer");
    EXPECT_EQ(world.target(), nullptr);
    const char* message = nullptr;
    world.step(message);   // no voxel map: it vanishes after one update
    EXPECT_FALSE(world.contains(alien));
}

TEST_F(WorldCollisions, AtomicBlastsCannotBeHurt)
{
    // Two blasts in one place leave each other's hit points and the score untouched.
    Probe* a = collider("AtomicBlast", FAR_AWAY, 1.0f);
    Probe* b = collider("AtomicBlast", FAR_AWAY, 1.0f);
    world.collidePairs();
    EXPECT_FLOAT_EQ(a->hitPoints(), 1.0f);
    EXPECT_FLOAT_EQ(b->hitPoints(), 1.0f);
    EXPECT_EQ(ship.score, 0);
}

using WorldGravity = Fixture;

TEST_F(WorldGravity, CentralBodyAndMoonPullEachOther)
{
    Probe* centre = add("#Centre");
    Probe* moon = add("#Moon");
    Probe* other = add("#Other");
    centre->mass = 1000.0f;
    moon->mass = 10.0f;
    other->mass = 10.0f;
    moon->setPosition(10.0f, 0.0f, 0.0f);
    other->setPosition(10.0f, 0.0f, 0.0f);   // moons do not pull each other
    for (Probe* p : {centre, moon, other})
        world.addPlanet(p);
    world.applyGravity();
    // f = 1000 * 0.11 * 10 / 10^2 = 11, once per moon.
    EXPECT_NEAR(centre->velocity[0], 2 * 11.0f / 1000.0f, 1e-6);
    EXPECT_NEAR(moon->velocity[0], -11.0f / 10.0f, 1e-5);
    EXPECT_NEAR(other->velocity[0], -11.0f / 10.0f, 1e-5);
    EXPECT_EQ(moon->velocity[1], 0.0f);
}

TEST_F(WorldGravity, BodiesInTheSamePlaceStayFinite)
{
    Probe* centre = add("#Centre");
    Probe* twin = add("#Twin");
    Probe* moon = add("#Moon");
    centre->mass = 1000.0f;
    // twin shares the centre's place, zero distance apart; ten steps must print nothing and keep
    // every position and velocity finite.
    twin->mass = 5.0f;
    moon->mass = 10.0f;
    moon->setPosition(0.0f, 20.0f, 0.0f);
    for (Probe* p : {centre, twin, moon})
        world.addPlanet(p);
    testing::internal::CaptureStdout();
    const char* message = nullptr;
    for (int tick = 0; tick < 10; ++tick)
        world.step(message);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (Probe* p : {centre, twin, moon})
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(std::isfinite(p->position()[k])) << p->name();
            EXPECT_TRUE(std::isfinite(p->velocity[k])) << p->name();
        }
    // The moon at y = 20 still gains velocity toward the others at the origin.
    EXPECT_LT(moon->velocity[1], 0.0f) << "the other pair still pulls";
}

TEST_F(WorldGravity, NoPlanetsNoPull)
{
    // A #-name alone does not make a planet; without addPlanet there is nothing to pull.
    Probe* a = add("#A");
    world.applyGravity();
    EXPECT_EQ(a->velocity.length(), 0.0f);
}

using WorldReadout = Fixture;

TEST_F(WorldReadout, DescribeTheTarget)
{
    // Earth's leading # is dropped from the name shown; range is the distance to the ship printed
    // with two decimals in a six-wide field (12.5 gives " 12.50", the 3-4-5 offset "  5.00").
    Probe* earth = add("#Earth", 1000.0f);
    earth->setPosition(0.0f, 0.0f, -12.5f);
    Probe* alien = add("Spiky", 1000.0f);
    // In these cases hull equals the hit points over those given at construction: 500 / 1000 =
    // 0.5.
    alien->setHitPoints(500.0f);
    alien->setPosition(3.0f, 4.0f, 0.0f);
    struct Case {
        const Entity* e;
        const char* name;
        const char* range;
        float hull;
    };
    Probe stranger("stranger");
    const std::vector<Case> cases = {
        {earth, "Earth", " 12.50", 1.0f},
        {alien, "Spiky", "  5.00", 0.5f},
        {nullptr, nullptr, nullptr, 0.0f},
        {&stranger, nullptr, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        const char* name = "x";
        const char* range = "x";
        // The sentinels show describe writes every output: null name and range and a hull of 0 for
        // a null or outside entity.
        float hull = -1.0f;
        world.describe(c.e, name, range, hull);
        if (c.name) {
            EXPECT_STREQ(name, c.name);
            EXPECT_STREQ(range, c.range);
        } else {
            EXPECT_EQ(name, nullptr);
            EXPECT_EQ(range, nullptr);
        }
        EXPECT_FLOAT_EQ(hull, c.hull);
    }
}

TEST_F(WorldReadout, TractorPullsTowardTheShip)
{
    Probe* can = add("Can");
    can->setPosition(0.0f, 0.0f, -10.0f);
    // tractor pulls the can 2.2 units toward the ship, from z = -10 to -7.8, and marks its id.
    world.tractor(0);
    EXPECT_NEAR(can->position()[2], -7.8f, 1e-5);
    EXPECT_EQ(world.tractorId, 0);
    world.tractorId = -1;
    // Unused ids neither move anything nor set the mark.
    for (int stale : {-1, 1, 99, 128})
        world.tractor(stale);
    EXPECT_EQ(world.tractorId, -1);
    EXPECT_NEAR(can->position()[2], -7.8f, 1e-5);
}

TEST(WorldOrbits, PositionsAndDirections)
{
    struct Case {
        float angle, radius;
        float x, y;     // position
        float dx, dy;   // direction
    };
    const float pi = 3.14159265f;
    // Positions lie on the xy plane at (r cos a, r sin a, 0) and directions are the unit tangent
    // (-sin a, cos a), e.g. a = π/2 gives (0, 161.04) heading (-1, 0).
    const std::vector<Case> cases = {
        {0.0f, 101.28f, 101.28f, 0.0f, 0.0f, 1.0f},
        {pi / 2, 161.04f, 0.0f, 161.04f, -1.0f, 0.0f},
        {pi, 256.8f, -256.8f, 0.0f, 0.0f, -1.0f},
        {3 * pi / 2, 60.0f, 0.0f, -60.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Vector p = World::orbitPosition(c.angle, c.radius);
        Vector d = World::orbitDirection(c.angle);
        EXPECT_NEAR(p[0], c.x, 1e-4) << c.angle;
        EXPECT_NEAR(p[1], c.y, 1e-4) << c.angle;
        EXPECT_EQ(p[2], 0.0f);
        EXPECT_NEAR(d[0], c.dx, 1e-6) << c.angle;
        EXPECT_NEAR(d[1], c.dy, 1e-6) << c.angle;
        EXPECT_NEAR(d.length(), 1.0f, 1e-6);
    }
}

TEST(WorldUniverses, BuildFlagsByVariant)
{
    // Variant 0 builds the Earth system, 1 the Jupiter system with four moons; any other number
    // prints a notice and falls back to Earth.
    World::BuildFlags e = World::buildFlagsFor(0);
    World::BuildFlags j = World::buildFlagsFor(1);
    EXPECT_TRUE(e.earth && e.plaid);
    EXPECT_FALSE(e.jupiter || e.io || e.europa || e.callisto || e.ganymede);
    EXPECT_TRUE(j.jupiter && j.io && j.europa && j.callisto && j.ganymede);
    EXPECT_FALSE(j.earth || j.plaid);
    testing::internal::CaptureStdout();
    World::BuildFlags odd = World::buildFlagsFor(7);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "World: no universe 7, building the Earth system\n");
    EXPECT_TRUE(odd.earth);
}

TEST(WorldLifetime, DestructorReleasesEveryEntityOnce)
{
    int before = Probe::live;
    {
        // The capture starts inside the block so the destructor's output is caught; nine probes
        // remain after one removal, and the destructor deletes each once, returning live to its
        // start.
        Ship s;
        World w(&s);
        for (int i = 0; i < 10; ++i)
            w.addEntity(new Probe("p"));
        w.removeEntity(3);
        EXPECT_EQ(Probe::live, before + 9);
        testing::internal::CaptureStdout();
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "shutting down....\n");
    EXPECT_EQ(Probe::live, before);
}

}  // namespace
