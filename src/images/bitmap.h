#pragma once

// A picture drawn at the current raster position: the instruction pages,
// the game-over picture and the crosshair's question mark. At the plan's
// own size it goes pixel for pixel into the frame buffer with glDrawPixels;
// in a larger or smaller window it is scaled with the layout, smoothly, as
// a texture.
class Bitmap {
public:
    explicit Bitmap(const char* fileName);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    bool load(const char* fileName);
    void drawPixels();                   // at the current raster position
    void drawAt(float x, float y);       // lower left corner at (x, y, 1) in an ortho frame

    bool loaded = false;
    unsigned int texture = 0;            // made at the first scaled draw, owned
    unsigned char* pixels = nullptr;     // RGB bytes, owned
    int width = 0;
    int height = 0;

private:
    void drawScaled(float scale);
};
