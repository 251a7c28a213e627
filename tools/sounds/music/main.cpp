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
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "score.h"

namespace {

// Vorbis takes its input in modest blocks: libvorbis runs out of stack on
// a whole piece given at once.
constexpr sf_count_t BLOCK = 4096;

// Written under a temporary name in the same folder and renamed, so a build
// stopped half-way never leaves a truncated piece behind.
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
    const std::string temporary = path + ".part";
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
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "quoxmusic: cannot write %s\n", path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quoxmusic OUT_DIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/music";
    mkdir(dir.c_str(), 0755);
    bool ok = writeOgg(dir + "/title.ogg", music::titleTheme(), 0.3);
    ok = writeOgg(dir + "/score.ogg", music::playScore(), 0.0) && ok;
    ok = writeOgg(dir + "/game_over.ogg", music::gameOverSting(), 0.4) && ok;
    return ok ? 0 : 1;
}
