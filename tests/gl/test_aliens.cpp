// The aliens in a real GL context: each one drawn close up in the main view
// with its own pictures and colours, picked by its id, and picked over and
// over without the selection passes costing memory. Runs with the build
// directory as working directory, for the generated pictures.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "entities/box.h"
#include "entities/conic.h"
#include "entities/eggshell.h"
#include "entities/evil_eye.h"
#include "entities/shapes.h"
#include "entities/spam_bot.h"
#include "entities/spiky.h"
#include "geometry/dodecahedron.h"
#include "geometry/voxel_map.h"
#include "gl_frame.h"
#include "main_view.h"
#include "session/scene.h"
#include "ship/ship.h"
#include "world/world.h"

// glBegin calls run (not compiled into a list) in selection mode, counted by
// the wrap below.
static int selectionBegins = 0;

extern "C" void __real_glBegin(GLenum mode);
extern "C" void __wrap_glBegin(GLenum mode)
{
    GLint renderMode = GL_RENDER, compiling = 0;
    glGetIntegerv(GL_RENDER_MODE, &renderMode);
    glGetIntegerv(GL_LIST_INDEX, &compiling);
    if (renderMode == GL_SELECT && compiling == 0)
        ++selectionBegins;
    __real_glBegin(mode);
}

namespace {

using gltest::Frame;
using gltest::Rgb;

// A ship at the origin looking down -z with lighting as in the game, and an
// empty world holding the aliens' pictures.
struct Stage {
    Ship ship;
    World world{&ship};

    Stage()
    {
        ship.reset();
        world.textures = new unsigned int[World::TEXTURE_SLOTS];
        glGenTextures(World::TEXTURE_SLOTS, world.textures);
        const std::pair<int, const char*> pictures[] = {
            {16, "ppm/spam.ppm"},    {17, "ppm/spambot.ppm"},   {18, "ppm/evileye.ppm"},
            {19, "ppm/brickwall.ppm"}, {20, "ppm/eggshell.ppm"}, {23, "ppm/silver_lumpy.ppm"},
            {11, "ppm/molson50pc.ppm"},
        };
        testing::internal::CaptureStdout();
        for (const auto& [slot, file] : pictures)
            world.loadTexture(file, slot);
        testing::internal::GetCapturedStdout();
    }

    ~Stage()
    {
        testing::internal::CaptureStdout();
        for (int id = world.entityCount - 1; id >= 0; --id)
            world.removeEntity(id);
        testing::internal::GetCapturedStdout();
    }

    unsigned int texture(int slot) const { return world.textures[slot]; }

    Entity* place(Entity* e, const Vector& at)
    {
        EXPECT_GE(world.addEntity(e), 0);
        e->setPosition(at);
        return e;
    }

    // The main view as the frame draws it, read back.
    // A shown frame: the per-frame effects move on, then the world is drawn.
    Frame shoot()
    {
        world.advanceFrame();
        setUpMainView(ship);
        world.draw(false);
        Frame frame;
        tearDownMainView();
        return frame;
    }

    // Ids hit by one pick at main-view pixel (x, y) from the lower left.
    std::vector<GLuint> pick(int x, int y)
    {
        return gltest::pickMainView(x, y, [this] {
            ship.loadView();
            world.draw(true);
        });
    }
};

// Drawn straight, in every pass.
class ImmediateTriangle : public Entity {
public:
    ImmediateTriangle() : Entity("Triangle", 1.0f) {}
    void draw(bool, bool) override
    {
        glBegin(GL_TRIANGLES);
        glVertex3f(0, 0, -5);
        glVertex3f(1, 0, -5);
        glVertex3f(0, 1, -5);
        glEnd();
    }
};

// Turns an entity about a world axis, as its spin would.
void turn(Entity* e, float degrees, float x, float y, float z)
{
    e->setSpin(degrees, x, y, z);
    e->spin();
    e->setSpin(0.0f, x, y, z);
}

bool reddish(Rgb c) { return c.r > 90 && c.r > c.g + 50 && c.r > c.b + 50; }
bool pale(Rgb c) { return c.r > 120 && c.g > 120 && c.b > 100; }
bool yellowish(Rgb c) { return c.r > 120 && c.g > 100 && c.b < 60; }
bool orange(Rgb c) { return c.r > 150 && c.g > 50 && c.g < c.r - 60 && c.b < 50; }
bool lit(Rgb c) { return c.r + c.g + c.b > 30; }

struct Look {
    const char* what;
    std::function<bool(Rgb)> colour;
    int atLeast;                // pixels of the 600 x 600 view
};

struct Alien {
    const char* picture;        // saved under QUOX_SHOT_DIR
    std::function<Entity*(Stage&)> make;
    float distance;
    std::vector<Look> looks;
};

const std::vector<Alien>& aliens()
{
    static const std::vector<Alien> table = {
        {"alien_egg",
         [](Stage& s) {
             Entity* e = new Eggshell(&s.world, "Egg", 0.6f, s.texture(20), 75.0f);
             turn(e, 80.0f, 1, 0, 0);   // lying on its side, fat end down
             return e;
         },
         2.2f,
         {{"pale shell", pale, 20000}}},
        {"alien_evil_eye",
         [](Stage& s) {
             auto* e = new EvilEye(&s.world, s.texture(18), s.texture(19), 800.0f);
             // The eye face looks out at azimuth 60 degrees and 19.5 up:
             // turned toward the viewer, a little from the side.
             turn(e, -60.0f, 0, 0, 1);
             turn(e, -40.0f, 0, 1, 0);
             turn(e, 30.0f, 1, 0, 0);
             return e;
         },
         7.0f,
         {{"brick and the eye's veins", reddish, 3000}, {"the iris", yellowish, 300}}},
        {"alien_conic",
         [](Stage& s) {
             Entity* e = new Conic(&s.world, "Conic", 300.0f);
             turn(e, 30.0f, 1, 1, 0);
             return e;
         },
         3.0f,
         {{"red cones", reddish, 3000}, {"white cones", pale, 1000}}},
        {"alien_spiky",
         [](Stage& s) {
             Entity* e = new Spiky("Spiky", s.texture(23), 1000.0f);
             turn(e, 25.0f, 1, 1, 0);
             return e;
         },
         5.0f,
         {{"red spikes", reddish, 1500}, {"yellow spikes", yellowish, 500}, {"orange spikes", orange, 300},
          {"silver body", pale, 1500}}},
        {"alien_spam_bot",
         [](Stage& s) {
             Entity* e = new SpamBot(&s.world, s.texture(17), 500.0f);
             turn(e, 35.0f, 0, 1, 0);
             turn(e, 25.0f, 1, 0, 0);
             return e;
         },
         3.5f,
         {{"red sides", reddish, 8000}, {"the metal face", pale, 3000}}},
    };
    return table;
}

TEST(AlienLooks, EachAlienCloseUpShowsItsColours)
{
    for (const Alien& alien : aliens()) {
        Stage stage;
        stage.place(alien.make(stage), Vector(0.0f, 0.0f, -alien.distance));
        Frame frame = stage.shoot();
        frame.save(alien.picture);
        for (const Look& look : alien.looks)
            EXPECT_GE(frame.count(0, 0, 600, 600, look.colour), look.atLeast) << alien.picture << ": " << look.what;
        // Close up, but not filling the view: the creature is seen whole.
        const int border = frame.count(0, 0, 600, 20, lit) + frame.count(0, 580, 600, 600, lit);
        EXPECT_LT(border, 200) << alien.picture;
    }
}

// Shapes drawn in one batch look as they did drawn part by part: the cones
// of a Conic one by one, each after its turn; the spikes of a Spiky each in
// a fan of its own; the side of a can cut into rings along its length. The
// lists hold no normals for the cones, so each cone was lit with the
// current normal as its turn turned it; with a treasure's shine left on
// the material, a normal turned the wrong way shows.
struct PartByPart {
    const char* name;
    std::function<Entity*(Stage&)> make;
    std::function<void(Entity*)> drawOld;
};

void drawCanInRings(unsigned int texture)
{
    const int n = Cylinder::segmentCount();
    const double step = M_PI / n;
    const float r = 0.5f, length = 1.8f, half = length / 2;
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glDisable(GL_CULL_FACE);
    glBegin(GL_QUADS);
    for (int i = 0; i < n; ++i) {
        const float z0 = i * length / n - half, z1 = (i + 1) * length / n - half;
        const float t0 = float(i) / n, t1 = float(i + 1) / n;
        for (int j = 0; j < 2 * n; ++j) {
            const double theta = (j - n) * step;
            const float s0 = 1.0f - float(j) / (2 * n), s1 = 1.0f - float(j + 1) / (2 * n);
            const float x0 = r * std::cos(theta - step), y0 = r * std::sin(theta - step);
            const float x1 = r * std::cos(theta), y1 = r * std::sin(theta);
            glTexCoord2f(s0, t0);
            glVertex3f(x0, y0, z0);
            glTexCoord2f(s0, t1);
            glVertex3f(x0, y0, z1);
            glTexCoord2f(s1, t1);
            glVertex3f(x1, y1, z1);
            glTexCoord2f(s1, t0);
            glVertex3f(x1, y1, z0);
        }
    }
    glEnd();
    for (float z : {half, -half}) {
        glBegin(GL_POLYGON);
        for (int k = -n; k < n; ++k)
            glVertex3f(r * std::cos(k * step), r * std::sin(k * step), z);
        glEnd();
    }
    glEnable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
}

void drawSpikesOneByOne(Spiky* spiky)
{
    const float colours[6][3] = {{0.8f, 0.8f, 0.0f}, {1.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f},
                                 {0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}, {0.8f, 0.0f, 0.0f}};
    glPushMatrix();
    glEnable(GL_COLOR_MATERIAL);
    glScalef(spiky->bodyScale, spiky->bodyScale, spiky->bodyScale);
    for (int i = 0; i < Spiky::SPIKES; ++i) {
        glColor3fv(colours[i % 6]);
        glBegin(GL_TRIANGLE_FAN);
        const Vector tip = spiky->spikeTip(i);
        glNormal3fv(tip.data());
        glVertex3fv(tip.data());
        for (int k = 0; k <= 5; ++k) {
            glNormal3fv(dodecahedronFaces[i][k % 5]);
            glVertex3fv(dodecahedronFaces[i][k % 5]);
        }
        glEnd();
    }
    // The body, swollen to swallow the spikes' bases, over the bare shape's
    // scale.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, spiky->texture);
    const float swell = 1.75f * spiky->baseLength;
    glScalef(swell, swell, swell);
    spiky->drawShape();
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
}

const std::vector<PartByPart>& partByPart()
{
    static const std::vector<PartByPart> table = {
        {"conic", [](Stage& s) { return new Conic(&s.world, "Conic", 300.0f); },
         [](Entity* e) {
             glDisable(GL_CULL_FACE);
             glEnable(GL_BLEND);
             glPushMatrix();
             e->drawShape();   // the cones' list, turns and colours in it
             glPopMatrix();
             glDisable(GL_BLEND);
             glEnable(GL_CULL_FACE);
         }},
        {"spiky",
         [](Stage& s) {
             auto* spiky = new Spiky("Spiky", s.texture(23), 1000.0f);
             for (int i = 0; i < Spiky::SPIKES; ++i)
                 spiky->spikeLength[i] = spiky->shortest() + float(i) * 0.8f;
             return spiky;
         },
         [](Entity* e) { drawSpikesOneByOne(static_cast<Spiky*>(e)); }},
        {"can", [](Stage& s) { return new Cylinder("Can", s.texture(11), 30.0f); },
         [](Entity* e) { drawCanInRings(static_cast<Cylinder*>(e)->texture); }},
    };
    return table;
}

// One alien at the given distance, turned, in the main view with a shiny
// material and the given current normal, drawn the new way or the old.
Frame drawnWith(Stage& stage, Entity* e, const float normal[3], bool old, const PartByPart& shape)
{
    setUpMainView(stage.ship);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_SPECULAR, white);
    glMaterialf(GL_FRONT, GL_SHININESS, 100.0f);
    glEnable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    glColor3f(1.0f, 1.0f, 1.0f);
    glNormal3fv(normal);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(e->position()[0], e->position()[1], e->position()[2]);
    glMultMatrixd(e->orientation);
    if (old)
        shape.drawOld(e);
    else
        e->draw(false, true);
    glPopMatrix();
    Frame frame;
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_SPECULAR, black);
    glDisable(GL_CULL_FACE);
    tearDownMainView();
    return frame;
}

int differing(const Frame& a, const Frame& b)
{
    int n = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x)
            n += !near(a.at(x, y), b.at(x, y), 3);
    return n;
}

// The light stands high above, the viewer far ahead: a normal halfway
// between them, up and toward the viewer, catches the shine. As a normal in
// the entity's own frame.
std::vector<float> shining(const Entity* e)
{
    const float half[3] = {0.0f, 0.70710678f, 0.70710678f};
    std::vector<float> n(3);
    for (int i = 0; i < 3; ++i)
        n[i] = float(e->orientation[i * 4] * half[0] + e->orientation[i * 4 + 1] * half[1] +
                     e->orientation[i * 4 + 2] * half[2]);
    return n;
}

TEST(AlienLooks, BatchedShapesLookAsTheyDidDrawnPartByPart)
{
    for (const PartByPart& shape : partByPart()) {
        Stage stage;
        Entity* e = stage.place(shape.make(stage), Vector(0.0f, 0.0f, -3.5f));
        turn(e, 30.0f, 1, 1, 0);
        turn(e, 20.0f, 0, 0, 1);
        const std::vector<float> shine = shining(e);
        const float normals[][3] = {{0.0f, 0.0f, 1.0f}, {-0.6f, 0.2f, 0.7f}, {shine[0], shine[1], shine[2]}};
        for (const auto& normal : normals) {
            const Frame drawn = drawnWith(stage, e, normal, false, shape);
            const Frame old = drawnWith(stage, e, normal, true, shape);
            const std::string name = std::string("batched_") + shape.name;
            drawn.save(name.c_str());
            old.save((name + "_old").c_str());
            EXPECT_GT(drawn.count(0, 0, 600, 600, lit), 3000) << shape.name;
            // Transformed on the CPU or by GL, a corner may round to the
            // other side of a pixel's centre.
            EXPECT_LE(differing(drawn, old), 20) << shape.name << " normal " << normal[0] << " " << normal[1];
        }
    }
}

// The comparison above sees the current normal: the cones drawn with two
// different normals differ where the shine falls.
TEST(AlienLooks, TheConesShineWhereTheirTurnedNormalSaysSo)
{
    Stage stage;
    const PartByPart& conic = partByPart()[0];
    Entity* e = stage.place(conic.make(stage), Vector(0.0f, 0.0f, -3.5f));
    turn(e, 30.0f, 1, 1, 0);
    turn(e, 20.0f, 0, 0, 1);
    const std::vector<float> shine = shining(e);
    const float ahead[3] = {0.0f, 0.0f, 1.0f};
    const Frame plain = drawnWith(stage, e, ahead, true, conic);
    const Frame shiny = drawnWith(stage, e, shine.data(), true, conic);
    shiny.save("batched_conic_shine_old");
    EXPECT_GT(differing(plain, shiny), 100);
}

// Each alien is picked by its id, the Spiky by a spike tip too, and none is
// picked while it bursts.
TEST(AlienPicking, EachAlienIsPickedByItsId)
{
    for (const Alien& alien : aliens()) {
        Stage stage;
        Entity* e = stage.place(alien.make(stage), Vector(0.0f, 0.0f, -alien.distance));
        const GLuint id = GLuint(stage.world.indexOf(e));
        EXPECT_EQ(stage.pick(300, 300), (std::vector<GLuint>{id})) << alien.picture;
        EXPECT_TRUE(stage.pick(20, 20).empty()) << alien.picture;
        e->explode();
        EXPECT_TRUE(stage.pick(300, 300).empty()) << alien.picture << ", bursting";
    }
}

TEST(AlienPicking, SpikyIsPickedAtTheTipOfASpike)
{
    Stage stage;
    auto* spiky = static_cast<Spiky*>(stage.place(new Spiky("Spiky", 0, 1000.0f), Vector(0, 0, -6)));
    // Spike 11 stands on the top face, straight up the y axis of the view
    // once the Spiky is turned a quarter about x; at full length its tip is
    // 1.76 units above the centre, the body's reach only 0.58.
    turn(spiky, -90.0f, 1, 0, 0);
    for (float& length : spiky->spikeLength)
        length = spiky->shortest();
    spiky->spikeLength[11] = spiky->longest();
    // 1.5 units up at 6 units away, 45 degree view over 600 pixels.
    const int y = 300 + int(1.5f / (6.0f * std::tan(22.5f * 3.14159265f / 180.0f)) * 300.0f);
    stage.shoot();
    EXPECT_EQ(stage.pick(300, y).size(), 1u) << "on the long spike, y " << y;
    // A pick finds the spikes as the last frame showed them.
    spiky->spikeLength[11] = spiky->shortest();
    EXPECT_EQ(stage.pick(300, y).size(), 1u) << "not drawn short yet";
    stage.shoot();
    EXPECT_TRUE(stage.pick(300, y).empty()) << "the spike has shrunk";
}

// Mesa keeps a buffer whenever glBegin runs in selection mode, so the aliens
// draw only display lists while picking, the Spiky's moving spikes included.
// The linker routes every glBegin of this program through here
// (tests/CMakeLists.txt), which counts those run, not compiled, in selection
// mode.
TEST(AlienPicking, PickingDrawsDisplayListsOnly)
{
    Stage stage;
    float x = -6.0f;
    Spiky* spiky = nullptr;
    for (const Alien& alien : aliens()) {
        Entity* e = stage.place(alien.make(stage), Vector(x, 0.0f, -12.0f));
        if (auto* s = dynamic_cast<Spiky*>(e))
            spiky = s;
        x += 3.0f;
    }
    ASSERT_NE(spiky, nullptr);
    selectionBegins = 0;
    int hits = 0;
    for (int pass = 0; pass < 60; ++pass) {
        spiky->act();    // the spikes move between frames
        if (pass % 2 == 0)
            stage.shoot();
        hits += !stage.pick(150 + pass * 5, 300).empty();
    }
    EXPECT_GT(hits, 20) << "the picks went over the aliens";
    EXPECT_EQ(selectionBegins, 0);
    // The count does see a glBegin in selection mode.
    stage.world.addEntity(new ImmediateTriangle);
    stage.pick(300, 300);
    EXPECT_EQ(selectionBegins, 1);
}

// Shot to pieces, each alien shows its debris in its place: a burst of grey
// cubes that flies apart.
TEST(AlienDebris, EachAlienBurstsIntoGreyCubes)
{
    auto grey = [](Rgb c) { return c.r > 40 && std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12; };
    for (const Alien& alien : aliens()) {
        Stage stage;
        Entity* e = stage.place(alien.make(stage), Vector(0.0f, 0.0f, -alien.distance));
        ASSERT_NE(e->voxelMap, nullptr) << alien.picture;
        EXPECT_GT(e->voxelMap->count(), 20) << alien.picture;
        e->labelHidden = true;
        ASSERT_TRUE(e->explode());
        Frame first = stage.shoot();
        for (int step = 0; step < 20; ++step)
            stage.shoot();
        Frame later = stage.shoot();
        later.save((std::string(alien.picture) + "_debris").c_str());
        const int near = first.count(0, 0, 600, 600, grey);
        EXPECT_GT(near, 500) << alien.picture;
        // Flying apart: the cubes reach further from the middle.
        auto outer = [](const Frame& f, const std::function<bool(Rgb)>& match) {
            return f.count(0, 0, 600, 600, match) - f.count(150, 150, 450, 450, match);
        };
        EXPECT_GT(outer(later, grey), outer(first, grey)) << alien.picture;
    }
}

// The first alien of each kind wrote its class's map into the working
// directory; the spam bot bursts like any box.
TEST(AlienDebris, EachKindKeepsItsMapInItsCacheFile)
{
    Stage stage;
    std::vector<Entity*> made;
    for (const Alien& alien : aliens())
        made.push_back(stage.place(alien.make(stage), Vector(0, 0, -10)));
    for (const char* file : {"Eggshell.voxels", "EvilEye.voxels", "Conic.voxels", "Spiky.voxels", "Box.voxels"}) {
        ASSERT_TRUE(std::filesystem::exists(file)) << file;
        EXPECT_EQ(std::filesystem::file_size(file), 1600u) << file;
    }
    SpamBot other(&stage.world, 0, 500.0f);
    Box box("Box", Vector(1, 1, 1), Vector(1, 1, 1), Vector(1, 1, 1), 0, 0.0f);
    EXPECT_EQ(other.voxelMap, box.voxelMap);
    Eggshell egg(&stage.world, "Egg", 0.6f, 0, 75.0f);
    EXPECT_EQ(egg.voxelMap, made[0]->voxelMap) << "one map per kind";
    // The egg fills about its share of the grid: a body of revolution of
    // radius up to 0.75 along z from -1 to 1 takes some 30 percent of it.
    const int eggVoxels = egg.voxelMap->count();
    EXPECT_GT(eggVoxels, 1200);
    EXPECT_LT(eggVoxels, 3600);
}

// The eggs, the spiky alien and the spam bot of a new universe, in their
// places among the ids, lists and textures.
TEST(AlienGeneration, EggsSpikyAndSpamBotJoinBothUniverses)
{
    struct Row {
        int variant;
        int firstEgg, spiky, spamBot;
        int radarBefore;        // radar entries made before them
    };
    for (const Row& row : {Row{0, 34, 52, 53, 4}, Row{1, 36, 54, 55, 7}}) {
        auto ship = std::make_unique<Ship>();
        ship->moveBy(-100.0f);
        testing::internal::CaptureStdout();
        auto world = std::make_unique<World>(true, row.variant, ship.get());
        testing::internal::GetCapturedStdout();
        World& w = *world;
        ASSERT_EQ(w.entityCount, row.spamBot + 1);
        std::set<int> pulses;
        for (int id = row.firstEgg; id < row.firstEgg + 12; ++id) {
            auto* egg = dynamic_cast<Eggshell*>(w.entities[id]);
            ASSERT_NE(egg, nullptr) << id;
            EXPECT_EQ(egg->texture, w.textures[20]);
            EXPECT_FLOAT_EQ(egg->radius(), 0.6f);
            EXPECT_FLOAT_EQ(egg->spinRate, 0.25f);
            EXPECT_EQ(egg->spinAxis[2], 1.0f);
            pulses.insert(egg->pulsesToHatch);
            for (int k = 0; k < 3; ++k)
                EXPECT_LE(std::fabs(egg->position()[k]), 250.0f);
        }
        EXPECT_GT(pulses.size(), 1u) << "each egg draws its own";
        auto* spiky = dynamic_cast<Spiky*>(w.entities[row.spiky]);
        auto* bot = dynamic_cast<SpamBot*>(w.entities[row.spamBot]);
        ASSERT_NE(spiky, nullptr);
        ASSERT_NE(bot, nullptr);
        EXPECT_EQ(spiky->texture, w.textures[23]);
        EXPECT_FLOAT_EQ(spiky->hitPoints(), 1000.0f);
        EXPECT_FLOAT_EQ(spiky->spinRate, 2.0f);
        EXPECT_EQ(bot->texture, w.textures[17]);
        EXPECT_FLOAT_EQ(bot->hitPoints(), 500.0f);
        EXPECT_EQ(bot->world, &w);
        EXPECT_GT((bot->destination - bot->position()).length(), 1.0f) << "on its way somewhere";
        // On the radar after the bodies and fuel pods, in their colours;
        // the eggs are not on it but collide.
        ASSERT_EQ(w.radarCount, row.radarBefore + 2);
        EXPECT_EQ(w.radarList[row.radarBefore], spiky);
        EXPECT_EQ(w.radarList[row.radarBefore + 1], bot);
        const float yellow[3] = {1, 1, 0}, red[3] = {1, 0, 0};
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(spiky->radarColour()[k], yellow[k]);
            EXPECT_FLOAT_EQ(bot->radarColour()[k], red[k]);
        }
        int eggColliders = 0;
        for (int i = 0; i < w.colliderCount; ++i)
            eggColliders += w.colliders[i]->isKind("Egg");
        EXPECT_EQ(eggColliders, 12);
        testing::internal::CaptureStdout();
        world.reset();
        testing::internal::GetCapturedStdout();
    }
}

}  // namespace
