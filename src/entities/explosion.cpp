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

// Where the eye is in the space the current modelview matrix draws in, for
// a matrix that keeps the faces' winding (culling turns over with a mirror).
// False when the matrix mirrors or cannot be inverted, or the GL culls
// anything but back faces wound the usual way.
bool eyeInModelSpace(float eye[3])
{
    GLint cullFace = GL_BACK, frontFace = GL_CCW;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    glGetIntegerv(GL_FRONT_FACE, &frontFace);
    if (cullFace != GL_BACK || frontFace != GL_CCW)
        return false;
    double m[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    // The eye sits at the origin of eye space: solve A x + t = 0 for the
    // upper 3 x 3 part A and the translation t.
    const double a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], k = m[10];
    const double det = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
    if (!(det > 0.0))
        return false;
    const double tx = -m[12], ty = -m[13], tz = -m[14];
    eye[0] = float(((e * k - f * h) * tx - (b * k - c * h) * ty + (b * f - c * e) * tz) / det);
    eye[1] = float((-(d * k - f * g) * tx + (a * k - c * g) * ty - (a * f - c * d) * tz) / det);
    eye[2] = float(((d * h - e * g) * tx - (a * h - b * g) * ty + (a * e - b * d) * tz) / det);
    return true;
}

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
    // With back faces culled (and the usual winding) only the faces turned
    // to the eye can show: the others are not sent at all.
    float eye[3];
    const bool cullBack = glIsEnabled(GL_CULL_FACE) && eyeInModelSpace(eye);
    glColor4f(1, 1, 1, 0.8f);
    glBegin(GL_QUADS);
    for (const Fragment& f : fragments)
        Cube::emitFacesAt(f.position[0], f.position[1], f.position[2], size, cullBack ? eye : nullptr);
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
