#pragma once

// A picture drawn at the current raster position: the instruction pages,
// the game-over picture and the crosshair's question mark. At the plan's
// own size it goes pixel for pixel into the frame buffer with glDrawPixels;
// in a larger or smaller window it is scaled with the layout, smoothly, as
// a texture. A picture can be made larger than it is drawn in the plan (the
// pages are, to stay sharp on large screens): given its plan size, it is
// always drawn as a mipmapped texture of the plan size times the layout's
// scale.
class Bitmap {
public:
    explicit Bitmap(const char* fileName, int planWidth = 0, int planHeight = 0);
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
    int planWidth = 0;                   // the size it is drawn at in the plan:
    int planHeight = 0;                  // the file's own unless given

private:
    int drawnWidth() const;
    int drawnHeight() const;
    void drawScaled(float scale);
};
