// The game's text, drawn with FreeType's glyphs, against the layout font it
// replaces (GLUT's Helvetica bitmaps drawn a character at a time): the same
// room on the plan and the same raster position left behind, the raster's
// colour and depth, the same per-fragment tests, not held to the viewport;
// crisp at every layout scale, and GLUT's bitmaps when the font is missing.
#include "images/bitmap_text.h"

#include "platform/viewport.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "gl_frame.h"

namespace {

using namespace gltest;

const char* const ALL_GLYPHS =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

void byCharacter(const char* text)
{
    for (const char* c = text; *c; ++c)
        glutBitmapCharacter(GLUT_BITMAP_HELVETICA_18, *c);
}

// A busy background over the whole window: stripes of colour at two depths.
void background()
{
    clearWindow();
    pixelProjection();
    glEnable(GL_DEPTH_TEST);
    glBegin(GL_QUADS);
    for (int i = 0; i < WIDTH; i += 40) {
        glColor3f(float(i % 120) / 120.0f, 0.3f, float(i % 200) / 200.0f);
        const float z = i % 80 == 0 ? 0.5f : -0.5f;   // window depth 0.25 or 0.75
        glVertex3f(float(i), 0, z);
        glVertex3f(float(i + 40), 0, z);
        glVertex3f(float(i + 40), float(HEIGHT), z);
        glVertex3f(float(i), float(HEIGHT), z);
    }
    glEnd();
}

struct Outcome {
    Frame frame;
    GLfloat raster[4];
};

// Sets the scene up, draws the text with `draw` and reads the outcome.
void drawWith(const std::function<void()>& scene, const std::function<void(const char*)>& draw,
              const char* text, Outcome& out)
{
    background();
    scene();
    draw(text);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, out.raster);
    out.frame.read();
    glDisable(GL_LIGHTING);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, WIDTH, HEIGHT);
}

// Window coordinates through an orthographic projection of the viewport.
void windowRaster(float x, float y, float z = 0.0f)
{
    pixelProjection();
    glRasterPos3f(x, y, z);
}

struct Box {
    int x0 = WIDTH, y0 = HEIGHT, x1 = -1, y1 = -1;   // inclusive
    bool empty() const { return x1 < 0; }
};

std::ostream& operator<<(std::ostream& os, const Box& b)
{
    return os << "[" << b.x0 << ".." << b.x1 << "] x [" << b.y0 << ".." << b.y1 << "]";
}

// The pixels that differ from the background's, and their box.
Box changed(const Frame& f, const Frame& before, int* count = nullptr)
{
    Box b;
    int n = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            if (f.at(x, y) != before.at(x, y)) {
                ++n;
                b.x0 = std::min(b.x0, x), b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y), b.y1 = std::max(b.y1, y);
            }
    if (count)
        *count = n;
    return b;
}

Frame backgroundOnly()
{
    background();
    Frame f;
    glDisable(GL_DEPTH_TEST);
    return f;
}

// The layout at a scale, as a window of that size would make it; the test
// window stays 800 x 600, which the text is drawn into in window pixels.
struct LayoutScale {
    explicit LayoutScale(float scale)
    {
        setWindowSize(int(std::lround(LAYOUT_WIDTH * scale)), int(std::lround(LAYOUT_HEIGHT * scale)));
    }
    ~LayoutScale() { setWindowSize(LAYOUT_WIDTH, LAYOUT_HEIGHT); }
};

}  // namespace

// At the plan's size the text takes the room the layout font's characters
// take, ink and all, wherever the raster position falls and whatever the
// scene around it.
TEST(BitmapText, TakesTheLayoutFontsRoom)
{
    const struct Case {
        const char* what;
        const char* text;
        std::function<void()> scene;
    } cases[] = {
        {"every glyph, whole pixel", ALL_GLYPHS, [] { glColor3f(1, 1, 0); windowRaster(4.0f, 100.0f); }},
        {"quarter pixel", "3D Radar Scope", [] { glColor3f(1, 1, 0); windowRaster(100.25f, 200.75f); }},
        {"half pixel", "*enabled*", [] { glColor3f(0, 1, 1); windowRaster(333.5f, 50.5f); }},
        {"nine tenths", "Game Delay 25", [] { glColor3f(1, 0, 0); windowRaster(10.9f, 580.1f); }},
        {"in front of every stripe", "0123456789 points", [] { glColor3f(1, 1, 1); windowRaster(200.3f, 300.6f, 0.9f); }},
        {"half see-through", "Hull", [] {
             glEnable(GL_BLEND);
             glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
             glColor4f(1, 1, 1, 0.5f);
             windowRaster(600.7f, 500.2f);
         }},
        {"running out of a small viewport", "past the right-hand edge", [] {
             glColor3f(1, 1, 0);
             windowRaster(600.2f, 150.8f);
             glViewport(600, 100, 100, 190);
         }},
    };
    const Frame before = backgroundOnly();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome plain, drawn;
        drawWith(c.scene, byCharacter, c.text, plain);
        drawWith(c.scene, drawBitmapText, c.text, drawn);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(drawn.raster[i], plain.raster[i]) << "raster coordinate " << i;
        const Box want = changed(plain.frame, before), got = changed(drawn.frame, before);
        ASSERT_FALSE(want.empty());
        // DejaVu's ink sits where Helvetica's did, give or take a couple of
        // pixels at the ends and the ascender's height.
        EXPECT_NEAR(got.x0, want.x0, 2) << got << " against " << want;
        EXPECT_NEAR(got.x1, want.x1, 3) << got << " against " << want;
        EXPECT_NEAR(got.y0, want.y0, 2) << got << " against " << want;
        EXPECT_NEAR(got.y1, want.y1, 2) << got << " against " << want;
        if (HasFailure()) {
            plain.frame.save("text_plain");
            drawn.frame.save("text_drawn");
            break;
        }
    }
    EXPECT_EQ(bitmapTextWidth(ALL_GLYPHS), glutBitmapLength(GLUT_BITMAP_HELVETICA_18,
                                                            reinterpret_cast<const unsigned char*>(ALL_GLYPHS)));
}

// The glyphs take the raster's colour (lit, when lighting is on) where they
// cover a pixel fully, and keep the depth test's verdict: stripes in front
// of the raster's depth hide the text, those behind do not.
TEST(BitmapText, TakesTheRasterColourAndDepth)
{
    GLfloat raster[4] = {0, 0, 0, 0};
    Outcome lit;
    drawWith(
        [] {
            const float position[] = {0, 0, 1, 0};
            const float white[] = {1, 1, 1, 1};
            glLightfv(GL_LIGHT0, GL_POSITION, position);
            glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
            glEnable(GL_LIGHT0);
            glEnable(GL_LIGHTING);
            glEnable(GL_COLOR_MATERIAL);
            glNormal3f(0.0f, 0.0f, 1.0f);
            glColor3f(0.8f, 0.6f, 0.2f);
            windowRaster(40.0f, 420.0f, 0.9f);
            glDisable(GL_COLOR_MATERIAL);
        },
        [&](const char* text) {
            glGetFloatv(GL_CURRENT_RASTER_COLOR, raster);
            drawBitmapText(text);
        },
        "IIIII HHHHH", lit);
    const Rgb full{int(std::lround(raster[0] * 255)), int(std::lround(raster[1] * 255)),
                   int(std::lround(raster[2] * 255))};
    ASSERT_NE(full, (Rgb{204, 153, 51})) << "lighting changes the raster's colour";
    EXPECT_GT(lit.frame.count(30, 400, 300, 450, [&](Rgb c) { return near(c, full, 2); }), 40)
        << "pixels of the lit colour " << full;

    // Window depth 0.5 between stripes at 0.25 and 0.75.
    Outcome between;
    drawWith([] { glColor3f(1, 1, 1); windowRaster(10.0f, 300.0f, 0.0f); }, drawBitmapText,
             "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", between);
    int inFront = 0, behind = 0;
    for (int x = 10; x < 700; ++x)
        for (int y = 290; y < 320; ++y) {
            const bool white = near(between.frame.at(x, y), {255, 255, 255}, 2);
            const bool nearStripe = (x / 40) % 2 == 0;   // depth 0.25, in front of the text
            (nearStripe ? inFront : behind) += white;
        }
    EXPECT_EQ(inFront, 0) << "the stripes nearer than the raster hide the text";
    EXPECT_GT(behind, 200) << "the text is drawn over the stripes behind it";
}

// A raster position outside the view draws nothing, either way.
TEST(BitmapText, InvalidRasterPositionDrawsNothing)
{
    auto outside = [] {
        glColor3f(1, 1, 0);
        windowRaster(-50.0f, 100.0f);
    };
    Outcome plain, drawn;
    drawWith(outside, byCharacter, "nothing", plain);
    drawWith(outside, drawBitmapText, "nothing", drawn);
    const Frame untouched = backgroundOnly();
    EXPECT_TRUE(changed(plain.frame, untouched).empty());
    EXPECT_TRUE(changed(drawn.frame, untouched).empty());
}

// At every scale the text grows with the layout (its room and its glyphs),
// and it is rendered at that size, not blown up: the stems of I and H cover
// whole pixels at full colour, where a stretched picture of them would be
// mostly soft edges. Back at a scale drawn before, the same pixels.
TEST(BitmapText, CrispAtEveryScale)
{
    const char* text = "IHIHIHIH";
    const Frame before = backgroundOnly();
    auto drawAt = [&](float scale, int& full, int& lit) {
        LayoutScale layout(scale);
        Outcome out;
        drawWith([] { glColor3f(1, 1, 1); windowRaster(20.0f, 200.0f, 0.9f); }, drawBitmapText, text, out);
        full = out.frame.count([](Rgb c) { return c == Rgb{255, 255, 255}; });
        changed(out.frame, before, &lit);
        return out;
    };
    int full1 = 0, lit1 = 0;
    const Outcome plan = drawAt(1.0f, full1, lit1);
    const Box box1 = changed(plan.frame, before);
    const float room1 = plan.raster[0] - 20.0f;
    for (float scale : {1.44f, 2.0f, 2.56f, 3.6f}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        int full = 0, lit = 0;
        const Outcome out = drawAt(scale, full, lit);
        const Box box = changed(out.frame, before);
        EXPECT_NEAR(out.raster[0] - 20.0f, room1 * scale, 0.01f) << "the raster moves on by the room at this scale";
        EXPECT_NEAR(box.y1 - box.y0 + 1, (box1.y1 - box1.y0 + 1) * scale, 1.5) << "glyph height " << box;
        EXPECT_NEAR(box.x1 - box.x0 + 1, (box1.x1 - box1.x0 + 1) * scale, 2.0 * scale) << "ink width " << box;
        EXPECT_GT(full, lit * 6 / 10) << full << " of " << lit << " pixels at full colour";
    }
    EXPECT_GT(full1, lit1 * 6 / 10) << full1 << " of " << lit1 << " pixels at full colour";
    int fullAgain = 0, litAgain = 0;
    const Outcome again = drawAt(1.0f, fullAgain, litAgain);
    int differing = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            differing += again.frame.at(x, y) != plan.frame.at(x, y);
    EXPECT_EQ(differing, 0) << "rendered again at the plan's size";
}

// Without the font: one line saying so, and GLUT's bitmaps in its place,
// pixel for pixel.
TEST(BitmapText, WithoutTheFontGLUTsBitmapsStandIn)
{
    const char* own = textFontFile;
    releaseBitmapText();
    textFontFile = "/nonexistent/DejaVuSans.ttf";
    auto scene = [] { glColor3f(1, 1, 0); windowRaster(100.25f, 200.75f); };
    Outcome plain, drawn;
    testing::internal::CaptureStdout();
    drawWith(scene, byCharacter, "3D Radar Scope", plain);
    drawWith(scene, drawBitmapText, "3D Radar Scope", drawn);
    drawWith(scene, drawBitmapText, "3D Radar Scope", drawn);
    const std::string out = testing::internal::GetCapturedStdout();
    releaseBitmapText();
    textFontFile = own;
    EXPECT_EQ(out, "error loading font file </nonexistent/DejaVuSans.ttf> !\n");
    int differing = 0;
    changed(drawn.frame, plain.frame, &differing);
    EXPECT_EQ(differing, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(drawn.raster[i], plain.raster[i]) << "raster coordinate " << i;
}
