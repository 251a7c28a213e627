#include "entities/treasure.h"

#include <GL/gl.h>

namespace {

GLuint materialList = 0;

void buildMaterialOnce()
{
    if (materialList)
        return;
    const GLfloat ambient[4] = {0.1f, 0.1f, 0.1f, 1.0f};
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    materialList = glGenLists(1);
    glNewList(materialList, GL_COMPILE);
    glDisable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT, GL_SPECULAR, white);
    glMaterialf(GL_FRONT, GL_SHININESS, 100.0f);
    glEndList();
}

}  // namespace

Treasure::Treasure(float radius, unsigned int texture, float hitPoints)
    : Sphere("Treasure", radius, texture, hitPoints)
{
    // Collecting it pays; shooting it pays nothing.
    points = 0;
    buildMaterialOnce();
}

// Only the ambient term is put back; the World sets what the next entity
// needs of the rest.
void Treasure::draw(bool picking, bool detailed)
{
    const bool shiny = !picking && detailed;
    GLfloat savedAmbient[4];
    if (shiny) {
        glGetMaterialfv(GL_FRONT, GL_AMBIENT, savedAmbient);
        glCallList(materialList);
    }
    Sphere::draw(picking, detailed);
    if (shiny)
        glMaterialfv(GL_FRONT, GL_AMBIENT, savedAmbient);
}
