#pragma once

// A picture drawn pixel for pixel into the frame buffer with glDrawPixels:
// the instruction pages, the game-over picture and the crosshair's question
// mark.
class Bitmap {
public:
    explicit Bitmap(const char* fileName);
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;

    bool load(const char* fileName);
    void drawPixels() const;             // at the current raster position
    void drawAt(float x, float y) const; // lower left corner at (x, y, 1) in an ortho frame

    bool loaded = false;
    unsigned char* pixels = nullptr;     // RGB bytes, owned
    int width = 0;
    int height = 0;
};
