#pragma once
#include <cstdint>
#include <vector>

// Reads the frames a video is made of back from the GL, the way the encoder
// takes them (RGBA rows from the bottom up). Through two pixel-buffer
// objects taking turns: each frame's read is started after it is drawn and
// taken only after the next one is, so a driver that copies on its own
// (a graphics card's DMA, llvmpipe's threads) does it while the next frame
// is drawn; a driver that does not pays no more than a plain glReadPixels.
// Needs a current GL context with pixel-buffer objects (GL 2.1).
class FrameReader {
public:
    FrameReader(int width, int height, bool pipelined = true);
    ~FrameReader();
    FrameReader(const FrameReader&) = delete;
    FrameReader& operator=(const FrameReader&) = delete;

    // Starts reading the frame just drawn; returns the frame before it
    // (null after the first), valid until the next call.
    const std::uint8_t* read();
    // Once every frame is drawn: the last one, when read() has not given
    // it yet (null when it has).
    const std::uint8_t* last();

private:
    const std::uint8_t* take(int index);

    int width, height;
    bool pipelined;
    unsigned buffers[2] = {0, 0};
    int started = 0;      // frames started
    bool mapped[2] = {false, false};
    std::vector<std::uint8_t> plain;   // without buffers: a plain read
};
