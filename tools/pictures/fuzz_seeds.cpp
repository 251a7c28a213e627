// Starting files for the fuzz targets of the picture and voxel-cache readers:
// small versions of our own textures in each Netpbm flavour the game reads,
// with and without comments, and a few whole voxel caches.
#include <cmath>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "pictures.h"
#include "texture_sets.h"

namespace {

using Bytes = std::vector<unsigned char>;

bool writeBytes(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::printf("cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok)
        std::printf("cannot write %s\n", path.c_str());
    return ok;
}

// The picture shrunk to side x side by averaging blocks, as bytes, top row
// first; grey takes the mean of the three channels.
Bytes shrink(const Canvas& c, int side, bool grey)
{
    Bytes out;
    int bw = c.width / side, bh = c.height / side;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            Colour sum;
            for (int v = 0; v < bh; ++v)
                for (int u = 0; u < bw; ++u)
                    sum = added(sum, c.at(x * bw + u, y * bh + v));
            Colour mean = scaled(sum, 1.0f / float(bw * bh));
            auto byte = [](float v) {
                return static_cast<unsigned char>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255));
            };
            if (grey) {
                out.push_back(byte((mean.r + mean.g + mean.b) / 3));
            } else {
                out.push_back(byte(mean.r));
                out.push_back(byte(mean.g));
                out.push_back(byte(mean.b));
            }
        }
    }
    return out;
}

std::string plainSamples(const Bytes& samples, int perLine)
{
    std::string text;
    for (size_t i = 0; i < samples.size(); ++i)
        text += std::to_string(samples[i]) + ((i + 1) % size_t(perLine) == 0 ? "\n" : " ");
    return text;
}

struct PictureSeed {
    const char* file;
    char type;            // '2', '3', '5' or '6'
    int side;
    const char* comment;  // after the magic line, or null
};

// A voxel cache: 400 words of 4 bytes, most significant byte first, word
// (i, j) holding bit k for voxel (i, j, k) inside the shape.
template <typename Inside>
std::string voxelCache(Inside inside)
{
    std::string bytes;
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            unsigned word = 0;
            for (int k = 0; k < 20; ++k)
                if (inside((i - 10) * 0.1, (j - 10) * 0.1, (k - 10) * 0.1))
                    word |= 1u << k;
            for (int shift = 24; shift >= 0; shift -= 8)
                bytes += static_cast<char>((word >> shift) & 0xFF);
        }
    }
    return bytes;
}

}  // namespace

bool makeFuzzSeeds(const std::string& outDir)
{
    const std::string ppmDir = outDir + "/ppm", voxelDir = outDir + "/voxels";
    mkdir(outDir.c_str(), 0755);
    mkdir(ppmDir.c_str(), 0755);
    mkdir(voxelDir.c_str(), 0755);

    const Canvas gold = tex::gold(), brick = tex::brickWall(), eye = tex::alienEye();
    const struct {
        const Canvas& canvas;
        PictureSeed seed;
    } pictures[] = {
        {gold, {"gold-p6.ppm", '6', 8, nullptr}},
        {brick, {"brick-p6-comment.ppm", '6', 4, "made by quoxpics"}},
        {eye, {"eye-p5.pgm", '5', 8, nullptr}},
        {gold, {"gold-p3.ppm", '3', 4, "plain colour"}},
        {brick, {"brick-p2.pgm", '2', 4, nullptr}},
    };
    bool ok = true;
    for (const auto& p : pictures) {
        const PictureSeed& s = p.seed;
        bool grey = s.type == '2' || s.type == '5';
        bool plain = s.type == '2' || s.type == '3';
        Bytes samples = shrink(p.canvas, s.side, grey);
        std::string text = std::string("P") + s.type + "\n";
        if (s.comment)
            text += std::string("# ") + s.comment + "\n";
        text += std::to_string(s.side) + " " + std::to_string(s.side) + "\n255\n";
        text += plain ? plainSamples(samples, grey ? s.side : 3 * s.side) : std::string(samples.begin(), samples.end());
        ok = writeBytes(ppmDir + "/" + s.file, text) && ok;
    }

    ok = writeBytes(voxelDir + "/ball.voxels",
                    voxelCache([](double x, double y, double z) { return x * x + y * y + z * z <= 0.81; })) && ok;
    ok = writeBytes(voxelDir + "/box.voxels", voxelCache([](double x, double y, double z) {
                        return std::fabs(x) <= 0.8 && std::fabs(y) <= 0.4 && std::fabs(z) <= 0.6;
                    })) && ok;
    ok = writeBytes(voxelDir + "/empty.voxels", std::string(1600, '\0')) && ok;
    return ok;
}
