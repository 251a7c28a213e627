/*
 * Composes each frame from the shell's shared globals. drawScene draws the main view and, while a
 * game runs, the radar and the status panel, each in its own scissored viewport, then the flat
 * pictures (help, scores, game over, options, pause note, replay line) over the main view. A
 * picking pass takes the same path but skips lighting, the tractor beam, the message line, the
 * crosshair, the panel and every picture. display clears the whole window, resets the projection,
 * draws everything and swaps; advanceFrame moves the world and the tractor pull once per shown
 * frame; reshape hands the new size to the layout and asks for a redraw.
 */
#include "shell/frame.h"

#include "entities/entity.h"
#include "images/bitmap.h"
#include "images/message_line.h"
#include "platform/window.h"
#include "shell/globals.h"
#include "shell/input.h"
#include "shell/replays.h"
#include "shell/sound.h"
#include "input/mouse_state.h"
#include "shell/options.h"
#include "shell/options_view.h"
#include "files/score_file.h"
#include "shell/score_view.h"
#include "ship/radar.h"
#include "ship/ship.h"
#include "world/world.h"

#include <GL/freeglut.h>

// gluPerspective multiplies onto whatever the projection already holds, so the caller loads it
// first; the aspect is the viewport's own, e.g. 800 by 600 gives 1.333.
void setPerspective(int index)
{
    const ViewportRect& v = viewports[index];
    glMatrixMode(GL_PROJECTION);
    gluPerspective(45.0, static_cast<double>(v.width) / v.height, 0.1, 600.0);
}

// One white positional light straight above (w is 1). Its position goes through the current
// modelview, which drawMainView has just set from the ship's view. Colour material then lets
// glColor set the ambient and diffuse of both faces.
void setupLighting()
{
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
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
}

// The views are drawn at the window's own pixels, through the layout, each
// held to its own rectangle: lines and points wider than a pixel reach past
// a viewport's edge, into the next view or a black bar.
static void useViewport(int index)
{
    // The layout turns the view's index into window pixels; the scissor test stays on until
    // drawScene turns it off after the last view.
    const ViewportRect v = currentLayout().toWindow(ViewportIndex(index));
    glViewport(v.x, v.y, v.width, v.height);
    glScissor(v.x, v.y, v.width, v.height);
    glEnable(GL_SCISSOR_TEST);
}

// The held entity is pulled once per shown frame, like every other effect
// that moves with the frames; a picking pass or a redraw the window asks for
// pulls nothing.
static void pullWithTheTractorBeam()
{
    if (!tractorOn)
        return;
    // The pointer alone could match a slot that was freed and reused; the serial must match too.
    if (!world->holds(tractorEntity, tractorSerial)) {
        // Picked up or destroyed: let go, whatever has taken its id since.
        releaseTractor();
        return;
    }
    // The world pulls the entity by its index, then tractorPoint takes its new position so the
    // beam is drawn to where it now is.
    world->tractor(world->indexOf(tractorEntity));
    tractorPoint = tractorEntity->position();
}

// The blue line from just below the ship to the held entity.
static void drawTractorBeam()
{
    // The same check as the pull, since the entity can be gone by the time the frame is drawn.
    if (!world->holds(tractorEntity, tractorSerial)) {
        releaseTractor();
        return;
    }
    Vector start = ship->beamOrigin();
    tractorPoint = tractorEntity->position();

    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glColor4f(0.0f, 0.3f, 1.0f, 0.5f);
    glEnable(GL_LINE_SMOOTH);
    ship->loadView();
    // The 4-pixel width is scaled for the window; the width is set back to 1 afterwards so later
    // lines are not drawn thick.
    glLineWidth(scaledLineWidth(4.0f));
    glBegin(GL_LINES);
    glVertex3fv(start.data());
    glVertex3fv(tractorPoint.data());
    glEnd();
    glLineWidth(1.0f);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_BLEND);
    glDisable(GL_COLOR_MATERIAL);
    // Back to opaque white so what is drawn next is not tinted blue.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// 2 for the left button with the tractor beam, else 1 for the right button, else 0; the
// left-button case is checked first, and a null mouse gives 0.
static int crosshairMode()
{
    if (mouse && mouse->left && weapon == TRACTOR_BEAM)
        return 2;
    if (mouse && mouse->right)
        return 1;
    return 0;
}

static void drawMainView(bool picking)
{
    useViewport(MAIN_VIEW);
    setPerspective(MAIN_VIEW);
    // The world is drawn only while a game runs; the message line is drawn either way.
    if (gameRunning) {
        ship->loadView();
        if (!picking) {
            setupLighting();
            glShadeModel(GL_SMOOTH);
            glEnable(GL_NORMALIZE);
            if (tractorOn)
                drawTractorBeam();
        }
        world->draw(picking);
    }
    if (!picking && messageLine)
        messageLine->draw();
    // The crosshair is drawn only when nothing covers the view, with an identity modelview pushed
    // and popped so the view's matrix is left as it was.
    if (gameRunning && !picking && !gameOver && !helpShown && !optionsShown()) {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        ship->drawCrosshair(crosshairMode());
        glPopMatrix();
    }
}

static void drawRadar(bool picking)
{
    useViewport(RADAR_VIEW);
    // Outside picking the projection is reset here; in a picking pass the one it holds is kept and
    // the perspective multiplies onto it.
    if (!picking) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
    }
    setPerspective(RADAR_VIEW);
    ship->loadRadarView();
    radar->setCentre(ship->position());
    radar->draw(picking, true);
}

static void drawStatusPanel()
{
    useViewport(PANEL_VIEW);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The panel spans -1 to 1 across and -2 to 2 up; both matrices are pushed and popped so the
    // state is left as it was, ending in modelview mode.
    glOrtho(-1, 1, -2, 2, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    ship->drawStatus();
    if (!gameOver) {
        const char* name = nullptr;
        const char* range = nullptr;
        float hull = 0.0f;
        world->describe(world->target(), name, range, hull);
        // Target details are shown only when describe fills in both the name and the range.
        if (name && range) {
            ship->drawLabel(-0.3f, 0.15f, name);
            ship->drawLabel(-0.3f, -0.18f, range);
            ship->drawGauge(hull, -0.5f, false);
        }
    }
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void drawScene(bool picking, int part)
{
    glColor3f(1, 1, 1);
    if (part == FRAME_ALL || part == FRAME_MAIN)
        drawMainView(picking);
    if (gameRunning) {
        // The main view turned lighting on; the radar and the panel are drawn without it.
        glDisable(GL_LIGHTING);
        if (part == FRAME_ALL || part == FRAME_RADAR)
            drawRadar(picking);
        if ((part == FRAME_ALL || part == FRAME_PANEL) && !picking)
            drawStatusPanel();
    }
    // The pictures that follow use the main view's viewport with no scissor.
    useViewport(MAIN_VIEW);
    glDisable(GL_SCISSOR_TEST);
    // Pictures are not pickable; in selection mode their raster position
    // would count as a hit under whatever name was loaded last.
    if (picking)
        return;
    if (!gameRunning || helpShown) {
        if (helpPage == SCORES_PAGE) {
            if (bestScores)
                drawScoresPage(bestScores->table(), instructionPages[0]);
        } else if (helpPage >= 0 && helpPage < INSTRUCTION_PAGE_COUNT && instructionPages[helpPage]) {
            instructionPages[helpPage]->drawAt(-1, -1);
        }
    }
    if (gameOver && !helpShown && gameOverPicture)
        gameOverPicture->drawAt(-0.5f, 0);
    // The game-over table is not shown while a replay is watched.
    if (gameOver && !helpShown && bestScores && !replaying())
        drawGameOverScores(bestScores->table(), newScorePlace);
    // The options page gets the first instruction page behind it only when no game runs.
    if (optionsShown())
        drawOptionsPage(currentSettings(), optionsRow(), gameRunning ? nullptr : instructionPages[0]);
    else if (gameRunning && paused && !helpShown && !gameOver)
        drawPauseNote();
    drawReplayLine();
}

void advanceFrame()
{
    if (!gameRunning || !world)
        return;
    // The sound moment begins before the world moves, so the sounds of this frame's effects fall
    // within it.
    beginSoundMoment();
    world->advanceFrame();
    pullWithTheTractorBeam();
}

void reshape(int width, int height)
{
    setWindowSize(width, height);
    glutPostRedisplay();
}

void display()
{
    // The pointer state is true only while a game is in play, not over, and no options page is
    // shown.
    updatePointer(gameRunning && !gameOver && !optionsShown());
    // The whole window, bars included.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    drawScene(false, FRAME_ALL);
    glutSwapBuffers();
}
