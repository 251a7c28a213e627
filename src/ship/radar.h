#pragma once
#include <memory>
#include <vector>

#include "geometry/vector.h"
#include "images/message_line.h"

class Entity;
class World;

// One radar entry as seen from the centre: where it lies and in what colour.
struct RadarBlip {
    Entity* entity = nullptr;   // not owned
    Vector offset{3};           // entity position - centre
    Vector colour{3};
    float range = 0.0f;
    float azimuth = 0.0f;       // radians, (-pi, pi], about z from the x axis
    float polar = 0.0f;         // radians, [0, pi], down from +z
};

// The 3D radar scope of the lower-right viewport: a green wire globe on
// which every entry of the World's radar list lights the 15-degree patch
// lying in its direction from the centre (the ship), in the entry's radar
// colour. Direction only, no distance.
//
// The globe is cut into 12 polar bands and 24 azimuth sectors; patch
// (band, sector) is the display list sectorBase + band * 24 + sector. Each
// radar builds its own patch lists and releases them when it goes; the wire
// globe never changes, so the first radar builds it and it stays for the
// run (compiling and deleting its line strips game after game lost Mesa
// memory each time). Everything is
// hand-written quads, strips and fans, so it is safe to draw while picking.
//
// The globe's 552 lines cost the software rasteriser more than the rest of
// the scope, yet they look the same for as long as the ship does not turn.
// Once a frame draws them under the same view as the frame before, the
// radar viewport's depth is read back after them: a line's pixels are the
// ones nearer than the far plane, all in the scope's colour. Later frames
// under that view put the globe back from it with one glDrawPixels of the
// box round the lines, colour and depth exactly as the lines left them, so
// the blips and captions meet the same depth as before. Any change of view
// (a turn, a resized window) draws the lines again. Nothing of it lives in
// GL: a new context finds nothing stale.
class Radar {
public:
    static constexpr int MAX_BLIPS = 64;
    static constexpr int BANDS = 12;
    static constexpr int SECTORS = 24;

    explicit Radar(World* world);   // needs a current GL context
    ~Radar();
    Radar(const Radar&) = delete;
    Radar& operator=(const Radar&) = delete;

    void setCentre(const Vector& point);
    // Under the radar projection and the ship's radar view. A normal pass
    // refreshes the blips from the World; a picking pass draws the blips of
    // the last normal pass, each named by its index.
    void draw(bool picking, bool detailed);
    // The next blip index, wrapping; -1 when the radar is empty.
    int cycleSelection();
    void selectBlip(int i);         // asks the World to mark blip i's entity
    const char* blipName(int i);    // static buffer shared by all radars
    const char* blipRange(int i);   // static buffer shared by all radars

    // The patch an angle pair falls in; the poles and the seam at +-pi fold
    // into the last band and the first sector.
    static void patchOf(float azimuth, float polar, int& band, int& sector);
    unsigned int patchList(int band, int sector) const { return sectorBase + band * SECTORS + sector; }

    World* world;                   // not owned
    Vector centre{3};
    Vector scopeColour;
    int blipCount = 0;
    RadarBlip blips[MAX_BLIPS];
    int selected = -1;
    static inline unsigned int scopeList = 0;   // the wire globe, shared
    unsigned int sectorBase = 0;
    std::unique_ptr<MessageLine> title;
    std::unique_ptr<MessageLine> status;

    // Where and how the globe was drawn: its matrices, the viewport and the
    // lines' width.
    struct GlobeView {
        float modelview[16];
        float projection[16];
        int viewport[4];
        float lineWidth;
        bool operator==(const GlobeView& other) const;
    };

private:
    void refreshBlips();
    void drawBlips(bool picking);
    void drawGlobe();
    void captureGlobe(const GlobeView& view);
    void restoreGlobe();

    GlobeView lastView{};             // the view of the previous frame's globe
    bool haveLastView = false;
    bool globeCached = false;
    GlobeView cachedView{};           // the view globeDepth was read under
    int globeBox[4] = {};             // x, y, width, height in the viewport
    std::vector<unsigned int> globeDepth;   // the box's depth, bottom row first
};
