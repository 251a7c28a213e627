// The music generator: writes the game's music as Ogg Vorbis into
// <out>/music/. Run by the build; the same music every time.
//   quoxmusic OUT_DIR
//
// title.ogg      the title theme, stereo, looping
// score.ogg      the score under play, looping, in four channels: the calm
//                bed (left, right), then the tension and the danger layers
//                (mono, each added to both sides at the level the game
//                chooses). All three are one piece and run in step.
// game_over.ogg  the sting at the end of a game, stereo, once
#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../output.h"
#include "score.h"

namespace {

// Vorbis quality (libsndfile's 0 to 1, Vorbis's q0 to q10): at 0.5 the
// encoder keeps the band up to about 20 kHz, where the hats' and the
// cymbals' air is; lower settings cut it off at 15 to 17 kHz.
constexpr double QUALITY = 0.5;

// Vorbis takes its input in modest blocks: libvorbis runs out of stack on
// a whole piece given at once.
constexpr sf_count_t BLOCK = 4096;

// libsndfile gives each Ogg stream a random serial number. The build
// makes the same bytes every time, so every page's serial is set to one of
// our own and the page's checksum made again.
constexpr std::uint32_t SERIAL = 0x51756f78;

std::uint32_t oggChecksum(const unsigned char* data, std::size_t n)
{
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= std::uint32_t(data[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

bool setSerial(const std::string& path)
{
    std::vector<unsigned char> bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::size_t at = 0;
    while (at + 27 <= bytes.size()) {
        unsigned char* page = &bytes[at];
        if (page[0] != 'O' || page[1] != 'g' || page[2] != 'g' || page[3] != 'S')
            return false;
        const std::size_t segments = page[26];
        if (at + 27 + segments > bytes.size())
            return false;
        std::size_t length = 27 + segments;
        for (std::size_t k = 0; k < segments; ++k)
            length += page[27 + k];
        if (at + length > bytes.size())
            return false;
        for (int k = 0; k < 4; ++k) {
            page[14 + k] = (unsigned char)(SERIAL >> (8 * k));
            page[22 + k] = 0;
        }
        const std::uint32_t crc = oggChecksum(page, length);
        for (int k = 0; k < 4; ++k)
            page[22 + k] = (unsigned char)(crc >> (8 * k));
        at += length;
    }
    if (at != bytes.size())
        return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(out.flush());
}

bool writeOgg(const std::string& path, const music::Piece& piece, double quality)
{
    SF_INFO info = {};
    info.samplerate = synth::RATE;
    info.channels = int(piece.channels.size());
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    if (!sf_format_check(&info)) {
        std::fprintf(stderr, "quoxmusic: this libsndfile cannot write Ogg Vorbis\n");
        return false;
    }
    const std::string temporary = output::temporaryFor(path);
    SNDFILE* file = sf_open(temporary.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "quoxmusic: cannot write %s: %s\n", temporary.c_str(), sf_strerror(nullptr));
        return false;
    }
    sf_command(file, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    const sf_count_t frames = sf_count_t(piece.channels[0].size());
    std::vector<float> block(std::size_t(BLOCK * info.channels));
    bool ok = true;
    for (sf_count_t at = 0; at < frames && ok; at += BLOCK) {
        const sf_count_t n = std::min(BLOCK, frames - at);
        for (sf_count_t i = 0; i < n; ++i)
            for (int c = 0; c < info.channels; ++c)
                block[std::size_t(i * info.channels + c)] = piece.channels[std::size_t(c)][std::size_t(at + i)];
        ok = sf_writef_float(file, block.data(), n) == n;
    }
    ok = sf_close(file) == 0 && ok;
    ok = ok && setSerial(temporary);
    return output::putInPlace("quoxmusic", temporary, path, ok);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string dir = output::folder(argc, argv, "quoxmusic", "music");
    if (dir.empty())
        return 2;
    bool ok = writeOgg(dir + "/title.ogg", music::titleTheme(), QUALITY);
    ok = writeOgg(dir + "/score.ogg", music::playScore(), QUALITY) && ok;
    ok = writeOgg(dir + "/game_over.ogg", music::gameOverSting(), QUALITY) && ok;
    return ok ? 0 : 1;
}
