// The prototype entities in a real GL context: the first game of a program
// builds one of every class after its textures and before its universe,
// fixing the coarse tessellations and making every voxel map in order; later
// games build nothing again; the table outlives the worlds and is released
// once. This program must make its first World in these tests, so nothing
// else here may build shapes before them.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "../support/text.h"
#include "entities/box.h"
#include "entities/conic.h"
#include "entities/eggshell.h"
#include "entities/evil_eye.h"
#include "entities/plutonium.h"
#include "entities/projectiles.h"
#include "entities/selector.h"
#include "entities/shapes.h"
#include "entities/spam_bot.h"
#include "entities/sphere.h"
#include "entities/spiky.h"
#include "entities/stars.h"
#include "entities/treasure.h"
#include "ship/ship.h"
#include "world/world.h"

// Every display list the program compiles is counted.
static int listsCompiled = 0;

extern "C" void __real_glNewList(GLuint list, GLenum mode);
extern "C" void __wrap_glNewList(GLuint list, GLenum mode)
{
    ++listsCompiled;
    __real_glNewList(list, mode);
}

namespace {

struct Game {
    std::unique_ptr<Ship> ship = std::make_unique<Ship>();
    std::unique_ptr<World> world;
    std::vector<std::string> console;   // what the constructor printed
    int compiled = 0;                   // display lists it compiled

    explicit Game(int variant)
    {
        const int before = listsCompiled;
        testing::internal::CaptureStdout();
        world = std::make_unique<World>(true, variant, ship.get());
        console = lines(testing::internal::GetCapturedStdout());
        compiled = listsCompiled - before;
    }
    ~Game()
    {
        testing::internal::CaptureStdout();
        world.reset();
        testing::internal::GetCapturedStdout();
    }
};

int indexOfLine(const std::vector<std::string>& console, const std::string& line)
{
    for (size_t i = 0; i < console.size(); ++i)
        if (console[i] == line)
            return int(i);
    return -1;
}

std::vector<std::string> voxelLines(const std::vector<std::string>& console)
{
    static const std::regex voxel("^(reading voxel map from|writing voxel map to|no file\\.\\.\\.scanning).*");
    std::vector<std::string> out;
    for (const std::string& line : console)
        if (std::regex_match(line, voxel))
            out.push_back(line);
    return out;
}

template <class T>
bool is(const Entity* e) { return dynamic_cast<const T*>(e) != nullptr; }

struct Prototype {
    const char* name;
    std::function<bool(const Entity*)> ofClass;
};

const std::vector<Prototype> table = {
    {"Cube", is<CubeEntity>},     {"Stars", is<Stars>},       {"Conic", is<Conic>},
    {"Spiky", is<Spiky>},         {"Box", is<Box>},           {"SpamBot", is<SpamBot>},
    {"Sphere", is<Sphere>},       {"Sign", is<Sign>},         {"Cylinder", is<Cylinder>},
    {"Fuel", is<Plutonium>},      {"Photon Torpedo", is<PhotonTorpedo>},
    {"Selector", is<Selector>},   {"Egg", is<Eggshell>},      {"EvilEye", is<EvilEye>},
    {"Treasure", is<Treasure>},
};

bool inWorld(const World& w, const Entity* e)
{
    for (const auto* list : {&w.entities, &w.radarList, &w.colliders, &w.planets})
        for (const Entity* x : *list)
            if (x == e)
                return true;
    return false;
}

}  // namespace

// The first game of the program, then two more of either universe.
TEST(Prototypes, FirstGameBuildsEachClassOnceLaterGamesNothing)
{
    ASSERT_FALSE(World::prototypesBuilt) << "this program's first world must be made here";
    ASSERT_EQ(Sphere::bandCount(), 16) << "the tessellations are still open";
    ASSERT_EQ(World::prototypeCount, 0);

    auto first = std::make_unique<Game>(0);
    const std::vector<std::string>& out = first->console;
    const int loaded = indexOfLine(out, "22 textures loaded.");
    const int building = indexOfLine(out, "building prototype entities...");
    const int complete = indexOfLine(out, "prototypes complete !");
    ASSERT_GE(loaded, 0);
    EXPECT_EQ(building, loaded + 1) << "right after the textures";
    ASSERT_GT(complete, building);
    EXPECT_EQ(complete + 1, int(out.size())) << "the universe prints nothing after: " << out.back();

    // Every class's map is looked for and, in this empty folder, scanned and
    // written, in the order of the table (the EvilEye's under the name of
    // its second rule).
    std::vector<std::string> expected;
    for (const char* map : {"CubeEntity", "Conic", "Spiky", "Box", "Sphere", "Sign", "Cylinder", "Eggshell", "EvilEye"}) {
        const std::string file = std::string(map) + (std::string(map) == "EvilEye" ? ".v2" : "") + ".voxels";
        expected.push_back("reading voxel map from " + file);
        expected.push_back(std::string("no file...scanning....") + map);
        expected.push_back("writing voxel map to " + file);
    }
    EXPECT_EQ(voxelLines(out), expected);

    // The coarse shapes of a low-detail world, planets included.
    EXPECT_EQ(Sphere::bandCount(), 7);
    EXPECT_EQ(Cylinder::segmentCount(), 7);
    EXPECT_EQ(Eggshell::resolution(), 6);

    ASSERT_TRUE(World::prototypesBuilt);
    ASSERT_EQ(World::prototypeCount, int(table.size()));
    std::uint64_t lastPrototype = 0;
    const World& w = *first->world;
    for (int i = 0; i < World::prototypeCount; ++i) {
        const Entity* p = World::prototypes[i];
        ASSERT_NE(p, nullptr) << i;
        EXPECT_TRUE(table[i].ofClass(p)) << i << " " << p->name();
        EXPECT_STREQ(p->name(), table[i].name) << i;
        EXPECT_FALSE(inWorld(w, p)) << table[i].name << " never joins the world";
        EXPECT_GT(p->serial, lastPrototype) << "made in table order";
        lastPrototype = p->serial;
    }
    for (int id = 0; id < w.entityCount; ++id)
        EXPECT_GT(w.entities[id]->serial, lastPrototype) << "entity " << id << " made before the prototypes";

    const std::vector<Entity*> built(World::prototypes, World::prototypes + World::prototypeCount);
    const unsigned sphereList = Sphere::unitSphereList();
    const int firstCompiled = first->compiled;
    first.reset();
    EXPECT_EQ(std::vector<Entity*>(World::prototypes, World::prototypes + World::prototypeCount), built)
        << "a game's end leaves the prototypes alone";

    // Later games, of both universes: no prototype or voxel lines, the same
    // table, and only the list of their own star field.
    auto second = std::make_unique<Game>(1);
    auto third = std::make_unique<Game>(1);
    for (const Game* later : {second.get(), third.get()}) {
        EXPECT_EQ(indexOfLine(later->console, "building prototype entities..."), -1);
        EXPECT_EQ(indexOfLine(later->console, "prototypes complete !"), -1);
        EXPECT_TRUE(voxelLines(later->console).empty());
        EXPECT_EQ(later->console.back(), "24 textures loaded.");
    }
    EXPECT_EQ(second->compiled, third->compiled);
    EXPECT_EQ(second->compiled, 1);
    EXPECT_GT(firstCompiled, second->compiled + 9) << "the first game made the classes' lists";
    EXPECT_EQ(Sphere::unitSphereList(), sphereList);
    EXPECT_EQ(std::vector<Entity*>(World::prototypes, World::prototypes + World::prototypeCount), built);
}

// Released once, after the last game; the classes keep what the prototypes
// made, so a game after that still works and builds nothing again.
TEST(Prototypes, ReleasedOnceAfterTheLastGame)
{
    if (!World::prototypesBuilt)
        Game warmUp(0);
    ASSERT_EQ(World::prototypeCount, int(table.size()));
    World::releasePrototypes();
    EXPECT_EQ(World::prototypeCount, 0);
    for (const Entity* p : World::prototypes)
        EXPECT_EQ(p, nullptr);
    World::releasePrototypes();   // nothing left to release twice
    EXPECT_EQ(World::prototypeCount, 0);

    Game after(0);
    EXPECT_EQ(indexOfLine(after.console, "building prototype entities..."), -1);
    EXPECT_EQ(World::prototypeCount, 0);
    EXPECT_EQ(Sphere::bandCount(), 7);
    EXPECT_TRUE(glIsList(Sphere::unitSphereList()));
}
