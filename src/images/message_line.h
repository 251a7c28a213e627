#pragma once
#include <cstdint>

// One line of yellow bitmap text at a fixed place in eye coordinates, shown
// for `duration` milliseconds after each setText (0 = until replaced).
// The text is borrowed, not copied: callers pass string literals or the
// shell's static message buffer. The shell shows the game's messages with
// it and the radar its captions, so it sits down here with the pictures,
// below both.
class MessageLine {
public:
    MessageLine(float x, float y, float z, float width, float height, int duration);

    void setText(const char* text);
    bool isShowing() const;   // has a text that has not expired
    void draw() const;

    float rasterX() const;    // where the text starts, eye units
    const char* currentText() const { return text; }

    float x, y, z;
    float width;
    float height;
    int duration;
    int length = 0;
    const char* text = nullptr;
    std::uint32_t expiry = 0;
};
