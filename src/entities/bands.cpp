#include "entities/bands.h"

#include "geometry/matrix.h"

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

GLuint ribbonList = 0;

// 720 half-degree segments round the unit circle, about half of them left
// out at random.
void buildRibbonOnce()
{
    if (ribbonList)
        return;
    ribbonList = glGenLists(1);
    glNewList(ribbonList, GL_COMPILE);
    glBegin(GL_QUADS);
    const float h = RIBBON_HALF_HEIGHT;
    for (int i = -360; i < 360; ++i) {
        if (std::rand() % 2 != 0)
            continue;
        const double a = i * RIBBON_STEP, b = a - RIBBON_STEP;
        glVertex3f(float(std::cos(b)), float(std::sin(b)), -h);
        glVertex3f(float(std::cos(b)), float(std::sin(b)), h);
        glVertex3f(float(std::cos(a)), float(std::sin(a)), h);
        glVertex3f(float(std::cos(a)), float(std::sin(a)), -h);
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

void Band::draw(bool picking, bool /*detailed*/)
{
    if (picking)
        return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_COLOR_MATERIAL);
    glColor4fv(drawColour);
    glCallList(ribbonList);
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glPopMatrix();
}

BandCluster::BandCluster(const char* name) : Entity(name)
{
    for (int i = 0; i < BANDS; ++i) {
        const bool even = i % 2 == 0;
        // The axis's z is drawn before the angle.
        const int z = std::rand() % 2;
        const int angle = std::rand() % 180;
        matrix::rotation(orientations[i], angle, even ? 1 : 0, even ? 0 : 1, z);
        size[i] = 1.5f + (8 - i) * 0.1f;
        bands[i] = new Band(name, Vector(PALETTE[i % 5][0], PALETTE[i % 5][1], PALETTE[i % 5][2],
                                         PALETTE[i % 5][3]));
        const float rate = float((std::rand() % 4) * 3 + 8);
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

void BandCluster::draw(bool picking, bool detailed)
{
    if (picking)
        return;
    glMatrixMode(GL_MODELVIEW);
    for (int i = 0; i < BANDS; ++i) {
        glPushMatrix();
        glMultMatrixd(orientations[i]);
        glScalef(size[i], size[i], size[i]);
        bands[i]->draw(picking, detailed);
        glPopMatrix();
    }
}
