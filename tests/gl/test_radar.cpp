// The radar scope in a real GL context: the patch lookup, the blip table,
// the selection cycle and queries, a rendered scope read back from the
// radar viewport (patches in their colours, the wire globe, the captions),
// picking blips, and releasing the scope's lists.
#include "ship/radar.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "gl_frame.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "entities/sphere.h"
#include "session/scene.h"
#include "ship/picker.h"
#include "ship/ship.h"
#include "world/world.h"

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float S = PI / 12.0f;

// A ship, its world and the radar on it, as the shell builds them.
struct Scope {
    Ship ship;
    World world{&ship};
    std::unique_ptr<Radar> radar = std::make_unique<Radar>(&world);

    Entity* add(const char* name, Vector offset, Vector colour)
    {
        auto* s = new Sphere(name, 1.0f, 0, 10.0f);
        s->setPosition(ship.position() + offset);
        s->setRadarColour(colour);
        world.addEntity(s);
        world.addToRadar(s);
        return s;
    }
};

// The frame's set-up for the radar viewport, then a normal or picking draw.
void radarPass(Scope& s, bool picking, const ViewportRect& v = viewports[RADAR_VIEW])
{
    glViewport(v.x, v.y, v.width, v.height);
    if (!picking) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
    }
    setPerspective(RADAR_VIEW);
    s.ship.loadRadarView();
    s.radar->setCentre(s.ship.position());
    s.radar->draw(picking, true);
}

// The game's GL state around the radar: blending as set at start-up, depth
// test on, lighting off (the frame turns it off before the radar).
void gameState()
{
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
}

struct Picture {
    std::vector<unsigned char> px;   // 200 x 200 RGB, bottom row first
    const unsigned char* at(int x, int y) const { return &px[(y * 200 + x) * 3]; }
};

// Draws one frame of the scope and reads back the radar viewport.
Picture render(Scope& s)
{
    gameState();
    glViewport(0, 0, 800, 600);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    radarPass(s, false);
    Picture p;
    p.px.resize(200 * 200 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(600, 0, 200, 200, GL_RGB, GL_UNSIGNED_BYTE, p.px.data());
    return p;
}

// A point well inside patch (band, sector) of the unit globe.
Vector patchPoint(int band, int sector)
{
    float theta = (sector - 11.5f) * S;
    float phi = band == 0 ? S * 0.65f : band == 11 ? PI - S * 0.65f : (band + 0.5f) * S;
    return Vector(std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta), std::cos(phi));
}

// Where a point of the globe lands in the radar viewport (pixels from its
// lower-left corner): the globe is three quarters of a unit across, a tenth
// of a unit back, under the ship's radar view.
void pixelOf(const Ship& ship, const Vector& p, int& x, int& y)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    setPerspective(RADAR_VIEW);
    ship.loadRadarView();
    glScalef(0.75f, 0.75f, 0.75f);
    glTranslatef(0.0f, 0.0f, -0.1f);
    GLdouble mv[16], pr[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, mv);
    glGetDoublev(GL_PROJECTION_MATRIX, pr);
    GLint v[4] = {0, 0, 200, 200};
    GLdouble wx, wy, wz;
    gluProject(p[0], p[1], p[2], mv, pr, v, &wx, &wy, &wz);
    x = static_cast<int>(wx);
    y = static_cast<int>(wy);
}

// A blip's colour at the given opacity over black, or over a line of the
// wire globe that lies behind it.
bool showsBlip(const unsigned char* px, const Vector& colour, float alpha)
{
    const float scope[3] = {0.0f, 0.8f, 0.0f};
    for (float under : {0.0f, 1.0f}) {
        bool match = true;
        for (int k = 0; k < 3; ++k) {
            float expected = 255.0f * (colour[k] * alpha + scope[k] * under * (1.0f - alpha));
            match = match && std::abs(px[k] - expected) <= 4.0f;
        }
        if (match)
            return true;
    }
    return false;
}

// How many of the 3 x 3 pixels around (x, y) show the blip: the wire
// globe's lines may cross a patch, so one pixel alone is not trusted.
int blipPixelsAround(const Picture& p, int x, int y, const Vector& colour, float alpha)
{
    int count = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            count += showsBlip(p.at(x + dx, y + dy), colour, alpha) ? 1 : 0;
    return count;
}

std::string rgb(const unsigned char* px)
{
    return "(" + std::to_string(px[0]) + ", " + std::to_string(px[1]) + ", " +
           std::to_string(px[2]) + ")";
}

TEST(RadarPatches, LookupTable)
{
    struct Case {
        const char* what;
        float azimuth, polar;
        int band, sector;
    };
    const std::vector<Case> cases = {
        {"straight along +z", 0.0f, 0.0f, 0, 12},
        {"azimuth 0 on the equator", 0.0f, PI / 2, 6, 12},
        {"azimuth exactly pi", PI, PI / 2, 6, 0},
        {"azimuth exactly -pi", -PI, PI / 2, 6, 0},
        {"just short of pi", PI - 0.01f, PI / 2, 6, 23},
        {"just past -pi", -PI + 0.01f, PI / 2, 6, 0},
        {"azimuth -pi/2", -PI / 2, 1.0f, 3, 6},
        {"azimuth +pi/2", PI / 2, 2.0f, 7, 18},
        {"zero offset: azimuth 0, polar pi/2", 0.0f, PI / 2, 6, 12},
        {"polar exactly pi", 0.3f, PI, 11, 13},
        {"just inside band 0", -0.01f, S - 0.001f, 0, 11},
        {"first angle of band 1", 0.0f, S * 1.001f, 1, 12},
        {"NaN lands in the first patch", NAN, NAN, 0, 0},
    };
    for (const Case& c : cases) {
        int band = -1, sector = -1;
        Radar::patchOf(c.azimuth, c.polar, band, sector);
        EXPECT_EQ(band, c.band) << c.what;
        EXPECT_EQ(sector, c.sector) << c.what;
    }
}

TEST(RadarPatches, BlipsAreMeasuredFromTheCentre)
{
    struct Case {
        const char* what;
        Vector offset;
        int band, sector;
        const char* console;
    };
    const std::vector<Case> cases = {
        {"straight along +z", Vector(0.0f, 0.0f, 30.0f), 0, 12, ""},
        {"along +x", Vector(12.0f, 0.0f, 0.0f), 6, 12, ""},
        {"along -x", Vector(-12.0f, 0.0f, 0.0f), 6, 0, ""},
        {"along -z", Vector(0.0f, 0.0f, -5.0f), 11, 12, ""},
        {"at the ship itself", Vector(0.0f, 0.0f, 0.0f), 6, 12,
         "Vector::normalize: zero length vector\n"},
    };
    for (const Case& c : cases) {
        Scope s;
        // Away from the origin, so the centre matters.
        s.ship.moveBy(-40.0f);
        s.add("Fuel", c.offset, Vector(1.0f, 1.0f, 1.0f));
        testing::internal::CaptureStdout();
        render(s);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, c.console) << c.what;
        ASSERT_EQ(s.radar->blipCount, 1) << c.what;
        const RadarBlip& b = s.radar->blips[0];
        EXPECT_NEAR(b.range, c.offset.length(), 1e-3) << c.what;
        int band, sector;
        Radar::patchOf(b.azimuth, b.polar, band, sector);
        EXPECT_EQ(band, c.band) << c.what;
        EXPECT_EQ(sector, c.sector) << c.what;
    }
}

TEST(RadarTable, ShowsTheFirst64Entries)
{
    Scope s;
    std::vector<Entity*> added;
    for (int i = 0; i < 70; ++i)
        added.push_back(s.add("Fuel", Vector(1.0f + i, 2.0f, 3.0f), Vector(1.0f, 1.0f, 1.0f)));
    render(s);
    EXPECT_EQ(s.radar->blipCount, Radar::MAX_BLIPS);
    EXPECT_EQ(s.radar->blips[0].entity, added[0]);
    EXPECT_EQ(s.radar->blips[63].entity, added[63]);
}

TEST(RadarTable, CycleSelection)
{
    Scope s;
    render(s);
    EXPECT_EQ(s.radar->cycleSelection(), -1) << "empty radar";
    EXPECT_EQ(s.radar->cycleSelection(), -1);

    for (int i = 0; i < 3; ++i)
        s.add("Fuel", Vector(5.0f, 1.0f * i, 0.0f), Vector(1.0f, 1.0f, 1.0f));
    render(s);
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i)
        seen.push_back(s.radar->cycleSelection());
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));

    // The selection is a plain index: when the list shrinks below it, the
    // next step wraps.
    s.radar->selected = 2;
    s.world.removeFromRadar(s.world.radarList[2]);
    render(s);
    EXPECT_EQ(s.radar->cycleSelection(), 0);
}

TEST(RadarTable, NamesAndRanges)
{
    Scope s;
    s.add("#Earth", Vector(0.0f, 12.5f, 0.0f), Vector(0.0f, 0.8f, 1.0f));
    s.add("Fuel", Vector(3.0f, 0.0f, 0.0f), Vector(1.0f, 1.0f, 1.0f));
    Entity* spiky = s.add("Spiky", Vector(0.0f, 0.0f, -123.456f), Vector(1.0f, 1.0f, 0.0f));
    render(s);

    struct Case {
        int index;
        std::string name, range;
    };
    const std::vector<Case> cases = {
        {0, "Earth", "12.50"},
        {1, "Fuel", " 3.00"},
        {2, "Spiky", "123.46"},
        {-1, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(s.radar->blipName(c.index), c.name) << c.index;
        EXPECT_EQ(s.radar->blipRange(c.index), c.range) << c.index;
    }
    // Past the table the buffers are handed back as they are.
    s.radar->blipName(1);
    s.radar->blipRange(1);
    EXPECT_EQ(std::string(s.radar->blipName(3)), "Fuel");
    EXPECT_EQ(std::string(s.radar->blipRange(3)), " 3.00");

    // An entity removed since the last frame is not read.
    s.world.removeEntity(s.world.indexOf(spiky));
    EXPECT_EQ(std::string(s.radar->blipName(2)), "");
}

TEST(RadarTable, SelectBlipMarksOnlyBlipsInTheTable)
{
    Scope s;
    s.add("Fuel", Vector(3.0f, 0.0f, 0.0f), Vector(1.0f, 1.0f, 1.0f));
    render(s);
    int before = s.world.entityCount;
    s.radar->selectBlip(1);
    s.radar->selectBlip(-1);
    EXPECT_EQ(s.world.entityCount, before) << "no blip, no marker";
    s.radar->selectBlip(0);
    ASSERT_EQ(s.world.entityCount, before + 1);
    EXPECT_STREQ(s.world.entities[before]->name(), "Selector");
}

// Five entries in known directions light their patches in their colours.
struct Lit {
    const char* name;
    Vector offset;
    Vector colour;
    int band, sector;
};

const std::vector<Lit> litCases = {
    {"Spiky", Vector(20.0f, 1.0f, 15.0f), Vector(1.0f, 1.0f, 0.0f), 3, 12},
    {"SpamBot", Vector(-20.0f, 0.0f, 15.0f), Vector(1.0f, 0.0f, 0.0f), 3, 0},
    {"#Earth", Vector(0.0f, 0.0f, 50.0f), Vector(0.0f, 0.8f, 1.0f), 0, 12},
    {"EvilEye", Vector(-0.5f, 8.0f, 16.0f), Vector(0.8f, 0.0f, 1.0f), 1, 18},
    {"Conic", Vector(3.0f, -2.5f, -2.0f), Vector(1.0f, 0.5f, 0.5f), 7, 9},
};

TEST(RadarDrawing, EntitiesLightTheirPatches)
{
    Scope s;
    s.ship.moveBy(-25.0f);
    for (const Lit& c : litCases)
        s.add(c.name, c.offset, c.colour);
    Picture p = render(s);
    gltest::savePicture("radar_blips", 200, 200, p.px.data());

    for (const Lit& c : litCases) {
        int x, y;
        pixelOf(s.ship, patchPoint(c.band, c.sector), x, y);
        ASSERT_TRUE(x >= 1 && x < 199 && y >= 1 && y < 199) << c.name;
        EXPECT_GE(blipPixelsAround(p, x, y, c.colour, 0.75f), 5)
            << c.name << " at " << x << "," << y << " shows " << rgb(p.at(x, y));
        // Not in the sectors beside it.
        for (int side : {-1, 1}) {
            int nx, ny;
            pixelOf(s.ship, patchPoint(c.band, (c.sector + side + 24) % 24), nx, ny);
            EXPECT_EQ(blipPixelsAround(p, nx, ny, c.colour, 0.75f), 0)
                << c.name << " beside its patch, sector " << (c.sector + side + 24) % 24;
        }
    }
}

TEST(RadarDrawing, SelectedBlipIsOpaque)
{
    Scope s;
    const Lit& c = litCases[0];
    s.add(c.name, c.offset, c.colour);
    int x, y;
    pixelOf(s.ship, patchPoint(c.band, c.sector), x, y);
    render(s);
    ASSERT_EQ(s.radar->cycleSelection(), 0);
    Picture p = render(s);
    EXPECT_GE(blipPixelsAround(p, x, y, c.colour, 1.0f), 5) << rgb(p.at(x, y));
    EXPECT_EQ(blipPixelsAround(p, x, y, c.colour, 0.75f), 0) << rgb(p.at(x, y));
}

TEST(RadarDrawing, LaterBlipInTheSamePatchShowsOnTop)
{
    Scope s;
    s.add("SpamBot", Vector(10.0f, 0.0f, 8.0f), Vector(1.0f, 0.0f, 0.0f));
    s.add("EvilEye", Vector(20.0f, 0.1f, 16.0f), Vector(0.0f, 0.0f, 1.0f));
    Picture p = render(s);
    int x, y;
    pixelOf(s.ship, patchPoint(3, 12), x, y);
    const unsigned char* px = p.at(x, y);
    // Blue at 0.75 over red at 0.75 over black.
    EXPECT_NEAR(px[2], 191, 4) << rgb(px);
    EXPECT_NEAR(px[0], 48, 4) << rgb(px);
}

bool yellow(const unsigned char* px) { return px[0] > 200 && px[1] > 200 && px[2] < 80; }

TEST(RadarDrawing, EmptyScopeShowsTheGlobeAndBothCaptions)
{
    Scope s;
    Picture p = render(s);
    gltest::savePicture("radar_empty", 200, 200, p.px.data());

    int green = 0, other = 0;
    int topYellow = 0, bottomYellow = 0;
    int minX[2] = {200, 200}, maxX[2] = {-1, -1};
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x) {
            const unsigned char* px = p.at(x, y);
            if (yellow(px)) {
                int half = y >= 100 ? 0 : 1;
                (half == 0 ? topYellow : bottomYellow) += 1;
                minX[half] = std::min(minX[half], x);
                maxX[half] = std::max(maxX[half], x);
            } else if (px[1] > 100 && px[0] < 30 && px[2] < 30) {
                ++green;
            } else if (px[2] < 30 && px[0] > 30 && px[1] >= px[0] - 10) {
                // the captions' anti-aliased edges, over black or the globe
            } else if (px[0] + px[1] + px[2] > 60) {
                ++other;
            }
        }
    EXPECT_GT(green, 1500) << "the wire globe";
    EXPECT_LT(other, 50) << "nothing but globe and captions";
    // "3D Radar Scope" above, "*enabled*" below, each across the middle.
    EXPECT_GT(topYellow, 100);
    EXPECT_GT(bottomYellow, 50);
    EXPECT_GT(maxX[0] - minX[0], maxX[1] - minX[1]) << "the title is the longer caption";
    for (int half : {0, 1}) {
        EXPECT_NEAR((minX[half] + maxX[half]) / 2.0, 100.0, 8.0) << "caption " << half << " centred";
        EXPECT_GT(minX[half], 5);
        EXPECT_LT(maxX[half], 195);
    }
    for (int y = 30; y < 170; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_FALSE(yellow(p.at(x, y))) << "captions keep to the margins: " << x << "," << y;
}

TEST(RadarDrawing, PutsTheFrameStateBack)
{
    struct Case {
        bool blend, cull;
    };
    for (const Case& c : std::vector<Case>{{false, false}, {true, true}, {false, true}}) {
        Scope s;
        s.add("Fuel", Vector(3.0f, 0.0f, 0.0f), Vector(1.0f, 1.0f, 1.0f));
        for (bool picking : {false, true}) {
            gameState();
            c.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
            c.cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
            Picker picker(&viewports[RADAR_VIEW]);
            if (picking)
                picker.begin(700, 500, 600);
            radarPass(s, picking);
            if (picking)
                picker.end();
            EXPECT_EQ(glIsEnabled(GL_BLEND), c.blend ? GL_TRUE : GL_FALSE) << picking;
            EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.cull ? GL_TRUE : GL_FALSE) << picking;
            GLint func = 0;
            glGetIntegerv(GL_DEPTH_FUNC, &func);
            EXPECT_EQ(func, GL_LESS) << picking;
            GLint modes[2] = {0, 0};
            glGetIntegerv(GL_POLYGON_MODE, modes);
            EXPECT_EQ(modes[0], GL_FILL);
        }
    }
}

TEST(RadarPicking, PicksBlipsByIndex)
{
    Scope s;
    for (const Lit& c : litCases)
        s.add(c.name, c.offset, c.colour);
    render(s);
    // A new entry after the last normal frame is not in the picking pass.
    s.add("Fuel", Vector(0.0f, -9.0f, 0.0f), Vector(1.0f, 1.0f, 1.0f));

    struct Case {
        const char* what;
        int band, sector;
        int name;
    };
    const std::vector<Case> cases = {
        {"first blip", 3, 12, 0},
        {"second blip", 3, 0, 1},
        {"fourth blip", 1, 18, 3},
        {"empty patch", 3, 3, -1},
        {"entry added since the last frame", 6, 6, -1},
    };
    for (const Case& c : cases) {
        int x, y;
        pixelOf(s.ship, patchPoint(c.band, c.sector), x, y);
        Picker picker(&viewports[RADAR_VIEW]);
        picker.begin(600 + x, 600 - y, 600);
        radarPass(s, true);
        picker.end();
        EXPECT_EQ(picker.nearestName(), c.name) << c.what;
    }
    EXPECT_EQ(s.radar->blipCount, static_cast<int>(litCases.size()));
}

// The radar viewport's pixels after one frame of the scope drawn into it
// (where the layout puts it for some window size), bottom row first.
std::vector<unsigned char> scopePixels(Scope& s, const ViewportRect& v)
{
    gameState();
    glViewport(0, 0, gltest::WIDTH, gltest::HEIGHT);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    radarPass(s, false, v);
    std::vector<unsigned char> px(size_t(v.width) * v.height * 3);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(v.x, v.y, v.width, v.height, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    return px;
}

int differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
{
    int n = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] ? 1 : 0;
    return n + int(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) / 3;
}

int globePixels(const std::vector<unsigned char>& px)
{
    int n = 0;
    for (size_t i = 0; i + 2 < px.size(); i += 3)
        n += px[i] < 30 && px[i + 1] > 100 && px[i + 2] < 30 ? 1 : 0;
    return n;
}

// A scope with blips on both sides of the globe, its ship turned by `yaw`
// units.
void prepare(Scope& s, float yaw)
{
    s.ship.moveBy(-25.0f);
    for (const Lit& c : litCases)
        s.add(c.name, c.offset, c.colour);
    s.ship.yaw(yaw);
    for (int i = 0; i < 40; ++i)
        s.ship.applyTurns();
}

// The globe of a scope whose view has held still comes from the depth read
// back after its lines; it must show what the lines show, blips and
// captions included, after a small turn, a large one and a new viewport
// size. A turn or a new size draws the lines again at once.
TEST(RadarGlobeCache, ShowsWhatTheLinesShow)
{
    const ViewportRect start = viewports[RADAR_VIEW];
    struct Case {
        const char* what;
        float yaw;
        ViewportRect viewport;
    };
    const std::vector<Case> cases = {
        {"held still", 0.0f, start},
        {"a small turn (0.2 degrees)", 2.0f, start},
        {"a large turn (40 degrees)", 400.0f, start},
        {"a larger window", 0.0f, {500, 0, 300, 300}},
        {"a smaller window", 0.0f, {650, 0, 150, 150}},
    };
    for (const Case& c : cases) {
        // The long-lived radar: its view held still for a few frames.
        Scope cached;
        prepare(cached, 0.0f);
        for (int i = 0; i < 3; ++i)
            scopePixels(cached, start);
        cached.ship.yaw(c.yaw);
        for (int i = 0; i < 40; ++i)
            cached.ship.applyTurns();
        // A new radar under the same view draws its lines.
        Scope fresh;
        prepare(fresh, c.yaw);
        const std::vector<unsigned char> lines = scopePixels(fresh, c.viewport);
        ASSERT_GT(globePixels(lines), 1000) << c.what;

        const std::vector<unsigned char> changed = scopePixels(cached, c.viewport);
        const bool sameView = c.yaw == 0.0f && c.viewport.width == start.width;
        if (!sameView) {
            EXPECT_EQ(differingPixels(changed, lines), 0) << c.what << ": the first frame after the change";
        }
        scopePixels(cached, c.viewport);
        const std::vector<unsigned char> fromCache = scopePixels(cached, c.viewport);
        // The depth goes back through the rasteriser's float arithmetic: a
        // blip lying exactly on a line may come out on the other side of it
        // in a pixel or two.
        EXPECT_LE(differingPixels(fromCache, lines), 3) << c.what;
        gltest::savePicture((std::string("radar_cache_") + std::to_string(&c - cases.data())).c_str(),
                            c.viewport.width, c.viewport.height, fromCache.data());

        // It is the cache: with the lines' list emptied the globe still shows.
        const unsigned int lineList = Radar::scopeList;
        const unsigned int empty = glGenLists(1);
        glNewList(empty, GL_COMPILE);
        glEndList();
        Radar::scopeList = empty;
        const std::vector<unsigned char> withoutLines = scopePixels(cached, c.viewport);
        Radar::scopeList = lineList;
        glDeleteLists(empty, 1);
        EXPECT_EQ(differingPixels(withoutLines, fromCache), 0) << c.what;
    }
}

// Each radar's patches go with it; the wire globe is built once and shared.
TEST(RadarLifetime, TwentyRadarsReleaseTheirLists)
{
    Ship ship;
    World world(&ship);
    std::vector<unsigned int> released;
    unsigned int globe = 0;
    for (int game = 0; game < 20; ++game) {
        auto radar = std::make_unique<Radar>(&world);
        ASSERT_TRUE(glIsList(Radar::scopeList));
        if (game == 0)
            globe = Radar::scopeList;
        EXPECT_EQ(Radar::scopeList, globe) << "one globe for the run";
        for (int k : {0, 1, 143, 287})
            ASSERT_TRUE(glIsList(radar->sectorBase + k)) << k;
        for (unsigned int list : released)
            EXPECT_TRUE((list >= radar->sectorBase && list < radar->sectorBase + 288) || !glIsList(list))
                << "list " << list << " of an earlier radar is still there";
        released = {radar->sectorBase, radar->sectorBase + 287};
        radar.reset();
        for (unsigned int list : released)
            EXPECT_FALSE(glIsList(list)) << list;
        EXPECT_TRUE(glIsList(globe));
    }
}

TEST(RadarLifetime, FreshRadar)
{
    Ship ship;
    World world(&ship);
    Radar radar(&world);
    EXPECT_EQ(radar.world, &world);
    EXPECT_EQ(radar.blipCount, 0);
    EXPECT_EQ(radar.selected, -1);
    ASSERT_EQ(radar.scopeColour.size(), 4);
    EXPECT_FLOAT_EQ(radar.scopeColour[1], 0.8f);
    EXPECT_FLOAT_EQ(radar.scopeColour[3], 1.0f);
    EXPECT_STREQ(radar.title->currentText(), "3D Radar Scope");
    EXPECT_STREQ(radar.status->currentText(), "*enabled*");
    EXPECT_EQ(radar.title->duration, 0);
    EXPECT_EQ(radar.status->duration, 2000000);
    EXPECT_TRUE(radar.status->isShowing());
}

}  // namespace
