// The one mapping between the window and the 800 x 600 plan of the screen.
#include <gtest/gtest.h>

#include "platform/viewport.h"
#include "platform/window.h"

namespace {

struct FitCase {
    const char* name;
    int windowWidth, windowHeight;
    float scale;
    ViewportRect plan;   // where the whole plan lands, window pixels, y from the bottom
};

const FitCase fits[] = {
    {"exact fit", 800, 600, 1.0f, {0, 0, 800, 600}},
    {"twice", 1600, 1200, 2.0f, {0, 0, 1600, 1200}},
    {"wider: bars left and right", 1920, 1080, 1.8f, {240, 0, 1440, 1080}},
    {"taller: bars above and below", 800, 1000, 1.0f, {0, 200, 800, 600}},
    {"odd sizes", 1001, 601, 1.0016667f, {100, 0, 801, 601}},
    {"odd bar", 1001, 500, 0.8333333f, {167, 0, 667, 500}},
    {"smaller than the plan", 400, 300, 0.5f, {0, 0, 400, 300}},
    {"tiny", 3, 2, 0.0033333f, {0, 0, 3, 2}},
    {"nothing", 0, 0, 0.00125f, {0, 0, 1, 1}},
};

TEST(Layout, FitsThePlanCentredAtTheLargestScale)
{
    for (const FitCase& c : fits) {
        SCOPED_TRACE(c.name);
        Layout l = Layout::fit(c.windowWidth, c.windowHeight);
        EXPECT_NEAR(l.scale, c.scale, 1e-4);
        ViewportRect whole = l.toWindow(ViewportRect{0, 0, LAYOUT_WIDTH, LAYOUT_HEIGHT});
        EXPECT_EQ(whole.x, c.plan.x);
        EXPECT_EQ(whole.y, c.plan.y);
        EXPECT_EQ(whole.width, c.plan.width);
        EXPECT_EQ(whole.height, c.plan.height);
        // Never past the window.
        EXPECT_LE(whole.x + whole.width, std::max(c.windowWidth, 1));
        EXPECT_LE(whole.y + whole.height, std::max(c.windowHeight, 1));
    }
}

TEST(Layout, ViewportsScaleAndStayNeighbours)
{
    Layout twice = Layout::fit(1600, 1200);
    ViewportRect radar = twice.toWindow(RADAR_VIEW), panel = twice.toWindow(PANEL_VIEW);
    EXPECT_EQ(radar.x, 1200);
    EXPECT_EQ(radar.y, 0);
    EXPECT_EQ(radar.width, 400);
    EXPECT_EQ(panel.y, 400);
    EXPECT_EQ(panel.height, 800);

    // At an odd scale the main view, the radar and the panel still tile the
    // plan without a gap or an overlap.
    Layout odd = Layout::fit(1001, 777);
    ViewportRect main = odd.toWindow(MAIN_VIEW);
    radar = odd.toWindow(RADAR_VIEW);
    panel = odd.toWindow(PANEL_VIEW);
    EXPECT_EQ(main.x + main.width, radar.x);
    EXPECT_EQ(radar.x, panel.x);
    EXPECT_EQ(radar.y + radar.height, panel.y);
    EXPECT_EQ(panel.y + panel.height, main.y + main.height);
    EXPECT_EQ(panel.x + panel.width, odd.offsetX + odd.width);
}

struct PointCase {
    const char* name;
    int windowWidth, windowHeight;
    int windowX, windowY;   // y from the top
    bool inPlan;
    int planX, planY;
};

const PointCase points[] = {
    {"exact fit, corner", 800, 600, 0, 0, true, 0, 0},
    {"exact fit, centre", 800, 600, 300, 300, true, 300, 300},
    {"exact fit, last pixel", 800, 600, 799, 599, true, 799, 599},
    {"twice", 1600, 1200, 601, 1199, true, 300, 599},
    {"wider, first column of the plan", 1920, 1080, 240, 0, true, 0, 0},
    {"wider, a click in the left bar", 1920, 1080, 239, 540, false, -1, 300},
    {"wider, a click in the right bar", 1920, 1080, 1680, 540, false, 800, 300},
    {"wider, the radar", 1920, 1080, 240 + 1260, 1000, true, 700, 555},
    {"taller, a click in the top bar", 800, 1000, 400, 199, false, 400, -1},
    {"taller, the plan's top row", 800, 1000, 400, 200, true, 400, 0},
    {"taller, a click in the bottom bar", 800, 1000, 400, 800, false, 400, 600},
    {"smaller: a window pixel covers two", 400, 300, 150, 150, true, 301, 301},
    {"off the window", 800, 600, -5, 700, false, -5, 700},
};

TEST(Layout, MapsPointerPositionsIntoThePlan)
{
    for (const PointCase& c : points) {
        SCOPED_TRACE(c.name);
        Layout l = Layout::fit(c.windowWidth, c.windowHeight);
        int x = -99, y = -99;
        EXPECT_EQ(l.toPlan(c.windowX, c.windowY, x, y), c.inPlan);
        EXPECT_EQ(x, c.planX);
        EXPECT_EQ(y, c.planY);
    }
}

// Warping the pointer to a plan position and reading it back lands on the
// same plan pixel at every size.
TEST(Layout, WindowPositionsOfPlanPixelsMapBack)
{
    const int sizes[][2] = {{800, 600}, {1600, 1200}, {1920, 1080}, {1001, 777}, {640, 480}, {3840, 2160}};
    const int planPoints[][2] = {{300, 300}, {0, 0}, {75, 100}, {525, 500}, {799, 599}, {700, 450}};
    for (auto& size : sizes)
        for (auto& p : planPoints) {
            SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1] << " at " << p[0] << "," << p[1]);
            Layout l = Layout::fit(size[0], size[1]);
            int wx = 0, wy = 0, px = 0, py = 0;
            l.toWindow(p[0], p[1], wx, wy);
            // Below the plan's scale a window pixel covers several plan
            // pixels, so only the window pixel's own plan pixel comes back.
            ASSERT_TRUE(l.toPlan(wx, wy, px, py));
            int slack = l.scale < 1.0f ? int(1.0f / l.scale) : 0;
            EXPECT_NEAR(px, p[0], slack);
            EXPECT_NEAR(py, p[1], slack);
        }
}

TEST(Layout, TheWindowsReshapeUpdatesTheCurrentMapping)
{
    setWindowSize(1920, 1080);
    EXPECT_EQ(currentLayout().offsetX, 240);
    setWindowSize(800, 600);
    EXPECT_EQ(currentLayout().offsetX, 0);
    EXPECT_FLOAT_EQ(currentLayout().scale, 1.0f);
}

}  // namespace

namespace {

TEST(WindowSize, FourThirdsAtFourFifthsOfTheMonitor)
{
    struct Case {
        int screenWidth, screenHeight, width, height;
    };
    const Case cases[] = {
        {1920, 1080, 1152, 864},
        {3840, 2160, 2304, 1728},
        {1280, 1024, 1024, 768},
        {1024, 768, 816, 612},
        // A small monitor keeps its window on it, below the plan's size.
        {1024, 600, 640, 480},
        {800, 600, 640, 480},
        {0, 0, 800, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenWidth << "x" << c.screenHeight);
        int w = 0, h = 0;
        comfortableWindowSize(c.screenWidth, c.screenHeight, w, h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
    }
}

// Two monitors side by side, the primary (listed first) on the right.
TEST(WindowSize, TheMonitorUnderThePointerElseTheFirst)
{
    const MonitorRect monitors[] = {{1920, 0, 1024, 600}, {0, 0, 1920, 1080}};
    struct Case {
        int pointerX, pointerY, chosen;
    } cases[] = {
        {100, 100, 1},      // on the left monitor
        {1919, 1079, 1},    // its last pixel
        {1920, 0, 0},       // the right monitor's first
        {2500, 599, 0},
        {2500, 700, 0},     // below the small monitor: on none, the first
        {-1, -1, 0},        // no pointer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer at " << c.pointerX << ", " << c.pointerY);
        MonitorRect chosen;
        ASSERT_TRUE(chooseMonitor(monitors, 2, c.pointerX, c.pointerY, chosen));
        EXPECT_EQ(chosen.x, monitors[c.chosen].x);
        EXPECT_EQ(chosen.width, monitors[c.chosen].width);
    }
    MonitorRect none;
    EXPECT_FALSE(chooseMonitor(monitors, 0, 100, 100, none));
}

}  // namespace
