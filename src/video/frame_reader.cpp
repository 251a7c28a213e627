/*
 * Reads the current framebuffer back as tightly packed RGBA rows, bottom row first. Pipelined, it
 * alternates two pixel pack buffers: read() starts a copy into one and maps the other, which holds
 * the frame before, so its result lags one call behind, is null the first time and stays valid
 * until the next read(); last() maps the final copy. Unpipelined, read() copies into a vector and
 * returns it at once.
 */
#include "video/frame_reader.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

FrameReader::FrameReader(int width, int height, bool pipelined)
    : width(width), height(height), pipelined(pipelined)
{
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!pipelined) {
        plain.resize(std::size_t(width) * std::size_t(height) * 4);
        return;
    }
    glGenBuffers(2, buffers);
    for (unsigned b : buffers) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, b);
        glBufferData(GL_PIXEL_PACK_BUFFER, GLsizeiptr(width) * height * 4, nullptr, GL_STREAM_READ);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

FrameReader::~FrameReader()
{
    if (!pipelined)
        return;
    for (int i = 0; i < 2; ++i) {
        if (mapped[i]) {
            glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers[i]);
            glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        }
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glDeleteBuffers(2, buffers);
}

const std::uint8_t* FrameReader::take(int index)
{
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers[index]);
    const void* pixels = glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
    mapped[index] = pixels != nullptr;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    return static_cast<const std::uint8_t*>(pixels);
}

const std::uint8_t* FrameReader::read()
{
    if (!pipelined) {
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, plain.data());
        return plain.data();
    }
    // With started at 1, now is 1: this frame goes to buffer 1 while buffer 0, filled by the first
    // call, is mapped and returned.
    const int now = started % 2, before = 1 - now;
    // The buffer about to be written must not be mapped.
    if (mapped[now]) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers[now]);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        mapped[now] = false;
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers[now]);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    ++started;
    return started > 1 ? take(before) : nullptr;
}

const std::uint8_t* FrameReader::last()
{
    if (!pipelined)
        return nullptr;
    return started > 0 ? take((started - 1) % 2) : nullptr;
}
