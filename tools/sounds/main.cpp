// The sound generator: writes every effect of the game as 16-bit mono FLAC
// into <out>/sounds/. Run by the build; the same bytes every time.
//   quoxsounds OUT_DIR
#include <sndfile.h>

#include <cstdio>
#include <string>

#include "effects.h"
#include "loudness.h"
#include "output.h"

namespace {

// Writes to a temporary path first and hands the outcome to output::putInPlace along with the
// final path.
bool writeFlac(const std::string& path, const synth::Signal& s)
{
    SF_INFO info = {};
    info.samplerate = synth::RATE;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    const std::string temporary = output::temporaryFor(path);
    SNDFILE* file = sf_open(temporary.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "quoxsounds: cannot write %s: %s\n", temporary.c_str(), sf_strerror(nullptr));
        return false;
    }
    // Float samples beyond [−1, 1] are clipped when converted to 16-bit, rather than wrapping
    // round.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const sf_count_t written = sf_writef_float(file, s.data(), sf_count_t(s.size()));
    // ok holds only when every frame was written and the file closed without error.
    const bool ok = written == sf_count_t(s.size()) && sf_close(file) == 0;
    return output::putInPlace("quoxsounds", temporary, path, ok);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string dir = output::folder(argc, argv, "quoxsounds", "sounds");
    // An empty folder means the arguments were rejected; exit code 2 tells this apart from a
    // failed write.
    if (dir.empty())
        return 2;
    bool ok = true;
    for (int i = 0; i < effectRecipeCount; ++i) {
        const EffectRecipe& recipe = effectRecipes[i];
        synth::Signal s = recipe.make();
        // The recipe's output is levelled to its target loudness; loops are only scaled, the rest
        // may also be limited.
        levelTo(s, synth::RATE, recipe.loudness, recipe.loops);
        // Every effect is attempted even after a failure, and the exit code reports whether any
        // failed.
        ok = writeFlac(dir + "/" + recipe.name + ".flac", s) && ok;
    }
    return ok ? 0 : 1;
}
