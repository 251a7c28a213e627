// The sound generator: writes every effect of the game as 16-bit mono FLAC
// into <out>/sounds/. Run by the build; the same bytes every time.
//   quoxsounds OUT_DIR
#include <sndfile.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "effects.h"
#include "loudness.h"

namespace {

// Written under a temporary name in the same folder and renamed, so a build
// stopped half-way never leaves a truncated effect behind.
bool writeFlac(const std::string& path, const synth::Signal& s)
{
    SF_INFO info = {};
    info.samplerate = synth::RATE;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    const std::string temporary = path + ".part";
    SNDFILE* file = sf_open(temporary.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "quoxsounds: cannot write %s: %s\n", temporary.c_str(), sf_strerror(nullptr));
        return false;
    }
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t written = sf_writef_float(file, s.data(), sf_count_t(s.size()));
    const bool ok = written == sf_count_t(s.size()) && sf_close(file) == 0;
    if (!ok || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "quoxsounds: cannot write %s\n", path.c_str());
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quoxsounds OUT_DIR\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/sounds";
    mkdir(dir.c_str(), 0755);
    bool ok = true;
    for (int i = 0; i < effectRecipeCount; ++i) {
        const EffectRecipe& recipe = effectRecipes[i];
        synth::Signal s = recipe.make();
        levelTo(s, synth::RATE, recipe.loudness, recipe.loops);
        ok = writeFlac(dir + "/" + recipe.name + ".flac", s) && ok;
    }
    return ok ? 0 : 1;
}
