#include "entities/bands.h"

#include "geometry/matrix.h"
#include "images/alpha_texture.h"
#include "geometry/random.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const float PALETTE[5][4] = {
    {1.0f, 0.0f, 0.75f, 0.6f},
    {0.0f, 1.0f, 1.0f, 0.6f},
    {0.2f, 0.2f, 1.0f, 0.6f},
    {0.8f, 1.0f, 0.0f, 0.6f},
    {0.2f, 1.0f, 0.2f, 0.6f},
};

constexpr double RIBBON_STEP = M_PI / 360;      // half a degree
constexpr float RIBBON_HALF_HEIGHT = 0.04363323f;
constexpr int RIBBON_SEGMENTS = 720;
// The ribbon is drawn as a strip of chords ten segments long; its gaps come
// from a one-texel-per-segment alpha pattern (texels past the 720th unused).
constexpr int CHORD_SEGMENTS = 10;
constexpr int PATTERN_TEXELS = 1024;

GLuint ribbonList = 0;
GLuint ribbonPattern = 0;

// 720 half-degree segments round the unit circle, about half of them left
// out at random. Segment i (from -360) spans the angles (i - 1) and i half
// degrees and is texel i + 360 of the pattern: opaque when present, clear
// in a gap. Drawing the gaps as see-through texels instead of as 360
// separate quads costs a tenth of the triangles and looks the same: a
// texel is sampled where a quad would have been rasterized, and the alpha
// test keeps a gap from writing depth.
void buildRibbonOnce()
{
    if (ribbonList)
        return;
    unsigned char pattern[PATTERN_TEXELS] = {};
    for (int i = -360; i < 360; ++i)
        pattern[i + 360] = randomNumber() % 2 != 0 ? 0 : 255;
    ribbonPattern = makeAlphaTexture(PATTERN_TEXELS, 1, pattern);
    glBindTexture(GL_TEXTURE_2D, 0);

    ribbonList = glGenLists(1);
    glNewList(ribbonList, GL_COMPILE);
    glBegin(GL_QUAD_STRIP);
    const float h = RIBBON_HALF_HEIGHT;
    for (int m = 0; m <= RIBBON_SEGMENTS; m += CHORD_SEGMENTS) {
        const double angle = (m - 361) * RIBBON_STEP;
        const float s = float(m) / PATTERN_TEXELS;
        const float x = float(std::cos(angle)), y = float(std::sin(angle));
        glTexCoord2f(s, 0.5f);
        glVertex3f(x, y, -h);
        glTexCoord2f(s, 0.5f);
        glVertex3f(x, y, h);
    }
    glEnd();
    glEndList();
}

}  // namespace

Band::Band(const char* name, const Vector& colour) : Entity(name), colour(colour)
{
    const int n = colour.size();
    if (n < 4) {
        std::printf("Band::Band -- error, colour vector is too short !! \n");
        colour.print("c");
    }
    for (int c = 0; c < 4; ++c)
        drawColour[c] = c < n ? colour[c] : (c == 3 ? 1.0f : 0.0f);
    buildRibbonOnce();
}

namespace {

// What a ribbon is drawn with: see-through, both sides, lit in its colour,
// its gaps cut out by the pattern. ribbonState(false) puts back the frame's
// usual state.
void ribbonState(bool on)
{
    if (on) {
        glEnable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glEnable(GL_COLOR_MATERIAL);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, ribbonPattern);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0.0f);
    } else {
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_COLOR_MATERIAL);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
    }
}

}  // namespace

void Band::draw(bool picking, bool /*detailed*/)
{
    if (picking)
        return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    ribbonState(true);
    drawRibbon();
    ribbonState(false);
    glPopMatrix();
}

void Band::drawRibbon() const
{
    glColor4fv(drawColour);
    glCallList(ribbonList);
}

BandCluster::BandCluster(const char* name) : Entity(name)
{
    for (int i = 0; i < BANDS; ++i) {
        const bool even = i % 2 == 0;
        // The axis's z is drawn before the angle.
        const int z = randomNumber() % 2;
        const int angle = randomNumber() % 180;
        matrix::rotation(orientations[i], angle, even ? 1 : 0, even ? 0 : 1, z);
        size[i] = 1.5f + (8 - i) * 0.1f;
        bands[i] = new Band(name, Vector(PALETTE[i % 5][0], PALETTE[i % 5][1], PALETTE[i % 5][2],
                                         PALETTE[i % 5][3]));
        const float rate = float((randomNumber() % 4) * 3 + 8);
        turnRate[i] = even ? rate : -rate;
    }
}

BandCluster::~BandCluster()
{
    for (Band* band : bands)
        delete band;
}

// Each ring rolls about one of its own diameters: the turn stands on the
// right.
void BandCluster::act()
{
    for (int i = 0; i < BANDS; ++i) {
        const bool even = i % 2 == 0;
        double turn[16];
        matrix::rotation(turn, turnRate[i] * 3.0, even ? 1 : 0, even ? 0 : 1, 0);
        matrix::multiply(orientations[i], orientations[i], turn);
    }
}

// The rings share their drawing state, set once for all eight: switching
// it on and off around each ring made every ring a fresh start for the
// driver.
void BandCluster::draw(bool picking, bool /*detailed*/)
{
    if (picking)
        return;
    glMatrixMode(GL_MODELVIEW);
    ribbonState(true);
    for (int i = 0; i < BANDS; ++i) {
        glPushMatrix();
        glMultMatrixd(orientations[i]);
        glScalef(size[i], size[i], size[i]);
        bands[i]->drawRibbon();
        glPopMatrix();
    }
    ribbonState(false);
}
