// Reads a video back through FFmpeg's own programs (ffprobe, ffmpeg): what
// its streams say they are, a frame's pixels, and its sound as samples. The
// tests of the encoder and of the export judge the files the way a player
// would, never through the code that wrote them.
#pragma once

#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// The command's standard output (its standard error goes to the test's),
// and its exit status when asked (-1 when it did not exit).
inline std::string commandOutput(const std::string& command, int* exitStatus = nullptr)
{
    std::string out;
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = pclose(pipe);
    if (exitStatus)
        *exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

inline std::string quoted(const std::string& path)
{
    std::string q = "'";
    for (char c : path)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// "key=value" lines of ffprobe for one stream ("v:0", "a:0") or the
// container (stream empty): codec_name, width, height, r_frame_rate,
// nb_read_frames, duration, ... Empty when ffprobe cannot open the file.
inline std::map<std::string, std::string> probe(const std::string& path, const std::string& stream)
{
    const std::string what = stream.empty()
                                 ? "-show_entries format=duration,format_name"
                                 : "-select_streams " + stream + " -count_frames -show_entries stream";
    const std::string text = commandOutput("ffprobe -v error " + what + " -of default=nw=1 " + quoted(path));
    std::map<std::string, std::string> fields;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            fields[line.substr(0, eq)] = line.substr(eq + 1);
        at = end + 1;
    }
    return fields;
}

// Frame `index` (from 0) as top-down RGB bytes, width * height * 3 of them;
// empty when there is no such frame.
inline std::vector<std::uint8_t> decodedFrame(const std::string& path, int index)
{
    const std::string text = commandOutput("ffmpeg -v error -i " + quoted(path) + " -vf 'select=eq(n\\," +
                                           std::to_string(index) +
                                           ")' -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// The sound as interleaved stereo floats at 48 kHz.
inline std::vector<float> decodedSound(const std::string& path)
{
    const std::string text =
        commandOutput("ffmpeg -v error -i " + quoted(path) + " -vn -f f32le -ac 2 -ar 48000 -");
    std::vector<float> samples(text.size() / sizeof(float));
    if (!samples.empty())
        std::memcpy(samples.data(), text.data(), samples.size() * sizeof(float));
    return samples;
}

// The root mean square of stereo sound between two times, in seconds.
inline double loudness(const std::vector<float>& stereo, double from, double to, int rate = 48000)
{
    const std::size_t first = std::size_t(from * rate) * 2, last = std::size_t(to * rate) * 2;
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = first; i < last && i < stereo.size(); ++i, ++n)
        sum += double(stereo[i]) * stereo[i];
    return n ? std::sqrt(sum / double(n)) : 0.0;
}
