// Drawing the World's entities into the main view (and into the selection
// buffer when picking), the tractor beam and the target readout.
#include "world/world.h"

#include <GL/gl.h>
#include <cstdio>

#include "entities/entity.h"

namespace {

// Planets get a fixed dim ambient term and no colour tracking, so the side
// away from the light stays dark.
const GLfloat PLANET_AMBIENT[4] = {0.1f, 0.1f, 0.1f, 1.0f};
constexpr float HALO_SCALE = 2.0f;
constexpr float TRACTOR_PULL = 2.2f;

bool isCelestial(const Entity* e) { return e->name()[0] == '#'; }

}  // namespace

// The caller has set viewport, projection and the ship's view; lighting too
// unless picking. Picking names every drawn entity by its id.
void World::draw(bool picking)
{
    glEnable(GL_CULL_FACE);
    for (int id = 0; id < entityCount; ++id) {
        Entity* e = entities[id];
        if (!e)
            continue;
        if (picking) {
            if (e->exploding || e->isKind("Stars"))
                continue;
            glLoadName(id);
        }
        glEnable(GL_COLOR_MATERIAL);
        // The treasure sets its own material; put the ambient term back after
        // it and after a planet, so the next entity sees what it saw before.
        bool planet = isCelestial(e);
        bool keepAmbient = planet || e->isKind("Treasure");
        GLfloat savedAmbient[4];
        if (keepAmbient)
            glGetMaterialfv(GL_FRONT, GL_AMBIENT, savedAmbient);
        if (planet) {
            glDisable(GL_COLOR_MATERIAL);
            glMaterialfv(GL_FRONT, GL_AMBIENT, PLANET_AMBIENT);
        }
        e->render(picking, true);
        if (keepAmbient)
            glMaterialfv(GL_FRONT, GL_AMBIENT, savedAmbient);
        if (id == tractorId)
            e->drawHalo(HALO_SCALE, Vector(0.0f, 0.3f, 1.0f, 0.5f));
    }
    glDisable(GL_CULL_FACE);
}

void World::describe(const Entity* e, const char*& name, const char*& range, float& hull) const
{
    // Shared by every call: the panel prints the text before asking again.
    static char rangeText[32];
    if (indexOf(e) < 0) {
        name = nullptr;
        range = nullptr;
        hull = 0.0f;
        return;
    }
    name = isCelestial(e) ? e->name() + 1 : e->name();
    std::snprintf(rangeText, sizeof rangeText, "%6.2f", offsetToShip(e).length());
    range = rangeText;
    hull = e->hitPoints() / e->maxHitPoints();
}

// Pulls the entity a fixed step toward the ship, once per displayed frame,
// and marks it for its halo. Ids held by the shell may have gone stale.
void World::tractor(int id)
{
    if (!hasEntity(id) || !entities[id])
        return;
    Entity* e = entities[id];
    Vector pull = offsetToShip(e);
    if (pull.length() > 0.0f) {
        pull.normalize();
        e->setPosition(e->position() + pull * TRACTOR_PULL);
    }
    tractorId = id;
}
