/*
 * Holds a borrowed text and its expiry tick, and draws it in yellow at a fixed eye-space spot;
 * setText restarts the timer, and isShowing gates draw.
 */
#include "images/message_line.h"
#include "images/bitmap_text.h"

#include "platform/clock.h"

#include <GL/freeglut.h>
#include <cstring>

MessageLine::MessageLine(float x, float y, float z, float width, float height, int duration)
    : x(x), y(y), z(z), width(width), height(height), duration(duration)
{
}

void MessageLine::setText(const char* newText)
{
    text = newText;
    length = newText ? static_cast<int>(std::strlen(newText)) : 0;
    expiry = tickCount() + static_cast<std::uint32_t>(duration);
}

bool MessageLine::isShowing() const
{
    if (!text)
        return false;
    // A duration of 0 shows the text until it is replaced, whatever the expiry.
    return duration == 0 || tickCount() < expiry;
}

// With x 0 and width 1, ten characters start at 0.5 - 5 * 0.02 = 0.4.
float MessageLine::rasterX() const
{
    // Centred on the span, assuming about 0.02 eye units per character.
    return x + width / 2 - (length / 2.0f) * 0.02f;
}

void MessageLine::draw() const
{
    if (!isShowing())
        return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // The identity modelview makes the raster position eye coordinates.
    glLoadIdentity();
    glEnable(GL_COLOR_MATERIAL);
    glColor4f(1, 1, 0, 1);
    glRasterPos3f(rasterX(), y, z);
    drawBitmapText(text);
    glPopMatrix();
    glDisable(GL_COLOR_MATERIAL);
    glColor4f(1, 1, 1, 1);
}
