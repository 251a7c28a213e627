// Pictures drawn pixel for pixel into the real frame buffer: where drawAt puts
// them under the main view's projection, which way up they come out, and what
// a picture that failed to load does (nothing but one line).
#include "images/bitmap.h"
#include "platform/viewport.h"

#include <GL/freeglut.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "../support/temp_file.h"
#include "gl_frame.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace gltest;

const Rgb BLACK{0, 0, 0};
const Rgb ORANGE{250, 120, 30};   // the bottom row of the test picture
const Rgb TEAL{20, 160, 150};     // every other row

// A raw colour picture whose first row in the file (the bottom row on screen)
// is orange and whose other rows are teal.
std::string bottomRowPicture(int width, int height)
{
    std::string content = "P6\n# test picture\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (int y = 0; y < height; ++y) {
        Rgb c = (y == 0) ? ORANGE : TEAL;
        for (int x = 0; x < width; ++x)
            content += std::string{char(c.r), char(c.g), char(c.b)};
    }
    return content;
}

std::string stdoutOf(const std::function<void()>& action)
{
    testing::internal::CaptureStdout();
    action();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(Bitmap, LoadingPrintsItsSizes)
{
    TempFile file("sizes.ppm", bottomRowPicture(32, 16));
    std::unique_ptr<Bitmap> bitmap;
    EXPECT_EQ(stdoutOf([&] { bitmap = std::make_unique<Bitmap>(file.c_str()); }),
              "bitmap " + file.path() + " (32,16) loaded successfully\n");
    EXPECT_TRUE(bitmap->loaded);
    EXPECT_EQ(bitmap->width, 32);
    EXPECT_EQ(bitmap->height, 16);
    ASSERT_NE(bitmap->pixels, nullptr);
    EXPECT_EQ(Rgb({bitmap->pixels[0], bitmap->pixels[1], bitmap->pixels[2]}), ORANGE);
}

// Files the reader turns away leave an unloaded picture and one error line.
TEST(Bitmap, UnreadableFilesPrintTheErrorLineAndStayUnloaded)
{
    struct Case {
        const char* name;
        const char* content;  // null: no file at all
        const char* stderrText;
    };
    const std::vector<Case> cases = {
        {"missing", nullptr, ""},
        {"bad magic", " P6\n1 1\n255\nabc", ""},
        {"bitmap format", "P1\n1 1\n1\n", "Bitmaps not implemented\n"},
        {"zero width", "P6\n0 1\n255\n", ""},
        {"short data", "P6\n2 2\n255\nabcdef", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.name);
        if (c.content)
            file.write(c.content);
        std::unique_ptr<Bitmap> bitmap;
        testing::internal::CaptureStderr();
        std::string out = stdoutOf([&] { bitmap = std::make_unique<Bitmap>(file.c_str()); });
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrText);
        EXPECT_EQ(out, "error loading image file <" + file.path() + "> !\n");
        EXPECT_EQ(out.find("loaded successfully"), std::string::npos);
        EXPECT_FALSE(bitmap->loaded);
        EXPECT_EQ(bitmap->pixels, nullptr);

        // Draws nothing, either way, and leaves the matrices as they were.
        clearWindow();
        mainViewFrame();
        bitmap->drawAt(-1, -1);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, WIDTH, 0, HEIGHT, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glRasterPos2i(10, 10);
        bitmap->drawPixels();
        Frame frame;
        frame.read();
        EXPECT_EQ(frame.count([](Rgb p) { return p != BLACK; }), 0);
    }
}

// Under the main view's perspective the picture's lower left corner lands at
// about (58.6, 58.6) for (-1, -1) and (179.3, 300) for (-0.5, 0); a pixel is
// drawn when its centre lies inside the picture.
TEST(Bitmap, DrawAtPlacesTheLowerLeftCornerThroughTheCallersProjection)
{
    struct Case {
        float x, y;
        int firstColumn, firstRow;  // the lowest, leftmost pixel covered
        const char* shot;
    };
    const std::vector<Case> cases = {
        {-1.0f, -1.0f, 59, 59, "bitmap_page"},
        {-0.5f, 0.0f, 179, 300, "bitmap_game_over"},
        {0.0f, 0.0f, 300, 300, "bitmap_centre"},
    };
    const int w = 40, h = 20;
    TempFile file("placed.ppm", bottomRowPicture(w, h));
    Bitmap bitmap(file.c_str());
    ASSERT_TRUE(bitmap.loaded);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        clearWindow();
        mainViewFrame();
        bitmap.drawAt(c.x, c.y);
        Frame frame;
        frame.read();
        frame.save(c.shot);
        int x0 = c.firstColumn, y0 = c.firstRow;
        EXPECT_EQ(frame.at(x0, y0), ORANGE);                 // the bottom row comes first
        EXPECT_EQ(frame.at(x0 + w - 1, y0), ORANGE);
        EXPECT_EQ(frame.at(x0, y0 + 1), TEAL);
        EXPECT_EQ(frame.at(x0 + w - 1, y0 + h - 1), TEAL);
        EXPECT_EQ(frame.at(x0 - 1, y0), BLACK);              // nothing left of or below it
        EXPECT_EQ(frame.at(x0, y0 - 1), BLACK);
        EXPECT_EQ(frame.at(x0 - 2, y0 - 2), BLACK);
        EXPECT_EQ(frame.at(x0 + w, y0), BLACK);              // nor beyond its size
        EXPECT_EQ(frame.at(x0, y0 + h), BLACK);
        EXPECT_EQ(frame.count([](Rgb p) { return p != BLACK; }), w * h);
    }
}

// The ship's wreck bursts right at the camera, so its debris lies nearer
// than any picture's raster position; the game-over picture must still cover
// it, and the depth test is left as it was.
TEST(Bitmap, DrawAtLiesOverGeometryNearTheCamera)
{
    const int w = 40, h = 20;
    TempFile file("over.ppm", bottomRowPicture(w, h));
    Bitmap bitmap(file.c_str());
    ASSERT_TRUE(bitmap.loaded);
    clearWindow();
    mainViewFrame();
    glEnable(GL_DEPTH_TEST);
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);   // a white wall just past the near plane
    glVertex3f(-1, -1, -0.2f);
    glVertex3f(1, -1, -0.2f);
    glVertex3f(1, 1, -0.2f);
    glVertex3f(-1, 1, -0.2f);
    glEnd();
    bitmap.drawAt(-0.5f, 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glDisable(GL_DEPTH_TEST);
    Frame frame;
    frame.read();
    EXPECT_EQ(frame.at(179, 300), ORANGE);
    EXPECT_EQ(frame.at(179 + w - 1, 300 + h - 1), TEAL);
    EXPECT_EQ(frame.at(100, 100), (Rgb{255, 255, 255}));   // the wall around it
}

TEST(Bitmap, DrawAtLeavesTheMatricesAsItFoundThem)
{
    TempFile file("matrices.ppm", bottomRowPicture(4, 4));
    Bitmap bitmap(file.c_str());
    ASSERT_TRUE(bitmap.loaded);
    clearWindow();
    mainViewFrame();
    glTranslatef(1, 2, 3);
    double projectionBefore[16], modelviewBefore[16], projectionAfter[16], modelviewAfter[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projectionBefore);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelviewBefore);
    bitmap.drawAt(-1, -1);
    glGetDoublev(GL_PROJECTION_MATRIX, projectionAfter);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelviewAfter);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(projectionAfter[i], projectionBefore[i]) << i;
        EXPECT_EQ(modelviewAfter[i], modelviewBefore[i]) << i;
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The crosshair's question mark is drawn at whatever raster position the
// caller set, and an odd row length must not shear it even if someone left a
// different unpack alignment behind.
TEST(Bitmap, DrawPixelsAtTheRasterPosition)
{
    TempFile file("odd.ppm", bottomRowPicture(3, 5));
    Bitmap bitmap(file.c_str());
    ASSERT_TRUE(bitmap.loaded);
    clearWindow();
    pixelProjection();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glRasterPos2i(700, 100);
    bitmap.drawPixels();
    Frame frame;
    frame.read();
    frame.save("bitmap_raster");
    for (int x = 700; x < 703; ++x) {
        EXPECT_EQ(frame.at(x, 100), ORANGE) << x;
        for (int y = 101; y < 105; ++y)
            EXPECT_EQ(frame.at(x, y), TEAL) << x << "," << y;
    }
    EXPECT_EQ(frame.count([](Rgb p) { return p != BLACK; }), 15);
}

// Grey pictures come out grey, one screen pixel per sample.
TEST(Bitmap, GreyPicturesDrawAsGrey)
{
    struct Case {
        const char* name;
        std::string content;
    };
    const std::vector<Case> cases = {
        {"raw grey", "P5\n4 2\n255\n" + std::string(4, char(100)) + std::string(4, char(200))},
        {"plain grey", "P2\n4 2\n255\n100 100 100 100\n200 200 200 200\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFile file(c.name, c.content);
        Bitmap bitmap(file.c_str());
        ASSERT_TRUE(bitmap.loaded);
        EXPECT_EQ(bitmap.width, 4);
        EXPECT_EQ(bitmap.height, 2);
        clearWindow();
        mainViewFrame();
        bitmap.drawAt(-1, -1);
        Frame frame;
        frame.read();
        for (int x = 59; x < 63; ++x) {
            EXPECT_EQ(frame.at(x, 59), (Rgb{100, 100, 100})) << x;
            EXPECT_EQ(frame.at(x, 60), (Rgb{200, 200, 200})) << x;
        }
        EXPECT_EQ(frame.count([](Rgb p) { return p != BLACK; }), 8);
    }
}

TEST(Bitmap, LoadingAgainReplacesThePicture)
{
    TempFile first("first.ppm", bottomRowPicture(8, 8));
    TempFile second("second.ppm", "P6\n1 1\n255\n" + std::string{char(TEAL.r), char(TEAL.g), char(TEAL.b)});
    TempFile gone("gone.ppm");
    Bitmap bitmap(first.c_str());
    ASSERT_TRUE(bitmap.loaded);
    EXPECT_TRUE(bitmap.load(second.c_str()));
    EXPECT_TRUE(bitmap.loaded);
    EXPECT_EQ(bitmap.width, 1);
    EXPECT_EQ(bitmap.height, 1);
    EXPECT_EQ(stdoutOf([&] { EXPECT_FALSE(bitmap.load(gone.c_str())); }),
              "error loading image file <" + gone.path() + "> !\n");
    EXPECT_FALSE(bitmap.loaded);
    EXPECT_EQ(bitmap.pixels, nullptr);
}

// A picture made at four pixels per plan pixel, as the pages are: plan
// pixel (x, y) (from the bottom) is a four by four block averaging to its
// own colour (brighter in the middle, so only a shrunk copy made from every
// pixel shows the plain colour), except that the right half of the picture is white with a black stripe
// one plan pixel wide, finer than a plan pixel at its edges in the file.
constexpr int kPlan = 20, kFine = 4;
Rgb planColour(int x, int y) { return {(unsigned char)(40 + 9 * x), (unsigned char)(30 + 8 * y), 90}; }
std::string finePicture(bool fine)
{
    const int k = fine ? kFine : 1, size = kPlan * k;
    std::string content = "P6\n" + std::to_string(size) + " " + std::to_string(size) + "\n255\n";
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgb c = planColour(x / k, y / k);
            const bool middle = (x % k == 1 || x % k == 2) && (y % k == 1 || y % k == 2);
            if (fine)
                c.r = (unsigned char)(c.r + (middle ? 24 : -8));
            if (x >= size / 2)
                c = (x >= 14 * k && x < 15 * k) ? BLACK : Rgb{255, 255, 255};
            content += std::string{char(c.r), char(c.g), char(c.b)};
        }
    return content;
}

// The state a picture's quad touches, read back to compare.
struct TextureState {
    GLboolean texturing, blending;
    GLint environment, bound;
};
TextureState textureState()
{
    TextureState s{};
    s.texturing = glIsEnabled(GL_TEXTURE_2D);
    s.blending = glIsEnabled(GL_BLEND);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &s.environment);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.bound);
    return s;
}

// A grey main view to draw over, so pixels the picture must not touch show.
const Rgb GREY{70, 70, 70};
void greyWindow()
{
    clearWindow();
    glClearColor(GREY.r / 255.0f, GREY.g / 255.0f, GREY.b / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0, 0, 0, 0);
}

// Made larger than its plan size, at scale 1 a picture looks as one made at
// its plan size would: each plan pixel is its block's colour, the picture
// covers exactly its plan size, the view around it keeps its pixels, and
// the caller's texturing, environment and blending are as they were (a
// quad drawn next in plain colour comes out in that colour, not white).
TEST(Bitmap, FinePictureAtScaleOneCoversItsPlanSizeOnly)
{
    TempFile file("fine.ppm", finePicture(true));
    Bitmap bitmap(file.c_str(), kPlan, kPlan);
    ASSERT_TRUE(bitmap.loaded);
    ASSERT_EQ(currentLayout().scale, 1.0f);
    greyWindow();
    pixelProjection();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    TextureState before = textureState();
    glRasterPos2i(300, 200);
    bitmap.drawPixels();
    TextureState after = textureState();
    EXPECT_EQ(after.texturing, before.texturing);
    EXPECT_EQ(after.blending, before.blending);
    EXPECT_EQ(after.environment, before.environment);
    EXPECT_EQ(after.bound, before.bound);
    glDisable(GL_BLEND);
    glColor3ub(200, 30, 40);
    glRecti(500, 400, 510, 410);
    Frame frame;
    frame.save("bitmap_fine_scale1");
    for (int y = 0; y < kPlan; ++y)
        for (int x = 0; x < kPlan / 2; ++x)
            EXPECT_TRUE(near(frame.at(300 + x, 200 + y), planColour(x, y), 2)) << x << "," << y;
    EXPECT_EQ(frame.at(314, 205), BLACK);
    EXPECT_EQ(frame.at(312, 205), (Rgb{255, 255, 255}));
    EXPECT_EQ(frame.count([](Rgb p) { return p != GREY; }), kPlan * kPlan + 100);
    EXPECT_EQ(frame.at(505, 405), (Rgb{200, 30, 40}));
}

// How many pixels along a row go from white to black: grey steps in
// between. Sharp text has one or two; a stretched picture's more.
int greySteps(const Frame& frame, int x0, int x1, int y)
{
    int n = 0;
    for (int x = x0; x < x1; ++x) {
        Rgb p = frame.at(x, y);
        n += (p.r > 40 && p.r < 215) ? 1 : 0;
    }
    return n;
}

// Stretched 3.6 times, as at 4K full screen, the stripe of the fine picture
// keeps edges about a pixel wide where the same picture made at its plan
// size blurs them over several, and both cover the plan size times the
// scale.
TEST(Bitmap, FinePictureStaysSharpWhenStretched)
{
    TempFile fine("fine.ppm", finePicture(true));
    TempFile coarse("coarse.ppm", finePicture(false));
    setWindowSize(2880, 2160);
    ASSERT_NEAR(currentLayout().scale, 3.6f, 1e-4);
    int steps[2] = {0, 0};
    for (int which = 0; which < 2; ++which) {
        Bitmap bitmap(which == 0 ? fine.c_str() : coarse.c_str(), kPlan, kPlan);
        ASSERT_TRUE(bitmap.loaded);
        greyWindow();
        pixelProjection();
        TextureState before = textureState();
        glRasterPos2i(100, 100);
        bitmap.drawPixels();
        TextureState after = textureState();
        EXPECT_EQ(after.texturing, before.texturing);
        EXPECT_EQ(after.environment, before.environment);
        Frame frame;
        frame.save(which == 0 ? "bitmap_fine_stretched" : "bitmap_coarse_stretched");
        EXPECT_EQ(frame.count([](Rgb p) { return p != GREY; }), 72 * 72);
        // The stripe lies across plan x 14..15: window x 150..154.
        steps[which] = greySteps(frame, 100 + 36, 100 + 72, 130);
    }
    setWindowSize(WIDTH, HEIGHT);
    EXPECT_LE(steps[0], 4);
    EXPECT_GE(steps[1], steps[0] + 3);
}

}  // namespace
