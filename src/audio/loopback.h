#pragma once

struct ALCdevice_struct;

// The game's mix rendered offline, for a video: OpenAL Soft's loopback
// device (ALC_SOFT_loopback) mixes exactly as a sound card's would, but only
// when asked and as much as asked, so the sound keeps in step with frames
// that take any time to draw. Interleaved float stereo at LOOPBACK_RATE.
constexpr int LOOPBACK_RATE = 48000;

// The device, or null when this OpenAL cannot render offline in that form.
ALCdevice_struct* openLoopbackDevice();
// The context's attributes that set that form (a zero-ended list).
const int* loopbackAttributes();
// The next `frames` of the mix into `stereo` (2 * frames floats).
void renderLoopback(ALCdevice_struct* device, float* stereo, int frames);
