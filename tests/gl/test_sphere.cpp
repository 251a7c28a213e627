// Spheres, the entity draw wrapper and the star field drawn into the real
// frame buffer: silhouettes, textures, translucency, the hit flash, the
// points label, the halo, selection hits and the star shell.
#include "entities/entity.h"
#include "entities/sphere.h"
#include "entities/stars.h"
#include "geometry/matrix.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "gl_frame.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace gltest;
constexpr double FOVY = 60.0;
constexpr int CX = WIDTH / 2, CY = HEIGHT / 2;

bool isBlack(Rgb c) { return c.r == 0 && c.g == 0 && c.b == 0; }

// Pixel radius of a ball of radius r seen from distance d.
double pixelRadius(double r, double d)
{
    double angle = std::asin(r / d);
    return std::tan(angle) / std::tan(FOVY * M_PI / 360.0) * (HEIGHT / 2.0);
}

// Uploads RGB texels (top row first, as the game's pictures are) into a new
// texture name.
GLuint makeTexture(int w, int h, const std::vector<unsigned char>& texels, GLint filter)
{
    GLuint name;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, w, h, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return name;
}

// A texture whose upper half (small t, the north) is red and lower half blue.
GLuint twoHalvesTexture()
{
    const int w = 8, h = 8;
    std::vector<unsigned char> texels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const unsigned char north = y < h / 2 ? 255 : 0;
            texels.insert(texels.end(), {north, 0, (unsigned char)(255 - north)});
        }
    return makeTexture(w, h, texels, GL_NEAREST);
}

// A made-up planet map for the screenshot: oceans, ragged continents and
// white polar caps, north at the top.
GLuint planetTexture()
{
    const int w = 256, h = 128;
    std::vector<unsigned char> texels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double lon = 2 * M_PI * x / w, lat = M_PI * (0.5 - double(y) / h);
            double land = std::sin(3 * lon) * std::cos(2 * lat) + 0.6 * std::sin(5 * lon + 4 * lat) +
                          0.3 * std::sin(11 * lon - 7 * lat);
            unsigned char r = 20, g = 60, b = 170;
            if (std::fabs(lat) > 1.2) r = g = b = 235;
            else if (land > 0.5) r = 60, g = 140, b = 50;
            texels.insert(texels.end(), {r, g, b});
        }
    return makeTexture(w, h, texels, GL_LINEAR);
}

int countLists()
{
    int n = 0;
    for (GLuint name = 1; name < 20000; ++name)
        if (glIsList(name)) ++n;
    return n;
}

// Selection hits of one draw at window pixel (x, y), with `name` loaded.
Pick pickAt(int x, int y, GLuint name, const std::function<void()>& draw)
{
    return gltest::pickAt(x, y, 3, FOVY, name, draw);
}

TEST(Sphere, TheUnitSphereListsAreBuiltOnceAndShared)
{
    resetScene();
    Sphere first("#Earth", 1, 0, 1000);
    const GLuint master = Sphere::unitSphereList();
    const int n = Sphere::bandCount();
    ASSERT_TRUE(n == 7 || n == 16) << n;
    ASSERT_NE(master, 0u);
    // One master list and 2n^2 facets, in consecutive names.
    for (GLuint k = 0; k <= GLuint(2 * n * n); ++k) EXPECT_TRUE(glIsList(master + k)) << k;

    const int before = countLists();
    {
        Sphere second("#Moon", 0.3f, 0, 500);
        Sphere prototype(true);
        Sphere detailed(false);
        TranslucentSphere flash("Flash", Vector(1, 0, 0, 0.5f), 1, 0);
        EXPECT_EQ(Sphere::unitSphereList(), master);
        EXPECT_EQ(Sphere::bandCount(), n);  // later prototypes don't re-tessellate
    }
    EXPECT_EQ(countLists(), before);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(Sphere, ConstructorsSetPointsRadiusAndTexture)
{
    Sphere planet("#Jupiter", 40, 7, 1000);
    EXPECT_STREQ(planet.name(), "#Jupiter");
    EXPECT_FLOAT_EQ(planet.radius(), 40);
    EXPECT_EQ(planet.texture, 7u);
    EXPECT_EQ(planet.points, -10000);
    EXPECT_FLOAT_EQ(planet.hitPoints(), 1000);

    Sphere prototype(false);
    EXPECT_STREQ(prototype.name(), "Sphere");
    EXPECT_EQ(prototype.texture, 0u);
    EXPECT_EQ(prototype.voxelMap, nullptr);

    struct Case {
        Vector colour;
        float r, g, b, a;
    };
    const std::vector<Case> colours = {
        {Vector(1, 1, 0, 0.6f), 1, 1, 0, 0.6f},
        {Vector(0.2f, 0.4f, 0.6f), 0.2f, 0.4f, 0.6f, 1},  // plain RGB is opaque
    };
    for (const Case& c : colours) {
        TranslucentSphere shot("AlienShot", c.colour, 1, 30);
        ASSERT_EQ(shot.colour.size(), 4);
        EXPECT_FLOAT_EQ(shot.colour[0], c.r);
        EXPECT_FLOAT_EQ(shot.colour[1], c.g);
        EXPECT_FLOAT_EQ(shot.colour[2], c.b);
        EXPECT_FLOAT_EQ(shot.colour[3], c.a);
        EXPECT_EQ(shot.voxelMap, nullptr);
        EXPECT_TRUE(shot.explode());
        EXPECT_FALSE(shot.exploding);
        shot.update();
        EXPECT_TRUE(shot.isDead());
    }
}

TEST(Sphere, DrawsAWhiteBallOfItsRadiusWhereItIs)
{
    struct Case {
        float x, y, z, radius;
    };
    const std::vector<Case> cases = {{0, 0, -10, 2}, {0, 0, -50, 3}, {3, -2, -20, 1.5f}};
    for (const Case& c : cases) {
        resetScene();
        Sphere ball("#Moon", c.radius, 0, 500);
        ball.setPosition(c.x, c.y, c.z);
        ball.render(false, true);
        Frame frame;
        // Where the centre lands on the screen.
        const double f = (HEIGHT / 2.0) / std::tan(FOVY * M_PI / 360.0);
        const int px = CX + int(std::lround(f * c.x / -c.z));
        const int py = CY + int(std::lround(f * c.y / -c.z));
        EXPECT_TRUE(near(frame.at(px, py), {255, 255, 255})) << frame.at(px, py);
        const double expected = pixelRadius(c.radius, std::hypot(std::hypot(c.x, c.y), c.z));
        int right = px;
        while (right + 1 < WIDTH && !isBlack(frame.at(right + 1, py))) ++right;
        EXPECT_GE(right - px, 0.95 * expected - 1.5) << c.z;
        EXPECT_LE(right - px, expected + 1.5) << c.z;
        EXPECT_TRUE(isBlack(frame.at(px + int(expected) + 4, py)));
        EXPECT_TRUE(isBlack(frame.at(5, 5)));
    }
}

TEST(Sphere, IsLitBrightestFacingTheLight)
{
    resetScene();
    light();
    Sphere ball("#Io", 2, 0, 500);
    ball.setPosition(0, 0, -10);
    ball.render(false, true);
    Frame frame;
    const int r = int(pixelRadius(2, 10));
    const Rgb centre = frame.at(CX, CY), rim = frame.at(CX + r - 3, CY);
    EXPECT_GT(centre.r, 200) << centre;
    EXPECT_LT(rim.r, centre.r - 60) << rim;
    EXPECT_GT(rim.r, 0) << rim;
}

TEST(Sphere, TextureWrapsNorthUpAndTextureZeroDrawsPlain)
{
    const GLuint halves = twoHalvesTexture();
    const int r = int(pixelRadius(2, 10));
    const Rgb RED{255, 0, 0}, BLUE{0, 0, 255};
    struct Case {
        const char* pose;
        double angle;           // about x
        int dy;                 // pixels above the centre
        Rgb expected;
    };
    // The caps carry their own hemisphere's colour, facing the camera.
    const std::vector<Case> cases = {
        {"north pole facing", 0, 0, RED},       {"south pole facing", 180, 0, BLUE},
        {"north up", -90, r / 2, RED},          {"north up", -90, -r / 2, BLUE},
        {"north tilted", -60, r / 3, RED},      {"north tilted", -60, -r * 4 / 5, BLUE},
    };
    Sphere ball("#Plaid", 2, halves, 100);
    ball.setPosition(0, 0, -10);
    for (const Case& c : cases) {
        resetScene();
        matrix::rotation(ball.orientation, c.angle, 1, 0, 0);
        ball.render(false, true);
        Frame frame;
        EXPECT_TRUE(near(frame.at(CX, CY + c.dy), c.expected))
            << c.pose << " " << c.dy << " " << frame.at(CX, CY + c.dy);
    }
    Frame frame;
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    // Not detailed, picking or exploding: the bare shape, no texture.
    resetScene();
    ball.render(false, false);
    frame.read();
    EXPECT_TRUE(near(frame.at(CX, CY + r / 2), {255, 255, 255})) << frame.at(CX, CY + r / 2);

    // Texture 0 binds the default texture: a plain ball, not the last one
    // bound.
    resetScene();
    glBindTexture(GL_TEXTURE_2D, halves);
    Sphere plain("#Moon", 2, 0, 500);
    plain.setPosition(0, 0, -10);
    plain.render(false, true);
    frame.read();
    EXPECT_TRUE(near(frame.at(CX, CY + r / 2), {255, 255, 255})) << frame.at(CX, CY + r / 2);
    glDeleteTextures(1, &halves);
}

TEST(Sphere, AWreckDrawsNoBall)
{
    resetScene();
    Sphere wreck("Ship", 2, 0, 0);
    wreck.setPosition(0, 0, -10);
    wreck.exploding = true;
    wreck.labelHidden = true;
    wreck.render(false, true);
    Frame frame;
    EXPECT_EQ(frame.count(0, 0, WIDTH, HEIGHT, [](Rgb c) { return !isBlack(c); }), 0);
}

TEST(Sphere, TranslucentSphereBlendsItsColourOverTheScene)
{
    resetScene();
    glClearColor(0, 0, 1, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);  // both layers of the ball blend
    TranslucentSphere flash("Flash", Vector(1, 0, 0, 0.5f), 2, 0);
    flash.setPosition(0, 0, -10);
    flash.render(false, true);
    Frame frame;
    // Back and front layer: blue -> (0.5, 0, 0.5) -> (0.75, 0, 0.25).
    EXPECT_TRUE(near(frame.at(CX, CY), {191, 0, 64})) << frame.at(CX, CY);
    EXPECT_TRUE(near(frame.at(CX + 200, CY), {0, 0, 255}));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_COLOR_MATERIAL));
}

TEST(Sphere, HitFlashDrawsAGrowingHealthTintedShell)
{
    struct Case {
        float damage;  // of 100 hit points
        Rgb ring;      // the overlay at half alpha over black, seen twice
    };
    // Green at full health, yellow at half, red when nearly gone. Two
    // layers of alpha 0.5 over black give 0.75 of the colour.
    const std::vector<Case> cases = {
        {10, {0, 191, 0}}, {50, {191, 191, 0}}, {90, {191, 0, 0}},
    };
    for (const Case& c : cases) {
        resetScene();
        glDisable(GL_DEPTH_TEST);
        Sphere target("Probe", 2, 0, 100);
        target.setPosition(0, 0, -10);
        target.takeDamage(c.damage);
        target.render(false, true);
        Frame frame;
        const double inner = pixelRadius(2, 10), outer = pixelRadius(2 * 1.25, 10);
        const int ringX = CX + int((inner + outer) / 2);
        EXPECT_TRUE(near(frame.at(ringX, CY), c.ring, 5)) << c.damage << frame.at(ringX, CY);
        EXPECT_TRUE(isBlack(frame.at(CX + int(outer) + 3, CY)));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_FALSE(glIsEnabled(GL_BLEND));

        // Never while picking.
        resetScene();
        target.render(true, true);
        frame.read();
        EXPECT_TRUE(isBlack(frame.at(ringX, CY))) << c.damage;
    }

    // The flash fades: after two updates (1.25 * 0.92^2 < 1.1) no overlay.
    resetScene();
    Sphere faded("Probe", 2, 0, 100);
    faded.setPosition(0, 0, -10);
    faded.takeDamage(1);
    faded.update();
    faded.update();
    faded.setPosition(0, 0, -10);  // undo the shake
    faded.render(false, true);
    Frame frame;
    const int ringX = CX + int(pixelRadius(2, 10)) + 3;
    EXPECT_TRUE(isBlack(frame.at(ringX, CY))) << frame.at(ringX, CY);
}

TEST(Sphere, AWreckShowsItsPointsInYellowOrRed)
{
    struct Case {
        int points;
        bool hidden;
        int yellow, red;  // expect at least / exactly none
    };
    const std::vector<Case> cases = {
        {-10000, false, 0, 1}, {250, false, 1, 0}, {0, false, 1, 0}, {-10000, true, 0, 0},
    };
    for (const Case& c : cases) {
        resetScene();
        Sphere wreck("#Moon", 2, 0, 0);
        wreck.setPosition(0, 0, -10);
        wreck.exploding = true;
        wreck.points = c.points;
        wreck.labelHidden = c.hidden;
        wreck.render(false, true);
        Frame frame;
        // The label starts at the wreck's centre and runs to the right.
        const int yellow = frame.count(CX, CY - 5, CX + 120, CY + 25,
                                       [](Rgb p) { return p.r > 200 && p.g > 200 && p.b < 50; });
        const int red = frame.count(CX, CY - 5, CX + 120, CY + 25,
                                    [](Rgb p) { return p.r > 200 && p.g < 50 && p.b < 50; });
        EXPECT_EQ(yellow > 0, c.yellow > 0) << c.points << " hidden " << c.hidden;
        EXPECT_EQ(red > 0, c.red > 0) << c.points << " hidden " << c.hidden;
        EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    }
}

TEST(Sphere, SphereListIsPickableInSelectionMode)
{
    resetScene();
    Sphere ball("#Europa", 2, 0, 500);
    ball.setPosition(0, 0, -10);
    TranslucentSphere shot("AlienShot", Vector(1, 1, 0, 0.6f), 2, 30);
    shot.setPosition(0, 0, -10);

    struct Case {
        const char* what;
        int x, y;
        std::function<void()> draw;
        int hits;
    };
    const std::vector<Case> cases = {
        {"sphere at centre", CX, CY, [&] { ball.render(true, true); }, 1},
        {"sphere missed", 50, 50, [&] { ball.render(true, true); }, 0},
        {"bare shape", CX, CY, [&] { glTranslatef(0, 0, -10); ball.drawShape(); }, 1},
        {"translucent", CX, CY, [&] { shot.render(true, true); }, 0},
        {"halo", CX + int(pixelRadius(3.5, 10)), CY,
         [&] { ball.drawHalo(2, Vector(0, 0.3f, 1, 0.5f)); }, 1},
    };
    for (const Case& c : cases) {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        Pick pick = pickAt(c.x, c.y, 42, c.draw);
        EXPECT_EQ(pick.hits, c.hits) << c.what;
        if (c.hits > 0) {
            EXPECT_EQ(pick.firstName, 42u) << c.what;
        }
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(Sphere, HaloIsATranslucentBallAroundTheEntity)
{
    resetScene();
    Sphere ball("#Ganymede", 1, 0, 500);
    ball.setPosition(0, 0, -10);
    ball.drawHalo(2, Vector(0, 0.3f, 1, 0.5f));
    Frame frame;
    // Only the front half shows with depth testing on; over black it is half
    // the colour, out to twice the radius.
    const int r = int(pixelRadius(2, 10));
    EXPECT_TRUE(near(frame.at(CX, CY), {0, 38, 128}, 5)) << frame.at(CX, CY);
    EXPECT_TRUE(near(frame.at(CX + r - 4, CY), {0, 38, 128}, 5)) << frame.at(CX + r - 4, CY);
    EXPECT_TRUE(isBlack(frame.at(CX + r + 4, CY)));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
}

// --- the star field --------------------------------------------------------

struct Star {
    float x, y, z;
    Rgb colour;
};

// The points a draw sends down the pipeline, back in model space: an
// orthographic box of +-200 maps them linearly into the window.
std::vector<Star> feedbackStars(const std::function<void()>& draw)
{
    std::vector<GLfloat> buffer(420 * 8 + 64);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-200, 200, -200, 200, -200, 200);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    draw();
    const int used = glRenderMode(GL_RENDER);
    std::vector<Star> stars;
    for (int i = 0; i + 8 <= used;) {
        if (buffer[i] != GL_POINT_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token " << buffer[i];
            break;
        }
        const GLfloat* v = &buffer[i + 1];
        stars.push_back({v[0] / WIDTH * 400 - 200, v[1] / HEIGHT * 400 - 200, -(v[2] * 400 - 200),
                         {int(std::lround(v[3] * 255)), int(std::lround(v[4] * 255)),
                          int(std::lround(v[5] * 255))}});
        i += 8;
    }
    return stars;
}

TEST(Stars, FourHundredTwentyColouredStarsOnTheShell)
{
    resetScene();
    Stars field(175);
    EXPECT_STREQ(field.name(), "Stars");
    EXPECT_FLOAT_EQ(field.hitPoints(), 0);
    const std::vector<Star> stars = feedbackStars([&] { field.render(false, true); });
    ASSERT_EQ(stars.size(), 420u);
    int white = 0, blue = 0, pink = 0;
    for (const Star& s : stars) {
        EXPECT_NEAR(std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z), 175, 0.5);
        if (near(s.colour, {255, 255, 255}, 1)) ++white;
        else if (near(s.colour, {0, 128, 255}, 1)) ++blue;
        else if (near(s.colour, {255, 0, 128}, 1)) ++pink;
        else ADD_FAILURE() << "star colour " << s.colour;
    }
    // One in ten of each tint, give or take chance.
    EXPECT_GT(blue, 15);
    EXPECT_LT(blue, 80);
    EXPECT_GT(pink, 15);
    EXPECT_LT(pink, 80);
    EXPECT_GT(white, 280);
    // Directions all over the sky, not a clump.
    std::set<int> octants;
    for (const Star& s : stars) octants.insert((s.x > 0) + 2 * (s.y > 0) + 4 * (s.z > 0));
    EXPECT_EQ(octants.size(), 8u);

    // Picking sends nothing, so the stars can't be picked.
    EXPECT_TRUE(feedbackStars([&] { field.render(true, true); }).empty());

    // Each field is its own: a second one has other stars.
    Stars other(175);
    EXPECT_NE(other.starList, field.starList);
    const std::vector<Star> others = feedbackStars([&] { other.render(false, true); });
    ASSERT_EQ(others.size(), 420u);
    int same = 0;
    for (size_t i = 0; i < stars.size(); ++i)
        if (std::fabs(stars[i].x - others[i].x) < 0.01f && std::fabs(stars[i].y - others[i].y) < 0.01f)
            ++same;
    EXPECT_LT(same, 5);
}

TEST(Stars, ABackdropOfUnlitPointsThatNeverHidesAnything)
{
    resetScene();
    light();  // the World draws with lighting on
    Stars field(175);
    field.render(false, true);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    Frame frame;
    int lit = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            Rgb c = frame.at(x, y);
            if (isBlack(c)) continue;
            ++lit;
            EXPECT_TRUE(near(c, {255, 255, 255}) || near(c, {0, 128, 255}) || near(c, {255, 0, 128}))
                << x << "," << y << " " << c;
        }
    EXPECT_GT(lit, 10);
    EXPECT_LT(lit, 420);

    // A wall drawn afterwards far beyond the shell still covers the stars.
    glDisable(GL_LIGHTING);
    glColor3f(0.5f, 0.5f, 0.5f);
    glBegin(GL_QUADS);
    glVertex3f(-1000, -1000, -500);
    glVertex3f(1000, -1000, -500);
    glVertex3f(1000, 1000, -500);
    glVertex3f(-1000, 1000, -500);
    glEnd();
    frame.read();
    EXPECT_EQ(frame.count(0, 0, WIDTH, HEIGHT, [](Rgb c) { return !near(c, {128, 128, 128}, 2); }),
              0);
}

// The picture to look at: a textured, lit planet with a moon in front of the
// star field, as the main view shows them.
TEST(Scene, PlanetMoonAndStars)
{
    resetScene();
    Stars field(175);
    glEnable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    field.render(false, true);
    const float position[] = {1, 0.6f, 0.8f, 0};
    const float white[] = {1, 1, 1, 1};
    const float dim[] = {0.1f, 0.1f, 0.1f, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, dim);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
    const GLuint map = planetTexture();
    Sphere planet("#Earth", 4, map, 1000);
    planet.setPosition(-1.5f, 0, -14);
    matrix::rotation(planet.orientation, -60, 1, 0, 0);  // the north pole in view
    planet.render(false, true);
    Sphere moon("#Moon", 1, 0, 500);
    moon.setPosition(4, 2.5f, -11);
    moon.render(false, true);
    Frame frame;
    frame.save("sphere_scene");
    const int px = CX + int(std::lround(-1.5 / 14 * (HEIGHT / 2.0) / std::tan(FOVY * M_PI / 360)));
    const Rgb centre = frame.at(px, CY);
    EXPECT_FALSE(isBlack(centre)) << centre;
    EXPECT_GT(frame.count(0, 0, WIDTH, HEIGHT, [](Rgb c) { return c.b > c.r + 40 && c.b > 100; }),
              2000);  // ocean
    glDeleteTextures(1, &map);
}

}  // namespace
