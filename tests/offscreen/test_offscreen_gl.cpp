// The offscreen GL context, run with no X display at all (DISPLAY unset by
// its ctest entry): what the game draws with (fixed-function drawing, the
// depth test, display lists, selection) must work there, and the colour
// buffer must come back the right way up.
#include "platform/offscreen_gl.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Rgb {
    int r, g, b;
};

Rgb pixel(const std::vector<unsigned char>& rgb, int width, int x, int y)
{
    const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
}

void quad(float x0, float y0, float x1, float y1, float z)
{
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
}

}  // namespace

TEST(OffscreenGL, OpensWithoutADisplay)
{
    ASSERT_EQ(std::getenv("DISPLAY"), nullptr) << "this test must run with no X display";
    std::string error;
    auto gl = OffscreenGL::open(64, 48, error);
    ASSERT_TRUE(gl) << error;
    EXPECT_TRUE(error.empty());
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    ASSERT_NE(renderer, nullptr);
    // The rasteriser asked for is the one drawing (the headless replay
    // tests choose between Mesa's two).
    if (const char* driver = std::getenv("GALLIUM_DRIVER")) {
        EXPECT_NE(std::strstr(renderer, driver), nullptr) << renderer;
    }
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 48);
}

TEST(OffscreenGL, ReadsBackTopRowFirstWithDepth)
{
    std::string error;
    auto gl = OffscreenGL::open(40, 30, error);
    ASSERT_TRUE(gl) << error;
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Red on the upper half, near; then green over the whole left half but
    // farther away: the depth buffer keeps red where they overlap.
    glColor3f(1, 0, 0);
    quad(-1, 0, 1, 1, -0.5f);
    glColor3f(0, 1, 0);
    quad(-1, -1, 0, 1, 0.5f);
    glDisable(GL_DEPTH_TEST);
    const std::vector<unsigned char> rgb = gl->readPixels();
    ASSERT_EQ(rgb.size(), 40u * 30u * 3u);
    const Rgb topLeft = pixel(rgb, 40, 5, 2), topRight = pixel(rgb, 40, 35, 2);
    const Rgb bottomLeft = pixel(rgb, 40, 5, 27), bottomRight = pixel(rgb, 40, 35, 27);
    EXPECT_EQ((topLeft.r << 16) | (topLeft.g << 8) | topLeft.b, 0xff0000);
    EXPECT_EQ((topRight.r << 16) | (topRight.g << 8) | topRight.b, 0xff0000);
    EXPECT_EQ((bottomLeft.r << 16) | (bottomLeft.g << 8) | bottomLeft.b, 0x00ff00);
    EXPECT_EQ((bottomRight.r << 16) | (bottomRight.g << 8) | bottomRight.b, 0x0000ff);
}

TEST(OffscreenGL, SelectsADisplayList)
{
    std::string error;
    auto gl = OffscreenGL::open(16, 16, error);
    ASSERT_TRUE(gl) << error;
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    quad(-0.5f, -0.5f, 0.5f, 0.5f, 0);
    glEndList();
    GLuint hits[64] = {};
    glSelectBuffer(64, hits);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(7);
    glCallList(list);
    glLoadName(8);
    glTranslatef(5, 0, 0);  // out of the view volume: no hit
    glCallList(list);
    glLoadIdentity();
    const GLint records = glRenderMode(GL_RENDER);
    glDeleteLists(list, 1);
    ASSERT_EQ(records, 1);
    EXPECT_EQ(hits[0], 1u);
    EXPECT_EQ(hits[3], 7u);
}

TEST(OffscreenGL, OpensAgainAfterClosing)
{
    for (int round = 0; round < 2; ++round) {
        std::string error;
        auto gl = OffscreenGL::open(8, 8, error);
        ASSERT_TRUE(gl) << error;
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_EQ(gl->readPixels()[0], 255);
    }
}

TEST(OffscreenGL, RefusesAnImpossibleSizeInOneLine)
{
    for (const auto& size : {std::pair{0, 10}, std::pair{10, -1}, std::pair{100000, 10}}) {
        std::string error;
        EXPECT_FALSE(OffscreenGL::open(size.first, size.second, error));
        EXPECT_NE(error.find("offscreen GL:"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}
