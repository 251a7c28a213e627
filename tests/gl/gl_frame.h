// Reading the real frame buffer back in GL tests: pixel colours, counts over
// regions, and a PPM copy for a person to look at; and the frame set-ups
// several tests draw in.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace gltest {

constexpr int WIDTH = 800, HEIGHT = 600;   // the test window, the game's layout

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline bool near(Rgb a, Rgb b, int tolerance = 4)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Saves rows of RGB pixels (bottom row first, as GL reads them) as a binary
// PPM, top row first, in the folder QUOX_SHOT_DIR names, so a person can look
// at what the tests drew; without it nothing is written.
inline void savePicture(const char* name, int width, int height, const unsigned char* pixels)
{
    const char* dir = std::getenv("QUOX_SHOT_DIR");
    if (!dir)
        return;
    std::string path = std::string(dir) + "/" + name + ".ppm";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    for (int y = height - 1; y >= 0; --y)
        std::fwrite(&pixels[size_t(y) * width * 3], 1, size_t(width) * 3, f);
    std::fclose(f);
}

// The whole window cleared to black, with nothing enabled that would change
// the colours drawn next.
inline void clearWindow()
{
    glViewport(0, 0, WIDTH, HEIGHT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The main view as the frame sets it up: 600 x 600 at the origin, 45
// degrees, far plane 600, the near plane at 0.1 unless told otherwise.
inline void mainViewFrame(double nearPlane = 0.1)
{
    glViewport(0, 0, 600, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 1.0, nearPlane, 600.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The whole back buffer, read at construction and on read().
class Frame {
public:
    Frame() : pixels(WIDTH * HEIGHT * 3) { read(); }

    void read()
    {
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    }

    // x, y in window pixels from the lower left corner
    Rgb at(int x, int y) const
    {
        if (x < 0 || x >= WIDTH || y < 0 || y >= HEIGHT)
            return {-1, -1, -1};   // off the window: matches no colour
        const unsigned char* p = &pixels[(y * WIDTH + x) * 3];
        return {p[0], p[1], p[2]};
    }

    // Pixels in [x0, x1) x [y0, y1) that match.
    int count(int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& match) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (match(at(x, y)))
                    ++n;
        return n;
    }

    int count(const std::function<bool(Rgb)>& match) const { return count(0, 0, WIDTH, HEIGHT, match); }

    // Rightmost pixel of a colour in [from, to) on a row, or -1.
    int rightmost(int y, int from, int to, Rgb colour) const
    {
        int found = -1;
        for (int x = from; x < to; ++x)
            if (near(at(x, y), colour))
                found = x;
        return found;
    }

    // A line drawn exactly on a pixel boundary may land on either side of
    // it, so lines are looked for within a pixel or so of where they belong.
    bool columnHas(int x, int y0, int y1, Rgb colour) const
    {
        for (int y = y0; y <= y1; ++y)
            if (near(at(x, y), colour))
                return true;
        return false;
    }

    bool rowHas(int y, int x0, int x1, Rgb colour) const
    {
        for (int x = x0; x <= x1; ++x)
            if (near(at(x, y), colour))
                return true;
        return false;
    }

    // A copy for a person to look at (see savePicture).
    void save(const char* name) const { savePicture(name, WIDTH, HEIGHT, pixels.data()); }

private:
    std::vector<unsigned char> pixels;
};

// The main view's camera at the origin looking down -z with a `fovy`
// perspective over the whole window, unlit and without texturing: every test
// turns on what it needs.
inline void resetScene(double fovy = 60.0)
{
    glViewport(0, 0, WIDTH, HEIGHT);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(fovy, double(WIDTH) / HEIGHT, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_NORMALIZE);
}

// One white light from behind the camera, tracking the current colour.
inline void light()
{
    const float position[] = {0, 0, 1, 0};
    const float white[] = {1, 1, 1, 1};
    const float dark[] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, dark);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_NORMALIZE);  // as the frame does: shapes are scaled
}

// Selection hits of one draw around window pixel (x, y): a pick region of
// `size` pixels under a `fovy` perspective over the whole window, with
// `name` loaded. Leaves the projection holding the pick matrix.
struct Pick {
    int hits;
    GLuint firstName;
};

inline Pick pickAt(double x, double y, double size, double fovy, GLuint name, const std::function<void()>& draw)
{
    static GLuint buffer[512];
    glSelectBuffer(512, buffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    GLint viewport[4] = {0, 0, WIDTH, HEIGHT};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPickMatrix(x, y, size, size, viewport);
    gluPerspective(fovy, double(WIDTH) / HEIGHT, 0.1, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadName(name);
    draw();
    int hits = glRenderMode(GL_RENDER);
    return {hits, hits > 0 ? buffer[3] : 0};
}

// Names of every hit record of one pick at window pixel (x, y), y from the
// bottom, of the game's main view (600 x 600, 45 degree perspective) over a
// 3 x 3 pixel region; `draw` loads the view and draws in selection mode.
inline std::vector<GLuint> pickMainView(int x, int y, const std::function<void()>& draw)
{
    static GLuint buffer[512];
    glSelectBuffer(512, buffer);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(0);
    glViewport(0, 0, 600, 600);
    GLint viewport[4] = {0, 0, 600, 600};
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPickMatrix(x, y, 3, 3, viewport);
    gluPerspective(45.0, 1.0, 0.1, 600.0);
    draw();
    GLint hits = glRenderMode(GL_RENDER);
    std::vector<GLuint> names;
    const GLuint* p = buffer;
    for (GLint i = 0; i < hits; ++i) {
        for (GLuint k = 0; k < p[0]; ++k)
            names.push_back(p[3 + k]);
        p += 3 + p[0];
    }
    return names;
}

} // namespace gltest
