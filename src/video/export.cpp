/*
 * Drives one export: it opens the encoder, then for each frame checks for an interrupt, has the
 * source draw, hands the encoder whatever picture the reader has ready and adds that frame's share
 * of the sound. The reader may lag a frame behind, so the final picture is collected after the
 * loop with last(). An interrupt or a stopped source abandons the encoder, and only a successful
 * finish() gives the file its name.
 */
#include "video/export.h"

#include "video/encoder.h"
#include "video/frame_reader.h"
#include "video/progress.h"

#include <vector>

int soundFramesOf(std::int64_t n, int fps, int rate)
{
    // Differences of floored running totals telescope, so the first N frames get exactly N * rate
    // / fps samples in all: at 48000 and 9 fps, frames 0, 1 and 2 get 5333, 5333 and 5334.
    return int((n + 1) * rate / fps - n * rate / fps);
}

ExportEnd exportVideo(const ExportPlan& plan, ExportSource& source, std::FILE* progressOut, std::string& problem)
{
    // Watched from before the file begins, so no signal can end the program
    // between its making and its removal.
    InterruptWatch interrupt;
    VideoEncoder encoder;
    if (!encoder.open(plan.path, plan.width, plan.height, plan.fps)) {
        problem = encoder.error();
        return ExportEnd::FAILED;
    }
    Progress progress(progressOut, plan.frames);
    FrameReader reader(plan.width, plan.height);
    std::vector<float> sound;
    auto failed = [&] {
        problem = encoder.error();
        progress.finish(encoder.framesWritten());
        return ExportEnd::FAILED;
    };
    for (std::int64_t n = 0; n < plan.frames; ++n) {
        if (interrupt.interrupted()) {
            encoder.abandon();
            progress.finish(n);
            return ExportEnd::INTERRUPTED;
        }
        if (!source.drawFrame(n)) {
            encoder.abandon();
            progress.finish(n);
            return ExportEnd::SOURCE_STOPPED;
        }
        // The read of this frame starts now; the one before is ready.
        if (const std::uint8_t* pixels = reader.read())
            if (!encoder.addFrame(pixels, 4))
                return failed();
        sound.resize(std::size_t(soundFramesOf(n, plan.fps, VideoEncoder::AUDIO_RATE)) * VideoEncoder::AUDIO_CHANNELS);
        source.mixSound(sound.data(), int(sound.size() / VideoEncoder::AUDIO_CHANNELS));
        if (!encoder.addSound(sound.data(), int(sound.size() / VideoEncoder::AUDIO_CHANNELS)))
            return failed();
        progress.update(n + 1);
    }
    // The pipelined reader holds the final frame back until now; the unpipelined one returns null
    // here.
    if (const std::uint8_t* pixels = reader.last())
        if (!encoder.addFrame(pixels, 4))
            return failed();
    if (interrupt.interrupted()) {
        encoder.abandon();
        progress.finish(plan.frames);
        return ExportEnd::INTERRUPTED;
    }
    if (!encoder.finish())
        return failed();
    progress.finish(plan.frames);
    return ExportEnd::WRITTEN;
}
