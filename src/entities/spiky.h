#pragma once

#include "entities/entity.h"

// A drifting ball of spikes ("Spiky"): a dodecahedron with a spike on every
// face. Each spike rests, grows or shrinks between half and one and a half
// times its reference length; every hit makes the spikes start more often,
// run longer and move faster. It only drifts and spins.
//
// The body is the dodecahedron's textured list, shared by all Spikies. The
// spikes change length all the time, so each Spiky keeps its spikes in
// lists of its own, made again in the next frame after a spike has moved:
// every pass, picking included, draws lists only.
class Spiky : public Entity {
public:
    static constexpr int SPIKES = 12;

    Spiky(const char* name, unsigned int texture, float hitPoints);
    ~Spiky() override;

    void act() override;
    void onHit() override;
    void drawShape() override;
    void draw(bool picking, bool detailed) override;

    float shortest() const { return 0.5f * baseLength; }
    float longest() const { return 1.5f * baseLength; }
    // Where spike i ends, in model units before the drawing scale: on the
    // normal through the centre of face i, spikeLength[i] out from it.
    Vector spikeTip(int i) const;

    unsigned int texture;
    float bodyScale;
    float baseLength;
    float growthRate;           // length change of a moving spike per action
    int startChance;            // a resting spike starts with 1 in this
    int stopChance;             // any spike stops with 1 in this
    float spikeLength[SPIKES];
    int spikeDirection[SPIKES]; // -1 shrinking, 0 resting, +1 growing

private:
    void buildOnce();           // the first Spiky scans its own bare shape
    void compileSpikes();

    unsigned int spikeLists = 0;        // plain and coloured, made in the first frame drawn
    float compiledLength[SPIKES] = {};  // the lengths the lists were made with
};
