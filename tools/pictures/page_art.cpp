/*
 * Draws the small instruction-page pictures onto a Canvas: aliens, pickups, gauges, the radar
 * globe, key caps, the mouse and a planet's edge, each placed by a centre and a size. Depth comes
 * from drawing order: each later fill covers the earlier ones, so pictures draw far parts, then
 * the body, then near parts. Sphere-like shading goes through litSurface, and 3D triangles go
 * through shadedTriangle; both use the one shared lightDir. Surface textures come from noise with
 * fixed seeds, so every render gives the same picture. planetLimb alone works pixel by pixel,
 * writing or adding light straight into the canvas.
 */
#include "page_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "draw.h"
#include "noise.h"
#include "ship/gauge_colour.h"

namespace {

// Light from the upper left and a little in front; screen y runs down.
const Vec3 lightDir = normalised({-0.45f, -0.55f, 0.7f});

Colour white() { return {1, 1, 1}; }

// Arc of a circle from angle a0 to a1 (radians, screen orientation).
void drawArc(Canvas& c, float cx, float cy, float r, float a0, float a1, float width, Colour colour, float alpha)
{
    // Sixteen straight chords per arc, whatever its length. Angles grow clockwise on screen
    // because y runs down, so 0 points right and pi points left.
    const int steps = 16;
    for (int i = 0; i < steps; ++i) {
        float t0 = a0 + (a1 - a0) * i / steps, t1 = a0 + (a1 - a0) * (i + 1) / steps;
        drawLine(c, cx + r * std::cos(t0), cy + r * std::sin(t0), cx + r * std::cos(t1), cy + r * std::sin(t1), width,
                 colour, alpha);
    }
}

// Inside an ellipse whose first axis (radius ra) points along the unit
// vector (ax, ay).
bool insideTurnedEllipse(float cx, float cy, float ax, float ay, float ra, float rb, float x, float y)
{
    float dx = x - cx, dy = y - cy;
    // u is the offset along the first axis and v along the perpendicular (-ay, ax), each divided
    // by its radius. This assumes (ax, ay) has unit length. Example: axis (0,1), ra 4, rb 2, point
    // 3 below the centre gives u = 0.75, v = 0, so it is inside.
    float u = (dx * ax + dy * ay) / ra, v = (-dx * ay + dy * ax) / rb;
    return u * u + v * v <= 1.0f;
}

void fillTurnedEllipse(Canvas& c, float cx, float cy, float ax, float ay, float ra, float rb, Colour colour,
                       float alpha = 1.0f)
{
    // A square of half-side max(ra, rb) + 1 holds the ellipse at any turn.
    float e = std::max(ra, rb) + 1;
    fillShape(c, cx - e, cy - e, cx + e, cy + e,
              [=](float x, float y) { return insideTurnedEllipse(cx, cy, ax, ay, ra, rb, x, y); }, colour, alpha);
}

// A flat-shaded triangle given in 3D around a screen centre (x right, y up,
// z toward the viewer).
void shadedTriangle(Canvas& c, float cx, float cy, float scale, Vec3 a, Vec3 b, Vec3 d, Colour base)
{
    // The normal comes from the two edges leaving a. It is flipped toward the viewer, so the order
    // of the corners never changes the shading.
    Vec3 n = normalised(cross(plus(b, times(a, -1)), plus(d, times(a, -1))));
    if (n.z < 0)
        n = times(n, -1);
    // lightDir is in screen terms (y down), while these triangles use y up, so its y is negated to
    // keep the light at the upper left.
    Vec3 screenLight = {lightDir.x, -lightDir.y, lightDir.z};
    float diffuse = std::max(0.0f, dot(n, screenLight));
    // The brightness factor runs from 0.3 when unlit to 1.1 when facing the light head on.
    Colour col = scaled(base, 0.3f + 0.8f * diffuse);
    std::vector<Point> pts = {{cx + a.x * scale, cy - a.y * scale},
                              {cx + b.x * scale, cy - b.y * scale},
                              {cx + d.x * scale, cy - d.y * scale}};
    fillPolygon(c, pts, col);
}

}  // namespace

Colour litSurface(float nx, float ny, Colour base, float shine)
{
    // The disc point (nx, ny) is lifted onto a unit hemisphere. Outside the disc, nz clamps to 0
    // and the surface reads as edge-on.
    float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
    Vec3 n{nx, ny, nz};
    // At the centre n = (0,0,1), so diffuse is lightDir.z ≈ 0.70 after normalising, and the base
    // colour is scaled by about 0.16 + 0.9·0.70 ≈ 0.79.
    float diffuse = std::max(0.0f, dot(n, lightDir));
    // Blinn highlight: the half vector between the light and a viewer on +z, raised to the power
    // 28. This gives a tight spot, and shine scales it as white added on top.
    Vec3 half = normalised(plus(lightDir, {0, 0, 1}));
    float highlight = std::pow(std::max(0.0f, dot(n, half)), 28.0f) * shine;
    return added(scaled(base, 0.16f + 0.9f * diffuse), {highlight, highlight, highlight});
}

void shadedBall(Canvas& c, float cx, float cy, float r, const std::function<Colour(float, float)>& surface,
                float shine)
{
    // The box is one unit larger than the disc on every side. surface receives canvas coordinates,
    // so its texture stays put in the picture while the lighting follows the disc's normal.
    fillShape(c, cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1,
              [=](float x, float y) { return std::hypot(x - cx, y - cy) <= r; },
              [&](float x, float y) { return litSurface((x - cx) / r, (y - cy) / r, surface(x, y), shine); });
}

void drawEgg(Canvas& c, float cx, float cy, float s)
{
    glow(c, cx, cy, s * 1.7f, rgb(60, 255, 110), 0.35f);
    float rxBase = s * 0.74f;
    // dy grows downward, so the egg widens toward its base: 0.74·1.16 = 0.86·s at the bottom
    // against 0.62·s at the top.
    auto widthAt = [=](float dy) { return rxBase * (1.0f + 0.16f * dy); };
    auto inside = [=](float x, float y) {
        float dy = (y - cy) / s;
        if (std::fabs(dy) > 1.0f)
            return false;
        float nx = (x - cx) / widthAt(dy);
        return nx * nx + dy * dy <= 1.0f;
    };
    auto shade = [=](float x, float y) {
        float dy = (y - cy) / s;
        // dy is clamped so widthAt and litSurface stay within the egg's unit range even on a
        // sample taken outside it.
        float nx = (x - cx) / widthAt(std::clamp(dy, -1.0f, 1.0f));
        Colour shell = mix(rgb(238, 228, 196), rgb(190, 214, 170), std::clamp(dy * 0.5f + 0.5f, 0.0f, 1.0f));
        float speck = valueNoise(x * 0.45f, y * 0.45f, 77u);
        // Only noise above 0.72 tints the shell. The mix factor (speck − 0.72)·2.5 reaches 0.7 at
        // the noise maximum of 1.
        if (speck > 0.72f)
            shell = mix(shell, rgb(120, 100, 70), (speck - 0.72f) * 2.5f);
        return litSurface(std::clamp(nx, -1.0f, 1.0f), std::clamp(dy, -1.0f, 1.0f), shell, 0.5f);
    };
    fillShape(c, cx - s, cy - s - 1, cx + s, cy + s + 1, inside, shade);
    // Pulse marks either side: the egg is about to hatch.
    Colour pulse = rgb(120, 255, 150);
    // The arcs around pi sit on the left and those around 0 on the right, each drawn as an inner
    // strong arc and an outer faint one.
    drawArc(c, cx, cy, s * 1.12f, kPi * 0.8f, kPi * 1.2f, 2.0f, pulse, 0.8f);
    drawArc(c, cx, cy, s * 1.32f, kPi * 0.85f, kPi * 1.15f, 1.6f, pulse, 0.5f);
    drawArc(c, cx, cy, s * 1.12f, -kPi * 0.2f, kPi * 0.2f, 2.0f, pulse, 0.8f);
    drawArc(c, cx, cy, s * 1.32f, -kPi * 0.15f, kPi * 0.15f, 1.6f, pulse, 0.5f);
}

void drawEvilEye(Canvas& c, float cx, float cy, float s)
{
    glow(c, cx, cy, s * 1.6f, rgb(190, 60, 255), 0.35f);
    // Drawn in a local frame, then turned: the eye tumbles as it hunts.
    const float turn = -0.5f, ct = std::cos(turn), st = std::sin(turn);
    // toScreen turns local coordinates by turn and scales them by s. toLocal undoes both, so the
    // bricks and gradients follow the tumbled frame.
    auto toScreen = [=](float lx, float ly) { return Point{cx + (lx * ct - ly * st) * s, cy + (lx * st + ly * ct) * s}; };
    auto toLocal = [=](float x, float y) {
        float dx = (x - cx) / s, dy = (y - cy) / s;
        return Point{dx * ct + dy * st, -dx * st + dy * ct};
    };
    Point apex = toScreen(0.1f, -1.0f), left = toScreen(-0.95f, 0.55f), right = toScreen(1.0f, 0.62f);
    Point front = toScreen(-0.5f, 0.85f);
    std::vector<Point> side = {apex, left, front};
    const float brick = 0.22f;
    fillShape(c, cx - s, cy - s, cx + s, cy + s, [&side](float x, float y) { return insidePolygon(side, x, y); },
              [=](float x, float y) {
                  Point l = toLocal(x, y);
                  // The +10 offsets keep row and both fmod arguments positive for local y down to
                  // −2.2. This keeps the brick parity and the mortar widths consistent across the
                  // zero line.
                  int row = int(std::floor(l.y / brick + 10));
                  float offset = (row % 2) ? brick : 0.0f;
                  float fx = std::fmod(l.x + 10 * brick + offset, brick * 2.0f);
                  float fy = std::fmod(l.y + 10 * brick, brick);
                  // Mortar is 0.05 local units wide on the left and top edge of each brick. Odd
                  // rows shift by one brick, which staggers the joints.
                  bool mortar = fx < 0.05f || fy < 0.05f;
                  return scaled(mortar ? rgb(60, 44, 40) : rgb(150, 62, 42), 0.75f);
              });
    // The face shares the apex–front edge with the side, and that shared edge is drawn as the
    // bright line below.
    std::vector<Point> face = {apex, front, right};
    fillShape(c, cx - s, cy - s, cx + s, cy + s, [&face](float x, float y) { return insidePolygon(face, x, y); },
              [=](float x, float y) {
                  Point l = toLocal(x, y);
                  return mix(rgb(160, 60, 200), rgb(60, 14, 90), (l.y + 1.0f) / 1.9f);
              });
    drawLine(c, apex.x, apex.y, front.x, front.y, 1.5f, rgb(230, 160, 255), 0.8f);
    Point eye = toScreen(0.2f, 0.2f);
    float er = s * 0.36f;
    // (ct, st) is where the local x axis lands on screen, so the eye ellipse lies along the face
    // rather than level with it.
    float ax = ct, ay = st;  // the eye's long axis follows the face
    fillShape(c, eye.x - er * 1.4f, eye.y - er * 1.4f, eye.x + er * 1.4f, eye.y + er * 1.4f,
              [=](float x, float y) { return insideTurnedEllipse(eye.x, eye.y, ax, ay, er * 1.2f, er * 0.75f, x, y); },
              [=](float x, float y) {
                  float d = std::hypot(x - eye.x, y - eye.y) / (er * 1.2f);
                  return mix(rgb(255, 250, 245), rgb(230, 150, 150), d * d);
              });
    float ir = er * 0.55f;
    fillShape(c, eye.x - ir - 1, eye.y - ir - 1, eye.x + ir + 1, eye.y + ir + 1,
              [=](float x, float y) { return std::hypot(x - eye.x, y - eye.y) <= ir; },
              [=](float x, float y) { return mix(rgb(255, 220, 40), rgb(200, 20, 10), std::hypot(x - eye.x, y - eye.y) / ir); });
    strokeCircle(c, eye.x, eye.y, ir, 1.0f, rgb(90, 0, 0), 0.7f);
    fillTurnedEllipse(c, eye.x, eye.y, ax, ay, ir * 0.22f, ir * 0.85f, rgb(10, 0, 0));  // slit pupil
    // The catch-light stays offset toward the upper left on screen, matching the light, not the
    // turned frame.
    fillCircle(c, eye.x - er * 0.22f, eye.y - er * 0.25f, er * 0.12f, white(), 0.9f);
}

void drawConic(Canvas& c, float cx, float cy, float s)
{
    glow(c, cx, cy, s * 1.5f, rgb(255, 110, 110), 0.3f);
    // Six cones along the axes of a turned frame, farthest first.
    const float yaw = 0.55f, pitch = 0.5f;
    // Yaw turns about y, then pitch turns about x. z is the depth toward the viewer.
    auto turn = [=](Vec3 v) {
        Vec3 a{v.x * std::cos(yaw) + v.z * std::sin(yaw), v.y, -v.x * std::sin(yaw) + v.z * std::cos(yaw)};
        return Vec3{a.x, a.y * std::cos(pitch) - a.z * std::sin(pitch), a.y * std::sin(pitch) + a.z * std::cos(pitch)};
    };
    std::vector<Vec3> axes;
    for (Vec3 v : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, -1, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}})
        axes.push_back(turn(v));
    // Sorting by z ascending draws the cones pointing away first, so those pointing toward the
    // viewer cover them.
    std::sort(axes.begin(), axes.end(), [](Vec3 a, Vec3 b) { return a.z < b.z; });
    const std::array<Colour, 3> layerColour = {rgb(245, 245, 245), rgb(70, 70, 84), rgb(255, 40, 40)};
    const std::array<float, 3> layerAlpha = {0.6f, 0.7f, 0.9f};
    for (const Vec3& a : axes) {
        // Screen direction (y down) and how much the rim faces the viewer.
        float sx = a.x, sy = -a.y;
        // An axis pointing almost straight at the viewer has a tiny screen length. The 0.05 floor
        // keeps the division finite, though the direction then becomes arbitrary.
        float l = std::max(0.05f, std::hypot(sx, sy));
        float ux = sx / l, uy = sy / l;
        // The wide red layer first, so the longer grey and white ones show
        // as bands and tips over it.
        for (int layer = 2; layer >= 0; --layer) {
            // Layer 0 (white) is narrowest and longest: radius 0.25·s, length s. Layer 2 (red) has
            // radius about 0.33·s and length 0.72·s.
            float r = 0.25f * std::pow(1.15f, float(layer)) * s;
            float h = std::pow(0.85f, float(layer)) * s;
            float rx = cx + sx * h, ry = cy + sy * h;
            std::vector<Point> cone = {{cx, cy}, {rx - uy * r, ry + ux * r}, {rx + uy * r, ry - ux * r}};
            fillPolygon(c, cone, layerColour[size_t(layer)], layerAlpha[size_t(layer)]);
            // The base ellipse lies across the cone's screen direction. Its minor radius grows
            // with |a.z|, so a cone seen end-on shows a round base, while a side-on one keeps at
            // least 0.15·r.
            fillTurnedEllipse(c, rx, ry, -uy, ux, r, std::max(0.15f * r, r * std::fabs(a.z)),
                              layerColour[size_t(layer)], layerAlpha[size_t(layer)]);
        }
    }
}

void drawSpiky(Canvas& c, float cx, float cy, float s)
{
    glow(c, cx, cy, s * 1.5f, rgb(255, 230, 80), 0.3f);
    const float phi = 1.618034f;
    // The twelve directions (0, ±1, ±phi) and their cyclic forms are the vertices of an
    // icosahedron, so the spikes spread evenly.
    const std::array<Vec3, 12> normals = {{{0, 1, phi},
                                           {0, -1, phi},
                                           {0, 1, -phi},
                                           {0, -1, -phi},
                                           {1, phi, 0},
                                           {-1, phi, 0},
                                           {1, -phi, 0},
                                           {-1, -phi, 0},
                                           {phi, 0, 1},
                                           {-phi, 0, 1},
                                           {phi, 0, -1},
                                           {-phi, 0, -1}}};
    const std::array<Colour, 6> spikeColours = {rgb(204, 204, 0),  rgb(255, 128, 0), rgb(255, 0, 0),
                                                rgb(128, 128, 128), rgb(255, 255, 255), rgb(204, 0, 0)};
    const float turnY = 0.35f, turnX = 0.5f;
    auto turn = [=](Vec3 v) {
        Vec3 a{v.x * std::cos(turnY) + v.z * std::sin(turnY), v.y, -v.x * std::sin(turnY) + v.z * std::cos(turnY)};
        return Vec3{a.x, a.y * std::cos(turnX) - a.z * std::sin(turnX), a.y * std::sin(turnX) + a.z * std::cos(turnX)};
    };
    auto drawSpike = [&](int i) {
        Vec3 n = turn(normalised(normals[size_t(i)]));
        // The helper up vector switches to x when n is almost along y, so the cross product never
        // collapses.
        Vec3 u = normalised(cross(n, std::fabs(n.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0}));
        Vec3 v = cross(n, u);
        // The lengths vary from 1.05 to 1.45 by a fixed sine of the index, so the ball looks
        // irregular yet repeatable.
        float length = 1.25f + 0.2f * std::sin(float(i) * 2.3f);
        Vec3 tip = times(n, length);
        std::array<Vec3, 5> corner;
        for (int k = 0; k < 5; ++k) {
            float a = 2 * kPi * k / 5;
            // Each spike is a five-sided pyramid. Its base ring of radius 0.17 sits 0.4 out along
            // n, about 0.43 from the centre, inside the 0.46·s ball.
            corner[size_t(k)] = plus(times(n, 0.4f), plus(times(u, 0.17f * std::cos(a)), times(v, 0.17f * std::sin(a))));
        }
        for (int k = 0; k < 5; ++k)
            shadedTriangle(c, cx, cy, s, tip, corner[size_t(k)], corner[size_t((k + 1) % 5)],
                           spikeColours[size_t(i % 6)]);
    };
    // The spikes facing away are drawn before the ball and those facing the viewer after, so the
    // ball hides the far ones.
    for (int i = 0; i < 12; ++i)
        if (turn(normalised(normals[size_t(i)])).z < 0)
            drawSpike(i);
    float br = s * 0.46f;
    shadedBall(c, cx, cy, br,
               [](float x, float y) {
                   return scaled(rgb(190, 195, 205), 0.7f + 0.5f * fractalNoise(x * 0.25f, y * 0.25f, 31u, 3));
               },
               0.9f);
    for (int i = 0; i < 12; ++i)
        if (turn(normalised(normals[size_t(i)])).z >= 0)
            drawSpike(i);
}

void drawSpamBot(Canvas& c, float cx, float cy, float s)
{
    glow(c, cx, cy + s * 0.7f, s * 1.1f, rgb(255, 140, 40), 0.35f);
    // The front face spans 1.2·s across. The top and side faces are parallelograms pushed right
    // and up by depthX and depthY.
    float left = cx - s * 0.78f, right = cx + s * 0.42f, top = cy - s * 0.38f, bottom = cy + s * 0.42f;
    float depthX = s * 0.34f, depthY = -s * 0.3f;
    std::vector<Point> topFace = {
        {left, top}, {right, top}, {right + depthX, top + depthY}, {left + depthX, top + depthY}};
    std::vector<Point> sideFace = {
        {right, top}, {right, bottom}, {right + depthX, bottom + depthY}, {right + depthX, top + depthY}};
    fillPolygon(c, topFace, rgb(225, 40, 40));
    fillPolygon(c, sideFace, rgb(102, 0, 0));
    // The front is drawn last, so it covers the inner edges of the top and side faces.
    gradientRoundRect(c, left, top, right - left, bottom - top, 1.5f, rgb(205, 10, 10), rgb(140, 0, 0));
    // Visor with two glowing eyes.
    float vy = top + (bottom - top) * 0.3f;
    fillRoundRect(c, left + s * 0.12f, vy, right - left - s * 0.24f, s * 0.26f, s * 0.1f, rgb(20, 10, 20));
    for (float ex : {left + s * 0.42f, right - s * 0.42f}) {
        glow(c, ex, vy + s * 0.13f, s * 0.25f, rgb(80, 255, 255), 0.6f);
        fillCircle(c, ex, vy + s * 0.13f, s * 0.07f, rgb(200, 255, 255));
    }
    // Grille.
    for (int i = 0; i < 4; ++i) {
        float gx = left + s * 0.25f + i * s * 0.22f;
        drawLine(c, gx, bottom - s * 0.2f, gx + s * 0.12f, bottom - s * 0.2f, 1.5f, rgb(60, 0, 0));
    }
    // Antenna.
    float ax = left + depthX * 0.5f + s * 0.5f, ay = top + depthY * 0.5f;
    drawLine(c, ax, ay, ax + s * 0.1f, ay - s * 0.4f, 1.5f, rgb(200, 200, 210));
    glow(c, ax + s * 0.1f, ay - s * 0.42f, s * 0.2f, rgb(255, 80, 80), 0.7f);
    fillCircle(c, ax + s * 0.1f, ay - s * 0.42f, s * 0.06f, rgb(255, 200, 200));
    // A crate of junk dropping away below.
    float bx = cx + s * 0.5f, by = cy + s * 0.8f, bw = s * 0.36f, bh = s * 0.22f, bd = s * 0.12f;
    std::vector<Point> crateTop = {{bx, by}, {bx + bw, by}, {bx + bw + bd, by - bd}, {bx + bd, by - bd}};
    std::vector<Point> crateSide = {{bx + bw, by}, {bx + bw, by + bh}, {bx + bw + bd, by + bh - bd}, {bx + bw + bd, by - bd}};
    fillPolygon(c, crateTop, rgb(160, 160, 170));
    fillPolygon(c, crateSide, rgb(0, 0, 110));
    fillRoundRect(c, bx, by, bw, bh, 0.5f, rgb(128, 128, 136));
}

void drawFuelPod(Canvas& c, float cx, float cy, float s)
{
    glow(c, cx, cy, s * 1.7f, rgb(120, 255, 120), 0.45f);
    struct Band {
        float angle;
        Colour colour;
    };
    const std::array<Band, 3> bands = {{{0.0f, rgb(80, 220, 255)}, {1.05f, rgb(255, 90, 220)}, {2.1f, rgb(255, 230, 70)}}};
    // Each ring is an ellipse of radii ra and rb, turned by its band's angle.
    float ra = s * 0.98f, rb = s * 0.34f;
    auto ringPoint = [&](const Band& b, float t) {
        float x = ra * std::cos(t), y = rb * std::sin(t);
        return Point{cx + x * std::cos(b.angle) - y * std::sin(b.angle), cy + x * std::sin(b.angle) + y * std::cos(b.angle)};
    };
    // Each ring passes behind the nucleus on one half and in front on the other.
    auto drawRings = [&](bool frontHalf) {
        const int steps = 48;
        for (const Band& b : bands)
            for (int i = 0; i < steps; ++i) {
                float t0 = 2 * kPi * i / steps, t1 = 2 * kPi * (i + 1) / steps;
                // Each segment is sorted by its midpoint. With 48 steps, 24 fall on each half.
                bool front = std::sin((t0 + t1) * 0.5f) > 0;
                if (front != frontHalf)
                    continue;
                Point p0 = ringPoint(b, t0), p1 = ringPoint(b, t1);
                drawLine(c, p0.x, p0.y, p1.x, p1.y, 2.2f, b.colour, frontHalf ? 0.95f : 0.45f);
            }
    };
    // The back halves are drawn faint at 0.45 before the nucleus and the front halves at 0.95
    // after it, so the rings seem to thread through the ball.
    drawRings(false);
    float r = s * 0.45f;
    shadedBall(c, cx, cy, r,
               [](float x, float y) {
                   return mix(rgb(90, 200, 40), rgb(220, 255, 120), fractalNoise(x * 0.3f, y * 0.3f, 5u, 3));
               },
               0.8f);
    drawRings(true);
}

void drawTreasure(Canvas& c, float cx, float cy, float s)
{
    glow(c, cx, cy, s * 1.6f, rgb(255, 200, 60), 0.4f);
    float r = s * 0.8f;
    shadedBall(c, cx, cy, r,
               [](float x, float y) {
                   return mix(rgb(200, 130, 20), rgb(255, 210, 80), fractalNoise(x * 0.2f, y * 0.2f, 9u, 3));
               },
               1.2f);
    // Glints.
    for (auto [gx, gy, gs] : std::array<std::array<float, 3>, 2>{{{cx + r * 0.55f, cy - r * 0.65f, s * 0.5f},
                                                                {cx - r * 0.8f, cy + r * 0.5f, s * 0.3f}}}) {
        drawLine(c, gx - gs, gy, gx + gs, gy, 1.2f, white(), 0.9f);
        drawLine(c, gx, gy - gs, gx, gy + gs, 1.2f, white(), 0.9f);
        glow(c, gx, gy, gs * 0.6f, white(), 0.8f);
    }
}

void drawCoins(Canvas& c, float cx, float cy, float s)
{
    glow(c, cx, cy, s * 1.5f, rgb(255, 210, 90), 0.3f);
    float rx = s * 0.62f, ry = s * 0.24f, thick = s * 0.16f;
    auto coin = [&](float x, float y) {
        // The rim band runs from the top face down by thick. The lower ellipse closes it, and then
        // the top face, an inner ring and an offset highlight are stacked on it.
        fillRoundRect(c, x - rx, y, rx * 2, thick, 0.5f, rgb(170, 110, 20));
        fillEllipse(c, x, y + thick, rx, ry, rgb(150, 95, 15));
        fillEllipse(c, x, y, rx, ry, rgb(250, 200, 70));
        fillEllipse(c, x, y, rx * 0.72f, ry * 0.72f, rgb(225, 165, 40));
        fillEllipse(c, x - rx * 0.1f, y - ry * 0.1f, rx * 0.5f, ry * 0.5f, rgb(245, 195, 65));
    };
    // Stacks are built from the bottom up, 1.05·thick apart, so each higher coin covers the one
    // below.
    for (int i = 0; i < 4; ++i)
        coin(cx - s * 0.25f, cy + s * 0.6f - i * thick * 1.05f);
    for (int i = 0; i < 2; ++i)
        coin(cx + s * 0.5f, cy + s * 0.75f - i * thick * 1.05f);
}

void drawBurst(Canvas& c, float cx, float cy, float s, Colour colour)
{
    glow(c, cx, cy, s * 1.6f, colour, 0.6f);
    std::vector<Point> star;
    const int points = 11;
    star.reserve(points * 2);
    // The star has 22 vertices, pi/11 apart, alternating between tips at 0.70 to 1.0·s (set by a
    // fixed sine) and notches at 0.42·s.
    for (int i = 0; i < points * 2; ++i) {
        float a = kPi * i / points;
        float r = (i % 2 == 0) ? s * (0.85f + 0.15f * std::sin(i * 1.7f)) : s * 0.42f;
        star.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    fillPolygon(c, star, colour, 0.9f);
    fillCircle(c, cx, cy, s * 0.38f, rgb(255, 240, 180));
    glow(c, cx, cy, s * 0.6f, white(), 0.7f);
}

Colour gaugeFill(float value, bool inverted)
{
    GaugeColour fill = gaugeColour(value, inverted);
    // Only the red and green of GaugeColour are kept; blue is always 0.
    return {fill.r, fill.g, 0.0f};
}

void drawGauge(Canvas& c, float x, float y, float w, float h, float value, bool inverted)
{
    fillRoundRect(c, x, y, w, h, 0.0f, rgb(20, 24, 30), 0.9f);
    // The fill width is w·value, so a value of 0.5 on a 100-wide gauge fills 50 units. Nothing
    // clamps value here.
    fillRoundRect(c, x, y, w * value, h, 0.0f, gaugeFill(value, inverted));
    fillRoundRect(c, x, y, w * value, h * 0.35f, 0.0f, white(), 0.25f);
    // The outline sits one unit outside the gauge on each side.
    strokeRoundRect(c, x - 1, y - 1, w + 2, h + 2, 0.0f, 2.0f, white());
}

void drawRadarGlobe(Canvas& c, float cx, float cy, float r, const RadarPatch* patches, int count)
{
    // A step of pi/12 (15°) sets both the wire spacing and the patch size.
    const float step = kPi / 12.0f;
    const float yaw = 0.3f, tilt = 0.45f;
    // Globe coordinates (pole along z) to the screen: x right, y down, and
    // whether the point faces the viewer.
    auto project = [&](float polar, float azimuth, bool& facing) {
        // Polar angle is measured from the z pole. Yaw turns about that pole and tilt leans it
        // toward the viewer; towardViewer ≥ 0 means the near hemisphere.
        Vec3 p{std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth), std::cos(polar)};
        float right = p.x * std::cos(yaw) - p.y * std::sin(yaw);
        float toward = p.x * std::sin(yaw) + p.y * std::cos(yaw);
        float up = p.z * std::cos(tilt) - toward * std::sin(tilt);
        float towardViewer = p.z * std::sin(tilt) + toward * std::cos(tilt);
        facing = towardViewer >= 0;
        return Point{cx + r * right, cy - r * up};
    };
    fillCircle(c, cx, cy, r, rgb(0, 20, 6), 0.85f);
    glow(c, cx, cy, r * 1.3f, rgb(0, 200, 60), 0.18f);
    Colour green = rgb(0, 204, 0);
    // Each wire segment is drawn faint on the far side, bright on the near.
    auto segment = [&](float pol0, float az0, float pol1, float az1, bool frontPass) {
        bool f0, f1;
        Point p0 = project(pol0, az0, f0), p1 = project(pol1, az1, f1);
        // A segment goes in the front pass only if both of its ends face the viewer. Segments
        // crossing the rim therefore go in the faint back pass.
        if ((f0 && f1) == frontPass)
            drawLine(c, p0.x, p0.y, p1.x, p1.y, 1.0f, green, frontPass ? 0.85f : 0.22f);
    };
    auto wire = [&](bool frontPass) {
        const int samples = 72;
        // Eleven latitude circles (b = 1..11) leave the poles out. The 24 meridians cover azimuths
        // −pi to 11·pi/12, each in 36 pieces from pole to pole.
        for (int b = 1; b < 12; ++b)
            for (int i = 0; i < samples; ++i)
                segment(b * step, 2 * kPi * i / samples, b * step, 2 * kPi * (i + 1) / samples, frontPass);
        for (int m = 0; m < 24; ++m)
            for (int i = 0; i < 36; ++i)
                segment(kPi * i / 36, (m - 12) * step, kPi * (i + 1) / 36, (m - 12) * step, frontPass);
    };
    // Back wires, then the patches, then the front wires, so the near grid lies over the coloured
    // patches.
    wire(false);
    for (int i = 0; i < count; ++i) {
        const RadarPatch& patch = patches[i];
        // band 0..11 covers pole to pole, and sector 12 starts at azimuth 0. Example: band 3,
        // sector 14 spans polar 45°–60° and azimuth 30°–45°.
        float p0 = patch.band * step, p1 = p0 + step;
        float a0 = (patch.sector - 12) * step, a1 = a0 + step;
        std::vector<Point> outline;
        bool facing = true, f;
        const int n = 4;
        // The outline walks the four edges of the patch, four samples each, so its 16 points
        // follow the globe's curve.
        for (int k = 0; k < n; ++k)
            outline.push_back(project(p0 + (p1 - p0) * k / n, a0, f));
        for (int k = 0; k < n; ++k)
            outline.push_back(project(p1, a0 + (a1 - a0) * k / n, f));
        for (int k = 0; k < n; ++k)
            outline.push_back(project(p1 - (p1 - p0) * k / n, a1, f));
        for (int k = 0; k < n; ++k)
            outline.push_back(project(p0, a1 - (a1 - a0) * k / n, f));
        // Only the patch centre decides visibility. A patch whose centre faces away is skipped
        // entirely, even if part of it would show.
        project((p0 + p1) * 0.5f, (a0 + a1) * 0.5f, facing);
        if (!facing)
            continue;
        Point mid = project((p0 + p1) * 0.5f, (a0 + a1) * 0.5f, f);
        glow(c, mid.x, mid.y, r * 0.35f, patch.colour, 0.35f);
        fillPolygon(c, outline, patch.colour, 0.85f);
    }
    wire(true);
    strokeCircle(c, cx, cy, r, 1.5f, green, 0.9f);
}

int keyCapWidth(const Font& font, const std::string& label)
{
    int h = font.lineHeight() + 4;
    // A cap is never narrower than it is tall, and the label gets 7 units of padding on each side.
    return std::max(h, font.width(label) + 14);
}

int drawKeyCap(Canvas& c, const Font& font, float x, float baselineY, const std::string& label)
{
    int w = keyCapWidth(font, label);
    float h = float(font.lineHeight() + 4);
    // The cap's top sits 3 units above the font's ascender. The shadow below is offset by (1, 2).
    float top = baselineY - font.ascender() - 3;
    fillRoundRect(c, x + 1, top + 2, float(w), h, 4, rgb(0, 0, 0), 0.6f);
    gradientRoundRect(c, x, top, float(w), h, 4, rgb(240, 242, 248), rgb(160, 166, 180));
    strokeRoundRect(c, x, top, float(w), h, 4, 1.0f, rgb(60, 64, 80));
    font.drawCentred(c, int(x + w / 2.0f), int(baselineY), label, rgb(20, 24, 40));
    // The width is returned so callers can place the next cap.
    return w;
}

void drawMouse(Canvas& c, float cx, float cy, float s, int button)
{
    // The body is 1.2·s wide and 2·s tall, centred on (cx, cy). The buttons take the top 0.75·s,
    // above split.
    float w = s * 1.2f, h = s * 2.0f, x = cx - w / 2, y = cy - s;
    float split = cy - s * 0.25f;
    gradientRoundRect(c, x, y, w, h, w * 0.45f, rgb(235, 238, 245), rgb(150, 156, 172));
    if (button >= 0) {
        // Only 0 selects the left button; any other non-negative value lights the right one.
        bool leftSide = button == 0;
        fillShape(c, x, y, x + w, split,
                  [=](float px, float py) {
                      return insideRoundRect(x, y, w, h, w * 0.45f, px, py) && py < split &&
                             (leftSide ? px < cx : px > cx);
                  },
                  [](float, float) { return rgb(255, 150, 30); });
    }
    strokeRoundRect(c, x, y, w, h, w * 0.45f, 1.2f, rgb(50, 54, 70));
    drawLine(c, x, split, x + w, split, 1.0f, rgb(50, 54, 70));
    drawLine(c, cx, y, cx, split, 1.0f, rgb(50, 54, 70));
    // −2 draws no highlight and instead adds four arrows around the body.
    if (button == -2) {
        // Motion arrows: the mouse steers.
        Colour arrow = rgb(120, 220, 255);
        for (int i = 0; i < 4; ++i) {
            float a = kPi * 0.5f * i;
            float dx = std::cos(a), dy = std::sin(a);
            float r0 = s * 1.25f, r1 = s * 1.65f;
            // The arrows run from 1.25·s to 1.65·s, slightly squashed vertically. Their heads have
            // a fixed size in layout units, whatever s is.
            float ax = cx + dx * r1, ay = cy + dy * r1 * 0.95f;
            drawLine(c, cx + dx * r0, cy + dy * r0 * 0.95f, ax, ay, 1.5f, arrow);
            std::vector<Point> head = {{ax + dx * 4, ay + dy * 4},
                                       {ax - dy * 3.5f, ay + dx * 3.5f},
                                       {ax + dy * 3.5f, ay - dx * 3.5f}};
            fillPolygon(c, head, arrow);
        }
    }
}

// Lit from the upper left; the ground and clouds are noise at the title
// page's grain, scaled with the picture.
void planetLimb(Canvas& c, float cx, float cy, float r, float scale)
{
    const float lx = -0.55f, ly = -0.8f, lz = 0.25f;
    const float air = 40.0f * scale;
    // c.scale is in pixels per layout unit. At scale 2, pixel 3 has its centre at 3.5·0.5 = 1.75,
    // and x = 1.25.
    const float unit = 1.0f / float(c.scale);
    for (int py = 0; py < c.height; ++py)
        for (int px = 0; px < c.width; ++px) {
            // The pixel's centre in layout units, less half a unit: the
            // pixel's own corner at scale 1.
            float x = (float(px) + 0.5f) * unit - 0.5f, y = (float(py) + 0.5f) * unit - 0.5f;
            float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
            float d = std::sqrt(dx * dx + dy * dy);
            // Pixels beyond r + air are left untouched. Pixels between r and r + air get added
            // glow, and pixels inside are overwritten.
            if (d > r + air)
                continue;
            if (d > r) {
                // Atmosphere glowing beyond the edge, strongest on the lit side.
                float lit = std::max(0.0f, (dx * lx + dy * ly) / d);
                // fall runs from 1 at the rim to 0 at r + air and is cubed, so the glow fades
                // fast. lit favours the upper-left direction of (lx, ly).
                float fall = 1.0f - (d - r) / air;
                addPixelLight(c, px, py, rgb(70, 150, 255), fall * fall * fall * (0.25f + 0.9f * lit));
                continue;
            }
            float nx = dx / r, ny = dy / r, nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
            float light = std::max(0.0f, nx * lx + ny * ly + nz * lz);
            // The noise frequencies are divided by scale so features keep their size relative to
            // the picture. The stretched x and y rates give wide bands.
            float land = fractalNoise(x * (0.012f / scale), y * (0.03f / scale), 404u, 5);
            float cloud = fractalNoise(x * (0.02f / scale), y * (0.06f / scale), 405u, 5);
            // Noise above 0.55 is land, mixed toward brown by (land − 0.55)·3. Below it is sea,
            // deeper where the noise is lower.
            Colour ground = land > 0.55f ? mix(rgb(40, 70, 35), rgb(120, 105, 70), (land - 0.55f) * 3.0f)
                                         : mix(rgb(6, 22, 60), rgb(14, 50, 110), land / 0.55f);
            if (cloud > 0.55f)
                ground = mix(ground, rgb(235, 240, 250), std::min(1.0f, (cloud - 0.55f) * 3.0f));
            Colour p = scaled(ground, 0.05f + 1.1f * light);
            // Blue haze near the rim.
            float rim = std::pow(1.0f - nz, 3.0f);
            p = mix(p, rgb(90, 160, 255), rim * (0.3f + 0.7f * light));
            c.at(px, py) = p;
        }
}
