// The game's frame in windows of other sizes than its 800 x 600 plan: the
// layout scales uniformly and is centred with black bars, the 3D views are
// drawn at the window's own pixels, and picks hit what they hit at 800 x 600.
// Runs on an X screen large enough for a 1920 x 1200 window.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include "files/score_file.h"
#include "images/bitmap.h"
#include "images/message_line.h"
#include "platform/viewport.h"
#include "input/mouse_state.h"
#include "shell/screens/game_over.h"

#include "../support/test_app.h"
#include "ship/ship.h"

#include "../support/window_size.h"
#include "gl_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <functional>
#include <vector>

namespace {

using gltest::Rgb;

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    Rgb at(int x, int y) const
    {
        const unsigned char* p = &rgb[(size_t(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    void save(const char* name) const { gltest::savePicture(name, width, height, rgb.data()); }
};

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;   // inclusive; empty when x1 < x0
    bool empty() const { return x1 < x0; }
};

std::ostream& operator<<(std::ostream& os, const Box& b)
{
    return os << "[" << b.x0 << ".." << b.x1 << "] x [" << b.y0 << ".." << b.y1 << "]";
}

Box boxOf(const Shot& s, int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& match)
{
    Box b;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (match(s.at(x, y))) {
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
    return b;
}

bool gaugeGreen(Rgb c) { return c.g > 230 && c.r < 40 && c.b < 40; }
bool scopeGreen(Rgb c) { return c.g > 120 && c.g < 230 && c.r < 40 && c.b < 40; }
bool lit(Rgb c) { return c.r + c.g + c.b > 0; }

void resizeWindow(int width, int height)
{
    ASSERT_TRUE(useWindowSize(width, height)) << "the window did not take the size " << width << " x " << height;
}

// The last of `frames` frames of the running game, as the display callback
// draws them, read back from the window. Every frame leaves the matrix
// stacks as it found them and raises no error: a matrix left on a stack
// each frame fills it within a second, and from then on the pushes fail and
// the pops take the callers' matrices.
Shot frameAt(int width, int height, int frames = 1, App* app = nullptr)
{
    Shot s;
    resizeWindow(width, height);
    while (glGetError() != GL_NO_ERROR) {
    }
    for (int i = 0; i < frames; ++i) {
        if (app) {
            app->drawFrame();
        } else {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            drawScene(false, FRAME_ALL);
        }
        GLint projections = 0, models = 0;
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projections);
        glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &models);
        EXPECT_EQ(projections, 1) << "after frame " << i + 1 << " at " << width << " x " << height;
        EXPECT_EQ(models, 1) << "after frame " << i + 1 << " at " << width << " x " << height;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "after frame " << i + 1 << " at " << width << " x " << height;
        if (testing::Test::HasFailure())
            break;
    }
    glFinish();
    s.width = width, s.height = height;
    s.rgb.resize(size_t(width) * height * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, s.rgb.data());
    return s;
}

class WindowSizes : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        testing::internal::CaptureStdout();
        newGame(0);
        testing::internal::GetCapturedStdout();
        // The welcome line would be drawn in two fonts; it is not what is
        // compared here.
        game().messageLine.reset();
    }
    static void TearDownTestSuite()
    {
        releaseGame();
        resizeWindow(800, 600);
    }
};

TEST_F(WindowSizes, AtTwiceThePlanThePanelAndRadarAreAtTwiceTheirPlacesAndSizes)
{
    Shot plan = frameAt(800, 600);
    Shot twice = frameAt(1600, 1200);
    plan.save("sizes_800x600");
    twice.save("sizes_1600x1200");

    Box gauges = boxOf(plan, 600, 200, 800, 600, gaugeGreen);
    Box gauges2 = boxOf(twice, 1200, 400, 1600, 1200, gaugeGreen);
    Box scope = boxOf(plan, 600, 0, 800, 200, scopeGreen);
    Box scope2 = boxOf(twice, 1200, 0, 1600, 400, scopeGreen);
    ASSERT_FALSE(gauges.empty());
    ASSERT_FALSE(scope.empty());
    for (auto [small, large, slack] : {std::tuple{gauges, gauges2, 2}, std::tuple{scope, scope2, 3}}) {
        SCOPED_TRACE(testing::Message() << small << " at 800 x 600, " << large << " at 1600 x 1200");
        EXPECT_NEAR(large.x0, 2 * small.x0, slack);
        EXPECT_NEAR(large.y0, 2 * small.y0, slack);
        EXPECT_NEAR(large.x1 + 1, 2 * (small.x1 + 1), slack);
        EXPECT_NEAR(large.y1 + 1, 2 * (small.y1 + 1), slack);
    }
}

TEST_F(WindowSizes, AWideWindowCentresTheLayoutBetweenBlackBars)
{
    Shot plan = frameAt(800, 600);
    Shot wide = frameAt(1920, 1080);
    wide.save("sizes_1920x1080");
    // 1080 / 600 = 1.8: the plan is 1440 wide, with 240 black columns on
    // either side.
    EXPECT_EQ(boxOf(wide, 0, 0, 240, 1080, lit).x1, -1) << "the left bar is black";
    EXPECT_EQ(boxOf(wide, 1680, 0, 1920, 1080, lit).x1, -1) << "the right bar is black";
    Box gauges = boxOf(plan, 600, 200, 800, 600, gaugeGreen);
    // Looked for right of the main view (whose crosshair is green too).
    Box wideGauges = boxOf(wide, 240 + 1080, 0, 1920, 1080, gaugeGreen);
    ASSERT_FALSE(gauges.empty());
    SCOPED_TRACE(testing::Message() << gauges << " at 800 x 600, " << wideGauges << " at 1920 x 1080");
    EXPECT_NEAR(wideGauges.x0, 240 + 1.8 * gauges.x0, 3);
    EXPECT_NEAR(wideGauges.x1 + 1, 240 + 1.8 * (gauges.x1 + 1), 3);
    EXPECT_NEAR(wideGauges.y0, 1.8 * gauges.y0, 3);
    EXPECT_NEAR(wideGauges.y1 + 1, 1.8 * (gauges.y1 + 1), 3);
}

// The main view drawn at 1200 x 1200 pixels and scaled down by two is the
// 600 x 600 one: the same scene at the same places, only sharper.
TEST_F(WindowSizes, TheMainViewShowsTheSameSceneWithMorePixels)
{
    Shot plan = frameAt(800, 600);
    Shot twice = frameAt(1600, 1200);
    long difference = 0, brightness = 0, litPixels = 0;
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 600; ++x) {
            Rgb a = plan.at(x, y);
            int sum[3] = {0, 0, 0};
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    Rgb b = twice.at(2 * x + dx, 2 * y + dy);
                    sum[0] += b.r, sum[1] += b.g, sum[2] += b.b;
                }
            difference += std::abs(a.r - sum[0] / 4) + std::abs(a.g - sum[1] / 4) + std::abs(a.b - sum[2] / 4);
            brightness += a.r + a.g + a.b;
            litPixels += a.r + a.g + a.b > 60;
        }
    // Something to compare: the start pose looks at a planet and a moon.
    ASSERT_GT(litPixels, 5000);
    // Edges and single-pixel stars differ a little (about an eighth of the
    // light in the view); a scene drawn at another size or place differs
    // by about as much light as there is.
    EXPECT_LT(double(difference), 0.3 * double(brightness)) << "difference against the light in the view, over "
                                                             << litPixels << " lit pixels, light " << brightness;
}

// A pick at a plan position hits the same thing at every window size.
TEST_F(WindowSizes, PicksHitWhatTheyHitAtThePlansSize)
{
    auto picksAt = [](int width, int height) {
        resizeWindow(width, height);
        std::vector<int> names;
        for (int y = 10; y < 600; y += 20)
            for (int x = 10; x < 800; x += 20)
                names.push_back(pickAt(x, y));
        return names;
    };
    std::vector<int> plan = picksAt(800, 600);
    int hits = int(std::count_if(plan.begin(), plan.end(), [](int n) { return n != -1; }));
    ASSERT_GT(hits, 20) << "the picks must find something to compare";
    for (auto [width, height] : {std::pair{1600, 1200}, std::pair{1920, 1080}, std::pair{1001, 1123}}) {
        std::vector<int> other = picksAt(width, height);
        int same = 0;
        for (size_t i = 0; i < plan.size(); ++i)
            same += other[i] == plan[i];
        // An edge may fall either side of a sample point at another scale.
        EXPECT_GE(same, int(plan.size()) - 6) << width << " x " << height;
    }
}

// The pick's region is as large on the plan at every size: the outermost
// points that still hit a planet's edge at 800 x 600 hit it at 2.56 times
// the size too, where a region of a fixed two window pixels reaches
// less than a plan pixel and misses about half of them.
TEST_F(WindowSizes, ThePickRegionScalesWithTheLayout)
{
    resizeWindow(800, 600);
    double view[16], pose[16], rotation[16];
    std::copy(ship->viewMatrix, ship->viewMatrix + 16, view);
    std::copy(ship->shipMatrix, ship->shipMatrix + 16, pose);
    std::copy(ship->rotationMatrix, ship->rotationMatrix + 16, rotation);
    ship->reset();
    ship->moveBy(-60.0f);   // the Earth (id 0) straight ahead
    struct Edge {
        int x, y;
    };
    std::vector<Edge> edges;
    for (int y = 220; y <= 380; y += 8) {
        ASSERT_EQ(pickAt(300, y), 0) << "the Earth fills the middle of the view, row " << y;
        int right = 300, left = 300;
        while (right < 600 && pickAt(right + 1, y) == 0)
            ++right;
        while (left > 0 && pickAt(left - 1, y) == 0)
            --left;
        // Edges against empty space only: where a moon lies beside the
        // planet, the nearer of the two wins a pick that reaches both.
        if (pickAt(right + 1, y) == -1)
            edges.push_back({right, y});
        if (pickAt(left - 1, y) == -1)
            edges.push_back({left, y});
    }
    ASSERT_GE(edges.size(), 20u);
    resizeWindow(2048, 1536);
    int missed = 0;
    for (const Edge& e : edges)
        missed += pickAt(e.x, e.y) != 0;
    EXPECT_LE(missed, 1) << "of " << edges.size() << " edge points";
    resizeWindow(800, 600);
    std::copy(view, view + 16, ship->viewMatrix);
    std::copy(pose, pose + 16, ship->shipMatrix);
    std::copy(rotation, rotation + 16, ship->rotationMatrix);
}

// A press in a black bar does nothing; a release there still lets go.
TEST_F(WindowSizes, APressInABlackBarDoesNothing)
{
    resizeWindow(1920, 1080);
    testing::internal::CaptureStdout();
    TestApp t;
    t.startGame(0);
    testing::internal::GetCapturedStdout();
    const MouseState& mouse = t.app.mouse;
    t.app.mouseButton(GLUT_RIGHT_BUTTON, GLUT_DOWN, 100, 540);   // left bar
    t.app.mouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 1800, 540);   // right bar
    EXPECT_TRUE(mouse.noButton());
    EXPECT_EQ(mouse.pressX, 0);

    t.app.mouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, 240 + 540, 540);   // plan (300, 300)
    EXPECT_TRUE(mouse.left);
    EXPECT_EQ(mouse.pressX, 300);
    EXPECT_EQ(mouse.pressY, 300);
    t.app.mouseButton(GLUT_LEFT_BUTTON, GLUT_UP, 1800, 540);
    EXPECT_FALSE(mouse.left);
}

}  // namespace

// The game-over screen at every size: the picture, and under it the best
// scores with their column heads, every game's row and the mark of the
// game just ended.
TEST_F(WindowSizes, TheGameOverTableShowsAtEverySize)
{
    char folder[] = "/tmp/quox-scores-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/scores";
    testing::internal::CaptureStdout();
    TestApp t;
    t.app.bestScores = std::make_unique<ScoreFile>(path);
    t.app.bestScores->load();
    for (int i = 0; i < 3; ++i)
        t.app.bestScores->record({1000 * (i + 1), StarSystem(i % 2), 1700000000 + 86400 * i, i == 2});
    // A game ends: it goes into the table, marked, under the picture.
    t.startGame(0);
    game().messageLine.reset();
    world->gameOver = true;
    t.play()->tick();
    ASSERT_NE(t.topIs<GameOverScreen>(), nullptr);
    ASSERT_GE(t.play()->scorePlace(), 0);
    testing::internal::GetCapturedStdout();

    // Light of the rows (near white) and of the mark (pure yellow) in the
    // table's band of the main view, plan (20..600, 320..494) from the top.
    auto count = [](const Shot& s, float scale, int offsetX, int offsetY, auto match) {
        const int x0 = offsetX + int(20 * scale), x1 = offsetX + int(600 * scale);
        const int top = s.height - offsetY - int(std::lround(600 * scale));
        const int y0 = s.height - (top + int(494 * scale)), y1 = s.height - (top + int(322 * scale));
        long n = 0;
        for (int y = std::max(y0, 0); y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += match(s.at(x, y));
        return double(n) / (scale * scale);
    };
    auto rows = [](Rgb c) { return c.r > 150 && c.g > 150 && c.b > 150; };
    auto yellow = [](Rgb c) { return c.r > 150 && c.g > 150 && c.b < 60; };

    const Shot plan = frameAt(800, 600, 1, &t.app);
    plan.save("game_over_800x600");
    const double planRows = count(plan, 1.0f, 0, 0, rows), planMark = count(plan, 1.0f, 0, 0, yellow);
    ASSERT_GT(planRows, 500) << "four rows of text at the plan's size";
    ASSERT_GT(planMark, 100) << "the marked row and its mark";
    // The default window shows more frames than the projection stack holds.
    for (auto [width, height, scale, offsetX, frames] : {std::tuple{1152, 864, 1.44f, 0, 40},
                                                         std::tuple{1920, 1080, 1.8f, 240, 2},
                                                         std::tuple{2048, 1536, 2.56f, 0, 2}}) {
        const Shot s = frameAt(width, height, frames, &t.app);
        s.save(("game_over_" + std::to_string(width) + "x" + std::to_string(height)).c_str());
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        EXPECT_NEAR(count(s, scale, offsetX, 0, rows), planRows, 0.5 * planRows);
        EXPECT_NEAR(count(s, scale, offsetX, 0, yellow), planMark, 0.5 * planMark);
    }

    std::filesystem::remove_all(folder);
}
