#pragma once
#include <string>

#include "files/settings.h"
#include "input/command.h"

// The options page's model: its rows, what each shows, how the keys, the
// mouse and the pad change them, and where each row lies on the page. The
// shell applies and keeps what changes (shell/options.h); the page is
// drawn by shell/options_view.h. Nothing here draws or touches a device.

enum class Option { SOUND, EFFECTS_VOLUME, MUSIC_VOLUME, MOUSE_SENSITIVITY, INVERT_VERTICAL, DEAD_ZONE, FULL_SCREEN };
constexpr int OPTION_COUNT = 7;

const char* optionLabel(Option option);
// A switch is on or off; the others are numbers with a bar.
bool isSwitch(Option option);
// "70 %", "on", "yes"
std::string optionValue(const Settings& settings, Option option);
// How far a number is along its range, 0 to 1 (a switch: 1 when on).
float optionShare(const Settings& settings, Option option);

// One step down (direction < 0) or up; a switch turns off or on. True when
// the setting changed (a number at its end stays).
bool stepOption(Settings& settings, Option option, int direction);
// A switch flips; a number does nothing.
bool flipOption(Settings& settings, Option option);
// A number goes to the step nearest that share of its range.
bool setOptionShare(Settings& settings, Option option, float share);
// Copies one setting from one set to another.
void copyOption(const Settings& from, Settings& to, Option option);

// The page's layout, in main-view pixels (600 x 600, y down from the top).
namespace optionsLayout {
constexpr int FIRST_ROW = 140;   // baseline of the first row
constexpr int ROW_SPACING = 46;
constexpr int LABEL_LEFT = 90;
constexpr int LESS_LEFT = 300, BAR_LEFT = 326, BAR_RIGHT = 476, MORE_RIGHT = 502;
constexpr int VALUE_LEFT = 514;
}  // namespace optionsLayout

// What lies at a point of the page: a row's label, its "<" or ">", or its
// bar (with the share of the bar to the point's left).
struct OptionsHit {
    enum Part { NOTHING, LABEL, LESS, MORE, BAR };
    Part part = NOTHING;
    int row = -1;
    float share = 0.0f;
};
OptionsHit optionsHitAt(int x, int y);

// Which row is chosen, moved by the page's moves, the mouse's clicks and
// its wheel.
class OptionsPage {
public:
    int row() const { return chosen; }
    Option option() const { return Option(chosen); }
    // UP and DOWN choose the row before or after (around the ends), LESS,
    // MORE and FLIP change the chosen one; CLOSE is for the shell. Returns
    // the option changed, or -1.
    int move(MenuMove m, Settings& settings);
    // A press of the left button at a point: chooses the row and changes it
    // as the part clicked says. Returns the option changed, or -1.
    int click(int x, int y, Settings& settings);
    void reset() { chosen = 0; }

private:
    int chosen = 0;
};
