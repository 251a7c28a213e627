/*
 * Renders the game's mix offline through OpenAL Soft's loopback extension. The extension's three
 * entry points are looked up once and kept. The device is opened only when it can mix interleaved
 * float stereo at LOOPBACK_RATE, the same form the attribute list asks of a context.
 */
#include "audio/loopback.h"

#include "audio/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

namespace {

// The extension's entry points are looked up, not linked: an OpenAL
// without them still runs the game, and only the export goes silent.
struct LoopbackCalls {
    LPALCLOOPBACKOPENDEVICESOFT open = nullptr;
    LPALCISRENDERFORMATSUPPORTEDSOFT supported = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;
};

const LoopbackCalls& calls()
{
    // The static is set up once, on first use. Without the extension all three pointers stay null.
    static const LoopbackCalls found = [] {
        LoopbackCalls c;
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE)
            return c;
        c.open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        c.supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
            alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
        c.render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        return c;
    }();
    return found;
}

}  // namespace

ALCdevice_struct* openLoopbackDevice()
{
    const LoopbackCalls& c = calls();
    // One missing pointer is as good as no extension: the caller gets null.
    if (!c.open || !c.supported || !c.render)
        return nullptr;
    ALCdevice* device = c.open(nullptr);
    // A device that opened but cannot render this form is closed again, so it does not leak.
    if (device && !c.supported(device, LOOPBACK_RATE, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        return nullptr;
    }
    return device;
}

const int* loopbackAttributes()
{
    // The zero at the end closes the list.
    static const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                        ALC_FREQUENCY, LOOPBACK_RATE, 0};
    return attributes;
}

void renderLoopback(ALCdevice_struct* device, float* stereo, int frames)
{
    // A null device or zero or fewer frames writes nothing into `stereo`.
    if (device && frames > 0)
        calls().render(device, stereo, frames);
}

bool Audio::renderOffline(float* stereo, int frames)
{
    // A device opened for speakers is not a loopback device, so it is refused here.
    if (!context || !offline)
        return false;
    renderLoopback(device, stereo, frames);
    return true;
}
