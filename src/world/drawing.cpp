// Drawing the World's entities into the main view (and into the selection
// buffer when picking), the tractor beam and the target readout.
#include "world/world.h"

#include <GL/gl.h>
#include <algorithm>
#include <cstdio>

#include "entities/entity.h"
#include "geometry/view_volume.h"

namespace {

// Planets get a fixed dim ambient term and no colour tracking, so the side
// away from the light stays dark.
const GLfloat PLANET_AMBIENT[4] = {0.1f, 0.1f, 0.1f, 1.0f};
constexpr float HALO_SCALE = 2.0f;
constexpr float TRACTOR_PULL = 2.2f;

bool isCelestial(const Entity* e) { return e->name()[0] == '#'; }

// How far past its radius an entity may draw: a can's length, the spikes of
// a spiky alien, the rings of a fuel pod, a hit's flash and the tractor's
// halo all stay within three radii, a bolt's streak within ten units.
constexpr float REACH_IN_RADII = 3.0f;
constexpr float REACH_MARGIN = 10.0f;

// Whether nothing the entity draws can show in the view. Debris flies
// anywhere, the star field surrounds the ship, and a treasure leaves its
// shine on the material of whatever is drawn after it: those are always
// drawn.
bool outOfView(const ViewVolume& view, const Entity* e)
{
    if (e->exploding || e->isKind("Stars") || e->isKind("Treasure"))
        return false;
    const float reach = REACH_IN_RADII * e->radius() * std::max(1.0f, e->flashScale) + REACH_MARGIN;
    const Vector& p = e->position_;
    return view.excludes(p[0], p[1], p[2], reach);
}

}  // namespace

// The caller has set viewport, projection and the ship's view; lighting too
// unless picking. Picking names every drawn entity by its id. Entities
// wholly outside the view (or, when picking, outside the picked spot) are
// skipped: most of a universe lies behind or beside the ship.
void World::draw(bool picking)
{
    double projection[16], view[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetDoublev(GL_MODELVIEW_MATRIX, view);
    const ViewVolume volume(projection, view);
    glEnable(GL_CULL_FACE);
    for (int id = 0; id < entityCount; ++id) {
        Entity* e = entities[id];
        if (!e)
            continue;
        if (skipOutOfView && outOfView(volume, e))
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
    // The message line and the crosshair are lit with the current normal:
    // leave them GL's first one, not whatever the last entity drawn (which
    // changes with what is in view) happened to end on.
    glNormal3f(0.0f, 0.0f, 1.0f);
}

void World::advanceFrame()
{
    for (int id = 0; id < entityCount; ++id)
        if (entities[id])
            entities[id]->advanceFrame();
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
