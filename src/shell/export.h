#pragma once
#include <string>

#include "files/replay.h"

// --export: a replay made into a video with its sound, with no window and
// no X display (an EGL context of Mesa's), checked as --verify checks it.
struct VideoRequest {
    std::string path;            // .mp4 or .webm
    int width = 1920, height = 1080, fps = 60;
};

// The exit statuses: 0 the video is written; 1 the replay diverged (as
// --verify says it); 5 the video could not be made (its name, its folder, a
// full disk, no GL); 130 stopped by Ctrl-C. Only 0 leaves a file.
constexpr int EXPORT_DIVERGED = 1, EXPORT_FAILED = 5, EXPORT_INTERRUPTED = 130;

// After a video's last recorded tick the game goes on this long, so the
// wreck bursts on screen (as a watched replay does).
constexpr int EXPORT_ENDING_MS = 3000;

int exportReplay(ReplayFile replay, const VideoRequest& request);

// The video's length in frames: the recorded game and its ending.
long long exportFrames(const ReplayFile& replay, int fps);
