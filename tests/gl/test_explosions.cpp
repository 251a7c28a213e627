// Explosions and atomic blasts in a real GL context: debris built from voxel
// maps, its steps and its release with the entity; the blast's growth,
// looks and reach; and what the World does with them: shot fuel pods, chain
// reactions, destroyed solids and the ship's wreck.
#include "entities/explosion.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cmath>
#include <ostream>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "entities/box.h"
#include "entities/cube.h"
#include "entities/plutonium.h"
#include "entities/shapes.h"
#include "entities/sphere.h"
#include "geometry/voxel_map.h"
#include "ship/ship.h"
#include "world/world.h"

#include "gl_frame.h"
#include "geometry/random.h"

namespace {

using namespace gltest;
constexpr int CX = WIDTH / 2, CY = HEIGHT / 2;

bool lit(Rgb c) { return c.r > 40 || c.g > 40 || c.b > 40; }

// Runs `make` with the console quiet (shapes print their voxel-map lines the
// first time).
template <class T, class Make>
T* quietly(Make make)
{
    testing::internal::CaptureStdout();
    T* made = make();
    testing::internal::GetCapturedStdout();
    return made;
}

VoxelMap fullMap()
{
    VoxelMap map;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            for (int k = 0; k < 20; ++k)
                map.set(i, j, k);
    return map;
}

// Left, right, bottom and top of the lit pixels, or all -1.
struct Extent {
    int x0 = -1, x1 = -1, y0 = -1, y1 = -1;
};

Extent litExtent(const Frame& frame)
{
    Extent e;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            if (lit(frame.at(x, y))) {
                if (e.x0 < 0 || x < e.x0) e.x0 = x;
                if (x > e.x1) e.x1 = x;
                if (e.y0 < 0 || y < e.y0) e.y0 = y;
                if (y > e.y1) e.y1 = y;
            }
    return e;
}

// Every face of every cube, one by one: how a burst looks, to compare the
// batches with.
void drawEveryFace(const Explosion& burst)
{
    const float size = 0.1f * burst.scale;
    glColor4f(1, 1, 1, 0.8f);
    glBegin(GL_QUADS);
    for (const Explosion::Fragment& f : burst.fragments)
        for (const Cube::Face& face : Cube::faces()) {
            glNormal3fv(face.normal);
            for (const float* corner : face.corners)
                glVertex3f(f.position[0] + size * corner[0], f.position[1] + size * corner[1],
                           f.position[2] + size * corner[2]);
        }
    glEnd();
}

// What a picture of debris shows, in figures to compare: how many pixels
// are lit, their mean light and where they lie on average.
struct Look {
    int pixels = 0;
    double light = 0.0, x = 0.0, y = 0.0;
};

std::ostream& operator<<(std::ostream& os, const Look& l)
{
    return os << l.pixels << " pixels of mean light " << l.light << " about (" << l.x << ", " << l.y << ")";
}

Look lookOf(const Frame& frame)
{
    Look look;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            const Rgb c = frame.at(x, y);
            if (c.r == 0 && c.g == 0 && c.b == 0)
                continue;
            ++look.pixels;
            look.light += (c.r + c.g + c.b) / 3.0;
            look.x += x;
            look.y += y;
        }
    if (look.pixels > 0) {
        look.light /= look.pixels;
        look.x /= look.pixels;
        look.y /= look.pixels;
    }
    return look;
}

// A ball of voxels of radius 9: a planet's burst in small.
VoxelMap ballMap()
{
    VoxelMap map;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            for (int k = 0; k < 20; ++k)
                if ((i - 10) * (i - 10) + (j - 10) * (j - 10) + (k - 10) * (k - 10) <= 81)
                    map.set(i, j, k);
    return map;
}

size_t heapInUse()
{
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// An empty world around a ship at the origin looking down -z.
struct Arena {
    Ship ship;
    World world{&ship};
    const char* message = nullptr;

    template <class E>
    E* put(E* e, Vector at, bool collides = true)
    {
        e->setPosition(at);
        world.addEntity(e);
        if (collides)
            world.addCollider(e);
        return e;
    }
    Plutonium* pod(Vector at)
    {
        auto* p = put(quietly<Plutonium>([] { return new Plutonium("Fuel", 0, 30.0f); }), at);
        world.addToRadar(p);
        return p;
    }
    Entity* can(Vector at)
    {
        return put(quietly<Cylinder>([] { return new Cylinder("Can", 0, 30.0f); }), at);
    }
    bool step() { return world.step(message); }
    Entity* last() { return world.entities[world.entityCount - 1]; }
};

const Vector FAR_AWAY(0.0f, 0.0f, -500.0f);

}  // namespace

TEST(Explosion, OneFragmentPerSetVoxelInVoxelOrder)
{
    VoxelMap map;
    map.set(13, 2, 17);
    map.set(10, 10, 10);
    map.set(0, 19, 5);
    Explosion burst(map);
    ASSERT_EQ(burst.fragments.size(), 3u);
    const float expected[3][3] = {{-1.0f, 0.9f, -0.5f}, {0, 0, 0}, {0.3f, -0.8f, 0.7f}};
    for (int f = 0; f < 3; ++f)
        for (int a = 0; a < 3; ++a)
            EXPECT_NEAR(burst.fragments[f].position[a], expected[f][a], 1e-6) << f << " " << a;
    for (float v : burst.fragments[1].velocity)
        EXPECT_EQ(v, 0.0f) << "the centre stays put";
    EXPECT_FLOAT_EQ(burst.scale, 1.0f);

    EXPECT_TRUE(Explosion(VoxelMap()).fragments.empty());
    EXPECT_EQ(Explosion(fullMap()).fragments.size(), 8000u);
}

// Every fragment flies straight out at 2 % to 11 % of its distance per step,
// each at a speed of its own.
TEST(Explosion, FragmentsFlyOutAtTenSpeeds)
{
    Explosion burst(fullMap());
    std::set<int> speeds;
    for (const Explosion::Fragment& f : burst.fragments) {
        float d = std::fabs(f.position[0]) + std::fabs(f.position[1]) + std::fabs(f.position[2]);
        if (d == 0.0f)
            continue;
        float ratio = (std::fabs(f.velocity[0]) + std::fabs(f.velocity[1]) + std::fabs(f.velocity[2])) / d;
        int percent = int(std::lround(ratio * 100));
        EXPECT_NEAR(ratio * 100, percent, 1e-3);
        speeds.insert(percent);
        for (int a = 0; a < 3; ++a)
            EXPECT_GE(f.velocity[a] * f.position[a], 0.0f) << "outward";
    }
    EXPECT_EQ(speeds, (std::set<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

// Each step the cubes move on, speed up by 2 % and shrink by 2.5 %; after
// the 300 steps of an exploding entity's life almost nothing is left of
// them. Drawing them, however often, moves nothing.
TEST(Explosion, EachStepMovesSpeedsUpAndShrinks)
{
    resetScene();
    VoxelMap map;
    map.set(19, 10, 10);
    Explosion burst(map);
    const float v0 = burst.fragments[0].velocity[0];
    ASSERT_GT(v0, 0.0f);
    glTranslatef(0, 0, -30);
    for (int draws = 0; draws < 3; ++draws)
        burst.draw();
    EXPECT_FLOAT_EQ(burst.scale, 1.0f);
    EXPECT_FLOAT_EQ(burst.fragments[0].position[0], 0.9f);
    EXPECT_FLOAT_EQ(burst.fragments[0].velocity[0], v0);
    burst.step();
    EXPECT_FLOAT_EQ(burst.scale, 0.975f);
    EXPECT_FLOAT_EQ(burst.fragments[0].position[0], 0.9f + v0);
    EXPECT_FLOAT_EQ(burst.fragments[0].velocity[0], v0 * 1.02f);
    for (int i = 1; i < 300; ++i)
        burst.step();
    EXPECT_NEAR(burst.scale, 0.000503, 0.00001);
    // Distance covered: v0 (1 + 1.02 + ... + 1.02^299).
    const double travelled = v0 * (std::pow(1.02, 300) - 1) / 0.02;
    EXPECT_NEAR(burst.fragments[0].position[0], 0.9 + travelled, travelled * 1e-3);
    EXPECT_EQ(burst.fragments[0].position[1], 0.0f);
}

// A burst seen on screen: grey cubes around the centre that spread out step
// by step while they shrink.
TEST(Explosion, DebrisSpreadsOnScreen)
{
    resetScene();
    light();
    VoxelMap map;
    for (int i = 5; i <= 15; ++i)
        for (int j = 5; j <= 15; ++j)
            map.set(i, j, 10);
    Explosion burst(map);
    glTranslatef(0, 0, -5);
    burst.step();
    burst.draw();
    Frame first;
    Extent start = litExtent(first);
    ASSERT_GE(start.x0, 0) << "the first step is drawn";
    EXPECT_NEAR((start.x0 + start.x1) / 2.0, CX, 3);
    EXPECT_NEAR((start.y0 + start.y1) / 2.0, CY, 3);
    const Rgb middle = first.at(CX + 30, CY + 30);
    EXPECT_TRUE(middle.r == middle.g && middle.g == middle.b && lit(middle)) << "grey: " << middle;
    const int litAtStart = first.count(lit);
    for (int i = 0; i < 30; ++i) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        burst.step();
        burst.draw();
    }
    Frame later;
    Extent spread = litExtent(later);
    EXPECT_GT(spread.x1 - spread.x0, (start.x1 - start.x0) * 3 / 2) << "flown apart";
    EXPECT_LT(later.count(lit), litAtStart) << "with gaps between shrinking cubes";
}

// The burst is drawn as one batch that leaves out the faces turned away
// from the eye when they could not show. Seen from off its axes, in each
// state the game draws debris in, the batch must look exactly like every
// face of every cube drawn one by one.
TEST(Explosion, BatchLooksLikeEveryCubeDrawnWhole)
{
    struct Case {
        const char* what;
        bool cull, blend;
    } cases[] = {
        {"culled, opaque (most solids)", true, false},
        {"unculled, opaque (the egg)", false, false},
        {"unculled, see-through (the conic)", false, true},
    };
    VoxelMap map;
    for (int i = 4; i <= 16; ++i)
        for (int j = 6; j <= 14; ++j)
            for (int k = 8; k <= 12; ++k)
                if ((i + j * 3 + k * 7) % 4 != 0)
                    map.set(i, j, k);
    for (const Case& c : cases) {
        auto pose = [&] {
            resetScene();
            light();
            c.cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            c.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            glTranslatef(0.3f, -0.2f, -4.0f);
            glRotatef(35.0f, 1.0f, 0.6f, 0.2f);
            glScalef(1.5f, 1.5f, 1.5f);
        };
        seedRandom(5);
        Explosion burst(map);
        for (int i = 0; i < 5; ++i)   // a little way into the burst: gaps between the cubes
            burst.step();
        pose();
        burst.draw();
        Frame batch;
        ASSERT_GT(batch.count(lit), 5000) << c.what << ": the burst is on screen";

        pose();
        drawEveryFace(burst);
        Frame whole;
        int differing = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                if (batch.at(x, y) != whole.at(x, y))
                    ++differing;
        // Unculled and opaque, a back face can win a depth tie on a cube's
        // outline: a pixel or two, never a missing face.
        const int allowed = c.cull || c.blend ? 0 : batch.count(lit) / 1000;
        EXPECT_LE(differing, allowed) << c.what;
    }
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}

// Cubes a few pixels wide or less are drawn as points, hidden ones not at
// all. From near (every cube with its faces) to far (most under a pixel),
// fresh and flown apart, under a light from aside that gives each face a
// light of its own, and stretched as an egg stretches its debris, the burst
// must cover as many pixels as every face of every cube drawn one by one,
// as brightly and in the same place.
TEST(Explosion, DistantDebrisLooksLikeItsCubes)
{
    struct Case {
        const char* what;
        float distance;
        int steps;
        float stretch[3];
    } cases[] = {
        {"near: cubes 25 pixels wide", 5.0f, 0, {1.5f, 1.5f, 1.5f}},
        {"fresh at 4 pixels a cube", 30.0f, 0, {1.5f, 1.5f, 1.5f}},
        {"fresh at 2 pixels a cube", 60.0f, 0, {1.5f, 1.5f, 1.5f}},
        {"fresh, under a pixel a cube", 200.0f, 0, {1.5f, 1.5f, 1.5f}},
        {"flown apart, 1 to 2 pixels a cube", 40.0f, 25, {1.5f, 1.5f, 1.5f}},
        {"flown apart, under a pixel a cube", 30.0f, 60, {1.5f, 1.5f, 1.5f}},
        {"stretched, flown apart", 50.0f, 20, {2.2f, 1.0f, 1.4f}},
    };
    const VoxelMap map = ballMap();
    for (const Case& c : cases) {
        auto pose = [&] {
            resetScene();
            light();
            // A light from aside, and a little everywhere so that no lit
            // debris is black.
            const float aside[] = {0.5f, 0.8f, 0.4f, 0.0f};
            const float dim[] = {0.15f, 0.15f, 0.15f, 1.0f};
            glLightfv(GL_LIGHT0, GL_POSITION, aside);
            glLightModelfv(GL_LIGHT_MODEL_AMBIENT, dim);
            glTranslatef(0.0f, 0.0f, -c.distance);
            glRotatef(35.0f, 1.0f, 0.6f, 0.2f);
            glScalef(c.stretch[0], c.stretch[1], c.stretch[2]);
        };
        seedRandom(9);
        Explosion burst(map);
        for (int i = 0; i < c.steps; ++i)
            burst.step();
        pose();
        burst.draw();
        const Frame batch;
        pose();
        drawEveryFace(burst);
        const Frame whole;
        const Look drawn = lookOf(batch), cubes = lookOf(whole);
        ASSERT_GT(cubes.pixels, 40) << c.what;
        EXPECT_NEAR(drawn.pixels, cubes.pixels, cubes.pixels / 10 + 5) << c.what << ": " << drawn << " for " << cubes;
        EXPECT_NEAR(drawn.light, cubes.light, cubes.light * 0.08) << c.what << ": " << drawn << " for " << cubes;
        EXPECT_NEAR(drawn.x, cubes.x, 1.5) << c.what;
        EXPECT_NEAR(drawn.y, cubes.y, 1.5) << c.what;
        if (c.distance < 10.0f) {
            // Up close every cube has its faces: the same picture, but for a
            // depth tie on an outline here and there.
            int differing = 0;
            for (int y = 0; y < HEIGHT; ++y)
                for (int x = 0; x < WIDTH; ++x)
                    differing += batch.at(x, y) != whole.at(x, y);
            EXPECT_LE(differing, cubes.pixels / 1000) << c.what;
        }
    }
}

TEST(Explosion, ExplodingEntityOwnsItsDebrisFor300Ticks)
{
    Sign* sign = quietly<Sign>([] { return new Sign("Sign", 0, 10.0f); });
    ASSERT_NE(sign->voxelMap, nullptr);
    EXPECT_TRUE(sign->explode());
    ASSERT_NE(sign->explosion, nullptr);
    EXPECT_EQ(int(sign->explosion->fragments.size()), sign->voxelMap->count());
    EXPECT_EQ(sign->lifetime, 300);
    Explosion* burst = sign->explosion;
    EXPECT_FALSE(sign->explode());
    EXPECT_EQ(sign->explosion, burst) << "a second explode changes nothing";
    for (int tick = 0; tick < 299; ++tick)
        sign->update();
    EXPECT_FALSE(sign->isDead());
    sign->update();
    EXPECT_TRUE(sign->isDead());
    delete sign;

    // Effects have no map: they vanish after one update, without debris.
    TranslucentSphere flash("Flash", Vector(1, 0, 0, 0.5f), 1, 0);
    EXPECT_TRUE(flash.explode());
    EXPECT_EQ(flash.explosion, nullptr);
    flash.update();
    EXPECT_TRUE(flash.isDead());
}

TEST(Explosion, DestroyingTheEntityReleasesItsDebris)
{
    delete quietly<Sphere>([] { return new Sphere("#Moon", 1, 0, 500); });
    size_t before = 0;
    for (int round = 0; round < 40; ++round) {
        auto* planet = new Sphere("#Moon", 1, 0, 500);
        planet->explode();
        ASSERT_GT(planet->explosion->fragments.size(), 1000u);
        delete planet;
        if (round == 2)
            before = heapInUse();
    }
    // Each burst of a sphere holds tens of kilobytes.
    EXPECT_LT(heapInUse(), before + 64 * 1024);
}

TEST(AtomicBlast, SwellsEverySecondTickFor200Ticks)
{
    AtomicBlast blast(1.0f);
    EXPECT_STREQ(blast.name(), "AtomicBlast");
    EXPECT_FLOAT_EQ(blast.hitPoints(), 1.0f);
    EXPECT_EQ(blast.voxelMap, nullptr);
    EXPECT_EQ(blast.lifetime, 200);
    EXPECT_FLOAT_EQ(blast.radius(), 1.0f);
    EXPECT_FLOAT_EQ(blast.inner->radius(), 0.85f);
    EXPECT_FLOAT_EQ(blast.outer->radius(), 1.0f);
    blast.update();
    EXPECT_FLOAT_EQ(blast.radius(), 1.05f);
    blast.update();
    EXPECT_FLOAT_EQ(blast.radius(), 1.05f) << "it acts on every second update";
    blast.update();
    EXPECT_FLOAT_EQ(blast.radius(), 1.05f * 1.05f);
    EXPECT_FLOAT_EQ(blast.outer->radius(), blast.radius());
    EXPECT_FLOAT_EQ(blast.inner->radius(), blast.radius() * 0.85f);
    for (int tick = 3; tick < 199; ++tick)
        blast.update();
    EXPECT_FALSE(blast.isDead());
    blast.update();
    EXPECT_TRUE(blast.isDead());
    EXPECT_NEAR(blast.radius(), 131.5, 0.1) << "a hundred steps of 5 %";
}

// A yellow ball inside a red one, both half see-through: orange in the
// middle, red at the rim; pickable, unlike its translucent balls.
TEST(AtomicBlast, LooksLikeAFireballAndCanBePicked)
{
    AtomicBlast blast(4.0f);
    resetScene();
    glDisable(GL_DEPTH_TEST);
    blast.setPosition(0, 0, -20);
    blast.render(false, true);
    Frame frame;
    frame.save("atomic_blast");
    const Rgb middle = frame.at(CX, CY);
    // Over black: the yellow ball's two layers, then the red one's.
    EXPECT_TRUE(near(middle, {239, 48, 0}, 6)) << "yellow shows through the red: " << middle;
    const double rimPixels = 3.7 / 20 * (HEIGHT / 2.0) / std::tan(30 * M_PI / 180);
    const Rgb rim = frame.at(CX + int(rimPixels), CY);
    EXPECT_GT(rim.r, 100) << rim;
    EXPECT_LT(rim.g, 20) << "only the red ball reaches the rim: " << rim;
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));

    Pick pick = pickAt(CX, CY, 3, 60.0, 77, [&] { blast.render(true, true); });
    EXPECT_GT(pick.hits, 0);
    EXPECT_EQ(pick.firstName, 77u);
    glEnable(GL_DEPTH_TEST);
}

// The pod's hit points and its -1000 are scored; an atomic blast of the
// pod's size takes its place and its id.
TEST(WorldBlasts, ShotFuelPodBecomesAnAtomicBlast)
{
    Arena a;
    a.can(FAR_AWAY);
    Plutonium* pod = a.pod(Vector(3.0f, 4.0f, -50.0f));
    const std::uint64_t podSerial = pod->serial;   // the blast may take the pod's address
    const int podId = a.world.indexOf(pod);
    a.world.setTarget(pod);
    a.world.damageEntity(50.0f, pod);
    EXPECT_FALSE(a.world.holds(pod, podSerial));
    EXPECT_EQ(a.ship.score, 30 - 1000);
    EXPECT_EQ(a.world.radarCount, 0);
    EXPECT_EQ(a.world.targetId, -1);
    Entity* blast = a.world.entities[podId];
    ASSERT_NE(blast, nullptr);
    EXPECT_STREQ(blast->name(), "AtomicBlast");
    EXPECT_NE(dynamic_cast<AtomicBlast*>(blast), nullptr);
    EXPECT_FLOAT_EQ(blast->radius(), 1.0f);
    EXPECT_FLOAT_EQ(blast->position()[0], 3.0f);
    EXPECT_FLOAT_EQ(blast->position()[2], -50.0f);
    EXPECT_EQ(a.world.colliderCount, 2);
    EXPECT_EQ(a.world.entityCount, 2);
}

// A pod shot in an exactly full world leaves before its blast comes, so the
// blast has its place: the pod is gone, the blast is in and collides.
TEST(WorldBlasts, APodShotInAFullWorldStillGoesUp)
{
    struct Rock : Entity {
        Rock() : Entity("Rock", 0.0f) {}
        void draw(bool, bool) override {}
    };
    Arena a;
    Plutonium* pod = a.pod(Vector(3.0f, 4.0f, -50.0f));
    const std::uint64_t podSerial = pod->serial;
    while (a.world.entityCount < World::MAX_ENTITIES)
        a.put(new Rock(), FAR_AWAY, false);
    testing::internal::CaptureStdout();
    a.world.damageEntity(50.0f, pod);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(a.world.holds(pod, podSerial));
    EXPECT_EQ(a.world.entityCount, World::MAX_ENTITIES);
    Entity* blast = a.last();
    EXPECT_STREQ(blast->name(), "AtomicBlast");
    EXPECT_FLOAT_EQ(blast->position()[1], 4.0f);
    ASSERT_EQ(a.world.colliderCount, 1);
    EXPECT_EQ(a.world.colliders[0], blast);
}

// The blast hurts whatever its growing ball reaches: a can 10 units away
// is destroyed on the tick the reach first covers it, the ship is hit on
// every tick it is inside, and the blast itself takes nothing.
TEST(WorldBlasts, TheReachGrowsWithTheBall)
{
    Arena a;
    auto* blast = a.put(new AtomicBlast(1.0f), Vector(0.0f, 0.0f, -30.0f));
    Entity* can = a.can(Vector(10.0f, 0.0f, -30.0f));
    int destroyedAt = -1, shipHitAt = -1;
    for (int tick = 0; tick < 200 && (destroyedAt < 0 || shipHitAt < 0); ++tick) {
        const float reachBefore = blast->radius();
        const bool touched = a.step();
        if (destroyedAt < 0 && can->exploding) {
            destroyedAt = tick;
            EXPECT_GE(blast->radius() + 0.5f, 10.0f) << "touching on tick " << tick;
            EXPECT_LT(reachBefore + 0.5f, 10.0f) << "not before";
            EXPECT_EQ(a.ship.score, 30 + 100);
        }
        if (shipHitAt < 0 && touched) {
            shipHitAt = tick;
            EXPECT_STREQ(a.message, "Atomic Blast!");
            EXPECT_GE(blast->radius() + 0.6f, 30.0f);
            EXPECT_FLOAT_EQ(a.ship.hull, 0.2f);
        }
    }
    EXPECT_GT(destroyedAt, 0);
    EXPECT_GT(shipHitAt, destroyedAt);
    EXPECT_FLOAT_EQ(blast->hitPoints(), 1.0f);
    EXPECT_TRUE(a.world.contains(blast));
    a.step();
    EXPECT_TRUE(a.world.isGameOver()) << "a second tick inside the blast finishes the ship";
}

TEST(WorldBlasts, ABlastSetsOffTheNextPod)
{
    Arena a;
    Plutonium* first = a.pod(Vector(0.0f, 0.0f, -100.0f));
    Plutonium* second = a.pod(Vector(6.0f, 0.0f, -100.0f));
    const std::uint64_t secondSerial = second->serial;
    a.world.damageEntity(30.0f, first);
    int blasts = 0;
    for (int tick = 0; tick < 100 && a.world.holds(second, secondSerial); ++tick)
        a.step();
    EXPECT_FALSE(a.world.holds(second, secondSerial));
    for (int id = 0; id < a.world.entityCount; ++id)
        blasts += a.world.entities[id]->isKind("AtomicBlast");
    EXPECT_EQ(blasts, 2);
    EXPECT_EQ(a.ship.score, 2 * (30 - 1000));
}

// A destroyed solid leaves the radar and the collisions at once, shows its
// points over its debris and is gone when the debris has run out.
TEST(WorldBlasts, DestroyedSolidBurstsAndShowsItsPoints)
{
    // The debris's speeds are random; the same ones on every run, whatever
    // ran before, so no cube of the hit flash's copy lands on the label.
    seedRandom(1);
    Arena a;
    Entity* can = a.can(Vector(0.0f, 0.0f, -10.0f));
    a.world.addToRadar(can);
    a.world.damageEntity(10.0f, can);
    EXPECT_FALSE(can->exploding);
    EXPECT_EQ(a.world.target(), can);
    a.world.damageEntity(25.0f, can);
    EXPECT_TRUE(can->exploding);
    ASSERT_NE(can->explosion, nullptr);
    EXPECT_EQ(a.ship.score, 30 + 100);
    EXPECT_EQ(a.world.colliderCount, 0);
    EXPECT_EQ(a.world.radarCount, 0);
    EXPECT_EQ(a.world.targetId, -1);

    // At first the debris hides the label; some eighty frames on it has
    // flown apart.
    for (int frame = 0; frame < 80; ++frame) {
        resetScene();
        light();
        a.world.advanceFrame();
        a.world.draw(false);
    }
    Frame frame;
    frame.save("can_debris");
    const int yellow = frame.count(CX, CY - 5, CX + 60, CY + 25, [](Rgb p) { return p.r > 200 && p.g > 200 && p.b < 60; });
    EXPECT_GT(yellow, 20) << "the label 100";
    const int grey = frame.count(CX - 60, CY - 60, CX + 60, CY + 60,
                                 [](Rgb p) { return p.r == p.g && p.g == p.b && p.r > 40; });
    EXPECT_GT(grey, 50) << "the debris";

    for (int tick = 0; tick < 299; ++tick)
        a.step();
    EXPECT_TRUE(a.world.contains(can));
    a.step();
    EXPECT_FALSE(a.world.contains(can));
}

// Game over leaves the ship's wreck: a sphere of radius 10 bursting into the
// sphere's debris, spinning ever slower, for 300 ticks.
TEST(WorldBlasts, TheWreckSpinsAndBurstsFor300Ticks)
{
    Arena a;
    a.ship.hull = 0.2f;   // one crash ends it
    a.put(quietly<Sphere>([] { return new Sphere("#Moon", 2, 0, 500); }), Vector(0.0f, 0.0f, -1.0f));
    ASSERT_TRUE(a.step());
    ASSERT_TRUE(a.world.isGameOver());
    Entity* wreck = a.last();
    ASSERT_STREQ(wreck->name(), "Ship");
    ASSERT_TRUE(wreck->exploding);
    ASSERT_NE(wreck->explosion, nullptr);
    EXPECT_EQ(int(wreck->explosion->fragments.size()), Sphere::classMap()->count());
    EXPECT_EQ(wreck->lifetime, 300);
    double before[16];
    std::memcpy(before, wreck->orientation, sizeof before);
    a.step();
    EXPECT_NE(std::memcmp(before, wreck->orientation, sizeof before), 0) << "it turns";
    EXPECT_FLOAT_EQ(wreck->spinRate, 25.0f * 0.9f);
    for (int tick = 1; tick < 299; ++tick)
        a.step();
    EXPECT_TRUE(a.world.contains(wreck));
    EXPECT_LT(wreck->spinRate, 0.0001f);
    a.step();
    EXPECT_FALSE(a.world.contains(wreck));
}
