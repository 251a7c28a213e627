#include "entities/stars.h"

#include "geometry/vector.h"
#include "geometry/random.h"
#include "platform/viewport.h"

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
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT | GL_POINT_BIT | GL_LIGHTING_BIT |
                 GL_COLOR_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glDepthMask(GL_FALSE);
    // A star is a pixel of the plan: as large on the screen as the rest of
    // the layout, round and soft-edged once it is more than a pixel.
    const float size = scaledLineWidth(1.0f);
    glPointSize(size);
    if (size > 1.0f) {
        glEnable(GL_POINT_SMOOTH);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glCallList(starList);
    glPopAttrib();
}
