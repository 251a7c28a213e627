// The ship's instruments: the gauges and score of the status panel and the
// crosshair of the main view.
#include <GL/freeglut.h>

#include <cstdio>

#include "images/bitmap.h"
#include "images/bitmap_text.h"
#include "platform/viewport.h"
#include "ship/ship.h"

namespace {

constexpr float GAUGE_LEFT = -0.3f;   // half the bar's width left of 0.2
constexpr float GAUGE_WIDTH = 1.0f;
constexpr float GAUGE_HALF_HEIGHT = 0.05f;
constexpr float FRAME_MARGIN = 0.005f;

// The crosshair is laid out in eye units at depth 0.1, which is exactly the
// main view's near plane, where the lines would be clipped away. It is drawn
// twice as deep with x and y doubled, which projects to the same pixels.
constexpr float AIM_DEPTH = 0.1f;
constexpr float DRAW_DEPTH = 0.2f;
constexpr float DEPTH_SCALE = DRAW_DEPTH / AIM_DEPTH;
constexpr float CROSS_HALF = 0.005f;  // the resting cross, at AIM_DEPTH
constexpr float QUERY_OFFSET = 0.001f;

// The crosshair is drawn while the main view's light is still on, so its
// colour reaches the screen through the colour material. Mesa passes a
// glColor on to the material only when it differs from the current colour:
// once the lighting set-up has made the material white, a crosshair colour
// that is still current from the frame before would come out white. So the
// material is set as well, with colour tracking briefly off so that the call
// is not ignored.
void setLitColour(float r, float g, float b)
{
    const float colour[4] = {r, g, b, 1.0f};
    glDisable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
    glEnable(GL_COLOR_MATERIAL);
    glColor4fv(colour);
}

}  // namespace

void Ship::drawLabel(float x, float y, const char* text) const
{
    if (!text)
        return;
    glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
    glRasterPos2f(x, y);
    drawBitmapText(text);
}

// The value is not clamped: an overfull gauge runs past its frame and a
// negative one (a wrecked hull) shows to the left of it.
void Ship::drawGauge(float value, float y, bool inverted) const
{
    const Gauge gauge{value, y, inverted};
    drawGauges(&gauge, 1);
}

// The bars first, then every frame in one go: the gauges sit apart, so
// nothing shows of the order, and the line mode and width are switched once
// for all of them.
void Ship::drawGauges(const Gauge* gauges, int count) const
{
    glBegin(GL_QUADS);
    for (int i = 0; i < count; ++i) {
        const Gauge& g = gauges[i];
        GaugeColour c = gaugeColour(g.value, g.inverted);
        glColor3f(c.r, c.g, 0.0f);
        glVertex2f(GAUGE_LEFT, g.y - GAUGE_HALF_HEIGHT);
        glVertex2f(GAUGE_LEFT + g.value, g.y - GAUGE_HALF_HEIGHT);
        glVertex2f(GAUGE_LEFT + g.value, g.y + GAUGE_HALF_HEIGHT);
        glVertex2f(GAUGE_LEFT, g.y + GAUGE_HALF_HEIGHT);
    }
    glEnd();

    const float left = GAUGE_LEFT - FRAME_MARGIN;
    const float right = GAUGE_LEFT + GAUGE_WIDTH + FRAME_MARGIN;
    const float half = GAUGE_HALF_HEIGHT + FRAME_MARGIN;
    glColor3f(1.0f, 1.0f, 1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glLineWidth(scaledLineWidth(2.0f));
    glBegin(GL_QUADS);
    for (int i = 0; i < count; ++i) {
        const float y = gauges[i].y;
        glVertex2f(left, y - half);
        glVertex2f(right, y - half);
        glVertex2f(right, y + half);
        glVertex2f(left, y + half);
    }
    glEnd();
    glLineWidth(1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}

void Ship::drawStatus() const
{
    const Gauge gauges[] = {
        {fuel, 1.74f, false},
        {hull, 1.42f, false},
        {speed() / MAX_SPEED, 1.05f, true},   // slow is green, flat out red
    };
    drawGauges(gauges, 3);

    char buffer[30];
    std::snprintf(buffer, sizeof buffer, " %i", score);
    drawLabel(-0.4f, -1.3f, buffer);
}

void Ship::drawCrosshair(int mode) const
{
    if (crosshairHidden)
        return;
    glEnable(GL_COLOR_MATERIAL);

    if (mode == 2 && !aimAtRest)
        setLitColour(0.0f, 0.0f, 1.0f);
    else if (mode == 1)
        setLitColour(1.0f, 1.0f, 1.0f);
    else
        setLitColour(0.0f, 1.0f, 0.0f);

    const float x = aimX * DEPTH_SCALE;
    const float y = aimY * DEPTH_SCALE;
    const float z = -DRAW_DEPTH;
    glLineWidth(scaledLineWidth(1.0f));
    glBegin(GL_LINES);
    if (aimAtRest) {
        const float h = CROSS_HALF * DEPTH_SCALE;
        glVertex3f(x - h, y, z);
        glVertex3f(x + h, y, z);
        glVertex3f(x, y - h, z);
        glVertex3f(x, y + h, z);
    } else {
        // Far enough out to cross the whole view at this depth.
        const float edge = DEPTH_SCALE;
        glVertex3f(-edge, y, z);
        glVertex3f(edge, y, z);
        glVertex3f(x, edge, z);
        glVertex3f(x, -edge, z);
    }
    glEnd();
    glLineWidth(1.0f);

    if (mode == 1) {
        glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
        if (markBitmap) {
            const float offset = QUERY_OFFSET * DEPTH_SCALE;
            glRasterPos3f(x + offset, y + offset, z);
            markBitmap->drawPixels();
        }
    }
    glDisable(GL_COLOR_MATERIAL);
}
