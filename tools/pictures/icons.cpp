// The desktop icon at the usual hicolor sizes: the title page in miniature,
// a chrome "Q" over the edge of a planet on a rounded tile of deep space.
// Each size is drawn afresh, so small icons stay sharp; the smallest leave
// out the stars and the sun.
#include <cmath>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "draw.h"
#include "noise.h"
#include "page_art.h"
#include "page_frame.h"
#include "pictures.h"

namespace {

const int iconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// Size of the title page's "QUOX" lettering, which chromeText is tuned for.
const float titleLetterPixels = 136.0f;

void scatterStars(Canvas& c, int count)
{
    Random rng(31u);
    for (int i = 0; i < count; ++i) {
        float x = rng.uniform() * c.width, y = rng.uniform() * c.height * 0.7f;
        float bright = 0.3f + 0.7f * rng.uniform();
        addLight(c, int(x), int(y), rgb(235, 240, 255), bright);
    }
}

bool makeIcon(int n, const std::string& fontDir, const std::string& path)
{
    const float size = float(n);
    Canvas c(n, n);
    spaceBackdrop(c, 23u, rgb(50, 90, 210), rgb(160, 50, 170), 0.6f, 0);
    if (n >= 48)
        scatterStars(c, n / 6);
    const float planetR = 0.8f * size;
    planetLimb(c, 0.42f * size, 1.56f * size, planetR, planetR / 700.0f);
    if (n >= 32) {
        // The sun just rising over the edge, as on the title page.
        glow(c, 0.2f * size, 0.8f * size, 0.3f * size, rgb(255, 230, 190), 0.5f);
        glow(c, 0.2f * size, 0.8f * size, 0.07f * size, rgb(255, 255, 255), 1.0f);
    }

    int letterPixels = int(std::lround(0.78f * size));
    Font letter(fontDir, "DejaVuSans-Bold.ttf", letterPixels);
    if (!letter.ok())
        return false;
    ChromeStyle chrome = blueChrome();
    // A full halo would wash a small tile out; the letter must read first.
    if (n < 48)
        chrome.haloStrength *= 0.4f;
    chromeText(c, letter, n / 2, int(std::lround(0.7f * size)), "Q", chrome, letterPixels / titleLetterPixels);

    // The tile: a rounded square, a little in from the edge on larger icons,
    // with a thin bright rim so it stands out on dark panels too (on the
    // smallest a pixel of rim would outshine the letter).
    const float inset = std::floor(size / 32.0f);
    const float side = size - 2 * inset;
    const float radius = 0.18f * size;
    if (n >= 32) {
        const float rim = std::max(1.0f, size / 64.0f);
        strokeRoundRect(c, inset + rim / 2, inset + rim / 2, side - rim, side - rim, radius - rim / 2, rim,
                        rgb(120, 170, 255), 0.45f);
    }
    Canvas tile(n, n);
    fillRoundRect(tile, inset, inset, side, side, radius, {1, 1, 1});
    std::vector<float> alpha(tile.pixels.size());
    for (size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = tile.pixels[i].r;
    return writePNG(path, c, alpha);
}

}  // namespace

bool makeIcons(const std::string& outDir, const std::string& fontDir)
{
    bool ok = true;
    std::string icons = outDir + "/icons";
    mkdir(icons.c_str(), 0755);
    for (int n : iconSizes) {
        std::string dir = icons + "/" + std::to_string(n) + "x" + std::to_string(n);
        mkdir(dir.c_str(), 0755);
        mkdir((dir + "/apps").c_str(), 0755);
        ok = makeIcon(n, fontDir, dir + "/apps/quox.png") && ok;
    }
    return ok;
}
