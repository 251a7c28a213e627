// Writes every world texture under <outDir>/ppm.
#include <functional>
#include <vector>

#include "pictures.h"
#include "texture_sets.h"

namespace {

// A job pairs a path under the output folder with a maker that builds the picture only when
// called.
struct TextureJob {
    const char* file;
    std::function<Canvas()> make;
};

}  // namespace

bool makeTextures(const std::string& outDir, const std::string& fontDir)
{
    // The makers that need fonts are lambdas capturing fontDir by reference; the vector lives only
    // inside this call, so the reference outlives every use.
    const std::vector<TextureJob> jobs = {
        {"ppm/earth.ppm", tex::earth},
        {"ppm/moon.ppm", tex::moon},
        {"ppm/jupiter.ppm", tex::jupiter},
        {"ppm/europa.ppm", tex::europa},
        {"ppm/callisto.ppm", tex::callisto},
        {"ppm/ganymede.ppm", tex::ganymede},
        {"ppm/io.ppm", tex::io},
        {"ppm/plutonium50pc.ppm", tex::plutonium},
        {"ppm/us-flag.ppm", tex::starsAndStripes},
        {"ppm/canflag.ppm", tex::mapleLeafFlag},
        {"ppm/eatatjoes.ppm", [&] { return tex::dinerBillboard(fontDir); }},
        {"ppm/pepsi.ppm", [&] { return tex::cometColaCan(fontDir); }},
        {"ppm/coke.ppm", [&] { return tex::novaFizzCan(fontDir); }},
        {"ppm/molson50pc.ppm", [&] { return tex::auroraLagerCan(fontDir); }},
        {"ppm/spam.ppm", [&] { return tex::meatLabel(fontDir); }},
        {"ppm/spambot.ppm", tex::robotPanel},
        {"ppm/evileye.ppm", tex::alienEye},
        {"ppm/brickwall.ppm", tex::brickWall},
        {"ppm/eggshell.ppm", tex::eggShell},
        {"ppm/gold.ppm", tex::gold},
        {"ppm/plaid35pc.ppm", tex::tartan},
        {"ppm/silver_lumpy.ppm", tex::lumpySilver},
        {"ppm/coins.ppm", tex::coinPile},
    };
    bool ok = true;
    // writePPM is evaluated before ok, so a failed write never skips the later jobs; ok stays
    // false once any write fails.
    for (const TextureJob& job : jobs)
        ok = writePPM(outDir + "/" + job.file, job.make()) && ok;
    // The result is true only when every texture was written.
    return ok;
}
