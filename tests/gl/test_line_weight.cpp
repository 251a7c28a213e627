// Lines and points keep their weight at every window size: the radar's
// wire globe, the torpedo's rays and the stars grow with the layout, as the
// laser bolts do. Each is drawn twice into the same viewport, under the
// layout of the plan's own size and under one three times as large; only
// the widths the layout gives can tell the two frames apart.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "entities/projectiles.h"
#include "entities/stars.h"
#include "platform/viewport.h"
#include "session/scene.h"
#include "ship/radar.h"
#include "ship/ship.h"
#include "world/world.h"

#include "gl_frame.h"

namespace {

using namespace gltest;

// The whole window, a perspective down -z, nothing enabled.
void scene()
{
    clearWindow();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(60.0, double(WIDTH) / HEIGHT, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
}

// The light drawn: the sum of every pixel's channels.
long light(const Frame& f)
{
    long sum = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            const Rgb c = f.at(x, y);
            sum += c.r + c.g + c.b;
        }
    return sum;
}

long drawnAt(float scale, const std::function<void()>& draw, const char* name)
{
    setWindowSize(int(std::lround(LAYOUT_WIDTH * scale)), int(std::lround(LAYOUT_HEIGHT * scale)));
    scene();
    draw();
    Frame f;
    f.save(name);
    setWindowSize(LAYOUT_WIDTH, LAYOUT_HEIGHT);
    GLfloat width = 0, size = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    glGetFloatv(GL_POINT_SIZE, &size);
    EXPECT_EQ(width, 1.0f) << name << " leaves the line width as it found it";
    EXPECT_EQ(size, 1.0f) << name << " leaves the point size as it found it";
    return light(f);
}

}  // namespace

TEST(LineWeight, GrowsWithTheLayout)
{
    std::srand(7);
    Ship ship;
    World world(&ship);
    Stars stars(100.0f);
    PhotonTorpedo torpedo("Photon Torpedo", &world, nullptr);
    torpedo.setPosition(Vector(0.0f, 0.0f, -3.0f));
    Laser bolt("Laser", Vector(0, 0.6f, -0.8f), Vector(0, 0, 0));
    bolt.setPosition(Vector(0.0f, -2.2f, -6));
    Radar radar(&world);
    // The captions are text, which grows with the layout in its own way.
    radar.title->setText(nullptr);
    radar.status->setText(nullptr);

    const struct Case {
        const char* what;
        std::function<void()> draw;
        double least;   // the light at three times the plan's size, against the plan's
    } cases[] = {
        // Lines three times as wide, give or take where they cross.
        {"laser bolt", [&] { bolt.render(false, true); }, 2.4},
        {"torpedo rays", [&] { torpedo.render(false, true); }, 2.0},
        {"radar globe",
         [&] {
             glViewport(100, 0, 600, 600);
             glEnable(GL_DEPTH_TEST);
             glColor3f(0.0f, 0.8f, 0.0f);
             glMatrixMode(GL_PROJECTION);
             glLoadIdentity();
             setPerspective(RADAR_VIEW);
             ship.loadRadarView();
             radar.setCentre(ship.position());
             radar.draw(false, true);
             glDisable(GL_DEPTH_TEST);
             glViewport(0, 0, WIDTH, HEIGHT);
         },
         2.0},
        // Points three pixels across, round: about seven times the light.
        {"stars", [&] { stars.render(false, true); }, 4.0},
    };
    for (const Case& c : cases) {
        const long plan = drawnAt(1.0f, c.draw, (std::string("weight_plan_") + c.what).c_str());
        const long large = drawnAt(3.0f, c.draw, (std::string("weight_large_") + c.what).c_str());
        ASSERT_GT(plan, 5000) << c.what << " draws something to compare";
        EXPECT_GT(double(large), c.least * double(plan)) << c.what << ": " << plan << " at the plan's size, "
                                                         << large << " at three times";
        EXPECT_LT(double(large), 12.0 * double(plan)) << c.what;
    }
}
