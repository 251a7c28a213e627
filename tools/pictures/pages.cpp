// The five instruction pages. They are drawn over the 600 x 600 main view
// from about 58 px in from its lower left corner, so each is 540 x 540.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "draw.h"
#include "noise.h"
#include "page_art.h"
#include "page_frame.h"
#include "page_hud.h"
#include "pictures.h"

namespace {

const Colour textColour = {0.86f, 0.89f, 0.96f};
const Colour gold = {1.0f, 0.82f, 0.3f};

// Page 5 is the last, so its footer says the key continues instead of turning the page; any other
// number gives the next-page wording, e.g. 3 gives "page 3 of 5 - any key: next page".
std::string footerText(int page)
{
    if (page == 5)
        return "page 5 of 5 - any key: continue";
    return "page " + std::to_string(page) + " of 5 - any key: next page";
}

bool makeTitlePage(const PageFonts& fonts, const std::string& fontDir, const std::string& path)
{
    // Every page is laid out in pageSize units on a canvas scaled up by pageResolution, so all
    // coordinates below are layout units.
    Canvas c = Canvas::scaledUp(pageSize, pageSize, pageResolution);
    spaceBackdrop(c, 11u, rgb(50, 90, 210), rgb(160, 50, 170), 0.5f, 380);
    planetLimb(c, 270, 1150, 700);
    // The sun just rising over the edge.
    glow(c, 92, 470, 120, rgb(255, 230, 190), 0.5f);
    glow(c, 92, 470, 30, rgb(255, 255, 255), 1.0f);
    drawLine(c, 0, 470, 260, 470, 1.5f, rgb(255, 240, 220), 0.35f);

    // The title needs a much larger face than PageFonts holds, so it is opened here; if the file
    // cannot be opened the page is abandoned and nothing is written.
    Font hero(fontDir, "DejaVuSans-Bold.ttf", 136);
    if (!hero.ok())
        return false;
    chromeText(c, hero, pageSize / 2, 205, "QUOX", blueChrome());
    // A glint with a small cross of lines, both centred at 148, 112.
    glow(c, 148, 112, 22, rgb(255, 255, 255), 0.8f);
    drawLine(c, 124, 112, 172, 112, 1.0f, rgb(255, 255, 255), 0.7f);
    drawLine(c, 148, 92, 148, 132, 1.0f, rgb(255, 255, 255), 0.7f);

    // Each later step is written as "step && ok" so it still runs after an earlier failure: the
    // whole page is drawn and written, and ok only records that something did not fit.
    bool ok = true;
    std::string tagline = "Fly. Fight. Refuel. Stop the eggs from hatching.";
    ok = fitCentred(c, fonts.tagline, pageSize / 2, 252, pageSize - 40, tagline, rgb(190, 210, 255)) && ok;

    panel(c, 90, 282, 360, 180, rgb(90, 140, 255));
    fonts.small.drawCentred(c, pageSize / 2, 306, "TO START A GAME", rgb(140, 170, 255));
    // One centred "press <key> for <system>" line inside the start box.
    struct Start {
        const char* key;
        const char* text;
        int baseline;
    };
    for (const Start& s : {Start{"e", "the Earth system", 342}, Start{"j", "the Jupiter system", 378}}) {
        // The line is measured first with the same gaps the drawing uses (10, 10 and 6 pixels) so
        // it can be centred; a gap changed in only one place moves the line off centre.
        int width = fonts.bold.width("press") + 10 + keyCapWidth(fonts.bigKey, s.key) + 10 + fonts.bold.width("for") +
                    6 + fonts.bold.width(s.text);
        int x = pageSize / 2 - width / 2;
        // draw returns the x after its last glyph and is assigned, while drawKeyCap's result is
        // added, so it gives the cap's width.
        x = fonts.bold.draw(c, x, s.baseline, "press", textColour) + 10;
        x += drawKeyCap(c, fonts.bigKey, float(x), float(s.baseline), s.key) + 10;
        x = fonts.bold.draw(c, x, s.baseline, "for", textColour) + 6;
        fonts.bold.draw(c, x, s.baseline, s.text, gold);
    }
    std::string more = "any other key: next page";
    // The Esc line is centred the same way, with 22 pixels before the cap and 8 after it.
    int width = fonts.body.width(more) + 22 + keyCapWidth(fonts.bigKey, "Esc") + 8 + fonts.body.width("quits");
    int x = pageSize / 2 - width / 2;
    x = fonts.body.draw(c, x, 414, more, textColour) + 22;
    x += drawKeyCap(c, fonts.bigKey, float(x), 414, "Esc") + 8;
    fonts.body.draw(c, x, 414, "quits", textColour);
    const std::string options = "options: sound, mouse, screen";
    // The options line is centred from the cap's width plus a 10 pixel gap.
    width = keyCapWidth(fonts.bigKey, "o") + 10 + fonts.body.width(options);
    x = pageSize / 2 - width / 2;
    x += drawKeyCap(c, fonts.bigKey, float(x), 444, "o") + 10;
    fonts.body.draw(c, x, 444, options, textColour);
    pageFooter(c, fonts, footerText(1));
    return writePPM(path, c) && ok;
}

// One row of the aliens table: a function drawing the alien at a centre and size, its name and
// points as text, its blip colour and whether the blip is shown.
struct AlienRow {
    void (*draw)(Canvas&, float, float, float);
    const char* name;
    const char* points;
    Colour radar;
    bool onRadar;
    const char* text;
};

bool makeAliensPage(const PageFonts& fonts, const std::string& path)
{
    Canvas c = Canvas::scaledUp(pageSize, pageSize, pageResolution);
    Colour accent = rgb(170, 60, 220);
    pageBackdrop(c, 21u, rgb(150, 40, 180), rgb(40, 120, 160));
    titleBar(c, fonts, "ALIENS", accent);
    // Eggs laid at the start are not on the radar; only eggs hatched from
    // eggs are, in green.
    const std::vector<AlienRow> rows = {
        {drawEgg, "Egg", "1000", rgb(0, 204, 51), false,
         "Sleeps until it stirs or is shot, then pulses and hatches: an alien, or another egg."},
        {drawEvilEye, "Evil Eye", "5000", rgb(204, 0, 255), true,
         "Wanders until it spots you, then keeps its distance and fires. Shoot it and it hunts you."},
        {drawConic, "Conic", "5000", rgb(255, 128, 128), true,
         "Darts straight at you, fires one shot at close range, flees, and comes back."},
        {drawSpiky, "Spiky", "5000", rgb(255, 255, 0), true,
         "A drifting ball of spikes. Every hit makes its spikes pulse faster and wilder."},
        {drawSpamBot, "Spam Bot", "10000", rgb(255, 0, 0), true,
         "Flies from place to place, hovers a while and drops crates of junk."},
    };
    bool ok = true;
    // Panels are 72 high and start 78 apart, leaving 6 pixel gaps; the five rows cover 68 to 452
    // and y ends at 458, so the closing note sits at baseline 472.
    int y = 68;
    for (const AlienRow& row : rows) {
        panel(c, 16, float(y), pageSize - 32, 72, accent);
        // The picture is centred 36 below the row's top, in the middle of its 72 pixel panel, with
        // size 26.
        row.draw(c, 56, float(y + 36), 26);
        int x = fonts.bold.draw(c, 100, y + 22, row.name, rgb(255, 255, 255));
        // x is where the name ends, so the blip sits 12 pixels past the name whatever its length.
        if (row.onRadar) {
            // The colour of its blip on the radar.
            glow(c, float(x + 12), float(y + 16), 10, row.radar, 0.4f);
            fillCircle(c, float(x + 12), float(y + 16), 5, row.radar);
        }
        std::string points = std::string(row.points) + " points";
        // Right-aligned by measuring the text and starting it that far left of a 30 pixel right
        // margin.
        fonts.bold.draw(c, pageSize - 30 - fonts.bold.width(points), y + 22, points, gold);
        int baseline = y + 43;
        // The description starts at 100, clear of the picture, and keeps 28 pixels from the right
        // edge.
        ok = fitParagraph(c, fonts.body, 100, baseline, pageSize - 100 - 28, row.text, textColour, 2) && ok;
        y += 78;
    }
    int baseline = y + 14;
    ok = fitParagraph(c, fonts.body, 24, baseline, pageSize - 48,
                      "Each hit scores its damage; a kill adds the points above. The dot is the alien's "
                      "colour on the radar.",
                      rgb(200, 205, 225), 2) &&
         ok;
    pageFooter(c, fonts, footerText(2));
    return writePPM(path, c) && ok;
}

// One table entry: its keys, drawn as caps separated by slashes, and the action they perform.
struct Control {
    std::vector<std::string> keys;
    const char* action;
};

// One column of the controls table; false when an entry is too wide.
bool controlColumn(Canvas& c, const PageFonts& fonts, int x, int baseline, int keyArea, int width,
                   const std::vector<Control>& controls, int spacing = 22)
{
    // Caps start at x and the action text at x + keyArea, so keyArea is the key column's width;
    // each entry moves spacing pixels down.
    bool ok = true;
    for (const Control& control : controls) {
        int kx = x;
        for (size_t i = 0; i < control.keys.size(); ++i) {
            if (i > 0)
                kx = fonts.small.draw(c, kx + 3, baseline, "/", textColour) + 3;
            kx += drawKeyCap(c, fonts.key, float(kx), float(baseline), control.keys[i]);
        }
        // The caps must end at least 8 pixels before the action text; a wider entry is still
        // drawn, but it is reported and the column fails.
        if (kx - x > keyArea - 8) {
            std::printf("page key column too narrow for: %s\n", control.action);
            ok = false;
        }
        ok = fitLine(c, fonts.body, x + keyArea, baseline, width - keyArea, control.action, textColour) && ok;
        baseline += spacing;
    }
    return ok;
}

bool makeRadarPage(const PageFonts& fonts, const std::string& path)
{
    Canvas c = Canvas::scaledUp(pageSize, pageSize, pageResolution);
    Colour accent = rgb(30, 170, 80);
    pageBackdrop(c, 31u, rgb(30, 150, 90), rgb(40, 70, 170));
    titleBar(c, fonts, "RADAR AND CONTROLS", accent);

    panel(c, 16, 68, pageSize - 32, 214, accent);
    // Patches on the near side of the tilted globe, in the colours the
    // game uses: Earth, a fuel pod, Spiky, a Spam Bot, an Evil Eye, a moon.
    const RadarPatch patches[] = {
        {5, 17, rgb(0, 204, 255)}, {3, 15, rgb(255, 255, 255)}, {7, 19, rgb(255, 255, 0)},
        {4, 20, rgb(255, 0, 0)},   {8, 15, rgb(204, 0, 255)},   {2, 18, rgb(128, 128, 128)},
    };
    // The count comes from the array itself, so patches can be added or removed without touching
    // the call.
    drawRadarGlobe(c, 82, 160, 56, patches, int(sizeof(patches) / sizeof(patches[0])));
    fonts.small.drawCentred(c, 82, 246, "3D Radar Scope", rgb(0, 204, 0));
    bool ok = true;
    // The text column starts right of the globe at 150 and keeps a 28 pixel right margin.
    const int x = 150, width = pageSize - x - 28;
    fonts.bold.draw(c, x, 92, "The 3D radar scope", rgb(255, 255, 255));
    int baseline = 115;
    ok = fitParagraph(c, fonts.body, x, baseline, width,
                      "The globe in the lower right turns with your ship. Each thing on it lights the patch "
                      "in its direction: planets blue or orange, moons grey, fuel pods white, aliens as on "
                      "page 2. It shows direction, not distance.",
                      textColour, 6) &&
         ok;
    baseline += 6;
    // The t cap sits inline after "Press"; the rest of the line gets whatever width remains before
    // the same 28 pixel margin.
    int tx = fonts.body.draw(c, x, baseline, "Press", textColour) + 6;
    tx += drawKeyCap(c, fonts.key, float(tx), float(baseline), "t") + 6;
    ok = fitLine(c, fonts.body, tx, baseline, pageSize - 28 - tx, "to step through the blips:", textColour) && ok;
    baseline += fonts.body.lineHeight();
    ok = fitParagraph(c, fonts.body, x, baseline, width,
                      "each becomes your target, named in the panel above with its range and hull.", textColour,
                      2) &&
         ok;

    panel(c, 16, 288, pageSize - 32, 212, accent);
    fonts.small.draw(c, 30, 308, "CONTROLS", rgb(120, 230, 150));
    const std::vector<Control> left = {
        {{"mouse"}, "steer the ship"},       {{"left button"}, "fire / use weapon"},
        {{"right button"}, "pick a target"}, {{"1"}, "particle beam"},
        {{"2"}, "tractor beam"},             {{"3"}, "photon torpedo"},
        {{"w", "s"}, "speed up / down"},     {{"a", "d"}, "roll"},
    };
    const std::vector<Control> right = {
        {{"z"}, "back up"},            {{"r"}, "back to the start"}, {{"t"}, "next radar target"},
        {{"space"}, "pause / resume"}, {{"i"}, "these help pages"},  {{"+", "-"}, "faster / slower"},
        {{"m"}, "sound off / on"},     {{"o"}, "options"},           {{"Esc"}, "quit"},
    };
    // Nine rows on the right fit the panel a little closer together.
    ok = controlColumn(c, fonts, 28, 332, 114, 266, left, 20) && ok;
    // The right column's key area is only 64 wide, so its actions start at 364, against 142 on the
    // left; at spacing 20 the nine right rows run from baseline 332 to 492 and the eight left ones
    // to 472, inside the panel that ends at 500.
    ok = controlColumn(c, fonts, 300, 332, 64, 214, right, 20) && ok;
    pageFooter(c, fonts, footerText(3));
    return writePPM(path, c) && ok;
}

// The status panel as the player sees it, in miniature.
void drawStatusPanel(Canvas& c, const PageFonts& fonts, float x, float y)
{
    fillRoundRect(c, x, y, 156, 112, 6, rgb(0, 0, 0), 0.85f);
    strokeRoundRect(c, x, y, 156, 112, 6, 1.0f, rgb(120, 130, 160), 0.6f);
    // A gauge's label, its fill fraction and the inverted flag handed to drawGauge.
    struct Gauge {
        const char* label;
        float value;
        bool inverted;
    };
    // Gauges stack 26 apart starting 14 below the panel's top; each label's baseline is 10 below
    // its gauge's top, level with the 10 pixel gauge.
    float gy = y + 14;
    for (const Gauge& g : {Gauge{"fuel", 0.75f, false}, Gauge{"hull", 0.4f, false}, Gauge{"speed", 0.3f, true}}) {
        fonts.small.draw(c, int(x + 8), int(gy + 10), g.label, rgb(200, 205, 225));
        drawGauge(c, x + 60, gy, 86, 10, g.value, g.inverted);
        gy += 26;
    }
    // The score and its label share a baseline near the foot of the 112 pixel panel, the label to
    // the left.
    fonts.bold.draw(c, int(x + 56), int(y + 100), " 12500", rgb(255, 255, 0));
    fonts.small.draw(c, int(x + 8), int(y + 100), "score", rgb(200, 205, 225));
}

bool makeFuelPage(const PageFonts& fonts, const std::string& path)
{
    Canvas c = Canvas::scaledUp(pageSize, pageSize, pageResolution);
    Colour accent = rgb(220, 140, 30);
    pageBackdrop(c, 41u, rgb(200, 110, 40), rgb(60, 160, 90));
    titleBar(c, fonts, "FUEL, WEAPONS AND HULL", accent);
    bool ok = true;
    // Text in the lower rows starts at 100, clear of the pictures, and keeps a 28 pixel right
    // margin.
    const int textX = 100, textW = pageSize - textX - 28;

    panel(c, 16, 68, pageSize - 32, 126, accent);
    // The miniature status panel takes the left of the first panel, so its paragraph starts at
    // 196.
    drawStatusPanel(c, fonts, 26, 76);
    int baseline = 94;
    ok = fitLeadParagraph(c, fonts.bold, fonts.body, 196, baseline, pageSize - 196 - 28, "Fuel",
                          "starts at three quarters. Each beam bolt burns a sip; a photon torpedo burns "
                          "a tenth of the tank and needs more than that left to launch.",
                          gold, textColour, 5) &&
         ok;

    panel(c, 16, 200, pageSize - 32, 88, accent);
    struct Weapon {
        const char* key;
        const char* name;
        const char* use;
    };
    baseline = 226;
    for (const Weapon& w : {Weapon{"1", "particle beam:", "hold the left button to fire"},
                            Weapon{"2", "tractor beam:", "hold left on a thing to pull it in"},
                            Weapon{"3", "photon torpedo:", "hold left on a thing to launch"}}) {
        // drawKeyCap returns the cap's width, so x becomes the cap's right edge plus a 10 pixel
        // gap.
        int x = 30 + drawKeyCap(c, fonts.key, 30, float(baseline), w.key) + 10;
        x = fonts.bold.draw(c, x, baseline, w.name, rgb(255, 255, 255)) + 7;
        ok = fitLine(c, fonts.body, x, baseline, pageSize - 28 - x, w.use, textColour) && ok;
        baseline += 26;
    }

    // A lower row: its panel's top and height, a callback drawing its picture, a bold lead phrase,
    // the text after it and its line limit.
    struct InfoRow {
        int top, height;
        std::function<void()> picture;
        const char* lead;
        const char* text;
        int maxLines;
    };
    // Panels stack with 6 pixel gaps, 294 to 364, 370 to 440 and 446 to 500, below the weapons
    // panel ending at 288; each picture is centred in its panel, e.g. 294 + 35 = 329 for the pod.
    // The lambdas hold c by reference, so they may only run while c exists, as they do in the loop
    // below.
    const std::vector<InfoRow> rows = {
        {294, 70, [&c] { drawFuelPod(c, 56, 329, 24); }, "Plutonium pods",
         "(white blips) fill your tank: fly into one or pull it in. Shoot one and it becomes an atomic blast, "
         "and you lose 1000 points.",
         3},
        {370, 70, [&c] { drawBurst(c, 56, 405, 20, rgb(255, 90, 30)); }, "Hull",
         "damage: collisions cost a quarter, alien fire a tenth, your own torpedo half, atomic blasts far more. "
         "Empty hull: game over.",
         3},
        {446, 54,
         [&c] {
             // Treasure and coins share the last, shorter row, side by side at its middle, 446 +
             // 27.
             drawTreasure(c, 42, 473, 15);
             drawCoins(c, 74, 473, 15);
         },
         "Treasure", "2500 points, coins 500: fly into them. Destroying a planet or moon costs 10000.", 2},
    };
    for (const InfoRow& row : rows) {
        panel(c, 16, float(row.top), pageSize - 32, float(row.height), accent);
        // Drawn after the panel so the picture lands on top of it.
        row.picture();
        baseline = row.top + 22;
        ok = fitLeadParagraph(c, fonts.bold, fonts.body, textX, baseline, textW, row.lead, row.text, gold,
                              textColour, row.maxLines) &&
             ok;
    }
    pageFooter(c, fonts, footerText(4));
    return writePPM(path, c) && ok;
}

// A small ringed world for the credits page.
void ringedPlanet(Canvas& c, float px, float py, float pr)
{
    // The ring is an ellipse 1.8 times the planet's radius long and 0.4 times across, tilted 0.28
    // radians; the credits planet's radius 26 gives 46.8 by 10.4 pixels.
    const float ringA = pr * 1.8f, ringB = pr * 0.4f, tilt = 0.28f;
    const float ca = std::cos(tilt), sa = std::sin(tilt);
    // The ring in its own frame: u along its long axis, v across; v > 0 is
    // the near half, drawn over the planet.
    auto ring = [&](bool nearHalf) {
        auto inside = [=](float x, float y) {
            float dx = x - px, dy = y - py;
            // Rotating the offset by the tilt gives coordinates in the ring's own frame.
            float u = dx * ca + dy * sa, v = -dx * sa + dy * ca;
            float outer = (u * u) / (ringA * ringA) + (v * v) / (ringB * ringB);
            // Dividing both squared axes by 0.72 gives an inner ellipse about 0.85 times the size,
            // so the ring is the band between roughly 85 and 100 percent of the outer ellipse.
            float inner = (u * u) / (ringA * ringA * 0.72f) + (v * v) / (ringB * ringB * 0.72f);
            return outer <= 1.0f && inner > 1.0f && ((v > 0) == nearHalf);
        };
        // The box is a square of half-side ringA plus 2 around the centre, enough for the tilted
        // ellipse.
        fillShape(c, px - ringA - 2, py - ringA - 2, px + ringA + 2, py + ringA + 2, inside,
                  [=](float x, float y) {
                      // The vertical offset is stretched by 1/0.4 to match the ring's flattening,
                      // and sin(d * 40) turns the distance into light and dark bands.
                      float d = std::hypot(x - px, (y - py) / 0.4f) / ringA;
                      return mix(rgb(150, 120, 90), rgb(240, 215, 170), 0.5f + 0.5f * std::sin(d * 40.0f));
                  },
                  0.85f);
    };
    glow(c, px, py, pr * 2.5f, rgb(255, 170, 90), 0.25f);
    // The far half is drawn first, the planet over it, then the near half over the planet, so the
    // ring passes behind and in front of it.
    ring(false);
    shadedBall(c, px, py, pr,
               [](float x, float y) {
                   // The bands run along y and the noise term bends them.
                   float band = std::sin(y * 0.45f + 2.0f * fractalNoise(x * 0.05f, y * 0.05f, 61u, 3));
                   return mix(rgb(200, 120, 60), rgb(240, 200, 140), band * 0.5f + 0.5f);
               },
               0.3f);
    ring(true);
}

bool makeCreditsPage(const PageFonts& fonts, const std::string& fontDir, const std::string& path)
{
    Canvas c = Canvas::scaledUp(pageSize, pageSize, pageResolution);
    Colour accent = rgb(60, 110, 230);
    pageBackdrop(c, 51u, rgb(60, 80, 220), rgb(200, 60, 120));
    titleBar(c, fonts, "GAMEPAD AND CREDITS", accent);
    // Two faces beyond PageFonts; if either fails the page is abandoned before anything is
    // written, as on the title page.
    Font hero(fontDir, "DejaVuSans-Bold.ttf", 72);
    Font sub(fontDir, "DejaVuSans.ttf", 20);
    if (!hero.ok() || !sub.ok())
        return false;
    ringedPlanet(c, 458, 122, 26);
    chromeText(c, hero, pageSize / 2, 150, "Quox", blueChrome());

    bool ok = true;
    sub.drawCentred(c, pageSize / 2, 192, "made by the Quox team", textColour);
    // A gamepad plays the whole game; its bindings sit here, with the
    // keyboard's on page 3.
    panel(c, 16, 208, pageSize - 32, 214, accent);
    fonts.small.draw(c, 30, 228, "GAMEPAD", rgb(150, 180, 255));
    const std::vector<Control> left = {
        {{"left stick"}, "steer"},         {{"A"}, "fire / use weapon"},
        {{"B"}, "pick a target"},          {{"X", "Y"}, "weapon back / on"},
        {{"RT", "LT"}, "speed up / down"}, {{"LB", "RB"}, "roll"},
    };
    const std::vector<Control> right = {
        {{"right stick"}, "roll"}, {{"d-pad"}, "next target"},    {{"Start"}, "pause / resume"},
        {{"Back"}, "help pages"},  {{"A", "Y"}, "Earth / Jupiter"}, {{"Back"}, "quit (title)"},
        {{"X"}, "options (title)"},
    };
    // Both columns use the default spacing of 22: the six left rows reach baseline 364 and the
    // seven right rows 386, inside the panel from 208 to 422; actions start at 132 and 386.
    ok = controlColumn(c, fonts, 28, 254, 104, 250, left) && ok;
    ok = controlColumn(c, fonts, 282, 254, 104, 232, right) && ok;
    std::string built = "Built with OpenGL, freeglut, SDL, FreeType, DejaVu.";
    ok = fitCentred(c, fonts.body, pageSize / 2, 418, pageSize - 60, built, rgb(190, 198, 225)) && ok;
    std::string note = "Every picture in the game comes from its own generator.";
    ok = fitCentred(c, fonts.body, pageSize / 2, 448, pageSize - 60, note, rgb(190, 198, 225)) && ok;
    fonts.bold.drawCentred(c, pageSize / 2, 482, "press any key", gold);
    pageFooter(c, fonts, footerText(5));
    return writePPM(path, c) && ok;
}

}  // namespace

bool makePages(const std::string& outDir, const std::string& fontDir)
{
    // The fonts are opened once and shared by every page and the HUD pictures; if any fails,
    // nothing is made.
    PageFonts fonts(fontDir);
    if (!fonts.ok())
        return false;
    std::string pages = outDir + "/instrux/";
    // Each page is attempted even after an earlier one fails, and ok is false if any did.
    bool ok = makeTitlePage(fonts, fontDir, pages + "title.ppm");
    ok = makeAliensPage(fonts, pages + "aliens.ppm") && ok;
    ok = makeRadarPage(fonts, pages + "radar.ppm") && ok;
    ok = makeFuelPage(fonts, pages + "fuel.ppm") && ok;
    ok = makeCreditsPage(fonts, fontDir, pages + "credits.ppm") && ok;
    // The HUD pictures get outDir itself rather than the instrux directory.
    ok = makeHudPictures(outDir, fontDir, fonts) && ok;
    return ok;
}
