/*
 * Draws a session's frame with GL in up to three viewports: the main camera view, the radar and
 * the status panel. drawSessionScene picks the parts, and in a selection pass it draws only the
 * main world and the radar. Lighting is switched off between the main view and the others. The
 * scissor test clips each view to its rectangle until the end.
 */
#include "session/scene.h"

#include "entities/entity.h"
#include "platform/viewport.h"
#include "session/session.h"
#include "ship/radar.h"
#include "ship/ship.h"
#include "world/world.h"

#include <GL/gl.h>
#include <GL/glu.h>

void setPerspective(int index)
{
    const ViewportRect& v = viewports[index];
    glMatrixMode(GL_PROJECTION);
    // gluPerspective multiplies onto the current projection matrix instead of replacing it, so
    // whatever is already loaded there stays underneath.
    gluPerspective(45.0, static_cast<double>(v.width) / v.height, 0.1, 600.0);
}

void setupLighting()
{
    // With w = 1 this is a positional light placed 1000 units up.
    const GLfloat position[] = {0, 1000, 0, 1};
    const GLfloat white[] = {1, 1, 1, 1};
    glLightfv(GL_LIGHT1, GL_POSITION, position);
    glLightfv(GL_LIGHT1, GL_AMBIENT, white);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT1, GL_SPECULAR, white);
    glEnable(GL_LIGHT1);
    glEnable(GL_LIGHTING);
    glMaterialfv(GL_FRONT, GL_AMBIENT, white);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    // glColor then sets the ambient and diffuse material, so each entity's colour still shows
    // under the white light.
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
}

// The views are drawn at the window's own pixels, through the layout, each
// held to its own rectangle: lines and points wider than a pixel reach past
// a viewport's edge, into the next view or a black bar.
void useViewport(int index)
{
    const ViewportRect v = currentLayout().toWindow(ViewportIndex(index));
    glViewport(v.x, v.y, v.width, v.height);
    // Without the scissor test, wide lines and points would spill into the neighbouring view.
    glScissor(v.x, v.y, v.width, v.height);
    glEnable(GL_SCISSOR_TEST);
}

namespace {

// The blue line from just below the ship to the held entity.
void drawTractorBeam(Session& s)
{
    // holds checks the serial as well, so an id reused by a new entity releases the beam instead
    // of drawing it.
    if (!s.world->holds(s.tractorEntity, s.tractorSerial)) {
        s.releaseTractor();
        return;
    }
    Vector start = s.ship->beamOrigin();
    s.tractorPoint = s.tractorEntity->position();

    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glColor4f(0.0f, 0.3f, 1.0f, 0.5f);
    glEnable(GL_LINE_SMOOTH);
    s.ship->loadView();
    glLineWidth(scaledLineWidth(4.0f));
    glBegin(GL_LINES);
    glVertex3fv(start.data());
    glVertex3fv(s.tractorPoint.data());
    glEnd();
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
    glDisable(GL_COLOR_MATERIAL);
    // Colour goes back to white so that later drawing is not tinted blue.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void drawMainView(Session& s, bool picking)
{
    useViewport(MAIN_VIEW);
    setPerspective(MAIN_VIEW);
    s.ship->loadView();
    if (!picking) {
        setupLighting();
        glShadeModel(GL_SMOOTH);
        glEnable(GL_NORMALIZE);
        if (s.tractorOn)
            drawTractorBeam(s);
    }
    s.world->draw(picking);
    // The message line and crosshair are not pickable, so a selection pass stops once the world is
    // drawn.
    if (picking)
        return;
    if (s.messageLine)
        s.messageLine->draw();
    // The crosshair is drawn with an identity modelview, in view space.
    if (!s.gameOver && !s.helpShown && !s.optionsHeld) {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        s.ship->drawCrosshair(s.crosshairMode());
        glPopMatrix();
    }
}

void drawRadar(Session& s, bool picking)
{
    useViewport(RADAR_VIEW);
    // The projection is reset only outside picking; a selection pass keeps its matrix under the
    // perspective.
    if (!picking) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
    }
    setPerspective(RADAR_VIEW);
    s.ship->loadRadarView();
    s.radar->setCentre(s.ship->position());
    s.radar->draw(picking, true);
}

void drawStatusPanel(Session& s)
{
    useViewport(PANEL_VIEW);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Panel coordinates run from -1 to 1 across and from -2 to 2 up, which the label positions
    // below use.
    glOrtho(-1, 1, -2, 2, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    s.ship->drawStatus();
    if (!s.gameOver) {
        const char* name = nullptr;
        const char* range = nullptr;
        float hull = 0.0f;
        s.world->describe(s.world->target(), name, range, hull);
        // Nothing is labelled unless describe filled in both strings.
        if (name && range) {
            s.ship->drawLabel(-0.3f, 0.15f, name);
            s.ship->drawLabel(-0.3f, -0.18f, range);
            s.ship->drawGauge(hull, -0.5f, false);
        }
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

}  // namespace

void drawSessionScene(Session& s, bool picking, int part)
{
    glColor3f(1, 1, 1);
    if (part == FRAME_ALL || part == FRAME_MAIN)
        drawMainView(s, picking);
    // Lighting goes off even when the main view is not drawn.
    glDisable(GL_LIGHTING);
    if (part == FRAME_ALL || part == FRAME_RADAR)
        drawRadar(s, picking);
    if ((part == FRAME_ALL || part == FRAME_PANEL) && !picking)
        drawStatusPanel(s);
    useViewport(MAIN_VIEW);
    glDisable(GL_SCISSOR_TEST);
}
