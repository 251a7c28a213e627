// The colour of a gauge's fill, shared by the status panel and the picture
// generator's drawing of it on the instruction pages. No GL here.
#pragma once

// Green when full, yellow at one half, red at one quarter and below;
// inverted runs the other way. Blue is 0.
struct GaugeColour {
    float r, g;
};

inline GaugeColour gaugeColour(float value, bool inverted)
{
    float g = value < 0.5f ? 0.0f : 1.0f;
    float r = value <= 0.5f ? 1.0f : 0.0f;
    if (value > 0.5f && value < 0.75f)
        r = (0.75f - value) * 4.0f;
    if (value > 0.25f && value < 0.5f)
        g = (value - 0.25f) * 4.0f;
    if (inverted)
        return {g, r};
    return {r, g};
}
