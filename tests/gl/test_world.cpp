// The World in a real GL context: texture loading with its console lines, the
// bodies of both universes, releasing worlds, contacts that make spheres,
// picking and a rendered frame. Runs with the build directory (which holds the
// generated ppm/) as working directory.
#include "world/world.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/text.h"
#include "gl_frame.h"
#include "main_view.h"
#include "entities/entity.h"
#include "entities/projectiles.h"
#include "entities/sphere.h"
#include "entities/stars.h"
#include "platform/data_paths.h"
#include "gl_frame.h"
#include "session/scene.h"
#include "ship/ship.h"
#include "geometry/random.h"

namespace fs = std::filesystem;

namespace {

// The texture files in loading order, with the universe that loads each
// ('e', 'j' or both).
struct TextureRow {
    // Index into World::textures that this file fills; the drawing and texture tests look slots up
    // by these numbers (19 for brickwall, 21 for gold).
    int slot;
    const char* file;
    char universe;   // 'e', 'j' or 'b'
};

// Twenty-seven rows: three are Earth-only, five Jupiter-only and nineteen shared, so the Earth
// universe expects 3 + 19 = 22 loads and Jupiter 5 + 19 = 24, the counts the texture tests assert.
const std::vector<TextureRow> textureRows = {
    {14, "ppm/earth.ppm", 'e'},        {15, "ppm/moon.ppm", 'e'},
    {1, "ppm/jupiter.ppm", 'j'},       {13, "ppm/plutonium50pc.ppm", 'b'},
    {3, "ppm/us-flag.ppm", 'b'},       {2, "ppm/canflag.ppm", 'b'},
    {4, "ppm/eatatjoes.ppm", 'b'},     {5, "ppm/europa.ppm", 'j'},
    {6, "ppm/callisto.ppm", 'j'},      {7, "ppm/ganymede.ppm", 'j'},
    {8, "ppm/io.ppm", 'j'},            {9, "ppm/pepsi.ppm", 'b'},
    {10, "ppm/coke.ppm", 'b'},         {11, "ppm/molson50pc.ppm", 'b'},
    {16, "ppm/spam.ppm", 'b'},         {17, "ppm/spambot.ppm", 'b'},
    {18, "ppm/evileye.ppm", 'b'},      {19, "ppm/brickwall.ppm", 'b'},
    {20, "ppm/eggshell.ppm", 'b'},     {21, "ppm/gold.ppm", 'b'},
    {22, "ppm/plaid35pc.ppm", 'e'},    {23, "ppm/silver_lumpy.ppm", 'b'},
    {24, "ppm/coins.ppm", 'b'},        {25, "ppm/HudMask1024.ppm", 'b'},
    {26, "ppm/Hud1024.ppm", 'b'},      {27, "ppm/RightBack1024.ppm", 'b'},
    {28, "ppm/instrux1.ppm", 'b'},
};

// Keeps the table's order and adds the shared rows, so rowsFor('e') runs earth, moon,
// plutonium50pc and so on, skipping jupiter; the result lines up index by index with the console
// lines.
std::vector<TextureRow> rowsFor(char universe)
{
    std::vector<TextureRow> rows;
    for (const TextureRow& r : textureRows)
        if (r.universe == 'b' || r.universe == universe)
            rows.push_back(r);
    return rows;
}

// The header sizes of a binary or plain picture, for the expected lines.
void pictureSize(const std::string& file, int& w, int& h)
{
    // Reads only the header: the magic token, any '#' comment lines, then width and height; the
    // maximum value and the pixels are never read.
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    in >> magic;
    // std::ws skips the whitespace after the magic so peek sees the next real character; each
    // comment line is dropped up to its newline.
    while (in >> std::ws && in.peek() == '#')
        in.ignore(1 << 20, '\n');
    in >> w >> h;
}

// A world and its ship, built with the console output captured.
struct Game {
    // World is given the raw ship pointer, so the ship must outlive it: world is declared after
    // ship and the destructor also releases it first.
    std::unique_ptr<Ship> ship;
    std::unique_ptr<World> world;
    std::string output;

    explicit Game(int variant)
    {
        ship = std::make_unique<Ship>();
        // Twenty pitch-and-move passes leave the ship well away from the origin, so the star-field
        // check that the stars sit at the ship cannot pass merely by both being at zero.
        for (int pass = 0; pass < 20; ++pass) {   // somewhere away from the origin
            ship->pitch(4.2f);
            ship->applyTurns();
            ship->moveBy(-1.5f);
        }
        // Only the World's construction is captured, so output starts with the first texture line
        // that the texture tests compare by index.
        testing::internal::CaptureStdout();
        world = std::make_unique<World>(true, variant, ship.get());
        output = testing::internal::GetCapturedStdout();
    }
    ~Game()
    {
        // The release is captured too, keeping the world's shutdown lines off the test log; it
        // happens before the ship goes.
        testing::internal::CaptureStdout();
        world.reset();
        testing::internal::GetCapturedStdout();
    }
};

// The caller must pass a count no larger than the list holds; each entry's name is copied into a
// string so vectors can be compared.
std::vector<std::string> namesOf(Entity* const* list, int count)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(list[i]->name());
    return names;
}

// A copy of ppm/ in a fresh folder that is the working directory while the
// object lives; the old working directory comes back and the copy goes
// however the test ends.
class PictureCopy {
public:
    // home is taken before anything changes, so the destructor can always return there; if the
    // folder cannot be made the constructor throws, and with no object built there is nothing to
    // undo.
    PictureCopy() : home(fs::current_path())
    {
        char pattern[] = "/tmp/quox-world-XXXXXX";
        if (!mkdtemp(pattern))
            throw std::runtime_error("no temporary folder");
        dir = pattern;
        fs::copy(home / "ppm", dir / "ppm");
    }
    ~PictureCopy()
    {
        // The local folder and the working directory are put back before the copy is removed, so
        // nothing points into a deleted folder afterwards.
        useLocalFolder(home.string());
        fs::current_path(home);
        fs::remove_all(dir);
    }
    // Copying is removed because two objects would each restore the folders and remove the same
    // copy.
    PictureCopy(const PictureCopy&) = delete;
    PictureCopy& operator=(const PictureCopy&) = delete;

    const fs::path home;
    fs::path dir;
};

// Runs body with a copy of ppm/ as the working directory's pictures, changed
// by `edit`.
template <class Edit, class Body>
void inPictureCopy(Edit edit, Body body)
{
    // The copy's destructor runs when this function returns, including after an assertion inside
    // body returns early or an exception leaves it.
    PictureCopy copy;
    // edit gets the absolute folder and runs before the working directory changes, so it can
    // change the pictures before any World reads them.
    edit(copy.dir);
    fs::current_path(copy.dir);
    // The copy stands for the build folder while the body runs.
    useLocalFolder(copy.dir.string());
    body();
}

TEST(WorldTextures, EachUniverseLoadsItsTableInOrder)
{
    struct Case {
        int variant;
        char universe;
        int count;
    };
    // The expected counts come from the table: 22 rows for the Earth universe, 24 for Jupiter; a
    // fresh Game per case releases its world at the end of each pass.
    for (Case c : std::vector<Case>{{0, 'e', 22}, {1, 'j', 24}}) {
        Game game(c.variant);
        std::vector<std::string> out = lines(game.output);
        std::vector<TextureRow> rows = rowsFor(c.universe);
        ASSERT_EQ(int(rows.size()), c.count);
        // One console line per texture plus the summary line after them.
        ASSERT_GE(out.size(), rows.size() + 1) << game.output;
        for (size_t i = 0; i < rows.size(); ++i) {
            int w = 0, h = 0;
            // Sizes come from the files on disk, so the test follows whatever pictures the build
            // generated.
            pictureSize(rows[i].file, w, h);
            EXPECT_EQ(out[i], std::string("Texture ") + rows[i].file + " loaded: " +
                                  std::to_string(w) + "w x " + std::to_string(h) + "h");
        }
        EXPECT_EQ(out[rows.size()], std::to_string(c.count) + " textures loaded.");
        EXPECT_EQ(game.world->textureCount, c.count);

        // Loaded slots hold a texture; the others only a reserved name.
        std::vector<bool> loaded(World::TEXTURE_SLOTS, false);
        for (const TextureRow& r : rows)
            loaded[r.slot] = true;
        // Loaded slots must be textures and every other slot must not be, so a load into the wrong
        // slot fails on both sides.
        for (int slot = 0; slot < World::TEXTURE_SLOTS; ++slot)
            EXPECT_EQ(glIsTexture(game.world->textures[slot]) == GL_TRUE, loaded[slot])
                << c.universe << " slot " << slot;
    }
}

TEST(WorldTextures, MissingFileLowersTheCountAndSaysSo)
{
    // gold.ppm fills shared slot 21, so the Earth universe drops from 22 loads to 21 and that slot
    // keeps no texture.
    inPictureCopy([](const fs::path& dir) { fs::remove(dir / "ppm/gold.ppm"); },
                  [] {
                      Game game(0);
                      std::vector<std::string> out = lines(game.output);
                      std::vector<TextureRow> rows = rowsFor('e');
                      ASSERT_GE(out.size(), rows.size() + 1);
                      for (size_t i = 0; i < rows.size(); ++i) {
                          bool gold = std::strcmp(rows[i].file, "ppm/gold.ppm") == 0;
                          if (gold)
                              EXPECT_EQ(out[i], "error loading image file <ppm/gold.ppm> !");
                          else
                              EXPECT_EQ(out[i].rfind(std::string("Texture ") + rows[i].file, 0), 0u)
                                  << out[i];
                      }
                      EXPECT_EQ(out[rows.size()], "21 textures loaded.");
                      EXPECT_EQ(game.world->textureCount, 21);
                      EXPECT_FALSE(glIsTexture(game.world->textures[21]));
                  });
}

// Grey pictures are uploaded as RGB, and odd sizes are scaled to powers of two.
TEST(WorldTextures, GreyAndOddSizedPicturesLoad)
{
    // The edit lambda's streams close when it returns, which writes the two pictures to disk
    // before the body builds the World.
    inPictureCopy(
        [](const fs::path& dir) {
            std::ofstream grey(dir / "ppm/brickwall.ppm", std::ios::binary);
            // A binary grey header: 4 wide, 2 high, maximum 255, followed by 8 bytes all 200.
            grey << "P5\n4 2\n255\n";
            for (int i = 0; i < 8; ++i)
                grey.put(char(200));
            std::ofstream odd(dir / "ppm/gold.ppm", std::ios::binary);
            // A binary RGB picture 3 x 5, neither side a power of two, 15 pixels of three bytes.
            odd << "P6\n3 5\n255\n";
            for (int i = 0; i < 15; ++i)
                odd << char(10) << char(20) << char(30);
        },
        [] {
            Game game(0);
            EXPECT_NE(game.output.find("Texture ppm/brickwall.ppm loaded: 4w x 2h\n"), std::string::npos);
            EXPECT_NE(game.output.find("Texture ppm/gold.ppm loaded: 3w x 5h\n"), std::string::npos);
            // Both replaced pictures load, so the count stays at the full 22.
            EXPECT_EQ(game.world->textureCount, 22);

            unsigned char texels[4 * 2 * 3];
            glBindTexture(GL_TEXTURE_2D, game.world->textures[19]);
            // Pack alignment 1 makes the read-back rows tightly packed, matching the 24-byte
            // buffer of 4 x 2 RGB texels.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
            // A grey value expanded to RGB gives 200 in every channel of every texel.
            for (unsigned char t : texels)
                EXPECT_EQ(t, 200);

            GLint w = 0, h = 0;
            glBindTexture(GL_TEXTURE_2D, game.world->textures[21]);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
            EXPECT_GT(w, 0);
            EXPECT_GT(h, 0);
            // A positive power of two has a single set bit, so w & (w - 1) is 0: 4 & 3 = 0, while
            // 3 & 2 = 2 fails.
            EXPECT_EQ(w & (w - 1), 0) << w;
            EXPECT_EQ(h & (h - 1), 0) << h;
            glBindTexture(GL_TEXTURE_2D, 0);
        });
}

TEST(WorldTextures, NoSlotOutsideTheTable)
{
    // A World built from the ship alone has no texture table, so any slot is refused with the
    // message checked below.
    Ship ship;
    World world(&ship);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(world.loadTexture("ppm/gold.ppm", 3));   // an empty world has no table
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "World::loadTexture: no texture slot 3 for ppm/gold.ppm\n");
    Game game(0);
    testing::internal::CaptureStdout();
    // Slots past either end of the table are refused, and the failed loads leave the count of 22
    // unchanged.
    EXPECT_FALSE(game.world->loadTexture("ppm/gold.ppm", 32));
    EXPECT_FALSE(game.world->loadTexture("ppm/gold.ppm", -1));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(game.world->textureCount, 22);
}

struct BodyRow {
    const char* name;
    float radius;
    int slot;
    float mass;
    float x, y;     // position
    float vx, vy;   // velocity
    bool radar;
};

// ids[i] is the entity index that holds rows[i], so ids must be at least as long as rows; a
// non-Sphere stops the check for that game.
void expectBodies(const Game& game, const std::vector<int>& ids, const std::vector<BodyRow>& rows)
{
    World& w = *game.world;
    for (size_t i = 0; i < rows.size(); ++i) {
        const BodyRow& r = rows[i];
        auto* s = dynamic_cast<Sphere*>(w.entities[ids[i]]);
        ASSERT_NE(s, nullptr) << r.name;
        EXPECT_STREQ(s->name(), r.name);
        EXPECT_NEAR(s->radius(), r.radius, 1e-4) << r.name;
        EXPECT_EQ(s->texture, w.textures[r.slot]) << r.name;
        EXPECT_FLOAT_EQ(s->mass, r.mass) << r.name;
        EXPECT_NEAR(s->position()[0], r.x, 1e-3) << r.name;
        EXPECT_NEAR(s->position()[1], r.y, 1e-3) << r.name;
        EXPECT_EQ(s->position()[2], 0.0f) << r.name;
        EXPECT_NEAR(s->velocity[0], r.vx, 1e-4) << r.name;
        EXPECT_NEAR(s->velocity[1], r.vy, 1e-4) << r.name;
        EXPECT_FLOAT_EQ(s->spinRate, 1.0f) << r.name;
        EXPECT_EQ(s->spinAxis[2], 1.0f) << r.name;
        // Linear search of the radar list for this very object, compared by pointer.
        bool onRadar = false;
        for (int k = 0; k < w.radarCount; ++k)
            onRadar = onRadar || w.radarList[k] == s;
        EXPECT_EQ(onRadar, r.radar) << r.name;
    }
}

void expectStarsAtTheShip(const Game& game, int id)
{
    Entity* stars = game.world->entities[id];
    ASSERT_NE(dynamic_cast<Stars*>(stars), nullptr);
    Vector here = game.ship->position();
    // Guards the next check: the ship must be off the origin for the position match to mean
    // anything.
    ASSERT_GT(here.length(), 1.0f);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(stars->position()[k], here[k]);
}

TEST(WorldGeneration, EarthSystem)
{
    Game game(0);
    World& w = *game.world;
    // In the Earth universe the star field sits at index 2 between the Moon and the Plaid, so the
    // bodies are at indices 0, 1 and 3.
    expectBodies(game, {0, 1, 3},
                 {{"#Earth", 19.5f, 14, 1000, 0, 0, 0, 0, true},
                  {"#Moon", 5.46f, 15, 8.93f, 101.28f, 0, 0, 10.39f, true},
                  {"#Plaid", 6.0f, 22, 24, 0, -60, 12, 0, false}});
    expectStarsAtTheShip(game, 2);
    EXPECT_EQ(w.entities[3]->points, 10000);
    EXPECT_EQ(w.entities[0]->points, -10000);
    EXPECT_EQ(namesOf(w.planets, w.planetCount),
              (std::vector<std::string>{"#Earth", "#Moon", "#Plaid"}));
    // The bodies lead both lists; the scattered objects follow them
    // (test_scenery.cpp).
    EXPECT_EQ(namesOf(w.colliders, 3), (std::vector<std::string>{"#Earth", "#Moon", "#Plaid"}));
    // Only two bodies are on the radar; the Plaid is listed as a planet and collider but flagged
    // off the radar.
    EXPECT_EQ(namesOf(w.radarList, 2), (std::vector<std::string>{"#Earth", "#Moon"}));
    // The green component of the first radar colour differs by universe: 0.8 here, 0.6 for
    // Jupiter.
    EXPECT_FLOAT_EQ(w.radarList[0]->radarColour()[1], 0.8f);
    EXPECT_EQ(w.targetId, -1);
    EXPECT_EQ(w.tractorId, -1);
    EXPECT_FALSE(w.isGameOver());
}

TEST(WorldGeneration, JupiterSystem)
{
    Game game(1);
    World& w = *game.world;
    // In the Jupiter universe the star field comes first, so the five bodies take indices 1 to 5.
    expectStarsAtTheShip(game, 0);
    expectBodies(game, {1, 2, 3, 4, 5},
                 {{"#Jupiter", 22.194f, 1, 1000, 0, 0, 0, 0, true},
                  {"#Io", 5.46f, 8, 8.93f, 101.28f, 0, 0, 10.39f, true},
                  {"#Europa", 4.695f, 5, 4.8f, 0, 161.04f, -8.37f, 0, true},
                  {"#Ganymede", 7.902f, 7, 14.8186f, -256.8f, 0, 0, -6, true},
                  {"#Callisto", 7.209f, 6, 10.76f, 0, -451.92f, 4.5f, 0, true}});
    std::vector<std::string> bodies = {"#Jupiter", "#Io", "#Europa", "#Ganymede", "#Callisto"};
    EXPECT_EQ(namesOf(w.planets, w.planetCount), bodies);
    EXPECT_EQ(namesOf(w.colliders, 5), bodies);
    EXPECT_EQ(namesOf(w.radarList, 5), bodies);
    EXPECT_FLOAT_EQ(w.radarList[0]->radarColour()[1], 0.6f);
}

// An entity that counts how many of its kind exist.
class Counted : public Entity {
public:
    // live is a single counter shared by all instances, so it tells how many Counted objects the
    // World still holds.
    Counted() : Entity("Counted", 10.0f) { ++live; }
    ~Counted() override { --live; }
    void draw(bool, bool) override {}
    static inline int live = 0;
};

// Small blocks plus the large ones malloc maps on their own (textures).
size_t heapInUse()
{
    // uordblks counts bytes in use in the arena and hblkhd the bytes of separately mapped blocks,
    // where large texture buffers go.
    struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

TEST(WorldLifetime, TwentyWorldsInARowReleaseEverything)
{
    // The baseline is taken after round 3, once the first worlds have made whatever lasting
    // allocations a run keeps.
    size_t settled = 0;
    for (int round = 0; round < 20; ++round) {
        auto ship = std::make_unique<Ship>();
        testing::internal::CaptureStdout();
        // round % 2 alternates the Earth and Jupiter universes, so both are built and released ten
        // times.
        auto* world = new World(true, round % 2, ship.get());
        for (int i = 0; i < 5; ++i)
            world->addEntity(new Counted);
        // The names are copied before the world is deleted, so they can be checked afterwards.
        std::vector<GLuint> names(world->textures, world->textures + World::TEXTURE_SLOTS);
        // Index 2 in the Earth universe and 0 in Jupiter, as the generation tests show.
        auto* stars = dynamic_cast<Stars*>(world->entities[round % 2 == 0 ? 2 : 0]);
        ASSERT_NE(stars, nullptr);
        GLuint starList = stars->starList;
        EXPECT_TRUE(glIsList(starList));
        EXPECT_EQ(Counted::live, 5);
        delete world;
        std::string out = testing::internal::GetCapturedStdout();
        // The shutdown message is the last line of the release.
        EXPECT_EQ(lines(out).back(), "shutting down....");
        // The five Counted entities added by hand were destroyed with the world.
        EXPECT_EQ(Counted::live, 0);
        EXPECT_FALSE(glIsList(starList)) << "the star field's own list";
        for (GLuint name : names)
            ASSERT_FALSE(glIsTexture(name)) << "round " << round;
        ship.reset();
        // The same point in each round (world gone, ship gone) keeps the later comparison like for
        // like.
        if (round == 3)
            settled = heapInUse();
    }
    // A leaked world of textures would be several megabytes per round.
    EXPECT_LT(heapInUse(), settled + 256 * 1024) << settled;
    // The shared unit sphere list must survive all twenty releases.
    EXPECT_TRUE(glIsList(Sphere::unitSphereList())) << "shared spheres live for the run";
}

// A Sphere planet without texture, for the contact and drawing tests.
struct Arena {
    // ship is declared before world, so the world is built with a live ship and destroyed before
    // it.
    Ship ship;
    World world{&ship};

    Sphere* planet(const char* name, float radius, Vector at)
    {
        // Added as both entity and collider, so step checks it for contact with the ship.
        auto* s = new Sphere(name, radius, 0, 500.0f);
        s->setPosition(at);
        world.addEntity(s);
        world.addCollider(s);
        return s;
    }
};

TEST(WorldStepGL, HitsThatFlashTheShip)
{
    struct Case {
        const char* name;
        const char* message;
        float hull;
        bool removed;
    };
    // Hull left after one hit from full strength: 0.9, 0.5 and 0.2; only the atomic blast stays in
    // the world afterwards.
    const std::vector<Case> cases = {
        {"AlienShot", "Hit by alien fire!", 0.9f, true},
        {"Photon Torpedo", "You hit your own photon torpedo!!!", 0.5f, true},
        {"AtomicBlast", "Atomic Blast!", 0.2f, false},
    };
    for (const Case& c : cases) {
        Ship ship;
        World world(&ship);
        auto* shot = new TranslucentSphere(c.name, Vector(1.0f, 1.0f, 0.0f, 0.6f), 1.0f, 30.0f);
        world.addEntity(shot);
        world.addCollider(shot);
        const char* message = nullptr;
        ASSERT_TRUE(world.step(message)) << c.name;
        EXPECT_STREQ(message, c.message);
        EXPECT_FLOAT_EQ(ship.hull, c.hull) << c.name;
        // Hitting shots leave the world; the blast is not removed by its hit.
        EXPECT_EQ(world.contains(shot), !c.removed) << c.name;
        Entity* flash = world.entities[world.entityCount - 1];
        ASSERT_STREQ(flash->name(), "Flash");
        EXPECT_EQ(flash->lifetime, 5);
        // The flash is added to the entities but not the colliders, so the count shows only
        // whether the shot remains.
        EXPECT_EQ(world.colliderCount, c.removed ? 0 : 1) << "the flash collides with nothing";
        for (int tick = 0; tick < 5; ++tick) {
            // Taking the blast out of the colliders each tick stops it from hitting again while
            // the flash runs out its five ticks.
            world.removeCollider(shot);
            world.step(message);
        }
        EXPECT_FALSE(world.contains(flash)) << "gone after five ticks";
    }
}

TEST(WorldStepGL, DestroyedShipEndsTheGameWithAWreck)
{
    Arena a;
    // A quarter hull is less than the collision takes, so this contact destroys the ship.
    a.ship.hull = 0.25f;
    // The Moon's centre is 3 units from the ship and its radius 5, so the ship starts inside it.
    a.planet("#Moon", 5.0f, Vector(0.0f, 0.0f, -3.0f));
    const char* message = nullptr;
    ASSERT_TRUE(a.world.step(message));
    EXPECT_STREQ(message, "Collision!");
    EXPECT_TRUE(a.world.isGameOver());
    Entity* wreck = a.world.entities[a.world.entityCount - 1];
    EXPECT_STREQ(wreck->name(), "Ship");
    EXPECT_FLOAT_EQ(wreck->radius(), 10.0f);
    EXPECT_TRUE(wreck->labelHidden);
    EXPECT_FLOAT_EQ(wreck->spinRate, 25.0f);
    Vector here = a.ship.position();
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(wreck->position()[k], here[k]);
    // The single remaining collider is the Moon; the wreck was added only as an entity.
    EXPECT_EQ(a.world.colliderCount, 1) << "the wreck is in no list";
    EXPECT_EQ(a.world.radarCount, 0);

    // Moving 7.5 units keeps the ship in contact, yet step reports nothing and the hull stays at
    // zero once the game is over.
    a.ship.moveBy(7.5f);   // back into the moon: no more contacts once over
    EXPECT_FALSE(a.world.step(message));
    EXPECT_FLOAT_EQ(a.ship.hull, 0.0f);
}

TEST(WorldStepGL, FullWorldRefusesFlashAndWreckButStillEnds)
{
    Arena a;
    a.planet("#Moon", 5.0f, Vector(0.0f, 0.0f, -3.0f));
    // Fills every entity slot, leaving no room for the flash or the wreck.
    while (a.world.entityCount < World::MAX_ENTITIES)
        a.world.addEntity(new Counted);
    a.ship.hull = 0.25f;
    testing::internal::CaptureStdout();
    a.world.hitShip(0.1f);
    const char* message = nullptr;
    EXPECT_TRUE(a.world.step(message));
    testing::internal::GetCapturedStdout();
    // Neither the flash nor the wreck was added, yet the game still ends.
    EXPECT_EQ(a.world.entityCount, World::MAX_ENTITIES);
    EXPECT_TRUE(a.world.isGameOver());
}

std::vector<unsigned char> readView()
{
    // 600 x 600 RGB bytes; glReadPixels rows run from the bottom of the view upward.
    std::vector<unsigned char> pixels(600 * 600 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 600, 600, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

TEST(WorldDrawing, EarthShowsItsPicture)
{
    Game game(0);
    Ship& ship = *game.ship;
    ship.reset();
    ship.moveBy(-60.0f);   // 60 units out on +z, looking at the Earth
    // The star field is placed at the ship as it would be during play.
    game.world->entities[2]->setPosition(ship.position());   // the stars travel along
    setUpMainView(ship);
    game.world->draw(false);
    std::vector<unsigned char> px = readView();
    // Pixels are read before the view is torn down, while the frame is still in the buffer.
    tearDownMainView();
    gltest::savePicture("world_earth", 600, 600, px.data());

    // The light stands high above, so the upper half of the disc (radius
    // about 250 pixels) is lit: bright and varied, as a map is. The lower
    // rim lies in the shade, lit by the dim planet ambient alone.
    int lit = 0;
    double sum[3] = {0, 0, 0}, sumSq[3] = {0, 0, 0};
    int samples = 0;
    // Rows count from the bottom, so y 420..516 lies in the upper, lit half; steps of 4 give 25
    // rows by 40 columns, 1000 samples, so more than 750 must be lit.
    for (int y = 420; y < 520; y += 4)
        for (int x = 220; x < 380; x += 4) {
            const unsigned char* p = &px[(y * 600 + x) * 3];
            if (p[0] + p[1] + p[2] > 90)
                ++lit;
            for (int k = 0; k < 3; ++k) {
                sum[k] += p[k];
                sumSq[k] += double(p[k]) * p[k];
            }
            ++samples;
        }
    EXPECT_GT(lit, samples * 3 / 4) << "the lit side of the disc";
    double spread = 0;
    for (int k = 0; k < 3; ++k) {
        double mean = sum[k] / samples;
        // spread adds the standard deviation of each channel, sqrt(E[x^2] - mean^2).
        spread += std::sqrt(sumSq[k] / samples - mean * mean);
    }
    EXPECT_GT(spread, 15.0) << "a picture, not a flat colour";
    EXPECT_GT(sum[2], sum[0]) << "oceans make the Earth bluer than red";
    // Row 80 from the bottom lies inside the lower rim of the disc, on the shaded side.
    const unsigned char* shade = &px[(80 * 600 + 300) * 3];
    EXPECT_LT(shade[0] + shade[1] + shade[2], 120) << "the side away from the light stays dark";
    // Near the bottom-left corner, outside the disc, only the dark background.
    const unsigned char* corner = &px[(20 * 600 + 20) * 3];
    EXPECT_LT(corner[0] + corner[1] + corner[2], 60);
}

TEST(WorldDrawing, PlanetAmbientIsPutBack)
{
    Arena a;
    a.planet("#Io", 2.0f, Vector(0.0f, 0.0f, -10.0f));
    setUpMainView(a.ship);
    // Colour tracking is off so that glMaterialfv alone sets the ambient that the check reads
    // back.
    glDisable(GL_COLOR_MATERIAL);
    // Culling is left off before the draw; the World must leave it off too.
    glDisable(GL_CULL_FACE);
    GLfloat before[4] = {0.3f, 0.2f, 0.1f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT, before);
    a.world.draw(false);
    GLfloat after[4] = {0, 0, 0, 0};
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, after);
    tearDownMainView();
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ(after[k], before[k]);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

// The star field's colours stay with its points. Colour tracking is on
// while the World draws, so without care the last star's colour (white,
// blue or pink, by chance) would become the material of whatever comes
// next: a bolt drawn after the field must come out white, whatever the
// field.
TEST(WorldDrawing, TheStarFieldKeepsItsColoursToItself)
{
    // Each seed gives a different star field, so the last star's colour varies from pass to pass.
    for (unsigned seed = 1; seed <= 8; ++seed) {
        seedRandom(seed);
        Arena a;
        a.world.addEntity(new Stars(175.0f));
        auto* bolt = new Laser("Laser", Vector(1.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f));
        bolt->setPosition(Vector(-5.0f, 0.0f, -20.0f));   // across the middle of the view
        a.world.addEntity(bolt);
        setUpMainView(a.ship);
        a.world.draw(false);
        std::vector<unsigned char> px = readView();
        tearDownMainView();
        bool white = false;
        // A near-white pixel anywhere in the 7 rows around the view's centre counts, allowing for
        // the bolt lying a pixel or two off the middle.
        for (int y = 297; y <= 303; ++y) {
            const unsigned char* p = &px[(y * 600 + 300) * 3];
            white = white || (p[0] > 245 && p[1] > 245 && p[2] > 245);
        }
        EXPECT_TRUE(white) << "seed " << seed;
    }
}

// Names of the hit records of one pick in the main view.
std::vector<GLuint> pickCentre(World& world, const Ship& ship, int x, int y)
{
    // The pick runs the World's picking pass under the ship's view and returns the names of the
    // hit records.
    return gltest::pickMainView(x, y, [&] {
        ship.loadView();
        world.draw(true);
    });
}

// A flat square facing the viewer, drawn in every pass, exploding or not,
// so only the World can keep it out of a pick.
class Card : public Entity {
public:
    explicit Card(const char* name) : Entity(name, 10.0f) {}
    // The flags are ignored: the square is drawn in every pass, whatever the World asks.
    void draw(bool, bool) override
    {
        glBegin(GL_QUADS);
        glVertex3f(-1, -1, 0);
        glVertex3f(1, -1, 0);
        glVertex3f(1, 1, 0);
        glVertex3f(-1, 1, 0);
        glEnd();
    }
};

TEST(WorldDrawing, PicksReportIds)
{
    Arena a;
    // Nearest to the ship and straight ahead, yet it must not show up among the picked ids.
    auto* stars = new Card("Stars");
    stars->setPosition(0.0f, 0.0f, -5.0f);
    a.world.addEntity(stars);
    Sphere* moon = a.planet("#Moon", 2.0f, Vector(0.0f, 0.0f, -20.0f));
    auto* wreck = new Card("Wreck");
    wreck->setPosition(0.0f, 0.0f, -40.0f);
    a.world.addEntity(wreck);

    // With the entity at index 0 skipped, the moon at index 1 and the card behind it at index 2
    // are both hit.
    EXPECT_EQ(pickCentre(a.world, a.ship, 300, 300), (std::vector<GLuint>{1, 2}))
        << "ids in drawing order; the star field is never picked";

    // Only the moon's id remains once the far card is exploding.
    wreck->exploding = true;
    EXPECT_EQ(pickCentre(a.world, a.ship, 300, 300), (std::vector<GLuint>{1}))
        << "exploding entities are not picked";

    // Just beside the moon: nothing, unless the tractor halo is around it.
    moon->setPosition(3.0f, 0.0f, -20.0f);
    // The moon, radius 2 centred 3 to the side, now misses the centre, and the exploding card is
    // still skipped.
    EXPECT_TRUE(pickCentre(a.world, a.ship, 300, 300).empty());
    // Setting tractorId to the moon's index widens its pick region so that the same centre pick
    // hits it again.
    a.world.tractorId = a.world.indexOf(moon);
    EXPECT_EQ(pickCentre(a.world, a.ship, 300, 300), (std::vector<GLuint>{1}));
}

}  // namespace
