#include "shell/frame.h"

#include "images/bitmap.h"
#include "shell/globals.h"
#include "shell/message_line.h"

#include <GL/freeglut.h>

void setPerspective(int index)
{
    const ViewportRect& v = viewports[index];
    glMatrixMode(GL_PROJECTION);
    gluPerspective(45.0, static_cast<double>(v.width) / v.height, 0.1, 600.0);
}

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

static void useViewport(int index)
{
    const ViewportRect& v = viewports[index];
    glViewport(v.x, v.y, v.width, v.height);
}

void drawScene(bool picking, int part)
{
    glColor3f(1, 1, 1);
    if (part == FRAME_ALL || part == FRAME_MAIN) {
        useViewport(MAIN_VIEW);
        setPerspective(MAIN_VIEW);
        if (!picking && messageLine)
            messageLine->draw();
    }
    useViewport(MAIN_VIEW);
    if (!gameRunning || helpShown) {
        Bitmap* page = instructionPages[helpPage];
        if (page)
            page->drawAt(-1, -1);
    }
    if (gameOver && !helpShown && gameOverPicture)
        gameOverPicture->drawAt(-0.5f, 0);
}

void display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    drawScene(false, FRAME_ALL);
    glutSwapBuffers();
}
