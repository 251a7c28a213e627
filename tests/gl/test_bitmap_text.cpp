// Text drawn through the captured font against the same text drawn a
// character at a time with glutBitmapCharacter: the same pixels wherever the
// raster position falls, whatever the raster colour, depth and the viewport,
// and the raster position left in the same place.
#include "images/bitmap_text.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <functional>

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

int differing(const Frame& a, const Frame& b)
{
    int n = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            if (a.at(x, y) != b.at(x, y))
                ++n;
    return n;
}

// Window coordinates through an orthographic projection of the viewport.
void windowRaster(float x, float y, float z = 0.0f)
{
    pixelProjection();
    glRasterPos3f(x, y, z);
}

}  // namespace

TEST(BitmapText, LooksLikeOneBitmapACharacter)
{
    const struct Case {
        const char* what;
        const char* text;
        std::function<void()> scene;
    } cases[] = {
        // The first text drawn captures the font in a corner of the frame:
        // the corner is drawn over the background here.
        {"every glyph, whole pixel", ALL_GLYPHS, [] { glColor3f(1, 1, 0); windowRaster(4.0f, 100.0f); }},
        {"quarter pixel", "3D Radar Scope", [] { glColor3f(1, 1, 0); windowRaster(100.25f, 200.75f); }},
        {"half pixel", "*enabled*", [] { glColor3f(0, 1, 1); windowRaster(333.5f, 50.5f); }},
        {"nine tenths", "Game Delay 25", [] { glColor3f(1, 0, 0); windowRaster(10.9f, 580.1f); }},
        {"behind some stripes", "0123456789 points",
         [] { glColor3f(1, 1, 1); windowRaster(200.3f, 300.6f, 0.0f); }},
        {"lit raster colour",
         "* welcome *",
         [] {
             const float position[] = {0, 0, 1, 0};
             const float white[] = {1, 1, 1, 1};
             glLightfv(GL_LIGHT0, GL_POSITION, position);
             glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
             glEnable(GL_LIGHT0);
             glEnable(GL_LIGHTING);
             glEnable(GL_COLOR_MATERIAL);
             glNormal3f(0.3f, 0.5f, 0.8f);
             glColor3f(0.8f, 0.6f, 0.2f);
             windowRaster(420.6f, 420.4f);
             glDisable(GL_COLOR_MATERIAL);
         }},
        {"half see-through", "Hull", [] {
             glEnable(GL_BLEND);
             glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
             glColor4f(1, 1, 1, 0.5f);
             windowRaster(600.7f, 500.2f);
         }},
        {"running out of a small viewport", "past the right-hand edge", [] {
             glColor3f(1, 1, 0);
             windowRaster(700.2f, 150.8f);
             glViewport(600, 100, 200, 190);
         }},
        {"cut off by the window's edge", "off the edge", [] { glColor3f(0, 1, 0); windowRaster(760.5f, 10.5f); }},
    };
    for (const Case& c : cases) {
        Outcome plain, batched;
        drawWith(c.scene, byCharacter, c.text, plain);
        drawWith(c.scene, drawBitmapText, c.text, batched);
        EXPECT_EQ(differing(plain.frame, batched.frame), 0) << c.what;
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(batched.raster[i], plain.raster[i]) << c.what << ", raster coordinate " << i;
        if (HasFailure()) {
            plain.frame.save("text_plain");
            batched.frame.save("text_batched");
            break;
        }
    }
}

// A raster position outside the view draws nothing, either way.
TEST(BitmapText, InvalidRasterPositionDrawsNothing)
{
    auto outside = [] {
        glColor3f(1, 1, 0);
        windowRaster(-50.0f, 100.0f);
    };
    Outcome plain, batched;
    drawWith(outside, byCharacter, "nothing", plain);
    drawWith(outside, drawBitmapText, "nothing", batched);
    background();
    Frame untouched;
    EXPECT_EQ(differing(plain.frame, untouched), 0);
    EXPECT_EQ(differing(batched.frame, untouched), 0);
}
