/*
 * Tests the options page's settings logic: stepping number options through their ranges, flipping
 * switches, copying one option between settings, moving the chosen row with keys, and turning
 * clicks on a row's parts into changes. Tests start from defaultSettings and compare whole
 * Settings values, so a change to any option besides the named one fails. Click positions come
 * from optionsLayout's constants through rowY, the arrow centres and barX, so the cases follow the
 * layout when its numbers change.
 */
#include "shell/options_page.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The middle of a row's part, in main-view pixels.
int rowY(int row)
{
    // Each row sits ROW_SPACING below the one before it, with FIRST_ROW moved up 6;
    // rowY(OPTION_COUNT) is one row past the last, which the click cases use as a point below the
    // rows.
    return optionsLayout::FIRST_ROW - 6 + row * optionsLayout::ROW_SPACING;
}
// Halfway between the left edge of '<' and the bar's left edge, so the click lands inside the '<'
// part and not on a border; MORE_X does the same on the right.
constexpr int LESS_X = (optionsLayout::LESS_LEFT + optionsLayout::BAR_LEFT) / 2;
constexpr int MORE_X = (optionsLayout::BAR_RIGHT + optionsLayout::MORE_RIGHT) / 2;
constexpr int LABEL_X = optionsLayout::LABEL_LEFT + 20;

int barX(float share)
{
    // Maps a share from 0 to 1 across the bar and truncates toward the left, so barX(0.0f) is
    // BAR_LEFT itself and a fraction of a pixel is dropped.
    return optionsLayout::BAR_LEFT + int(share * float(optionsLayout::BAR_RIGHT - optionsLayout::BAR_LEFT));
}

}  // namespace

TEST(OptionsPage, StepsGoThroughTheRangesAndStopAtTheirEnds)
{
    struct Case {
        const char* what;
        Option option;
        int before;
        int direction;
        int after;
    };
    // The hand-edited 73 shows that a step moves to the next multiple of the step size in that
    // direction (80 up, 70 down) and not by a whole step; at a range's end the value stays and the
    // step reports no change.
    const std::vector<Case> cases = {
        {"volume down", Option::EFFECTS_VOLUME, 100, -1, 90},
        {"volume up", Option::MUSIC_VOLUME, 40, 1, 50},
        {"volume at the top", Option::EFFECTS_VOLUME, 100, 1, 100},
        {"volume at the bottom", Option::MUSIC_VOLUME, 0, -1, 0},
        {"a hand-edited volume up to the next step", Option::EFFECTS_VOLUME, 73, 1, 80},
        {"a hand-edited volume down to the step below", Option::EFFECTS_VOLUME, 73, -1, 70},
        {"sensitivity at its lowest", Option::MOUSE_SENSITIVITY, 10, -1, 10},
        {"sensitivity up from its lowest", Option::MOUSE_SENSITIVITY, 10, 1, 20},
        {"sensitivity at its highest", Option::MOUSE_SENSITIVITY, 400, 1, 400},
        {"dead zone up", Option::DEAD_ZONE, 15, 1, 20},
        {"dead zone at its highest", Option::DEAD_ZONE, 50, 1, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings s = defaultSettings(false);
        Settings other = s;
        // number refers into s, so writing it sets the chosen option; restoring it after the step
        // makes s equal to the snapshot again only if nothing else was touched.
        int& number = c.option == Option::EFFECTS_VOLUME  ? s.effectsVolume
                      : c.option == Option::MUSIC_VOLUME  ? s.musicVolume
                      : c.option == Option::DEAD_ZONE     ? s.deadZone
                                                          : s.mouseSensitivity;
        number = c.before;
        other = s;
        // stepOption returns true exactly when the value moved, which is why a case whose after
        // equals before expects false.
        EXPECT_EQ(stepOption(s, c.option, c.direction), c.after != c.before);
        EXPECT_EQ(number, c.after);
        number = c.before;
        EXPECT_EQ(s, other) << "nothing else changes";
    }
}

TEST(OptionsPage, SwitchesTurnOnAndOffAndShowTheirWords)
{
    Settings s = defaultSettings(false);
    EXPECT_EQ(optionValue(s, Option::SOUND), "on");
    // On a switch the direction sets the state, +1 on and -1 off, instead of toggling it, so
    // stepping toward the current state reports no change.
    EXPECT_FALSE(stepOption(s, Option::SOUND, 1)) << "on stays on";
    EXPECT_TRUE(stepOption(s, Option::SOUND, -1));
    EXPECT_FALSE(s.sound);
    EXPECT_EQ(optionValue(s, Option::SOUND), "off");
    EXPECT_TRUE(flipOption(s, Option::INVERT_VERTICAL));
    EXPECT_TRUE(s.invertVertical);
    EXPECT_EQ(optionValue(s, Option::INVERT_VERTICAL), "yes");
    EXPECT_TRUE(flipOption(s, Option::FULL_SCREEN));
    EXPECT_TRUE(s.fullScreen);
    // The snapshot shows that a flip on a number and a bar share on a switch are both refused
    // without touching any field.
    const Settings before = s;
    EXPECT_FALSE(flipOption(s, Option::EFFECTS_VOLUME)) << "a number has nothing to flip";
    EXPECT_FALSE(setOptionShare(s, Option::SOUND, 0.0f)) << "a switch has no bar";
    EXPECT_EQ(s, before);
    EXPECT_EQ(optionValue(s, Option::EFFECTS_VOLUME), "100 %");
}

TEST(OptionsPage, CopyingOneOptionLeavesTheOthers)
{
    const Settings from = [] {
        Settings s = defaultSettings(true);
        s.effectsVolume = 20;
        s.sound = false;
        s.deadZone = 40;
        return s;
    }();
    Settings to = defaultSettings(false);
    // An entry in unknown must come through copyOption untouched along with every option that was
    // not named.
    to.unknown = {{"later", "1"}};
    Settings expected = to;
    expected.effectsVolume = 20;
    copyOption(from, to, Option::EFFECTS_VOLUME);
    EXPECT_EQ(to, expected);
    expected.sound = false;
    copyOption(from, to, Option::SOUND);
    EXPECT_EQ(to, expected);
}

TEST(OptionsPage, KeysChooseRowsAroundTheEndsAndChangeOnlyTheChosenOne)
{
    OptionsPage page;
    Settings s = defaultSettings(false);
    // move returns -1 when no setting changed, otherwise the changed option's index; the row
    // choice wraps at both ends.
    EXPECT_EQ(page.move(MenuMove::UP, s), -1);
    EXPECT_EQ(page.option(), Option::FULL_SCREEN) << "up from the first row is the last";
    EXPECT_EQ(page.move(MenuMove::DOWN, s), -1);
    EXPECT_EQ(page.option(), Option::SOUND) << "down from the last row is the first";
    page.move(MenuMove::DOWN, s);
    ASSERT_EQ(page.option(), Option::EFFECTS_VOLUME);
    Settings expected = s;
    expected.effectsVolume = 90;
    EXPECT_EQ(page.move(MenuMove::LESS, s), int(Option::EFFECTS_VOLUME));
    EXPECT_EQ(s, expected);
    // FLIP on a number is refused, while on a switch it toggles and returns the switch's index.
    EXPECT_EQ(page.move(MenuMove::FLIP, s), -1) << "Enter on a number changes nothing";
    expected.effectsVolume = 100;
    EXPECT_EQ(page.move(MenuMove::MORE, s), int(Option::EFFECTS_VOLUME));
    EXPECT_EQ(page.move(MenuMove::MORE, s), -1) << "no change at the top";
    EXPECT_EQ(s, expected);
    page.move(MenuMove::UP, s);
    expected.sound = false;
    EXPECT_EQ(page.move(MenuMove::FLIP, s), int(Option::SOUND));
    EXPECT_EQ(s, expected);
}

TEST(OptionsPage, ClicksChooseTheRowAndChangeItAsThePartSays)
{
    struct Case {
        const char* what;
        int x, y;
        int row;       // chosen after, -1: as before
        int changed;   // the option changed, -1 none
        int effects, music, sensitivity;
        bool sound;
    };
    const int E = int(Option::EFFECTS_VOLUME), M = int(Option::MUSIC_VOLUME), S = int(Option::MOUSE_SENSITIVITY);
    // Expected values are the defaults (effects 100, music 70, sensitivity 100, sound on) except
    // where the click changes them; a number's label only chooses the row, while a switch's label
    // or word also flips it.
    const std::vector<Case> cases = {
        {"'<' of the effects", LESS_X, rowY(E), E, E, 90, 70, 100, true},
        {"'>' of the effects at the top", MORE_X, rowY(E), E, -1, 100, 70, 100, true},
        {"'>' of the music", MORE_X, rowY(M), M, M, 100, 80, 100, true},
        {"the middle of the effects' bar", barX(0.5f), rowY(E), E, E, 50, 70, 100, true},
        {"the left end of the music's bar", optionsLayout::BAR_LEFT, rowY(M), M, M, 100, 0, 100, true},
        {"a quarter of the sensitivity's bar", barX(0.25f) + 1, rowY(S), S, S, 100, 70, 110, true},
        {"the label of a number", LABEL_X, rowY(S), S, -1, 100, 70, 100, true},
        {"the label of the sound", LABEL_X, rowY(0), 0, 0, 100, 70, 100, false},
        {"the word of the sound", barX(0.5f), rowY(0), 0, 0, 100, 70, 100, false},
        {"above the rows", LESS_X, 40, -1, -1, 100, 70, 100, true},
        {"below the rows", LESS_X, rowY(OPTION_COUNT), -1, -1, 100, 70, 100, true},
        {"left of the rows", 10, rowY(E), -1, -1, 100, 70, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last row chosen, so that a click that chooses none shows.
        OptionsPage page;
        Settings scratch;
        // UP from the first row wraps to the last; scratch is only there to satisfy move.
        page.move(MenuMove::UP, scratch);
        const int before = page.row();
        Settings s = defaultSettings(false);
        // click returns the changed option's index or -1, the same as move.
        EXPECT_EQ(page.click(c.x, c.y, s), c.changed);
        EXPECT_EQ(page.row(), c.row < 0 ? before : c.row);
        EXPECT_EQ(s.effectsVolume, c.effects);
        EXPECT_EQ(s.musicVolume, c.music);
        EXPECT_EQ(s.mouseSensitivity, c.sensitivity);
        EXPECT_EQ(s.sound, c.sound);
    }
}
