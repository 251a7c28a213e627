#include "ship/radar.h"

#include "images/bitmap_text.h"

#include <GL/freeglut.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "entities/entity.h"
#include "platform/viewport.h"
#include "world/world.h"

namespace {

constexpr float PI = 3.14159265358979f;
constexpr float STEP = PI / 12.0f;   // 15 degrees: one band, one sector
constexpr int PATCHES = Radar::BANDS * Radar::SECTORS;

const char* const TITLE_TEXT = "3D Radar Scope";
const char* const STATUS_TEXT = "*enabled*";
constexpr int STATUS_DURATION = 2000000;   // ms: the whole of a long game
// Behind the globe (whose far side lies about 2.8 units out), so the wire
// and the blips stay on top where a caption crosses the globe's rim.
constexpr float CAPTION_DEPTH = -3.0f;
constexpr float CAPTION_WIDTH = 1.0f;
constexpr float CAPTION_HEIGHT = 0.1f;
// Baselines, in pixels from the bottom of the radar viewport: the title in
// the top margin, the status in the bottom one.
constexpr float TITLE_BASELINE = 185.0f;
constexpr float STATUS_BASELINE = 3.0f;
// The far plane, as glReadPixels gives depth in GL_UNSIGNED_INT.
constexpr GLuint FAR_DEPTH = 0xFFFFFFFFu;
constexpr double HALF_FIELD_OF_VIEW = 22.5 * 3.14159265358979 / 180.0;

// Point of the unit globe at polar angle phi (down from +z), azimuth theta.
void globeVertex(float phi, float theta)
{
    glVertex3f(std::sin(phi) * std::cos(theta), std::sin(phi) * std::sin(theta), std::cos(phi));
}

// A pole cap: the pole, then the ring one band away, at the given height.
void capVertex(float theta, float z)
{
    glVertex3f(std::sin(STEP) * std::cos(theta), std::sin(STEP) * std::sin(theta), z);
}

// The wire globe: the 24 meridians from pole to pole and the 11 circles of
// latitude between the bands, every segment once and all in one batch.
// (Outlining the globe's quads drew every shared edge twice, at a good part
// of a frame's cost.)
void buildScope(unsigned int list)
{
    auto segment = [](float phi0, float theta0, float phi1, float theta1) {
        globeVertex(phi0, theta0);
        globeVertex(phi1, theta1);
    };
    glNewList(list, GL_COMPILE);
    glBegin(GL_LINES);
    for (int j = -12; j < 12; ++j)
        for (int b = 0; b < Radar::BANDS; ++b)
            segment(b * STEP, j * STEP, (b + 1) * STEP, j * STEP);
    for (int b = 1; b < Radar::BANDS; ++b)
        for (int j = -12; j < 12; ++j)
            segment(b * STEP, j * STEP, b * STEP, (j + 1) * STEP);
    glEnd();
    glEndList();
}

// The corners of patch (band, sector) as one quad; a pole cap's triangle
// repeats its last corner.
void emitPatch(int band, int sector)
{
    float theta0 = (sector - 12) * STEP;
    float theta1 = (sector - 11) * STEP;
    if (band == 0 || band == Radar::BANDS - 1) {
        float pole = band == 0 ? 1.0f : -1.0f;
        glVertex3f(0.0f, 0.0f, pole);
        capVertex(theta0, pole * std::cos(STEP));
        capVertex(theta1, pole * std::cos(STEP));
        capVertex(theta1, pole * std::cos(STEP));
    } else {
        float phi0 = band * STEP;
        float phi1 = (band + 1) * STEP;
        globeVertex(phi0, theta0);
        globeVertex(phi1, theta0);
        globeVertex(phi1, theta1);
        globeVertex(phi0, theta1);
    }
}

void buildPatch(unsigned int list, int band, int sector)
{
    glNewList(list, GL_COMPILE);
    glBegin(GL_QUADS);
    emitPatch(band, sector);
    glEnd();
    glEndList();
}

// A caption centred across the radar viewport with its baseline at the
// given pixel row. The message line centres by a fixed guess per
// character; the anchor is moved so that the guess lands on the real width.
std::unique_ptr<MessageLine> caption(const char* text, float baseline, int duration)
{
    const ViewportRect& v = viewports[RADAR_VIEW];
    double unitsPerPixel = std::tan(HALF_FIELD_OF_VIEW) / (v.height / 2.0) * -CAPTION_DEPTH;
    float textWidth = bitmapTextWidth(text) * unitsPerPixel;
    float y = (baseline - v.height / 2.0f) * unitsPerPixel;
    auto line = std::make_unique<MessageLine>(0.0f, y, CAPTION_DEPTH, CAPTION_WIDTH, CAPTION_HEIGHT,
                                              duration);
    line->setText(text);
    line->x = -textWidth / 2 - (line->rasterX() - line->x);
    return line;
}

float channel(const Vector& v, int i) { return i < v.size() ? v[i] : 0.0f; }

}  // namespace

Radar::Radar(World* world) : world(world), scopeColour(0.0f, 0.8f, 0.0f, 1.0f)
{
    title = caption(TITLE_TEXT, TITLE_BASELINE, 0);
    status = caption(STATUS_TEXT, STATUS_BASELINE, STATUS_DURATION);
    if (!scopeList) {
        scopeList = glGenLists(1);
        if (scopeList)
            buildScope(scopeList);
    }
    sectorBase = glGenLists(PATCHES);
    for (int b = 0; b < BANDS; ++b)
        for (int m = 0; m < SECTORS; ++m)
            buildPatch(patchList(b, m), b, m);
}

Radar::~Radar()
{
    // A failed glGenLists gave 0; deleting from 0 on would hit other lists.
    if (sectorBase)
        glDeleteLists(sectorBase, PATCHES);
}

void Radar::setCentre(const Vector& point) { centre = point; }

void Radar::patchOf(float azimuth, float polar, int& band, int& sector)
{
    // Comparisons written so that a NaN angle lands in patch (0, 0).
    band = polar > 0.0f ? static_cast<int>(polar / STEP) : 0;
    band = std::min(band, BANDS - 1);
    sector = azimuth > -PI ? static_cast<int>(azimuth / STEP + 12.0f) : 0;
    if (sector >= SECTORS)
        sector = 0;
}

void Radar::draw(bool picking, bool detailed)
{
    // Stays on the caller's matrix, which it reloads every frame.
    float scale = detailed ? 0.75f : 0.65f;
    glScalef(scale, scale, scale);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -0.1f);
    drawBlips(picking);
    if (!picking) {
        title->draw();
        status->draw();
    }
    glPopMatrix();
}

bool Radar::GlobeView::operator==(const GlobeView& other) const
{
    return std::memcmp(modelview, other.modelview, sizeof modelview) == 0 &&
           std::memcmp(projection, other.projection, sizeof projection) == 0 &&
           std::memcmp(viewport, other.viewport, sizeof viewport) == 0 && lineWidth == other.lineWidth;
}

// The current colour is the scope's, the depth test is on and blending off.
void Radar::drawGlobe()
{
    GlobeView view;
    glGetFloatv(GL_MODELVIEW_MATRIX, view.modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, view.projection);
    glGetIntegerv(GL_VIEWPORT, view.viewport);
    // As wide as the layout makes the gauges' and the crosshair's lines.
    view.lineWidth = scaledLineWidth(1.0f);
    if (globeCached && view == cachedView) {
        restoreGlobe();
    } else {
        glLineWidth(view.lineWidth);
        glCallList(scopeList);
        glLineWidth(1.0f);
        // Reading back waits for the frame drawn so far: done once the view
        // holds still, never on every frame of a turn.
        if (haveLastView && view == lastView)
            captureGlobe(view);
    }
    lastView = view;
    haveLastView = true;
}

// The depth of the lines' pixels, cut to the box that holds them.
void Radar::captureGlobe(const GlobeView& view)
{
    const int width = view.viewport[2], height = view.viewport[3];
    if (width <= 0 || height <= 0)
        return;
    std::vector<GLuint> depth(size_t(width) * height);
    // From the buffer the lines went to.
    GLint drawBuffer = GL_BACK;
    glGetIntegerv(GL_DRAW_BUFFER, &drawBuffer);
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glReadBuffer(GLenum(drawBuffer));
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glReadPixels(view.viewport[0], view.viewport[1], width, height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 depth.data());
    glPopClientAttrib();
    glPopAttrib();
    int left = width, right = -1, bottom = height, top = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (depth[size_t(y) * width + x] != FAR_DEPTH) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::min(bottom, y);
                top = std::max(top, y);
            }
    globeBox[0] = left;
    globeBox[1] = bottom;
    globeBox[2] = std::max(0, right - left + 1);
    globeBox[3] = std::max(0, top - bottom + 1);
    globeDepth.resize(size_t(globeBox[2]) * globeBox[3]);
    for (int y = 0; y < globeBox[3]; ++y)
        for (int x = 0; x < globeBox[2]; ++x)
            globeDepth[size_t(y) * globeBox[2] + x] = depth[size_t(y + bottom) * width + x + left];
    cachedView = view;
    globeCached = true;
}

// The far plane's depth fails GL_LESS against the cleared buffer, so only
// the lines' pixels are written, in the current colour.
void Radar::restoreGlobe()
{
    if (globeBox[2] == 0 || globeBox[3] == 0)
        return;
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glDepthFunc(GL_LESS);
    // The raster position at the viewport's lower left corner, then moved
    // by whole pixels to the box's; it takes the current colour along.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glRasterPos2f(-1.0f, -1.0f);
    glBitmap(0, 0, 0.0f, 0.0f, float(globeBox[0]), float(globeBox[1]), nullptr);
    glDrawPixels(globeBox[2], globeBox[3], GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, globeDepth.data());
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDepthFunc(GL_LEQUAL);
    glPopClientAttrib();
}

void Radar::refreshBlips()
{
    int count = 0;
    Entity** entries = nullptr;
    world->radarEntries(count, entries);
    blipCount = std::min(count, MAX_BLIPS);
    for (int i = 0; i < blipCount; ++i) {
        RadarBlip& blip = blips[i];
        blip.entity = entries[i];
        blip.colour = blip.entity->radarColour();
        blip.offset = blip.entity->position() - centre;
        blip.range = blip.offset.length();
        Vector direction = blip.offset;
        direction.normalize();
        direction.angles(blip.azimuth, blip.polar);
    }
}

void Radar::drawBlips(bool picking)
{
    // The frame's state is put back afterwards, so what is drawn next
    // (the panel) is not culled or blended by accident.
    GLboolean blendWas = glIsEnabled(GL_BLEND);
    GLboolean cullWas = glIsEnabled(GL_CULL_FACE);
    GLint depthWas = GL_LESS;
    glGetIntegerv(GL_DEPTH_FUNC, &depthWas);
    glDisable(GL_CULL_FACE);
    // Two entries in one patch draw the same list twice; equal depth lets
    // the later one show on top.
    glDepthFunc(GL_LEQUAL);
    if (!picking) {
        // The globe is opaque: blending its lines would only cost time.
        glDisable(GL_BLEND);
        glColor4fv(scopeColour.data());
        drawGlobe();
        refreshBlips();
    }
    glEnable(GL_BLEND);
    auto colour = [this](int i) {
        const RadarBlip& blip = blips[i];
        glColor4f(channel(blip.colour, 0), channel(blip.colour, 1), channel(blip.colour, 2),
                  i == selected ? 1.0f : 0.75f);
    };
    if (picking) {
        // A list per blip, each under its own name.
        for (int i = 0; i < blipCount; ++i) {
            glLoadName(i);
            colour(i);
            int band = 0, sector = 0;
            patchOf(blips[i].azimuth, blips[i].polar, band, sector);
            glCallList(patchList(band, sector));
        }
    } else {
        // All blips in one batch, in the same order.
        glBegin(GL_QUADS);
        for (int i = 0; i < blipCount; ++i) {
            colour(i);
            int band = 0, sector = 0;
            patchOf(blips[i].azimuth, blips[i].polar, band, sector);
            emitPatch(band, sector);
        }
        glEnd();
    }
    glDepthFunc(depthWas);
    if (!blendWas)
        glDisable(GL_BLEND);
    if (cullWas)
        glEnable(GL_CULL_FACE);
    // No flush here: the swap at the end of the frame flushes. One in the
    // middle made the software rasteriser finish the half-drawn frame and
    // then start over on the rest.
}

// Counted on the World's radar list as it is now, not on the table of the
// last frame drawn: the tick that asks must not depend on which frames were
// drawn before it (a replay draws none, or others).
int Radar::cycleSelection()
{
    const int count = world ? std::min(world->radarCount, MAX_BLIPS) : blipCount;
    if (count <= 0)
        selected = -1;
    else if (++selected >= count)
        selected = 0;
    return selected;
}

void Radar::selectBlip(int i)
{
    if (i >= 0 && i < blipCount)
        world->locate(blips[i].entity);
}

const char* Radar::blipName(int i)
{
    static char name[64];
    if (i < 0) {
        name[0] = '\0';
    } else if (i < blipCount) {
        // The table is as old as the last frame: its entity may be gone.
        const Entity* e = blips[i].entity;
        const char* text = world->contains(e) ? e->name() : "";
        std::snprintf(name, sizeof name, "%s", text[0] == '#' ? text + 1 : text);
    }
    return name;
}

const char* Radar::blipRange(int i)
{
    static char range[32];
    if (i < 0)
        range[0] = '\0';
    else if (i < blipCount)
        std::snprintf(range, sizeof range, "%5.2f", blips[i].range);
    return range;
}
