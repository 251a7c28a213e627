#include "shell/options_view.h"

#include "images/bitmap.h"
#include "shell/options_page.h"
#include "shell/page_drawing.h"

namespace {

constexpr Colour BAR_EMPTY{0.18f, 0.22f, 0.3f};
constexpr Colour BAR_FULL{0.35f, 0.6f, 1.0f};
constexpr Colour SWITCH_ON{0.5f, 1.0f, 0.6f};

void drawRow(const Settings& settings, Option option, int y, bool chosen)
{
    using namespace optionsLayout;
    if (chosen)
        fillRect(LABEL_LEFT - 14, y - 24, VALUE_LEFT + 66, y + 13, BAR_FULL, 0.22f);
    pageText(optionLabel(option), LABEL_LEFT, y, chosen ? CHOSEN : PLAIN);
    const Colour arrows = chosen ? HEADING : NOTE;
    pageText("<", LESS_LEFT + 6, y, arrows);
    pageText(">", MORE_RIGHT - 6, y, arrows, true);
    const std::string value = optionValue(settings, option);
    if (isSwitch(option)) {
        const bool on = optionShare(settings, option) > 0.5f;
        pageTextCentred(value, (BAR_LEFT + BAR_RIGHT) / 2, y, on ? SWITCH_ON : NOTE);
        return;
    }
    const int fill = BAR_LEFT + int(optionShare(settings, option) * float(BAR_RIGHT - BAR_LEFT) + 0.5f);
    fillRect(BAR_LEFT, y - 12, BAR_RIGHT, y - 2, BAR_EMPTY, 0.9f);
    fillRect(BAR_LEFT, y - 12, fill, y - 2, BAR_FULL, 1.0f);
    pageText(value, VALUE_LEFT, y, chosen ? CHOSEN : PLAIN);
}

}  // namespace

void drawOptionsPage(const Settings& settings, int chosen, Bitmap* backdrop)
{
    // From the title pages the first page shows through, as the best
    // scores' page does; over a game, the game does.
    if (backdrop)
        backdrop->drawAt(-1, -1);
    beginPagePixels();
    // Darker than the best scores' page: the rows line up with nothing on
    // the title page, and its words would show between them. A plan pixel
    // wider than the page, whose scaled edge may round outwards.
    if (backdrop)
        shadePanel(58, 0, 600, 542, 0.97f);
    else
        shadePanel(0, 0, 600, 600, 0.8f);
    pageTextCentred("O P T I O N S", 329, 65, HEADING);
    for (int i = 0; i < OPTION_COUNT; ++i)
        drawRow(settings, Option(i), optionsLayout::FIRST_ROW + i * optionsLayout::ROW_SPACING, i == chosen);
    pageTextCentred("Up / Down: choose - Left / Right: change", 329, 472, NOTE);
    pageTextCentred("Enter or a click: switch - o or Esc: back", 329, 498, NOTE);
    pageTextCentred("options - kept for the next game", 329, 530, NOTE);
    endPagePixels();
}

void drawPauseNote()
{
    beginPagePixels();
    pageTextCentred("o: options", 300, 585, NOTE);
    endPagePixels();
}
