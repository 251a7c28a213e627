// Little illustrations for the instruction pages: the aliens, the pickups,
// the instruments and the controls, each drawn around a centre at a size.
#pragma once

#include <functional>
#include <string>

#include "canvas.h"
#include "text.h"

// Sphere-like shading of a disc or ellipse, lit from the upper left.
Colour litSurface(float nx, float ny, Colour base, float shine);
// A lit ball whose surface colour at each canvas point comes from surface.
void shadedBall(Canvas& c, float cx, float cy, float r, const std::function<Colour(float, float)>& surface,
                float shine);

// The edge of an Earth-like planet of radius r centred at (cx, cy), with its
// atmosphere glowing beyond it. scale 1 is the title page's size.
void planetLimb(Canvas& c, float cx, float cy, float r, float scale = 1.0f);

void drawEgg(Canvas& c, float cx, float cy, float size);
void drawEvilEye(Canvas& c, float cx, float cy, float size);
void drawConic(Canvas& c, float cx, float cy, float size);
void drawSpiky(Canvas& c, float cx, float cy, float size);
void drawSpamBot(Canvas& c, float cx, float cy, float size);

void drawFuelPod(Canvas& c, float cx, float cy, float size);
void drawTreasure(Canvas& c, float cx, float cy, float size);
void drawCoins(Canvas& c, float cx, float cy, float size);
void drawBurst(Canvas& c, float cx, float cy, float size, Colour colour);

// The game's bar gauge: green when full, yellow at half, red when low;
// inverted runs the other way.
Colour gaugeFill(float value, bool inverted);
void drawGauge(Canvas& c, float x, float y, float w, float h, float value, bool inverted);

// The radar globe, tilted, with a few lit patches: {polar band, sector, colour}.
struct RadarPatch {
    int band = 0;
    int sector = 0;
    Colour colour;
};
void drawRadarGlobe(Canvas& c, float cx, float cy, float r, const RadarPatch* patches, int count);

// A key cap with a label; returns its width.
int drawKeyCap(Canvas& c, const Font& font, float x, float baselineY, const std::string& label);
int keyCapWidth(const Font& font, const std::string& label);
// A mouse seen from above; button -1 none, 0 left, 1 right highlighted.
void drawMouse(Canvas& c, float cx, float cy, float size, int button);
