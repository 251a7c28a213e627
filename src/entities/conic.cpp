#include "entities/conic.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "entities/alien_world.h"
#include "entities/explosion.h"
#include "geometry/voxel_map.h"

namespace {

constexpr float CONIC_RADIUS = 1.6f;
constexpr int CONIC_POINTS = 5000;
constexpr float SPEED = 2.2f;          // units per tick, both ways
constexpr float FIRING_RANGE = 12.0f;
constexpr float RETURN_RANGE = 90.0f;

constexpr int LAYERS = 3;
constexpr int CONES = 6;
constexpr int RIM_STEPS = 24;          // 15 degrees each

struct Layer {
    float colour[4];
    float rimRadius;
    float length;
};

// Each layer a little wider and shorter than the one before, so all three
// show.
const Layer LAYER_LOOK[LAYERS] = {
    {{1.0f, 1.0f, 1.0f, 0.6f}, 0.25f, 0.8f},
    {{0.0f, 0.0f, 0.0f, 0.6f}, 0.25f * 1.15f, 0.8f * 0.85f},
    {{1.0f, 0.0f, 0.0f, 0.5f}, 0.25f * 1.15f * 1.15f, 0.8f * 0.85f * 0.85f},
};

bool built = false;
unsigned int conicList = 0;
VoxelMap* conicMap = nullptr;

// The frame draws the eighteen cones as one batch of triangles, each cone
// carried through the turns the list makes before it: one draw instead of
// eighteen, each after a change of matrix. The list has no normals of its
// own, so every cone is lit with the current normal turned along with it;
// the batch turns the current normal cone by cone to match.
constexpr int CONE_VERTICES = RIM_STEPS + 3;   // the apex, the rim, the rim's start again
constexpr int CONE_CORNERS = 3 * (CONE_VERTICES - 2);
constexpr int CONE_COUNT = LAYERS * CONES;
constexpr int BATCH_VERTICES = CONE_COUNT * CONE_VERTICES;
constexpr int BATCH_CORNERS = CONE_COUNT * CONE_CORNERS;
float batchVertices[BATCH_VERTICES][3];
GLushort batchCorners[BATCH_CORNERS];
float batchColours[BATCH_VERTICES][4];
float batchNormals[BATCH_VERTICES][3];
double coneTurns[CONE_COUNT][9];   // column-major 3 x 3
float batchNormal[3] = {0.0f, 0.0f, 0.0f};
bool batchNormalsSet = false;

// A fan from the apex at the origin to a rim circle at z = length: point 0
// is the apex, points 1 to RIM_STEPS + 1 go round the rim, and the last one
// is the rim's start again.
void fanPoint(const Layer& layer, int point, float out[3])
{
    if (point == 0) {
        out[0] = out[1] = out[2] = 0.0f;
        return;
    }
    const int k = point - 1;
    if (k <= RIM_STEPS) {
        const double theta = k * M_PI / 12.0;
        out[0] = float(layer.rimRadius * std::cos(theta));
        out[1] = float(layer.rimRadius * std::sin(theta));
    } else {
        out[0] = layer.rimRadius;
        out[1] = 0.0f;
    }
    out[2] = layer.length;
}

void cone(const Layer& layer)
{
    glBegin(GL_TRIANGLE_FAN);
    for (int point = 0; point < CONE_VERTICES; ++point) {
        float p[3];
        fanPoint(layer, point, p);
        glVertex3fv(p);
    }
    glEnd();
}

// After each cone the matrix turns so that the six cones of a layer point
// along +z, +x, -z, -x, -y and +y of the matrix the layer started with: the
// turn after cone j, in degrees about an axis. The turns stay in the list:
// callers push and pop around it.
struct Turn {
    float degrees, x, y, z;
};
constexpr Turn TURN_AFTER_CONE[CONES] = {
    {90.0f, 0.0f, 1.0f, 0.0f}, {90.0f, 0.0f, 1.0f, 0.0f},  {90.0f, 0.0f, 1.0f, 0.0f},
    {90.0f, 1.0f, 0.0f, 0.0f}, {180.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f},
};

void turnAfterCone(int j)
{
    const Turn& t = TURN_AFTER_CONE[j];
    if (t.degrees != 0.0f)
        glRotatef(t.degrees, t.x, t.y, t.z);
}

// Column-major 3 x 3 products, as GL multiplies a turn onto its matrix.
void turnBy(double m[9], double degrees, double x, double y, double z)
{
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a), t = 1.0 - c;
    const double r[9] = {t * x * x + c,     t * x * y + s * z, t * x * z - s * y,
                         t * x * y - s * z, t * y * y + c,     t * y * z + s * x,
                         t * x * z + s * y, t * y * z - s * x, t * z * z + c};
    double out[9];
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            out[col * 3 + row] = m[row] * r[col * 3] + m[3 + row] * r[col * 3 + 1] + m[6 + row] * r[col * 3 + 2];
    std::copy(out, out + 9, m);
}

void turnPoint(const double m[9], const float p[3], float out[3])
{
    for (int row = 0; row < 3; ++row)
        out[row] = float(m[row] * p[0] + m[3 + row] * p[1] + m[6 + row] * p[2]);
}

// The same cones, turns and colours as the list, each fan's triangles
// taken apart.
void buildBatch()
{
    double m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    int cone = 0, corner = 0;
    for (const Layer& layer : LAYER_LOOK) {
        for (int j = 0; j < CONES; ++j, ++cone) {
            std::copy(m, m + 9, coneTurns[cone]);
            const int first = cone * CONE_VERTICES;
            for (int k = 0; k < CONE_VERTICES; ++k) {
                float p[3];
                fanPoint(layer, k, p);
                turnPoint(m, p, batchVertices[first + k]);
                std::copy(layer.colour, layer.colour + 4, batchColours[first + k]);
            }
            for (int i = 1; i + 1 < CONE_VERTICES; ++i)
                for (int k : {0, i, i + 1})
                    batchCorners[corner++] = GLushort(first + k);
            const Turn& t = TURN_AFTER_CONE[j];
            if (t.degrees != 0.0f)
                turnBy(m, t.degrees, t.x, t.y, t.z);
        }
    }
}

// Every cone's normal: the current normal turned as its cone is. Made again
// only when the current normal has changed.
void turnNormals()
{
    float normal[3];
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    if (batchNormalsSet && std::equal(normal, normal + 3, batchNormal))
        return;
    std::copy(normal, normal + 3, batchNormal);
    batchNormalsSet = true;
    for (int cone = 0; cone < CONE_COUNT; ++cone) {
        float turned[3];
        turnPoint(coneTurns[cone], normal, turned);
        for (int v = 0; v < CONE_VERTICES; ++v)
            std::copy(turned, turned + 3, batchNormals[cone * CONE_VERTICES + v]);
    }
}

void drawBatch()
{
    turnNormals();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, batchVertices);
    glColorPointer(4, GL_FLOAT, 0, batchColours);
    glNormalPointer(GL_FLOAT, 0, batchNormals);
    glDrawElements(GL_TRIANGLES, BATCH_CORNERS, GL_UNSIGNED_SHORT, batchCorners);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    // What the arrays leave as current is GL's choice: put back what the
    // list would have left.
    glNormal3fv(batchNormal);
    glColor4fv(LAYER_LOOK[LAYERS - 1].colour);
}

}  // namespace

void Conic::buildOnce()
{
    if (built)
        return;
    built = true;
    conicList = glGenLists(1);
    glNewList(conicList, GL_COMPILE);
    for (const Layer& layer : LAYER_LOOK) {
        glColor4fv(layer.colour);
        for (int j = 0; j < CONES; ++j) {
            cone(layer);
            turnAfterCone(j);
        }
    }
    glEndList();
    buildBatch();
    // The list turns the matrix; every look of the scan starts afresh.
    conicMap = VoxelMap::forSurface("Conic", [] {
        Surface surface;
        for (const Layer& layer : LAYER_LOOK) {
            for (int j = 0; j < CONES; ++j) {
                float fan[CONE_VERTICES][3];
                for (int point = 0; point < CONE_VERTICES; ++point)
                    fanPoint(layer, point, fan[point]);
                for (int v = 1; v + 1 < CONE_VERTICES; ++v)
                    addTriangle(surface, fan[v], fan[v + 1], fan[0]);
                const Turn& t = TURN_AFTER_CONE[j];
                if (t.degrees != 0.0f)
                    surface.turn(t.degrees, t.x != 0.0f ? 0 : 1);
            }
        }
        return surface;
    });
}

Conic::Conic(AlienWorld* world, const char* name, float hitPoints)
    : Entity(name, hitPoints), world(world), mode(APPROACHING)
{
    radius_ = CONIC_RADIUS;
    points = CONIC_POINTS;
    buildOnce();
    voxelMap = conicMap;
}

void Conic::drawShape() { glCallList(conicList); }

void Conic::move()
{
    if (exploding || !world)
        return;
    Vector toShip = world->offsetToShip(this);
    const float distance = toShip.length();
    toShip.normalize();
    if (mode == APPROACHING) {
        position_ += toShip * SPEED;
        if (distance < FIRING_RANGE) {
            world->fireAlienShot(position_ + toShip, toShip);
            mode = FLEEING;
        }
    } else {
        position_ -= toShip * SPEED;
        if (distance > RETURN_RANGE)
            mode = APPROACHING;
    }
}

void Conic::draw(bool, bool)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    if (!exploding)
        drawBatch();
    else if (explosion)
        explosion->draw();
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glPopMatrix();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
