#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// A video made frame by frame from something that draws and sounds: the
// picture of frame n is whatever the source draws for the time n / fps, and
// the sound that follows it is the source's mix up to the next frame, so the
// two stay in step however long a frame takes to draw. The frames are read
// back from the current GL context, encoded and written as they come
// (video/encoder.h); the progress is told on `progress` (video/progress.h),
// and Ctrl-C stops the export cleanly.
struct ExportPlan {
    std::string path;        // .mp4 or .webm
    int width = 1920, height = 1080, fps = 60;
    std::int64_t frames = 0;
};

class ExportSource {
public:
    virtual ~ExportSource() = default;
    // Draws frame n into the current GL context's framebuffer, at the plan's
    // size. False stops the export (the source said why).
    virtual bool drawFrame(std::int64_t n) = 0;
    // The sound of the frame just drawn: the next `frames` sample frames of
    // the mix, interleaved stereo at the encoder's rate.
    virtual void mixSound(float* stereo, int frames) = 0;
};

enum class ExportEnd { WRITTEN, SOURCE_STOPPED, FAILED, INTERRUPTED };

// Writes the video; anything but WRITTEN leaves no file behind. For FAILED,
// `problem` is the one line that says why.
ExportEnd exportVideo(const ExportPlan& plan, ExportSource& source, std::FILE* progress, std::string& problem);

// The sound that belongs to frame n at `fps`: the sample frames from n / fps
// to (n + 1) / fps, counted so that no sample is lost or doubled over a
// whole video.
int soundFramesOf(std::int64_t n, int fps, int rate);
