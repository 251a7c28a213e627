#include "entities/explosion.h"

#include "entities/cube.h"
#include "entities/sphere.h"
#include "geometry/voxel_map.h"

#include <GL/gl.h>

#include <cstdlib>

namespace {

constexpr float SHRINK = 0.975f;
constexpr float SPEED_UP = 1.02f;
constexpr float FRAGMENT_SIZE = 0.1f;   // half the edge of a fresh cube

constexpr int BLAST_LIFETIME = 200;
constexpr float BLAST_GROWTH = 1.05f;
constexpr float INNER_SHARE = 0.85f;

}  // namespace

Explosion::Explosion(const VoxelMap& map)
{
    fragments.reserve(map.count());
    for (int x = 0; x < VoxelMap::SIZE; ++x)
        for (int y = 0; y < VoxelMap::SIZE; ++y)
            for (int z = 0; z < VoxelMap::SIZE; ++z) {
                if (!map.isSet(x, y, z))
                    continue;
                Fragment f;
                f.position[0] = (x - 10) * 0.1f;
                f.position[1] = (y - 10) * 0.1f;
                f.position[2] = (z - 10) * 0.1f;
                // Each cube gets its own speed: 0.02 to 0.11 of its distance
                // from the centre per step.
                float speed = float(std::rand() % 10 + 2) / 100.0f;
                for (int a = 0; a < 3; ++a)
                    f.velocity[a] = f.position[a] * speed;
                fragments.push_back(f);
            }
}

// Every call is a step: the cubes move on, then all of them are drawn in
// one batch, each placed by its own corners (a matrix and a list call per
// cube made thousands of draws of six faces each). Debris is never picked: a
// selection pass gets nothing from it, since geometry between begin and end
// in selection mode costs the GL driver a buffer every time.
void Explosion::draw()
{
    scale *= SHRINK;
    for (Fragment& f : fragments)
        for (int a = 0; a < 3; ++a) {
            f.position[a] += f.velocity[a];
            f.velocity[a] *= SPEED_UP;
        }
    GLint mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    if (mode != GL_RENDER)
        return;
    const float size = FRAGMENT_SIZE * scale;
    glColor4f(1, 1, 1, 0.8f);
    glBegin(GL_QUADS);
    for (const Fragment& f : fragments)
        Cube::emitFacesAt(f.position[0], f.position[1], f.position[2], size);
    glEnd();
}

AtomicBlast::AtomicBlast(float radius)
    : Entity("AtomicBlast", 1.0f),
      inner(new TranslucentSphere("AtomicBlast", Vector(1.0f, 1.0f, 0.0f, 0.5f), radius * INNER_SHARE, 1.0f)),
      outer(new TranslucentSphere("AtomicBlast", Vector(1.0f, 0.0f, 0.0f, 0.5f), radius, 1.0f))
{
    actPeriod = 1;
    lifetime = BLAST_LIFETIME;
    radius_ = radius;
}

AtomicBlast::~AtomicBlast()
{
    delete inner;
    delete outer;
}

void AtomicBlast::act()
{
    radius_ *= BLAST_GROWTH;
    outer->setRadius(radius_);
    inner->setRadius(radius_ * INNER_SHARE);
}

// Drawn even in a picking pass (the balls are rendered as if not picking),
// so a blast can be picked under the name the World loaded for it.
void AtomicBlast::draw(bool /*picking*/, bool /*detailed*/)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    inner->render(false, false);
    outer->render(false, false);
    glPopMatrix();
}
