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

namespace {

// Where the eye is in the frame the debris is drawn in: the model-view
// matrix's inverse applied to the origin (the matrix is a rotation, a
// uniform scale and a translation, so its 3 x 3 part inverts plainly).
void eyeInModel(float eye[3])
{
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const float a = m[0], b = m[4], c = m[8];
    const float d = m[1], e = m[5], f = m[9];
    const float g = m[2], h = m[6], k = m[10];
    const float co0 = e * k - f * h, co1 = f * g - d * k, co2 = d * h - e * g;
    const float det = a * co0 + b * co1 + c * co2;
    if (det == 0.0f) {
        eye[0] = eye[1] = eye[2] = 0.0f;
        return;
    }
    const float inv[9] = {co0 / det, (c * h - b * k) / det, (b * f - c * e) / det,
                          co1 / det, (a * k - c * g) / det, (c * d - a * f) / det,
                          co2 / det, (b * g - a * h) / det, (a * e - b * d) / det};
    const float t[3] = {m[12], m[13], m[14]};
    for (int r = 0; r < 3; ++r)
        eye[r] = -(inv[r * 3] * t[0] + inv[r * 3 + 1] * t[1] + inv[r * 3 + 2] * t[2]);
}

}  // namespace

// The cubes go to GL as one array rather than as a list call each under
// its own matrix: a planet bursts into thousands of them, and one call per
// cube took more time than all the rest of a frame. Where GL would cull the
// faces turned away from the eye, or where they could not show through the
// opaque faces in front, only the (at most three) faces turned to the eye
// are sent: half the corners to light and transform.
void Explosion::step()
{
    scale *= SHRINK;
    for (Fragment& f : fragments)
        for (int a = 0; a < 3; ++a) {
            f.position[a] += f.velocity[a];
            f.velocity[a] *= SPEED_UP;
        }
}

void Explosion::draw()
{
    const float size = FRAGMENT_SIZE * scale;
    constexpr int CORNERS = 24;   // six faces of four
    const bool frontOnly = glIsEnabled(GL_CULL_FACE) || !glIsEnabled(GL_BLEND);
    float eye[3] = {0.0f, 0.0f, 0.0f};
    if (frontOnly)
        eyeInModel(eye);
    vertices.resize(fragments.size() * CORNERS * 3);
    normals.resize(vertices.size());
    float* v = vertices.data();
    float* n = normals.data();
    for (const Fragment& f : fragments) {
        for (const Cube::Face& face : Cube::faces()) {
            if (frontOnly) {
                // The face's plane lies `size` out from the centre along
                // its normal; it faces the eye when the eye is beyond it.
                float ahead = -size;
                for (int a = 0; a < 3; ++a)
                    ahead += (eye[a] - f.position[a]) * face.normal[a];
                if (ahead <= 0.0f)
                    continue;
            }
            for (const float* corner : face.corners)
                for (int a = 0; a < 3; ++a) {
                    *v++ = f.position[a] + size * corner[a];
                    *n++ = face.normal[a];
                }
        }
    }
    const GLsizei corners = GLsizei((v - vertices.data()) / 3);
    glColor4f(1, 1, 1, 0.8f);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    glNormalPointer(GL_FLOAT, 0, normals.data());
    glDrawArrays(GL_QUADS, 0, corners);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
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
