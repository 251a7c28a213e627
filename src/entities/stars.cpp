#include "entities/stars.h"

#include "geometry/vector.h"
#include "geometry/random.h"

#include <GL/gl.h>

#include <cstdlib>

namespace {

constexpr int STAR_COUNT = 420;

// About one star in ten is blue, one in ten pink, the rest white.
void pickStarColour()
{
    switch (randomNumber() % 10) {
    case 0: glColor3f(0, 0.5f, 1); break;
    case 1: glColor3f(1, 0, 0.5f); break;
    default: glColor3f(1, 1, 1); break;
    }
}

}  // namespace

Stars::Stars(float radius) : Entity("Stars"), starList(glGenLists(1))
{
    glNewList(starList, GL_COMPILE);
    glPointSize(1);
    glBegin(GL_POINTS);
    for (int i = 0; i < STAR_COUNT; ++i) {
        pickStarColour();
        // Directions come from the cube, so the corners are a little
        // crowded; nobody notices at this density.
        Vector p("RANDOM", 1);
        p.normalize();
        p *= radius;
        glVertex3fv(p.data());
    }
    glEnd();
    glEndList();
}

// Each game makes a new field, so the old points must go with the old one.
Stars::~Stars() { glDeleteLists(starList, 1); }

void Stars::draw(bool picking, bool /*detailed*/)
{
    if (picking) return;
    // The stars are a backdrop: unlit, so they keep their colours, and
    // without depth writes, so anything drawn later covers them even when it
    // is farther away than the shell. The World draws with colour tracking
    // on, so the star colours in the list also change the material; the
    // lighting state goes back afterwards, or the last star would tint
    // whatever comes next.
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT | GL_POINT_BIT | GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDepthMask(GL_FALSE);
    glCallList(starList);
    glPopAttrib();
}
