/*
 * Implements the options rows as functions over a Settings value, plus a row cursor. numberOf and
 * switchOf map an Option to its field, a number with its SettingRange or a bool; each query and
 * change goes through them, and an Option neither knows gets null. The step, share and flip
 * functions return whether the value changed, and OptionsPage::move and click turn that into the
 * changed row's index, or -1.
 */
#include "shell/options_page.h"

#include <algorithm>
#include <cmath>

namespace {

// A number's place in the settings and its range; null for a switch.
int* numberOf(Settings& s, Option option, SettingRange& range)
{
    // Fills range only for numbers; callers start it as SettingRange{}, since switches leave it
    // untouched.
    switch (option) {
    case Option::EFFECTS_VOLUME:
        range = VOLUME_RANGE;
        return &s.effectsVolume;
    case Option::MUSIC_VOLUME:
        range = VOLUME_RANGE;
        return &s.musicVolume;
    case Option::MOUSE_SENSITIVITY:
        range = SENSITIVITY_RANGE;
        return &s.mouseSensitivity;
    case Option::DEAD_ZONE:
        range = DEAD_ZONE_RANGE;
        return &s.deadZone;
    default:
        return nullptr;
    }
}

bool* switchOf(Settings& s, Option option)
{
    switch (option) {
    case Option::SOUND:
        return &s.sound;
    case Option::INVERT_VERTICAL:
        return &s.invertVertical;
    case Option::FULL_SCREEN:
        return &s.fullScreen;
    default:
        return nullptr;
    }
}

// A change is reported only when the value differs, so a step clamped at an end returns false.
bool setNumber(int& number, int value)
{
    if (number == value)
        return false;
    number = value;
    return true;
}

}  // namespace

const char* optionLabel(Option option)
{
    switch (option) {
    case Option::SOUND:
        return "Sound";
    case Option::EFFECTS_VOLUME:
        return "Effects volume";
    case Option::MUSIC_VOLUME:
        return "Music volume";
    case Option::MOUSE_SENSITIVITY:
        return "Mouse sensitivity";
    case Option::INVERT_VERTICAL:
        return "Invert vertical";
    case Option::DEAD_ZONE:
        return "Gamepad dead zone";
    case Option::FULL_SCREEN:
        return "Full screen";
    }
    // Reached only for a value outside the enum's named cases.
    return "";
}

bool isSwitch(Option option)
{
    // The default Settings only answers whether the option has a bool field; its values are never
    // read.
    Settings s;
    return switchOf(s, option) != nullptr;
}

std::string optionValue(const Settings& settings, Option option)
{
    // Copied because numberOf and switchOf take a non-const Settings and return pointers into it.
    Settings s = settings;
    SettingRange range{};
    if (int* number = numberOf(s, option, range))
        return std::to_string(*number) + " %";
    // Each of the seven named options is either a number or a switch, so this pointer is set for
    // all of them.
    const bool on = *switchOf(s, option);
    if (option == Option::SOUND)
        return on ? "on" : "off";
    return on ? "yes" : "no";
}

float optionShare(const Settings& settings, Option option)
{
    Settings s = settings;
    SettingRange range{};
    // Say the range is 0 to 100: a value of 70 gives 70 / 100 = 0.7.
    if (int* number = numberOf(s, option, range))
        return float(*number - range.low) / float(range.high - range.low);
    return *switchOf(s, option) ? 1.0f : 0.0f;
}

bool stepOption(Settings& settings, Option option, int direction)
{
    SettingRange range{};
    if (int* number = numberOf(settings, option, range)) {
        // A hand-edited value between the steps goes to the next step.
        const int k = *number - range.low;
        // Say low 0 and step 10: 73 gives below 70 and above 80, while 70 gives below 60 and above
        // 80. Clamping keeps a step past either end at that end.
        const int below = k % range.step == 0 ? k - range.step : k - k % range.step;
        const int above = k - k % range.step + range.step;
        const int value = range.low + (direction < 0 ? below : above);
        return setNumber(*number, std::clamp(value, range.low, range.high));
    }
    bool& on = *switchOf(settings, option);
    // LESS turns a switch off and MORE turns it on; one already in that state is unchanged.
    if (on == (direction > 0))
        return false;
    on = direction > 0;
    return true;
}

bool flipOption(Settings& settings, Option option)
{
    bool* on = switchOf(settings, option);
    if (!on)
        return false;
    *on = !*on;
    return true;
}

bool setOptionShare(Settings& settings, Option option, float share)
{
    SettingRange range{};
    int* number = numberOf(settings, option, range);
    if (!number)
        return false;
    // Say 0 to 100 in steps of 5: 20 steps, so a share of 0.33 gives 6.6, rounded to 7, a value of
    // 35.
    const float steps = float(range.high - range.low) / float(range.step);
    const int step = int(std::lround(std::clamp(share, 0.0f, 1.0f) * steps));
    return setNumber(*number, range.low + step * range.step);
}

void copyOption(const Settings& from, Settings& to, Option option)
{
    Settings source = from;
    SettingRange range{};
    // Only the field pointers matter here; the range that numberOf fills goes unused.
    if (int* number = numberOf(source, option, range))
        *numberOf(to, option, range) = *number;
    else
        *switchOf(to, option) = *switchOf(source, option);
}

OptionsHit optionsHitAt(int x, int y)
{
    using namespace optionsLayout;
    OptionsHit hit;
    // A row is the band around its baseline, from the label to the value.
    const int top = FIRST_ROW - ROW_SPACING / 2 - 6;
    if (y < top || x < LABEL_LEFT - 20 || x > VALUE_LEFT + 70)
        return hit;
    const int row = (y - top) / ROW_SPACING;
    if (row >= OPTION_COUNT)
        return hit;
    hit.row = row;
    // Left of 300 is the label, up to 326 the "<", up to 476 the bar, up to 502 the ">"; the value
    // beyond that counts as the label.
    if (x < LESS_LEFT)
        hit.part = OptionsHit::LABEL;
    else if (x < BAR_LEFT)
        hit.part = OptionsHit::LESS;
    else if (x <= BAR_RIGHT) {
        hit.part = OptionsHit::BAR;
        // The share runs from 0 at the bar's left edge to 1 at its right: x = 401 gives 75 / 150 =
        // 0.5.
        hit.share = float(x - BAR_LEFT) / float(BAR_RIGHT - BAR_LEFT);
    } else if (x <= MORE_RIGHT)
        hit.part = OptionsHit::MORE;
    else
        hit.part = OptionsHit::LABEL;
    return hit;
}

int OptionsPage::move(MenuMove m, Settings& settings)
{
    // Taken before UP or DOWN moves chosen, but neither of those cases uses it.
    const Option option = Option(chosen);
    switch (m) {
    case MenuMove::UP:
        // Adding OPTION_COUNT before subtracting keeps the remainder non-negative, so UP from row
        // 0 goes to row 6.
        chosen = (chosen + OPTION_COUNT - 1) % OPTION_COUNT;
        return -1;
    case MenuMove::DOWN:
        chosen = (chosen + 1) % OPTION_COUNT;
        return -1;
    case MenuMove::LESS:
        return stepOption(settings, option, -1) ? chosen : -1;
    case MenuMove::MORE:
        return stepOption(settings, option, 1) ? chosen : -1;
    case MenuMove::FLIP:
        return flipOption(settings, option) ? chosen : -1;
    case MenuMove::CLOSE:
        return -1;
    }
    return -1;
}

int OptionsPage::click(int x, int y, Settings& settings)
{
    const OptionsHit hit = optionsHitAt(x, y);
    if (hit.row < 0)
        return -1;
    // The clicked row becomes chosen even when nothing changes.
    chosen = hit.row;
    const Option option = Option(chosen);
    bool changed = false;
    switch (hit.part) {
    case OptionsHit::LESS:
        changed = stepOption(settings, option, -1);
        break;
    case OptionsHit::MORE:
        changed = stepOption(settings, option, 1);
        break;
    case OptionsHit::BAR:
        // On the bar, a switch flips and a number jumps to the clicked share.
        changed = isSwitch(option) ? flipOption(settings, option) : setOptionShare(settings, option, hit.share);
        break;
    case OptionsHit::LABEL:
        // For a number this only chooses the row, since flipOption leaves numbers alone.
        changed = flipOption(settings, option);
        break;
    case OptionsHit::NOTHING:
        break;
    }
    return changed ? chosen : -1;
}
