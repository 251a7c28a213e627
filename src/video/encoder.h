#pragma once
#include <cstdint>
#include <memory>
#include <string>

// A video file written as it is made: pictures and sound are streamed in,
// encoded through FFmpeg's libraries and written out at once, so nothing
// holds more than a few frames whatever the video's length.
//
// The container follows the name: ".mp4" is H.264 with AAC, ".webm" VP9 with
// Opus; any other name is refused. The file is written under a temporary
// name beside it and renamed only when it is whole: a failure (a full disk,
// a folder that cannot be written) or an abandoned video leaves nothing.
//
// Pictures come as glReadPixels gives them: rows from the bottom up, RGB or
// RGBA bytes, `width` pixels each and tightly packed. Sound comes as
// interleaved float stereo at AUDIO_RATE.
class VideoEncoder {
public:
    static constexpr int AUDIO_RATE = 48000;
    static constexpr int AUDIO_CHANNELS = 2;

    VideoEncoder();
    ~VideoEncoder();   // unfinished: abandoned
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // Begins the file at `path`; false, with error() saying why in one line,
    // when the name, the size or the folder will not do. Width and height
    // are even (the colour planes are halves), 16 to 4096; fps 1 to 240.
    bool open(const std::string& path, int width, int height, int fps, bool withSound = true);
    // One picture, the next in time; bytesPerPixel is 3 (RGB) or 4 (RGBA).
    bool addFrame(const std::uint8_t* pixels, int bytesPerPixel);
    // `frames` stereo sample frames, the next in time.
    bool addSound(const float* stereo, int frames);
    // Flushes the encoders, closes the file and gives it its name.
    bool finish();
    // Stops where it is; the partial file goes.
    void abandon();

    const std::string& error() const { return problem; }
    std::int64_t framesWritten() const;
    // The names the settings are known by, for the curious: "libx264", ...
    std::string videoCodecName() const;
    std::string soundCodecName() const;

    // Where the time went, in seconds: converting the colours, and encoding
    // and writing.
    double convertSeconds() const { return converting; }
    double encodeSeconds() const { return encoding; }
    // For comparing settings (the benchmark), before open(): x264's preset
    // and the colour conversion's threads (0: one a core).
    void tune(const std::string& x264Preset, int colourThreads);

    // Whether a name is one the encoder writes (".mp4", ".webm").
    static bool knownName(const std::string& path);
    // The one line for a name it does not write.
    static std::string unknownNameProblem(const std::string& path);

private:
    struct State;
    bool stopWith(int status);
    bool sendSoundBlock(int frames);
    std::unique_ptr<State> state;
    std::string problem;
    std::string preset = "veryfast";
    int colourThreads = 0;
    double converting = 0, encoding = 0;
};
