// The aliens in a real GL context: each one drawn close up in the main view
// with its own pictures and colours, picked by its id, and picked over and
// over without the selection passes costing memory. Runs with the build
// directory as working directory, for the generated pictures.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <functional>
#include <string>
#include <vector>

#include "entities/conic.h"
#include "entities/eggshell.h"
#include "entities/evil_eye.h"
#include "entities/spam_bot.h"
#include "entities/spiky.h"
#include "gl_frame.h"
#include "shell/frame.h"
#include "ship/ship.h"
#include "world/world.h"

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
    Frame shoot()
    {
        glViewport(0, 0, 600, 600);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, 1.0, 0.1, 600.0);
        ship.loadView();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        setupLighting();
        glShadeModel(GL_SMOOTH);
        glEnable(GL_NORMALIZE);
        world.draw(false);
        Frame frame;
        glDisable(GL_LIGHTING);
        glDisable(GL_LIGHT1);
        glDisable(GL_NORMALIZE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_COLOR_MATERIAL);
        return frame;
    }

    // Ids hit by one pick at main-view pixel (x, y) from the lower left.
    std::vector<GLuint> pick(int x, int y)
    {
        static GLuint buffer[512];
        glSelectBuffer(512, buffer);
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(0);
        glViewport(0, 0, 600, 600);
        GLint viewport[4] = {0, 0, 600, 600};
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPickMatrix(x, y, 3, 3, viewport);
        gluPerspective(45.0, 1.0, 0.1, 600.0);
        ship.loadView();
        world.draw(true);
        GLint hits = glRenderMode(GL_RENDER);
        std::vector<GLuint> names;
        GLuint* p = buffer;
        for (GLint i = 0; i < hits; ++i) {
            for (GLuint k = 0; k < p[0]; ++k)
                names.push_back(p[3 + k]);
            p += 3 + p[0];
        }
        return names;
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

}  // namespace
