/*
 * Generates the game-over picture, a question-mark icon, the HUD mask and panel, a brushed-metal
 * texture and an instruction card. Each maker fills its own canvas from fixed seeds and
 * coordinates, so the output is repeatable, and returns writePPM's result. Makers that load fonts
 * return false first if a font fails. makeHudPictures runs all of them and reports whether every
 * one succeeded.
 */
#include "page_hud.h"

#include <cmath>

#include "draw.h"
#include "noise.h"
#include "page_art.h"
#include "page_frame.h"

namespace {

bool makeGameOver(const std::string& path, const std::string& fontDir)
{
    const int w = 420, h = 300;
    // Coordinates below are in the 420 x 300 layout, and the canvas is pageResolution times
    // larger.
    Canvas c = Canvas::scaledUp(w, h, pageResolution);
    spaceBackdrop(c, 61u, rgb(200, 40, 30), rgb(220, 120, 30), 0.45f, 140);
    // The wreck blowing apart behind the letters.
    glow(c, 210, 128, 170, rgb(255, 90, 20), 0.35f);
    Random rng(62u);
    const int sparks = 40;
    for (int i = 0; i < sparks; ++i) {
        // One spark in each of as many even sectors, so the burst fills every side.
        float a = (float(i) + rng.uniform()) / float(sparks) * 2 * kPi;
        // Sparks start 20 to 70 out and end a further 25 to 115 beyond that.
        float r0 = 20 + rng.uniform() * 50, r1 = r0 + 25 + rng.uniform() * 90;
        Colour spark = mix(rgb(255, 220, 120), rgb(255, 80, 20), rng.uniform());
        // The y offsets are multiplied by 0.7, flattening the burst into an ellipse.
        drawLine(c, 210 + r0 * std::cos(a), 128 + r0 * std::sin(a) * 0.7f, 210 + r1 * std::cos(a),
                 128 + r1 * std::sin(a) * 0.7f, 1.2f, spark, 0.35f + 0.3f * rng.uniform());
        glow(c, 210 + r1 * std::cos(a), 128 + r1 * std::sin(a) * 0.7f, 5, spark, 0.6f);
    }
    glow(c, 210, 128, 60, rgb(255, 240, 200), 0.45f);

    std::string title = "GAME OVER";
    auto big = fittedFont(fontDir, "DejaVuSans-Bold.ttf", title, 370, 68);
    Font line(fontDir, "DejaVuSans.ttf", 18);
    // Returns before any text is drawn if either font failed to load.
    if (!big->ok() || !line.ok())
        return false;
    ChromeStyle fire;
    fire.halo = rgb(255, 60, 20);
    fire.haloStrength = 1.4f;
    fire.top = rgb(255, 250, 220);
    fire.aboveHorizon = rgb(255, 190, 90);
    fire.belowHorizon = rgb(110, 20, 10);
    fire.bottom = rgb(255, 150, 60);
    chromeText(c, *big, w / 2, 155, title, fire);
    // The subtitle shadow is drawn one pixel down and right before the subtitle itself.
    line.drawCentred(c, w / 2 + 1, 211, "your ship has been destroyed", rgb(0, 0, 0));
    line.drawCentred(c, w / 2, 210, "your ship has been destroyed", rgb(255, 225, 200));
    drawLine(c, 90, 232, w - 90, 232, 1.0f, rgb(255, 140, 80), 0.5f);
    strokeRoundRect(c, 5, 5, w - 10, h - 10, 10, 2.0f, rgb(255, 120, 60), 0.8f);
    strokeRoundRect(c, 9, 9, w - 18, h - 18, 7, 1.0f, rgb(255, 200, 150), 0.3f);
    return writePPM(path, c);
}

bool makeQuestionMark(const std::string& path, const std::string& fontDir)
{
    Canvas c(24, 32);
    Font font(fontDir, "DejaVuSans-Bold.ttf", 28);
    if (!font.ok())
        return false;
    // The halo is added as light under the solid glyph, and the glyph is centred on x 12, half of
    // the canvas width.
    TextMask halo = makeTextMask(font, "?", 4);
    blurMask(halo.mask, 1, 2);
    int x = 12 - font.width("?") / 2;
    paintMask(c, halo, x, 28, [](float, float) { return rgb(255, 160, 0); }, 1.2f, true);
    font.draw(c, x, 28, "?", rgb(255, 255, 0));
    return writePPM(path, c);
}

// White where the panel frame covers the view, black where the view shows.
bool makeHudMask(const std::string& path)
{
    // White outer shape with a black inner one cut out leaves an 18-pixel frame.
    Canvas c(256, 256);
    fillRoundRect(c, 4, 4, 248, 248, 18, {1, 1, 1});
    fillRoundRect(c, 22, 22, 212, 212, 12, {0, 0, 0});
    // Corner brackets reaching into the view.
    for (int corner = 0; corner < 4; ++corner) {
        // corner % 2 selects the right side and corner / 2 the bottom. dx and dy point inward, so
        // corner 3 starts at (222,222) and draws 30-pixel lines left and up.
        float x = (corner % 2) ? 222.0f : 34.0f, y = (corner / 2) ? 222.0f : 34.0f;
        float dx = (corner % 2) ? -1.0f : 1.0f, dy = (corner / 2) ? -1.0f : 1.0f;
        drawLine(c, x, y, x + dx * 30, y, 3, {1, 1, 1});
        drawLine(c, x, y, x, y + dy * 30, 3, {1, 1, 1});
    }
    return writePPM(path, c);
}

bool makeHudPanel(const std::string& path, const PageFonts& fonts)
{
    Canvas c(256, 256);
    verticalGradient(c, rgb(30, 38, 58), rgb(10, 14, 24));
    // Faint grid lines every 16 pixels across the gradient.
    for (int i = 16; i < 256; i += 16) {
        drawLine(c, float(i), 0, float(i), 256, 1, rgb(80, 120, 200), 0.12f);
        drawLine(c, 0, float(i), 256, float(i), 1, rgb(80, 120, 200), 0.12f);
    }
    strokeRoundRect(c, 6, 6, 244, 244, 10, 2, rgb(120, 160, 230), 0.8f);
    float y = 40;
    struct Row {
        const char* label;
        float value;
        bool inverted;
    };
    for (const Row& r : {Row{"FUEL", 0.8f, false}, Row{"HULL", 0.55f, false}, Row{"SPEED", 0.25f, true}}) {
        // Rows sit 40 pixels apart, and each label's baseline is 11 below its gauge's top.
        fonts.small.draw(c, 22, int(y + 11), r.label, rgb(200, 215, 240));
        drawGauge(c, 90, y, 140, 12, r.value, r.inverted);
        y += 40;
    }
    fonts.small.draw(c, 22, 190, "SCORE", rgb(200, 215, 240));
    fonts.bold.draw(c, 90, 191, "0", rgb(255, 255, 0));
    fonts.small.draw(c, 22, 226, "TARGET", rgb(200, 215, 240));
    drawGauge(c, 90, 215, 140, 12, 1.0f, false);
    return writePPM(path, c);
}

bool makeBrushedMetal(const std::string& path)
{
    Canvas c(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // Streaks run along x: stretch the noise hard in that direction.
            float streak = wrappedNoise(x * 0.03f, y * 1.3f, 256 * 0.03f, 71u, 4);
            float broad = fractalNoise(x * 0.01f, y * 0.01f, 72u, 3);
            float v = 0.45f + 0.25f * streak + 0.12f * broad;
            // Blue is kept highest for a cool grey.
            c.at(x, y) = {v * 0.95f, v * 0.97f, v};
        }
    // Bevelled edge and rivets.
    strokeRoundRect(c, 2, 2, 252, 252, 4, 3, rgb(240, 242, 248), 0.6f);
    strokeRoundRect(c, 6, 6, 244, 244, 3, 1.5f, rgb(40, 42, 50), 0.6f);
    for (float rx : {18.0f, 238.0f})
        for (float ry : {18.0f, 238.0f}) {
            // Each rivet gets a dark circle offset down-right as its shadow, then the ball drawn
            // over it.
            fillCircle(c, rx + 1, ry + 1.5f, 6, rgb(20, 20, 25), 0.6f);
            shadedBall(c, rx, ry, 6, [](float, float) { return rgb(170, 175, 185); }, 1.0f);
        }
    return writePPM(path, c);
}

bool makeInstructionCard(const std::string& path, const PageFonts& fonts)
{
    Canvas c(256, 256);
    spaceBackdrop(c, 81u, rgb(60, 90, 210), rgb(150, 50, 170), 0.3f, 60);
    gradientRoundRect(c, 10, 10, 236, 40, 8, rgb(110, 150, 240), rgb(30, 50, 120));
    fonts.bold.drawCentred(c, 128, 36, "INSTRUCTIONS", rgb(255, 255, 255));
    panel(c, 10, 60, 236, 186, rgb(90, 140, 255));
    struct Line {
        const char* key;
        const char* text;
    };
    int baseline = 96;
    for (const Line& l : {Line{"e", "Earth system"}, Line{"j", "Jupiter system"}, Line{"i", "help pages"},
                          Line{"Esc", "quit"}}) {
        // The description starts 12 pixels after the key cap's returned width, and rows are 38
        // pixels apart.
        int w = drawKeyCap(c, fonts.key, 28, float(baseline), l.key);
        fonts.body.draw(c, 28 + w + 12, baseline, l.text, rgb(220, 226, 245));
        baseline += 38;
    }
    return writePPM(path, c);
}

}  // namespace

bool makeHudPictures(const std::string& outDir, const std::string& fontDir, const PageFonts& fonts)
{
    std::string ppm = outDir + "/ppm/";
    bool ok = makeGameOver(ppm + "gameover.ppm", fontDir);
    // Each maker is called before `&& ok`, so a failure does not stop the rest from being written,
    // yet any failure makes the result false.
    ok = makeQuestionMark(ppm + "qmark.ppm", fontDir) && ok;
    ok = makeHudMask(ppm + "HudMask1024.ppm") && ok;
    ok = makeHudPanel(ppm + "Hud1024.ppm", fonts) && ok;
    ok = makeBrushedMetal(ppm + "RightBack1024.ppm") && ok;
    ok = makeInstructionCard(ppm + "instrux1.ppm", fonts) && ok;
    return ok;
}
