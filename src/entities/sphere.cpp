#include "entities/sphere.h"

#include "entities/explosion.h"
#include "geometry/voxel_map.h"

#include <GL/gl.h>

#include <cmath>

namespace {

constexpr int DETAILED_BANDS = 16;
constexpr int COARSE_BANDS = 7;
// Blowing up a planet costs the player dearly.
constexpr int PLANET_PENALTY = -10000;

int bands = DETAILED_BANDS;
bool built = false;
GLuint masterList = 0;

// Corner of the unit sphere at the edge `ring` rings down from the north pole
// and `edge` slice edges around. The poles are exact so cap facets close up.
SphereVertex corner(int n, int ring, int edge)
{
    const double step = M_PI / n;
    const double theta = (edge - n - 1) * step;
    SphereVertex v;
    if (ring == 0 || ring == n) {
        v.x = 0;
        v.y = 0;
        v.z = ring == 0 ? 1.0f : -1.0f;
    } else {
        const double phi = ring * step;
        v.x = float(std::sin(phi) * std::cos(theta));
        v.y = float(std::sin(phi) * std::sin(theta));
        v.z = float(std::cos(phi));
    }
    // Slice edges start half a turn back, at s = 1/(2n); the last edge goes
    // past s = 1 and wraps onto the first with the texture's repeat.
    v.s = float(edge + 1) / float(2 * n);
    v.t = float(ring) / float(n);
    return v;
}

void emitFacet(int ring, int slice)
{
    SphereVertex quad[4];
    sphereFacet(bands, ring, slice, quad);
    for (const SphereVertex& v : quad) {
        glNormal3f(v.x, v.y, v.z);
        glTexCoord2f(v.s, v.t);
        glVertex3f(v.x, v.y, v.z);
    }
}

void compileFacet(GLuint list, int ring, int slice)
{
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    emitFacet(ring, slice);
    glEnd();
    glEndList();
}

// Facet order of the lists: the caps first, then the bands from north to
// south.
template <typename Visit>
void forEachFacet(Visit visit)
{
    const int slices = 2 * bands;
    for (int j = 0; j < slices; ++j) visit(0, j);
    for (int j = 0; j < slices; ++j) visit(bands - 1, j);
    for (int ring = 1; ring < bands - 1; ++ring)
        for (int j = 0; j < slices; ++j) visit(ring, j);
}

}  // namespace

void sphereFacet(int n, int ring, int slice, SphereVertex quad[4])
{
    // West-north, west-south, east-south, east-north: counter-clockwise
    // seen from outside.
    quad[0] = corner(n, ring, slice);
    quad[1] = corner(n, ring + 1, slice);
    quad[2] = corner(n, ring + 1, slice + 1);
    quad[3] = corner(n, ring, slice + 1);
}

VoxelMap* Sphere::classVoxelMap = nullptr;

// One list per facet, each a single quad, and a master list that draws the
// same facets, in the same order, as one batch: calling hundreds of one-quad
// lists cost more than everything else in a frame. The master list is what
// every sphere, the halo and the selection passes draw.
void Sphere::buildOnce()
{
    if (built) return;
    built = true;
    masterList = glGenLists(2 * bands * bands + 1);
    GLuint next = masterList + 1;
    forEachFacet([&](int ring, int slice) { compileFacet(next++, ring, slice); });
    glNewList(masterList, GL_COMPILE);
    glBegin(GL_QUADS);
    forEachFacet(emitFacet);
    glEnd();
    glEndList();
}

// The first sphere constructed reads or scans the class voxel map; the
// shape scanned is the bare unit sphere.
VoxelMap* Sphere::classMap()
{
    buildOnce();
    if (!classVoxelMap)
        classVoxelMap = VoxelMap::forSurface("Sphere", [] {
            Surface surface;
            forEachFacet([&](int ring, int slice) {
                SphereVertex quad[4];
                sphereFacet(bands, ring, slice, quad);
                float corners[4][3];
                for (int c = 0; c < 4; ++c) {
                    corners[c][0] = quad[c].x;
                    corners[c][1] = quad[c].y;
                    corners[c][2] = quad[c].z;
                }
                addQuad(surface, corners[0], corners[1], corners[2], corners[3]);
            });
            return surface;
        });
    return classVoxelMap;
}

unsigned int Sphere::unitSphereList()
{
    buildOnce();
    return masterList;
}

int Sphere::bandCount() { return bands; }

Sphere::Sphere(bool lowDetail) : Entity("Sphere"), texture(0)
{
    if (!built) bands = lowDetail ? COARSE_BANDS : DETAILED_BANDS;
    classMap();
}

Sphere::Sphere(const char* name, float radius, unsigned int texture, float hitPoints)
    : Entity(name, hitPoints), texture(texture)
{
    radius_ = radius;
    points = PLANET_PENALTY;
    voxelMap = classMap();
}

void Sphere::drawShape() { glCallList(masterList); }

void Sphere::draw(bool picking, bool detailed)
{
    const bool textured = !picking && detailed && !exploding;
    if (textured) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
    }
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScalef(radius_, radius_, radius_);
    // A wreck shows its debris burst instead of the ball.
    if (!exploding)
        glCallList(masterList);
    else if (explosion)
        explosion->draw();
    glPopMatrix();
    if (textured) glDisable(GL_TEXTURE_2D);
}

namespace {

// The colour as RGBA; a plain RGB colour is taken as opaque.
Vector rgba(const Vector& c)
{
    const int n = c.size();
    return Vector(n > 0 ? c[0] : 0.0f, n > 1 ? c[1] : 0.0f, n > 2 ? c[2] : 0.0f,
                  n > 3 ? c[3] : 1.0f);
}

}  // namespace

TranslucentSphere::TranslucentSphere(const char* name, const Vector& colour, float radius,
                                     float hitPoints)
    : Sphere(name, radius, 0, hitPoints), colour(rgba(colour))
{
    // Effects simply vanish when destroyed.
    voxelMap = nullptr;
}

void TranslucentSphere::draw(bool picking, bool /*detailed*/)
{
    if (picking) return;
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glColor4fv(colour.data());
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glScalef(radius_, radius_, radius_);
    if (!exploding) glCallList(masterList);
    glPopMatrix();
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
}
