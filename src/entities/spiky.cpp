#include "entities/spiky.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>

#include "entities/explosion.h"
#include "geometry/dodecahedron.h"
#include "geometry/voxel_map.h"
#include "geometry/random.h"

namespace {

constexpr float SPIKY_RADIUS = 2.0f;
constexpr int SPIKY_POINTS = 5000;
constexpr int SPIKY_ACT_PERIOD = 1;
constexpr float BODY_SCALE = 0.1f;
constexpr float BASE_LENGTH = 10.0f;
constexpr float START_GROWTH = 0.25f;
constexpr int START_CHANCE = 6;
constexpr int STOP_CHANCE = 40;

// What each hit does to the spikes.
constexpr int STOP_CHANCE_PER_HIT = 10;
constexpr float GROWTH_PER_HIT = 1.3f;
constexpr float TOP_GROWTH = 2.0f;

// The body is drawn this much larger than the faces the spikes stand on, so
// it swallows their bases.
constexpr float BODY_SWELL = 1.75f;

// Spike i always shows colour i mod 6.
const float SPIKE_COLOURS[6][3] = {
    {0.8f, 0.8f, 0.0f}, {1.0f, 0.5f, 0.0f}, {1.0f, 0.0f, 0.0f},
    {0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}, {0.8f, 0.0f, 0.0f},
};

bool built = false;
unsigned int bodyList = 0;
VoxelMap* spikyMap = nullptr;

}  // namespace

void Spiky::buildOnce()
{
    if (built)
        return;
    built = true;
    bodyList = buildDodecahedron();
    // The body as drawShape draws it, scaled by 1 / baseLength.
    const float s = 1.0f / baseLength;
    spikyMap = VoxelMap::forSurface("Spiky", [s] {
        Surface surface;
        for (int u = 0; u < 12; ++u) {
            float corners[5][3];
            for (int k = 0; k < 5; ++k)
                for (int axis = 0; axis < 3; ++axis)
                    corners[k][axis] = dodecahedronFaces[u][k][axis] * s;
            addPolygon(surface, &corners[0][0], 5);
        }
        return surface;
    });
}

Spiky::Spiky(const char* name, unsigned int texture, float hitPoints)
    : Entity(name, hitPoints),
      texture(texture),
      bodyScale(BODY_SCALE),
      baseLength(BASE_LENGTH),
      growthRate(START_GROWTH),
      startChance(START_CHANCE),
      stopChance(STOP_CHANCE)
{
    radius_ = SPIKY_RADIUS;
    points = SPIKY_POINTS;
    actPeriod = SPIKY_ACT_PERIOD;
    for (int i = 0; i < SPIKES; ++i) {
        spikeLength[i] = baseLength;
        spikeDirection[i] = randomNumber() % 3 - 1;
    }
    // The body list comes with the face tables the spikes stand on.
    buildOnce();
    voxelMap = spikyMap;
}

Spiky::~Spiky()
{
    if (spikeLists)
        glDeleteLists(spikeLists, 2);
}

Vector Spiky::spikeTip(int i) const
{
    const float* c = faceCentres[i];
    const float* n = faceNormals[i];
    const float l = spikeLength[i];
    return Vector(c[0] + n[0] * l, c[1] + n[1] * l, c[2] + n[2] * l);
}

void Spiky::act()
{
    const float longest = this->longest(), shortest = this->shortest();
    const float middle = shortest + (longest - shortest) / 2.0f;
    for (int i = 0; i < SPIKES; ++i) {
        spikeLength[i] += float(spikeDirection[i]) * growthRate;
        if (spikeDirection[i] == 0 && randomNumber() % startChance == 0)
            spikeDirection[i] = spikeLength[i] >= middle ? -1 : 1;
        if (randomNumber() % stopChance == 0)
            spikeDirection[i] = 0;
        if (spikeLength[i] >= longest) {
            spikeLength[i] = longest;
            spikeDirection[i] = -1;
        }
        if (spikeLength[i] < shortest) {
            spikeLength[i] = shortest;
            spikeDirection[i] = 1;
        }
    }
}

void Spiky::onHit()
{
    startChance = std::max(1, startChance - 1);
    stopChance += STOP_CHANCE_PER_HIT;
    growthRate = std::min(TOP_GROWTH, growthRate * GROWTH_PER_HIT);
}

void Spiky::drawShape()
{
    glPushMatrix();
    const float s = 1.0f / baseLength;
    glScalef(s, s, s);
    glCallList(bodyList);
    glPopMatrix();
}

// Each spike a fan from the tip over the face's five corners, every point
// with its own position as normal; all twelve in one list, as triangles,
// once in their colours and once plain (for picking and the hit flash's
// tint). One list for the lot: a list per spike cost a draw per spike.
void Spiky::compileSpikes()
{
    for (int coloured = 0; coloured < 2; ++coloured) {
        glNewList(spikeLists + coloured, GL_COMPILE);
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < SPIKES; ++i) {
            if (coloured)
                glColor3fv(SPIKE_COLOURS[i % 6]);
            const Vector tip = spikeTip(i);
            for (int k = 0; k < 5; ++k) {
                const float* a = dodecahedronFaces[i][k];
                const float* b = dodecahedronFaces[i][(k + 1) % 5];
                glNormal3fv(tip.data());
                glVertex3fv(tip.data());
                glNormal3fv(a);
                glVertex3fv(a);
                glNormal3fv(b);
                glVertex3fv(b);
            }
        }
        glEnd();
        glEndList();
    }
    std::copy(spikeLength, spikeLength + SPIKES, compiledLength);
}

// The spikes' lists are made again after any spike moved, but only in a
// normal pass: a pick finds the spikes as the player last saw them, and
// selection mode sees no glBegin at all.
void Spiky::draw(bool picking, bool detailed)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (exploding) {
        const float s = baseLength * bodyScale;
        glScalef(s, s, s);
        if (explosion)
            explosion->draw();
    } else {
        if (!picking) {
            if (!spikeLists) {
                spikeLists = glGenLists(2);
                compileSpikes();
            } else if (!std::equal(spikeLength, spikeLength + SPIKES, compiledLength)) {
                compileSpikes();
            }
        }
        glEnable(GL_COLOR_MATERIAL);
        glScalef(bodyScale, bodyScale, bodyScale);
        if (spikeLists)
            glCallList(spikeLists + (!picking && detailed ? 1 : 0));
        const bool textured = !picking && detailed;
        if (detailed)
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        if (textured) {
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, texture);
        }
        glScalef(BODY_SWELL, BODY_SWELL, BODY_SWELL);
        glCallList(bodyList);
        if (textured)
            glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_COLOR_MATERIAL);
    glPopMatrix();
}
