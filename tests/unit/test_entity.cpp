// The entity base as the World drives it, tick by tick, without a GL
// context: counters, periodic acts, lifetime, hits and flashes, movement and
// spin. Also the shared unit-sphere geometry, which is plain arithmetic.
#include "entities/entity.h"
#include "entities/sphere.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Records the calls the base makes into a concrete entity.
class Probe : public Entity {
public:
    // Forwards hitPoints to the base constructor and records the tick number at each act() the
    // base makes.
    explicit Probe(float hitPoints = 0) : Entity("Probe", hitPoints) {}
    void act() override { actTicks.push_back(ticks); }
    void onHit() override { ++hits; }
    void draw(bool, bool) override {}

    // Counts before update(), so the first update is tick 1 in actTicks.
    void tick()
    {
        ++ticks;
        update();
    }

    int ticks = 0;
    int hits = 0;
    std::vector<int> actTicks;
};

using Matrix = std::vector<double>;  // column-major 4x4

// Rotation by `degrees` about (x, y, z) written out from the axis-angle
// formula, independent of the game's matrix helpers.
Matrix axisRotation(double degrees, double x, double y, double z)
{
    // Normalises the axis, so non-unit axes such as (0, 0, 2) in the cases describe the same turn.
    const double len = std::sqrt(x * x + y * y + z * z);
    x /= len;
    y /= len;
    z /= len;
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a), k = 1 - c;
    // rows of R, then stored column-major
    const double r[3][3] = {{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
                            {y * x * k + z * s, c + y * y * k, y * z * k - x * s},
                            {z * x * k - y * s, z * y * k + x * s, c + z * z * k}};
    Matrix m(16, 0.0);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) m[col * 4 + row] = r[row][col];
    m[15] = 1;
    return m;
}

// Returns a·b, both column-major; a is applied after b.
Matrix product(const Matrix& a, const Matrix& b)
{
    Matrix m(16, 0.0);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            for (int i = 0; i < 4; ++i) m[col * 4 + row] += a[i * 4 + row] * b[col * 4 + i];
    return m;
}

Matrix identityMatrix()
{
    Matrix m(16, 0.0);
    m[0] = m[5] = m[10] = m[15] = 1;
    return m;
}

void expectOrientation(const Entity& e, const Matrix& expected, const std::string& label)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(e.orientation[i], expected[i], 1e-5) << label << " element " << i;
}

void expectPosition(const Entity& e, float x, float y, float z, float tolerance,
                    const std::string& label)
{
    Vector p = e.position();
    EXPECT_NEAR(p[0], x, tolerance) << label;
    EXPECT_NEAR(p[1], y, tolerance) << label;
    EXPECT_NEAR(p[2], z, tolerance) << label;
}

// Every field the base sets in its constructor, with the orientation starting as the identity.
TEST(Entity, FreshEntityHasTheDefaults)
{
    Probe e;
    EXPECT_STREQ(e.name(), "Probe");
    EXPECT_FALSE(e.exploding);
    EXPECT_FLOAT_EQ(e.mass, 1.0f);
    EXPECT_EQ(e.actPeriod, 0x0EFFFFFF);
    EXPECT_EQ(e.lifetime, -1);
    EXPECT_EQ(e.points, 0);
    EXPECT_FALSE(e.labelHidden);
    EXPECT_EQ(e.shakeTicks, 0);
    EXPECT_FLOAT_EQ(e.spinRate, 0.0f);
    EXPECT_FLOAT_EQ(e.radius(), 1.0f);
    EXPECT_FALSE(e.flashing);
    EXPECT_FLOAT_EQ(e.flashScale, 1.0f);
    EXPECT_FLOAT_EQ(e.hitPoints(), 0.0f);
    EXPECT_FALSE(e.isDead());
    EXPECT_EQ(e.voxelMap, nullptr);
    EXPECT_EQ(e.explosion, nullptr);
    for (const Vector* v : {&e.spinAxis, &e.velocity, &e.radarColour_, &e.position_}) {
        ASSERT_EQ(v->size(), 3);
        EXPECT_TRUE(v->initialised);
        EXPECT_EQ((*v)[0], 0.0f);
        EXPECT_EQ((*v)[1], 0.0f);
        EXPECT_EQ((*v)[2], 0.0f);
    }
    expectOrientation(e, identityMatrix(), "fresh");
}

TEST(Entity, MaxHitPointsFallBackToOneForNoHitPoints)
{
    struct Case {
        float hitPoints, maxHitPoints;
    };
    // Up to 1e-5, including that value itself and anything negative, maxHitPoints falls back to 1;
    // from 2e-5 upward it equals the hit points.
    const std::vector<Case> cases = {
        {0.0f, 1.0f}, {0.000005f, 1.0f}, {0.00001f, 1.0f}, {-5.0f, 1.0f},
        {0.00002f, 0.00002f}, {0.5f, 0.5f}, {30.0f, 30.0f}, {1000.0f, 1000.0f},
    };
    for (const Case& c : cases) {
        Probe e(c.hitPoints);
        EXPECT_FLOAT_EQ(e.hitPoints(), c.hitPoints) << c.hitPoints;
        EXPECT_FLOAT_EQ(e.maxHitPoints(), c.maxHitPoints) << c.hitPoints;
    }
    class Named : public Entity {
    public:
        Named() : Entity("Named") {}
        void draw(bool, bool) override {}
    } named;
    EXPECT_FLOAT_EQ(named.hitPoints(), 0.0f);
    EXPECT_FLOAT_EQ(named.maxHitPoints(), 1.0f);
}

TEST(Entity, ActsOnTheFirstUpdateThenEveryPeriodPlusOne)
{
    struct Case {
        int period, updates;
        std::vector<int> acts;
    };
    // Acts come on update 1, then every period + 1 updates. Period 3 gives 1, 5, 9, 13; period 0
    // acts on every update. The default period allows only one act in 500 updates.
    const std::vector<Case> cases = {
        {3, 13, {1, 5, 9, 13}},
        {0, 4, {1, 2, 3, 4}},
        {1, 7, {1, 3, 5, 7}},
        {10, 25, {1, 12, 23}},
        {0x0EFFFFFF, 500, {1}},
    };
    for (const Case& c : cases) {
        Probe e;
        e.actPeriod = c.period;
        for (int i = 0; i < c.updates; ++i) e.tick();
        EXPECT_EQ(e.actTicks, c.acts) << "period " << c.period;
    }
}

TEST(Entity, LifetimeCountsDownToDeath)
{
    struct Case {
        int lifetime, updates;
        bool dead;
        int left;
    };
    // −1 never counts down. Otherwise each update takes one off, and the entity is dead when the
    // count reaches 0, where it stays. A lifetime of 0 is already dead after the first update.
    const std::vector<Case> cases = {
        {-1, 1000, false, -1}, {5, 4, false, 1}, {5, 5, true, 0},
        {5, 9, true, 0},       {1, 1, true, 0},  {0, 3, true, 0},
    };
    for (const Case& c : cases) {
        Probe e;
        e.lifetime = c.lifetime;
        for (int i = 0; i < c.updates; ++i) e.tick();
        EXPECT_EQ(e.isDead(), c.dead) << c.lifetime << " after " << c.updates;
        EXPECT_EQ(e.lifetime, c.left) << c.lifetime << " after " << c.updates;
    }
}

TEST(Entity, HitsFlashAndTheFlashFadesAway)
{
    Probe e(20);
    // A hit multiplies flashScale by 1.25. Each update then multiplies it by 0.92: 1.15, 1.058,
    // then 0.973, which is below 1, so it snaps back to 1 and flashing stops.
    e.takeDamage(2);
    EXPECT_TRUE(e.flashing);
    EXPECT_FLOAT_EQ(e.flashScale, 1.25f);
    const std::vector<float> fading = {1.15f, 1.058f, 0.0f};  // 0: back to rest
    for (float expected : fading) {
        e.tick();
        if (expected > 0) {
            EXPECT_NEAR(e.flashScale, expected, 0.001f);
            EXPECT_TRUE(e.flashing);
        } else {
            EXPECT_FLOAT_EQ(e.flashScale, 1.0f);
            EXPECT_FALSE(e.flashing);
        }
    }

    Probe twice(20);
    twice.takeDamage(1);
    twice.takeDamage(1);
    // Hits compound: 1.25² = 1.5625.
    EXPECT_FLOAT_EQ(twice.flashScale, 1.25f * 1.25f);
    int updates = 0;
    while (twice.flashing && updates < 100) {
        twice.tick();
        ++updates;
    }
    EXPECT_EQ(updates, 6);  // 1.5625 * 0.92^6 < 1 < 1.5625 * 0.92^5
    EXPECT_FLOAT_EQ(twice.flashScale, 1.0f);
}

TEST(Entity, TakeDamageOnlyWhileThereAreHitPoints)
{
    struct Case {
        float hitPoints, damage, left;
        bool hit;
    };
    // Damage lands only while hit points are above 0, and it may drive them below 0 without
    // exploding or starting a lifetime. A landed hit calls onHit, flashes, and sets 15 shake
    // ticks.
    const std::vector<Case> cases = {
        {30, 10, 20, true}, {5, 10, -5, true}, {0.5f, 0.25f, 0.25f, true},
        {0, 10, 0, false},  {-5, 10, -5, false},
    };
    for (const Case& c : cases) {
        Probe e(c.hitPoints);
        e.takeDamage(c.damage);
        EXPECT_FLOAT_EQ(e.hitPoints(), c.left) << c.hitPoints;
        EXPECT_EQ(e.hits, c.hit ? 1 : 0) << c.hitPoints;
        EXPECT_EQ(e.flashing, c.hit) << c.hitPoints;
        EXPECT_EQ(e.shakeTicks, c.hit ? 15 : 0) << c.hitPoints;
        EXPECT_FALSE(e.exploding) << c.hitPoints;
        EXPECT_EQ(e.lifetime, -1) << c.hitPoints;
    }

    Probe spent(5);
    spent.takeDamage(10);
    spent.tick();
    // At −5 hit points the second hit is ignored, leaving the shake count at 14 after one update.
    spent.takeDamage(10);
    EXPECT_FLOAT_EQ(spent.hitPoints(), -5);
    EXPECT_EQ(spent.hits, 1);
    EXPECT_EQ(spent.shakeTicks, 14);
}

TEST(Entity, AHitShakesThePositionForFifteenUpdates)
{
    Probe e(10);
    e.setPosition(5, -3, 2);
    e.takeDamage(1);
    Vector before = e.position();
    bool moved = false;
    for (int i = 0; i < 15; ++i) {
        e.tick();
        Vector now = e.position();
        for (int k = 0; k < 3; ++k) {
            // Each update may move each coordinate by at most 0.02.
            EXPECT_LE(std::fabs(now[k] - before[k]), 0.02f + 1e-6f) << "update " << i;
            if (now[k] != before[k]) moved = true;
        }
        before = now;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(e.shakeTicks, 0);
    // After the 15 shake updates, with no velocity, the position stays put.
    for (int i = 0; i < 5; ++i) e.tick();
    Vector still = e.position();
    EXPECT_EQ(still[0], before[0]);
    EXPECT_EQ(still[1], before[1]);
    EXPECT_EQ(still[2], before[2]);
}

TEST(Entity, MovesByAHundredthOfItsVelocityPerUpdate)
{
    struct Case {
        float vx, vy, vz;
        int updates;
        float x, y, z;
    };
    // Each update adds velocity / 100, so 100 per axis moves one unit per update.
    const std::vector<Case> cases = {
        {100, 0, 0, 1, 1, 0, 0},
        {100, 0, 0, 10, 10, 0, 0},
        {0, -50, 25, 4, 0, -2, 1},
        {1, 2, 3, 100, 1, 2, 3},
        {0, 0, 0, 50, 0, 0, 0},
    };
    for (const Case& c : cases) {
        Probe e;
        e.setVelocity(c.vx, c.vy, c.vz);
        for (int i = 0; i < c.updates; ++i) e.tick();
        expectPosition(e, c.x, c.y, c.z, 1e-4f, std::to_string(c.updates) + " updates");
    }

    Probe fromVector;
    fromVector.setPosition(Vector(1, 1, 1));
    fromVector.setVelocity(Vector(-100, 200, 0));
    fromVector.tick();
    // (1,1,1) plus (−100, 200, 0)/100 gives (0, 3, 1).
    expectPosition(fromVector, 0, 3, 1, 1e-5f, "vector setters");
}

TEST(Entity, SpinTurnsAboutAWorldAxis)
{
    struct Case {
        float rate, x, y, z;
        int updates;
    };
    const std::vector<Case> cases = {
        {90, 1, 0, 0, 1}, {30, 0, 0, 2, 3}, {10, 1, 1, 1, 5},
        {2.5f, 0.3f, -0.7f, 0.2f, 40},     {0.001f, 0, 1, 0, 3},
    };
    for (const Case& c : cases) {
        Probe e;
        e.setSpin(c.rate, c.x, c.y, c.z);
        Matrix expected = identityMatrix();
        for (int i = 0; i < c.updates; ++i) {
            e.tick();
            // Each update's turn is multiplied on the left, matching how the entity composes its
            // spin.
            expected = product(axisRotation(c.rate, c.x, c.y, c.z), expected);
        }
        expectOrientation(e, expected, "rate " + std::to_string(c.rate));
    }

    // A new turn is applied on the left of the old one: about the world's
    // axes, not the entity's own.
    Probe e;
    e.setSpin(90, Vector(1, 0, 0));
    e.tick();
    e.setSpin(90, Vector(0, 1, 0));
    e.tick();
    expectOrientation(e, product(axisRotation(90, 0, 1, 0), axisRotation(90, 1, 0, 0)),
                      "x then y");
}

TEST(Entity, TinySpinRatesDoNotTurn)
{
    // Rates of 0.0001 and below, zero and negatives leave the orientation at the identity, while
    // 0.001 in the previous test does turn.
    for (float rate : {0.0001f, 0.00005f, 0.0f, -5.0f}) {
        Probe e;
        e.setSpin(rate, 0, 0, 1);
        for (int i = 0; i < 10; ++i) e.tick();
        expectOrientation(e, identityMatrix(), "rate " + std::to_string(rate));
    }
}

// While the entity is exploding, each update first multiplies spinRate by 0.9 and then turns by
// the reduced rate, as long as it is above 0.0001.
TEST(Entity, AWrecksSpinDiesAway)
{
    Probe e;
    e.exploding = true;
    e.setSpin(10, 0, 0, 1);
    Matrix expected = identityMatrix();
    float rate = 10;
    int turns = 0;
    for (int i = 0; i < 200; ++i) {
        if (rate > 0.0001f) {
            rate *= 0.9f;
            expected = product(axisRotation(rate, 0, 0, 1), expected);
            ++turns;
        }
        e.tick();
        EXPECT_FLOAT_EQ(e.spinRate, rate) << "update " << i;
    }
    EXPECT_EQ(turns, 110);  // 10 * 0.9^109 > 0.0001 >= 10 * 0.9^110
    expectOrientation(e, expected, "wreck");
}

TEST(Entity, ExplodingWithoutVoxelMapVanishesAfterTheNextUpdate)
{
    Probe e(30);
    // 40 damage on 30 hit points leaves −10 without exploding by itself.
    e.takeDamage(40);
    // explode() reports success, but with no voxel map no explosion is built and exploding stays
    // false; the entity is dead only after the next update.
    EXPECT_TRUE(e.explode());
    EXPECT_FALSE(e.exploding);
    EXPECT_EQ(e.explosion, nullptr);
    EXPECT_FALSE(e.isDead());
    e.tick();
    EXPECT_TRUE(e.isDead());
}

TEST(Entity, SettersStoreCopies)
{
    Probe e;
    Vector colour(0.2f, 0.4f, 0.6f);
    e.setRadarColour(colour);
    colour.set(1, 1, 1);
    Vector stored = e.radarColour();
    EXPECT_FLOAT_EQ(stored[0], 0.2f);
    EXPECT_FLOAT_EQ(stored[2], 0.6f);
    stored.set(9, 9, 9);
    EXPECT_FLOAT_EQ(e.radarColour()[0], 0.2f);

    e.setRadarColour(1, 0, 0.5f);
    EXPECT_FLOAT_EQ(e.radarColour()[2], 0.5f);
    e.setRadius(40);
    EXPECT_FLOAT_EQ(e.radius(), 40);
    e.setHitPoints(12);
    EXPECT_FLOAT_EQ(e.hitPoints(), 12);
    // setHitPoints leaves maxHitPoints alone; it still reflects the 0 hit points of construction,
    // which falls back to 1.
    EXPECT_FLOAT_EQ(e.maxHitPoints(), 1.0f);

    Vector p = e.position();
    p.set(7, 7, 7);
    expectPosition(e, 0, 0, 0, 0, "position() is a copy");
}

TEST(Entity, PrintsNamePositionAndVelocity)
{
    Probe e;
    e.setPosition(1, 2.5f, 0);
    e.setVelocity(-3, 0, 100);
    testing::internal::CaptureStdout();
    e.print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Probe\nposition = (1 2.5 0 )\nvelocity = (-3 0 100 )\n");
}

TEST(Entity, FlashColourRunsFromGreenThroughYellowToRed)
{
    struct Case {
        float f, red, green;
    };
    // Red is 4·(0.75 − f) and green 4·(f − 0.25), each clamped to [0, 1]. For example, f = 0.4
    // gives red 1 and green 0.6.
    const std::vector<Case> cases = {
        {1.5f, 0, 1}, {1, 0, 1},   {0.75f, 0, 1},    {0.7f, 0.2f, 1}, {0.6f, 0.6f, 1},
        {0.5f, 1, 1}, {0.4f, 1, 0.6f}, {0.3f, 1, 0.2f}, {0.25f, 1, 0}, {0, 1, 0},
        {-0.5f, 1, 0},
    };
    for (const Case& c : cases) {
        float red = -1, green = -1;
        flashColour(c.f, red, green);
        EXPECT_NEAR(red, c.red, 1e-5f) << "f = " << c.f;
        EXPECT_NEAR(green, c.green, 1e-5f) << "f = " << c.f;
    }
}

// --- the shared unit-sphere geometry ---------------------------------------

float length(const SphereVertex& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// At the poles x and y vanish, so there is no longitude to check.
bool isPole(const SphereVertex& v) { return std::fabs(v.z) > 0.999999f; }

TEST(SphereGeometry, EveryCornerLiesOnTheUnitSphere)
{
    for (int n : {7, 16}) {
        for (int ring = 0; ring < n; ++ring)
            for (int j = 0; j < 2 * n; ++j) {
                SphereVertex quad[4];
                // sphereFacet fills the four corners of the facet in ring ring (of n) and column j
                // (of 2n).
                sphereFacet(n, ring, j, quad);
                for (const SphereVertex& v : quad)
                    EXPECT_NEAR(length(v), 1.0f, 1e-6f) << n << " " << ring << " " << j;
            }
    }
}

// Texture coordinates follow the corner's direction: s its longitude (once
// around, starting half a turn back), t its polar angle from north to south.
TEST(SphereGeometry, TextureCoordinatesFollowLatitudeAndLongitude)
{
    for (int n : {7, 16}) {
        const double step = M_PI / n;
        for (int ring = 0; ring < n; ++ring)
            for (int j = 0; j < 2 * n; ++j) {
                SphereVertex quad[4];
                sphereFacet(n, ring, j, quad);
                for (const SphereVertex& v : quad) {
                    EXPECT_NEAR(v.t, std::acos(std::max(-1.0f, std::min(1.0f, v.z))) / M_PI, 1e-5)
                        << n << " " << ring << " " << j;
                    if (isPole(v)) continue;
                    // Recovers the longitude the test expects from s, then compares its direction
                    // with the corner's own (x, y) direction.
                    double longitude = 2 * M_PI * v.s - M_PI - 2 * step;
                    double dx = std::cos(longitude) - v.x / std::hypot(v.x, v.y);
                    double dy = std::sin(longitude) - v.y / std::hypot(v.x, v.y);
                    EXPECT_NEAR(std::hypot(dx, dy), 0.0, 1e-5) << n << " " << ring << " " << j;
                }
            }
    }
}

// Neighbouring facets agree on their shared corners, also at the caps and
// across the seam (where s differs by exactly one turn of the texture).
TEST(SphereGeometry, FacetsMeetWithoutTextureSeams)
{
    const int n = 16;
    for (int ring = 0; ring < n; ++ring)
        for (int j = 0; j < 2 * n; ++j) {
            SphereVertex q[4], east[4];
            sphereFacet(n, ring, j, q);
            sphereFacet(n, ring, (j + 1) % (2 * n), east);
            // The last column's eastern neighbour is column 0, whose s is one texture turn lower.
            const float wrap = j == 2 * n - 1 ? 1.0f : 0.0f;
            // This facet's corners 3 and 2 are the eastern facet's corners 0 and 1.
            const std::pair<int, int> shared[] = {{3, 0}, {2, 1}};
            for (auto [mine, theirs] : shared) {
                EXPECT_NEAR(q[mine].x, east[theirs].x, 1e-6f);
                EXPECT_NEAR(q[mine].y, east[theirs].y, 1e-6f);
                EXPECT_NEAR(q[mine].z, east[theirs].z, 1e-6f);
                EXPECT_NEAR(q[mine].s, east[theirs].s + wrap, 1e-6f) << ring << " " << j;
                EXPECT_FLOAT_EQ(q[mine].t, east[theirs].t);
            }
            // Corner 1 here is the southern facet's corner 0, and corner 2 shares its height with
            // the southern facet's corner 3.
            if (ring + 1 < n) {
                SphereVertex south[4];
                sphereFacet(n, ring + 1, j, south);
                EXPECT_FLOAT_EQ(q[1].s, south[0].s);
                EXPECT_FLOAT_EQ(q[1].t, south[0].t);
                EXPECT_FLOAT_EQ(q[2].z, south[3].z);
            }
        }
    SphereVertex north[4], south[4];
    sphereFacet(n, 0, 0, north);
    sphereFacet(n, n - 1, 2 * n - 1, south);
    EXPECT_FLOAT_EQ(north[0].z, 1.0f);
    EXPECT_FLOAT_EQ(north[0].s, 1.0f / (2 * n));
    EXPECT_FLOAT_EQ(north[0].t, 0.0f);
    EXPECT_FLOAT_EQ(south[2].z, -1.0f);
    EXPECT_FLOAT_EQ(south[2].t, 1.0f);
}

// Counter-clockwise from outside, so culling keeps the outer faces, and the
// facets together cover the sphere.
TEST(SphereGeometry, FacetsFaceOutwardAndCoverTheSphere)
{
    struct Case {
        int n;
        double minArea;
    };
    for (const Case& c : std::vector<Case>{{7, 0.93 * 4 * M_PI}, {16, 0.98 * 4 * M_PI}}) {
        double area = 0;
        for (int ring = 0; ring < c.n; ++ring)
            for (int j = 0; j < 2 * c.n; ++j) {
                SphereVertex q[4];
                sphereFacet(c.n, ring, j, q);
                // The quad is split into triangles (0,1,2) and (0,2,3). A positive dot product of
                // the cross-product normal with the centroid means the triangle winds
                // counter-clockwise seen from outside.
                for (int tri = 0; tri < 2; ++tri) {
                    const SphereVertex& a = q[0];
                    const SphereVertex& b = q[1 + tri];
                    const SphereVertex& d = q[2 + tri];
                    double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
                    double vx = d.x - a.x, vy = d.y - a.y, vz = d.z - a.z;
                    double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
                    double twiceArea = std::sqrt(nx * nx + ny * ny + nz * nz);
                    area += twiceArea / 2;
                    // A triangle with two corners on the same pole has zero area. It adds nothing
                    // to the total and has no normal to check.
                    if (twiceArea < 1e-9) continue;  // the repeated pole
                    double cx = a.x + b.x + d.x, cy = a.y + b.y + d.y, cz = a.z + b.z + d.z;
                    EXPECT_GT(nx * cx + ny * cy + nz * cz, 0) << c.n << " " << ring << " " << j;
                }
            }
        // Flat triangles lie inside the sphere, so their total area stays below 4π, but it must
        // come within 7% for n = 7 and within 2% for n = 16.
        EXPECT_GT(area, c.minArea) << c.n;
        EXPECT_LT(area, 4 * M_PI) << c.n;
    }
}

}  // namespace
