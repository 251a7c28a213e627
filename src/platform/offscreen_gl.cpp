/*
 * Opens a windowless desktop OpenGL context through Mesa's surfaceless EGL platform and gives it a
 * framebuffer object with RGBA8 colour and 24-bit depth. open runs create, which checks each EGL
 * and framebuffer step in order and stops at the first failure with a one-line error; the
 * destructor frees whatever was set up.
 */
#include "platform/offscreen_gl.h"

// Must come before the GL headers so glGenFramebuffers and the other framebuffer calls are
// declared as functions.
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace {

bool hasExtension(const char* list, const char* name)
{
    if (!list)
        return false;
    const std::size_t length = std::strlen(name);
    // strstr finds substrings, so a match counts only when bounded by a space or the list's ends;
    // a longer name that merely starts with the wanted one is passed over.
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length)
        if ((p == list || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    return false;
}

}  // namespace

std::unique_ptr<OffscreenGL> OffscreenGL::open(int width, int height, std::string& error)
{
    std::unique_ptr<OffscreenGL> gl(new OffscreenGL);
    if (!gl->create(width, height, error))
        return nullptr;
    return gl;
}

bool OffscreenGL::create(int width, int height, std::string& error)
{
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        error = "offscreen GL: no framebuffer of " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    // Surfaceless: no X server, no Wayland, no device to open; Mesa draws
    // with its software rasteriser when there is no GPU.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        error = "offscreen GL: EGL has no surfaceless platform (Mesa's libEGL, libegl-mesa0, is needed)";
        return false;
    }
    EGLDisplay dpy = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor)) {
        error = "offscreen GL: cannot open Mesa's surfaceless EGL display";
        return false;
    }
    // Stored at once so the destructor terminates the display if any later step fails.
    display = dpy;
    if (!hasExtension(eglQueryString(dpy, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context")) {
        error = "offscreen GL: EGL cannot make a context current without a surface";
        return false;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = "offscreen GL: EGL offers no desktop OpenGL";
        return false;
    }
    // A desktop GL, pbuffer-capable config with at least 8 bits per colour channel; only the first
    // match is taken.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (!eglChooseConfig(dpy, configAttributes, &config, 1, &configs) || configs < 1) {
        error = "offscreen GL: EGL has no configuration for desktop OpenGL";
        return false;
    }
    // No version asked for: the compatibility profile, where the game's
    // fixed-function drawing and display lists live.
    EGLContext ctx = eglCreateContext(dpy, config, EGL_NO_CONTEXT, nullptr);
    if (ctx == EGL_NO_CONTEXT) {
        error = "offscreen GL: EGL cannot create a desktop OpenGL context";
        return false;
    }
    context = ctx;
    if (!eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, ctx)) {
        error = "offscreen GL: EGL cannot make its context current";
        return false;
    }

    w = width;
    h = height;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    // Checked after both attachments, since only a complete framebuffer can be drawn into; the
    // objects already made are left for the destructor.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "offscreen GL: the driver cannot draw into a framebuffer of " + std::to_string(w) + " x " +
                std::to_string(h);
        return false;
    }
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glViewport(0, 0, w, h);
    return true;
}

OffscreenGL::~OffscreenGL()
{
    if (!display)
        return;
    EGLDisplay dpy = display;
    // GL objects can be deleted only with their context current; if making it current fails, they
    // are left and just the context and display are destroyed.
    if (context && eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        if (framebuffer)
            glDeleteFramebuffers(1, &framebuffer);
        const GLuint buffers[] = {colour, depth};
        glDeleteRenderbuffers(2, buffers);
        eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (context)
        eglDestroyContext(dpy, context);
    eglTerminate(dpy);
}

void OffscreenGL::makeCurrent()
{
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
}

std::vector<unsigned char> OffscreenGL::readPixels() const
{
    // Three bytes per pixel at pack alignment 1, so rows are packed: 800 x 600 gives 2400-byte
    // rows and 1440000 bytes.
    const std::size_t row = static_cast<std::size_t>(w) * 3;
    std::vector<unsigned char> bottomUp(row * h), topDown(row * h);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    // GL returns the bottom row first; row y of the result is row h-1-y of the read, so with h =
    // 600 row 0 comes from row 599.
    for (int y = 0; y < h; ++y)
        std::memcpy(&topDown[row * y], &bottomUp[row * (h - 1 - y)], row);
    return topDown;
}
