// The ship's instruments and cameras drawn into the real frame buffer: the
// status panel in its ortho frame, the crosshair in the main view, and the
// view matrices the ship hands to GL.
#include "images/bitmap.h"
#include "session/scene.h"
#include "ship/ship.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "../support/temp_file.h"
#include "gl_frame.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace gltest;

Rgb toRgb(float r, float g, float b)
{
    return {int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255))};
}

const Rgb BLACK{0, 0, 0};
const Rgb WHITE{255, 255, 255};
const Rgb GREEN{0, 255, 0};
const Rgb BLUE{0, 0, 255};
const Rgb YELLOW{255, 255, 0};

// The status panel's frame: 200 x 400 pixels at (600, 200), x -1..1, y -2..2.
void panelFrame()
{
    glViewport(600, 200, 200, 400);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -2, 2, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The main view's lighting as the frame sets it up before the crosshair.
void lightLikeTheMainView()
{
    setupLighting();
    glEnable(GL_DEPTH_TEST);
}

void unlight()
{
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT1);
    glDisable(GL_DEPTH_TEST);
}

// Panel row of a gauge drawn at height y in the panel's units.
int gaugeRow(float y) { return 200 + int(std::lround((y + 2.0f) * 100.0f)); }
constexpr int GAUGE_LEFT_PIXEL = 670;   // x = -0.3 in the panel

// The screen pixel that a point at eye depth 0.1 with offsets (x, y) lands on.
int viewPixel(float offset)
{
    double f = 1.0 / std::tan(22.5 * M_PI / 180.0);
    return int(std::lround(300.0 + offset / 0.1 * f * 300.0));
}

void settleAim(Ship& ship, float dx, float dy)
{
    for (int i = 0; i < 100 && !ship.aim(dx, dy, 1.0f); ++i) {
    }
}

// A small question mark of our own: a yellow block with a magenta stripe.
std::string markPicture()
{
    const int w = 12, h = 20;
    std::string content = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    const std::string yellow{char(255), char(255), char(0)}, magenta{char(255), char(0), char(255)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            content += (y % 5 == 0) ? magenta : yellow;
    return content;
}

} // namespace

// --- status panel ---------------------------------------------------------

TEST(StatusPanel, GaugeLengthsAndColoursFollowFuelHullAndSpeed)
{
    struct Case {
        float fuel, hull, speed;
    };
    const Case cases[] = {
        {0.75f, 1.0f, 0.0f},
        {0.2f, 0.6f, 2.5f},
        {1.0f, 0.3f, 1.25f},
        {0.5f, 0.45f, 0.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("fuel " + std::to_string(c.fuel) + " hull " + std::to_string(c.hull) +
                     " speed " + std::to_string(c.speed));
        Ship ship;
        ship.fuel = c.fuel;
        ship.hull = c.hull;
        ship.setSpeed(c.speed);
        clearWindow();
        panelFrame();
        ship.drawStatus();
        Frame frame;
        frame.read();

        struct Gauge {
            float y, value;
            bool inverted;
        };
        const Gauge gauges[] = {{1.74f, c.fuel, false}, {1.42f, c.hull, false},
                                {1.05f, c.speed / 2.5f, true}};
        for (const auto& g : gauges) {
            int row = gaugeRow(g.y);
            GaugeColour gc = gaugeColour(g.value, g.inverted);
            Rgb fill = toRgb(gc.r, gc.g, 0);
            int expectedRight = GAUGE_LEFT_PIXEL + int(std::lround(g.value * 100)) - 1;
            if (g.value >= 0.03f) {
                EXPECT_TRUE(near(frame.at(GAUGE_LEFT_PIXEL + 2, row), fill))
                    << "fill colour at row " << row << " is " << frame.at(GAUGE_LEFT_PIXEL + 2, row)
                    << ", wanted " << fill;
                int right = frame.rightmost(row, GAUGE_LEFT_PIXEL, 769, fill);
                EXPECT_NEAR(right, expectedRight, 1.5) << "gauge at " << g.y;
            } else {
                // an empty gauge shows only its frame
                EXPECT_EQ(frame.at(GAUGE_LEFT_PIXEL + 10, row), BLACK);
            }
            // the white frame surrounds the full width whatever the value
            EXPECT_TRUE(frame.columnHas(GAUGE_LEFT_PIXEL + 50, row + 4, row + 7, WHITE)) << "top edge at " << g.y;
            EXPECT_TRUE(frame.columnHas(GAUGE_LEFT_PIXEL + 50, row - 7, row - 4, WHITE)) << "bottom edge at " << g.y;
            EXPECT_TRUE(frame.rowHas(row, 769, 771, WHITE)) << "right edge at " << g.y;
            EXPECT_FALSE(frame.columnHas(GAUGE_LEFT_PIXEL + 50, row - 3, row + 3, WHITE))
                << "the frame leaves the bar's inside alone at " << g.y;
        }
    }
}

TEST(StatusPanel, LabelWithoutTextDrawsNothing)
{
    Ship ship;
    clearWindow();
    panelFrame();
    ship.drawLabel(-0.3f, 0.15f, nullptr);
    ship.drawLabel(-0.3f, -0.18f, "");
    Frame frame;
    frame.read();
    EXPECT_EQ(frame.count(0, 0, WIDTH, HEIGHT, [](Rgb p) { return !(p == BLACK); }), 0);
}

TEST(StatusPanel, WreckedHullShowsRedLeftOfItsFrame)
{
    Ship ship;
    ship.damage(1.2f);   // hull -0.2
    clearWindow();
    panelFrame();
    ship.drawStatus();
    Frame frame;
    frame.read();
    int row = gaugeRow(1.42f);
    EXPECT_TRUE(near(frame.at(GAUGE_LEFT_PIXEL - 10, row), toRgb(1, 0, 0)));
    EXPECT_EQ(frame.at(GAUGE_LEFT_PIXEL + 10, row), BLACK) << "nothing inside the frame";
    EXPECT_EQ(frame.at(GAUGE_LEFT_PIXEL - 25, row), BLACK) << "0.2 wide, no more";
}

TEST(StatusPanel, ScoreIsWrittenInYellowAndLeavesGlStateClean)
{
    auto yellow = [](Rgb c) { return c.r > 200 && c.g > 200 && c.b < 60; };
    // columns of yellow text in the score's band of the panel
    auto scoreWidth = [&](int score) {
        Ship ship;
        ship.score = score;
        clearWindow();
        panelFrame();
        ship.drawStatus();
        Frame frame;
        frame.read();
        int left = WIDTH, right = -1;
        for (int x = 600; x < 800; ++x)
            if (frame.count(x, 262, x + 1, 300, yellow) > 0) {
                left = std::min(left, x);
                right = x;
            }
        EXPECT_EQ(frame.count(600, 200, 800, 262, yellow), 0) << "nothing below the score line";
        // the label starts at x = -0.4 (pixel 660); a blank (5 pixels in
        // this font) comes before the digits
        EXPECT_GE(left, 664) << "leading blank before " << score;
        EXPECT_LE(left, 668) << "leading blank before " << score;
        return right < 0 ? 0 : right - left + 1;
    };
    int zero = scoreWidth(0);
    int big = scoreWidth(123456);
    int negative = scoreWidth(-123456);
    EXPECT_GT(zero, 5);
    EXPECT_GT(big, zero + 40);
    EXPECT_GT(negative, big) << "the minus sign shows";

    GLint polygonMode[2];
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_FILL);
    GLfloat lineWidth;
    glGetFloatv(GL_LINE_WIDTH, &lineWidth);
    EXPECT_EQ(lineWidth, 1.0f);
}

// --- crosshair --------------------------------------------------------------

struct CrosshairCase {
    const char* name;
    int mode;
    bool aiming;
    float dx, dy;
    bool lit;
    Rgb colour;
};

class Crosshair : public ::testing::TestWithParam<CrosshairCase> {};

TEST_P(Crosshair, ShowsInTheMainView)
{
    const CrosshairCase& c = GetParam();
    Ship ship;
    ship.markBitmap.reset();
    if (c.aiming)
        settleAim(ship, c.dx, c.dy);
    clearWindow();
    mainViewFrame();
    if (c.lit)
        lightLikeTheMainView();
    ship.drawCrosshair(c.mode);
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    unlight();
    Frame frame;
    frame.read();

    int cx = viewPixel(ship.aimX), cy = viewPixel(ship.aimY);
    if (!c.aiming) {
        // a small cross in the centre, about 36 pixels each way
        ASSERT_EQ(cx, 300);
        for (int d : {3, 15, 33}) {
            EXPECT_TRUE(frame.columnHas(cx + d, cy - 1, cy + 1, c.colour)) << "right arm at " << d;
            EXPECT_TRUE(frame.columnHas(cx - d, cy - 1, cy + 1, c.colour)) << "left arm at " << d;
            EXPECT_TRUE(frame.rowHas(cy + d, cx - 1, cx + 1, c.colour)) << "upper arm at " << d;
            EXPECT_TRUE(frame.rowHas(cy - d, cx - 1, cx + 1, c.colour)) << "lower arm at " << d;
        }
        EXPECT_FALSE(frame.columnHas(cx + 40, cy - 1, cy + 1, c.colour)) << "the resting cross is small";
        EXPECT_FALSE(frame.rowHas(cy - 40, cx - 1, cx + 1, c.colour));
    } else {
        // two lines through the aim point across the whole view
        for (int x : {1, 150, 598})
            EXPECT_TRUE(frame.columnHas(x, cy - 1, cy + 1, c.colour)) << "horizontal line at x " << x;
        for (int y : {1, 450, 598})
            EXPECT_TRUE(frame.rowHas(y, cx - 1, cx + 1, c.colour)) << "vertical line at y " << y;
    }
    EXPECT_EQ(frame.count(600, 0, 800, 600, [](Rgb p) { return !(p == BLACK); }), 0)
        << "nothing outside the main view";
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Crosshair,
    ::testing::Values(
        CrosshairCase{"RestingNormal", 0, false, 0, 0, false, GREEN},
        CrosshairCase{"RestingNormalLit", 0, false, 0, 0, true, GREEN},
        CrosshairCase{"RestingQuery", 1, false, 0, 0, false, WHITE},
        CrosshairCase{"RestingTractorIsGreen", 2, false, 0, 0, true, GREEN},
        CrosshairCase{"AimingNormal", 0, true, 0.5f, -0.5f, false, GREEN},
        CrosshairCase{"AimingQueryLit", 1, true, -0.5f, 0.3f, true, WHITE},
        CrosshairCase{"AimingTractorIsBlue", 2, true, 0.2f, 0.5f, false, BLUE},
        CrosshairCase{"AimingTractorLit", 2, true, -0.6f, -0.6f, true, BLUE},
        CrosshairCase{"AimingNearTheEdge", 0, true, 0.7f, 0.7f, false, GREEN}),
    [](const ::testing::TestParamInfo<CrosshairCase>& info) { return std::string(info.param.name); });

// The crosshair is laid out at eye depth 0.1, the main view's near plane.
// Drawn right there it would hang on the edge of the view volume and be
// clipped or not by rounding; it must lie safely inside, which shows as it
// surviving a near plane pushed a little further out.
TEST(CrosshairExtras, LiesSafelyInsideTheNearPlane)
{
    struct Case {
        int mode;
        bool aiming;
        Rgb colour;
    };
    const Case cases[] = {{0, false, GREEN}, {1, true, WHITE}};
    for (const auto& c : cases) {
        Ship ship;
        ship.markBitmap.reset();
        if (c.aiming)
            settleAim(ship, 0.3f, -0.2f);
        clearWindow();
        mainViewFrame(0.15);
        ship.drawCrosshair(c.mode);
        Frame frame;
        frame.read();
        int cx = viewPixel(ship.aimX), cy = viewPixel(ship.aimY);
        EXPECT_TRUE(frame.columnHas(cx + 20, cy - 1, cy + 1, c.colour)) << "mode " << c.mode;
        EXPECT_TRUE(frame.rowHas(cy - 20, cx - 1, cx + 1, c.colour)) << "mode " << c.mode;
    }
}

// Under the main view's light the crosshair keeps its colour from frame to
// frame: the lighting set-up of the next frame resets the material to white
// while the current colour may still be the crosshair's from the frame
// before (nothing else coloured drawn in between).
TEST(CrosshairExtras, KeepsItsColourFrameAfterFrame)
{
    struct Case {
        int mode;
        bool aiming;
        Rgb colour;
    };
    const Case cases[] = {{0, false, GREEN}, {1, false, WHITE}, {2, true, BLUE}, {0, true, GREEN}};
    for (const auto& c : cases) {
        Ship ship;
        ship.markBitmap.reset();
        if (c.aiming)
            settleAim(ship, 0.1f, 0.1f);
        Frame frame;
        for (int shown = 0; shown < 2; ++shown) {
            clearWindow();
            mainViewFrame();
            lightLikeTheMainView();
            ship.drawCrosshair(c.mode);
            unlight();
            frame.read();
        }
        int cx = viewPixel(ship.aimX), cy = viewPixel(ship.aimY);
        EXPECT_TRUE(frame.columnHas(cx + 20, cy - 1, cy + 1, c.colour)) << "mode " << c.mode;
        EXPECT_TRUE(frame.rowHas(cy - 20, cx - 1, cx + 1, c.colour)) << "mode " << c.mode;
    }
}

TEST(CrosshairExtras, HiddenCrosshairDrawsNothing)
{
    Ship ship;
    settleAim(ship, 0.3f, 0.3f);
    ship.crosshairHidden = true;
    clearWindow();
    mainViewFrame();
    for (int mode : {0, 1, 2})
        ship.drawCrosshair(mode);
    Frame frame;
    frame.read();
    EXPECT_EQ(frame.count(0, 0, 800, 600, [](Rgb p) { return !(p == BLACK); }), 0);
}

TEST(CrosshairExtras, QueryModeShowsTheMarkUpAndRightOfTheAimPoint)
{
    Ship ship;
    {
        TempFile mark("mark.ppm", markPicture());
        ship.markBitmap = std::make_unique<Bitmap>(mark.c_str());
    }
    ASSERT_TRUE(ship.markBitmap->loaded);
    settleAim(ship, -0.4f, -0.4f);

    auto markPixels = [&](int mode) {
        clearWindow();
        mainViewFrame();
        ship.drawCrosshair(mode);
        Frame frame;
        frame.read();
        int cx = viewPixel(ship.aimX), cy = viewPixel(ship.aimY);
        auto magenta = [](Rgb p) { return p.r > 200 && p.g < 60 && p.b > 200; };
        auto mark = [](Rgb p) { return (p.r > 200 && p.g > 200 && p.b < 60) || (p.r > 200 && p.g < 60 && p.b > 200); };
        EXPECT_EQ(frame.count(cx - 40, cy - 40, cx, cy, mark), 0) << "nothing down and left of the aim point";
        if (mode == 1)
            frame.save("crosshair-query");
        return std::make_pair(frame.count(cx + 1, cy + 1, cx + 40, cy + 40, mark),
                              frame.count(cx + 1, cy + 1, cx + 40, cy + 40, magenta));
    };
    auto query = markPixels(1);
    EXPECT_GT(query.first, 12 * 20 / 2) << "most of the 12 x 20 mark is visible";
    EXPECT_GT(query.second, 0) << "the mark is drawn from its own pixels";
    auto normal = markPixels(0);
    EXPECT_EQ(normal.first, 0) << "only the query crosshair carries the mark";
}

// --- cameras ----------------------------------------------------------------

namespace {

Ship& flownShip()
{
    static Ship ship;
    static bool flown = false;
    if (!flown) {
        for (int i = 0; i < 40; ++i) {
            ship.pitch(4.2f);
            ship.yaw(-3.0f);
            if (i % 7 == 0)
                ship.roll(i % 2 == 0);
            for (int t = 0; t < 10; ++t)
                ship.applyTurns();
            ship.moveBy(-1.5f);
        }
        flown = true;
    }
    return ship;
}

void expectModelview(const double* expected, const char* what)
{
    double m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], expected[i], 1e-4 * (1.0 + std::fabs(expected[i]))) << what << " element " << i;
}

} // namespace

TEST(ShipCamera, LoadViewGivesTheComputedViewMatrix)
{
    Ship& ship = flownShip();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();   // not the view already
    glMatrixMode(GL_PROJECTION);
    ship.loadView();
    GLint mode;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    expectModelview(ship.viewMatrix, "loadView");
}

TEST(ShipCamera, RadarViewIsTheRotationTwoUnitsBack)
{
    Ship& ship = flownShip();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0, 0, -2);
    glMultMatrixd(ship.rotationMatrix);
    double expected[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, expected);
    glLoadIdentity();   // the call itself must put the product there
    glMatrixMode(GL_PROJECTION);
    ship.loadRadarView();
    expectModelview(expected, "loadRadarView");
}

// Things straight ahead of the flown ship appear in the middle of the main
// view, and the beam origin below it.
TEST(ShipCamera, WhatLiesAheadIsInTheMiddleOfTheView)
{
    Ship& ship = flownShip();
    Vector ahead = ship.position() + ship.forward() * 10.0f;
    Vector belowAhead = ship.beamOrigin() + ship.forward() * 10.0f;
    clearWindow();
    mainViewFrame();
    ship.loadView();
    glPointSize(5);
    glBegin(GL_POINTS);
    glColor3f(1, 0, 0);
    glVertex3f(ahead[0], ahead[1], ahead[2]);
    glColor3f(0, 0, 1);
    glVertex3f(belowAhead[0], belowAhead[1], belowAhead[2]);
    glEnd();
    glPointSize(1);
    Frame frame;
    frame.read();
    EXPECT_EQ(frame.at(300, 300), (Rgb{255, 0, 0}));
    // one unit down at ten units' distance: 0.1 * 2.414 * 300 = 72 pixels
    int below = viewPixel(-0.01f);
    EXPECT_EQ(frame.at(300, below), (Rgb{0, 0, 255}));
}

// A picture of the whole layout for a person to look at (QUOX_SHOT_DIR).
TEST(Screenshot, PanelAndCrosshair)
{
    Ship ship;
    ship.hull = 0.4f;
    ship.setSpeed(1.8f);
    ship.score = 12500;
    clearWindow();
    mainViewFrame();
    settleAim(ship, 0.35f, 0.2f);
    ship.drawCrosshair(1);
    Ship resting;
    resting.drawCrosshair(0);
    panelFrame();
    ship.drawStatus();
    ship.drawLabel(-0.3f, 0.15f, "Spam Bot");
    ship.drawLabel(-0.3f, -0.18f, "range 42");
    ship.drawGauge(0.65f, -0.5f, false);
    Frame frame;
    frame.read();
    frame.save("panel-and-crosshair");
    EXPECT_GT(frame.count(600, 200, 800, 600, [](Rgb p) { return !(p == BLACK); }), 1000);
}
