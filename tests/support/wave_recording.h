#pragma once
// OpenAL Soft's wave writer as a test's ears: point it at a file before the
// process opens its first device, then read back what it recorded (float
// stereo, in real time) once the device closes, and measure it.
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct Recording {
    int rate = 0;
    std::vector<float> left, right;
    double seconds() const { return rate ? double(left.size()) / rate : 0.0; }
};

// Writes the wave writer's settings into a new folder under /tmp and names
// them in ALSOFT_CONF; returns the recording's path ("" when not
// recording, ALSOFT_DRIVERS being something else than "wave"). `general`
// holds more of OpenAL's settings, one a line.
inline std::string recordInto(std::filesystem::path& folder, const std::string& general = "")
{
    const char* drivers = std::getenv("ALSOFT_DRIVERS");
    if (!drivers || std::string(drivers) != "wave")
        return "";
    char pattern[] = "/tmp/quox-wave-XXXXXX";
    if (!mkdtemp(pattern))
        return "";
    folder = pattern;
    const std::string path = (folder / "mix.wav").string();
    const std::string conf = (folder / "alsoft.conf").string();
    std::ofstream(conf) << general << "[wave]\nfile = " << path << "\n";
    setenv("ALSOFT_CONF", conf.c_str(), 1);
    return path;
}

inline Recording readRecording(const std::string& path)
{
    Recording r;
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (!file || info.channels != 2) {
        if (file)
            sf_close(file);
        return r;
    }
    r.rate = info.samplerate;
    std::vector<float> frames(std::size_t(info.frames) * 2);
    const sf_count_t n = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    for (sf_count_t i = 0; i < n; ++i) {
        r.left.push_back(frames[std::size_t(2 * i)]);
        r.right.push_back(frames[std::size_t(2 * i + 1)]);
    }
    return r;
}

// The amplitude of the tone at `hz` in the left channel between two
// moments (seconds), by the Goertzel filter: a pure tone of amplitude A
// reads A, other tones and noise little.
inline double toneLevel(const Recording& r, double hz, double from, double to)
{
    const std::size_t a = std::size_t(std::max(0.0, from) * r.rate);
    const std::size_t b = std::min(r.left.size(), std::size_t(std::max(0.0, to) * r.rate));
    if (b <= a)
        return 0.0;
    const double w = 2.0 * M_PI * hz / r.rate;
    const double k = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (std::size_t i = a; i < b; ++i) {
        const double s = r.left[i] + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - k * s1 * s2;
    return 2.0 * std::sqrt(std::max(0.0, power)) / double(b - a);
}

inline double rmsBetween(const Recording& r, double from, double to)
{
    const std::size_t a = std::size_t(std::max(0.0, from) * r.rate);
    const std::size_t b = std::min(r.left.size(), std::size_t(std::max(0.0, to) * r.rate));
    double sum = 0.0;
    for (std::size_t i = a; i < b; ++i)
        sum += double(r.left[i]) * r.left[i] + double(r.right[i]) * r.right[i];
    return b > a ? std::sqrt(sum / double(2 * (b - a))) : 0.0;
}
