#pragma once

#include <memory>
#include <string>
#include <vector>

// A desktop GL context with no window and no X server: Mesa's surfaceless
// EGL platform, drawing into a framebuffer object of its own (colour and
// depth) of a given size. Fixed-function drawing, display lists, textures
// and glReadPixels work there as in the game's window, so a replay can be
// checked or filmed on a machine with no screen.
class OffscreenGL {
public:
    // The context, current, with its framebuffer bound and the viewport
    // covering it; null, and one line in error saying what was missing,
    // when it cannot be had.
    static std::unique_ptr<OffscreenGL> open(int width, int height, std::string& error);
    ~OffscreenGL();
    OffscreenGL(const OffscreenGL&) = delete;
    OffscreenGL& operator=(const OffscreenGL&) = delete;

    // Makes the context current on this thread again and binds its
    // framebuffer.
    void makeCurrent();

    int width() const { return w; }
    int height() const { return h; }

    // The colour buffer as RGB bytes, top row first (the way pictures are
    // stored), width * height * 3 of them. The context must be current.
    std::vector<unsigned char> readPixels() const;

private:
    OffscreenGL() = default;
    bool create(int width, int height, std::string& error);

    void* display = nullptr;  // EGLDisplay
    void* context = nullptr;  // EGLContext
    unsigned framebuffer = 0, colour = 0, depth = 0;
    int w = 0, h = 0;
};
