// The options page in the shell, in a real context: reached from the title
// pages at once and from a game at its next tick, it pauses the game, takes
// the keys and the clicks (none of which reach the ship or the weapons),
// applies a change at once and writes the settings when it closes; the
// pointer steers again from where it is, at the new sensitivity.
#include <GL/freeglut.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "audio/audio.h"
#include "input/mouse_state.h"
#include "platform/clock.h"
#include "platform/viewport.h"
#include "shell/globals.h"
#include "shell/input.h"
#include "shell/options.h"
#include "shell/sound.h"
#include "ship/ship.h"

namespace fs = std::filesystem;

namespace {

void runDueTick()
{
    setTickCount(nextTick);
    idle();
}

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool fileSays(const fs::path& path, const std::string& line)
{
    return ("\n" + readAll(path)).find("\n" + line + "\n") != std::string::npos;
}

// The middle of a row's '>' on the page, in window pixels of the 800 x 600
// window.
constexpr int MORE_X = (optionsLayout::BAR_RIGHT + optionsLayout::MORE_RIGHT) / 2;
int rowY(int row)
{
    return optionsLayout::FIRST_ROW - 6 + row * optionsLayout::ROW_SPACING;
}

class OptionsInTheShell : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::path(::testing::TempDir()) / ("quox_options_" + std::to_string(getpid()));
        fs::remove_all(folder);
        path = folder / "settings";
        setWindowSize(LAYOUT_WIDTH, LAYOUT_HEIGHT);
        startSettings(path.string(), false, false, std::nullopt);
    }
    void TearDown() override
    {
        if (optionsShown())
            closeOptions();
        releaseSettings();
        paused = false;
        fs::remove_all(folder);
    }
    fs::path folder, path;
};

}  // namespace

TEST_F(OptionsInTheShell, InAGameThePagePausesTakesKeysAndClicksAndResumes)
{
    testing::internal::CaptureStdout();
    newGame(0);
    testing::internal::GetCapturedStdout();
    runDueTick();
    ASSERT_FALSE(paused);
    keyboard('o', 0, 0);
    EXPECT_FALSE(optionsShown()) << "opening pauses the game: the tick's to do";
    runDueTick();
    ASSERT_TRUE(optionsShown());
    EXPECT_TRUE(paused);

    // The page's keys are served at once and are not the ship's.
    const float speed = ship->speed();
    specialKey(GLUT_KEY_DOWN, 0, 0);
    keyboard('a', 0, 0);
    EXPECT_EQ(currentSettings().effectsVolume, 90);
    EXPECT_FLOAT_EQ(gameAudio().getEffectsVolume(), 0.9f) << "the effects' volume follows at once";
    keyboard('w', 0, 0);
    keyboard('s', 0, 0);
    runDueTick();
    EXPECT_EQ(ship->speed(), speed) << "'w' and 's' chose rows, not speeds";
    EXPECT_EQ(optionsRow(), int(Option::EFFECTS_VOLUME));

    // A click changes the row under it and never reaches the weapons.
    mouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, MORE_X, rowY(int(Option::MOUSE_SENSITIVITY)));
    EXPECT_EQ(currentSettings().mouseSensitivity, 110);
    EXPECT_FALSE(mouse->left);
    mouseButton(GLUT_LEFT_BUTTON, GLUT_UP, MORE_X, rowY(int(Option::MOUSE_SENSITIVITY)));
    EXPECT_FALSE(mouse->left);

    // The pointer is the page's: the ship does not turn.
    mouseMotion(350, 250);
    runDueTick();
    for (const Command& c : lastTickInput().commands)
        EXPECT_NE(c.type, CommandType::TURN);
    EXPECT_FALSE(fs::exists(path)) << "written when the page closes, not at every change";

    keyboard(27, 0, 0);   // Escape leaves the page; it does not quit
    runDueTick();
    EXPECT_FALSE(optionsShown());
    EXPECT_FALSE(paused) << "the game was running when the page opened";
    EXPECT_TRUE(fileSays(path, "effects_volume = 90")) << readAll(path);
    EXPECT_TRUE(fileSays(path, "mouse_sensitivity = 110")) << readAll(path);

    // Steering again at 110 %, from the middle of the view, where the game
    // took the pointer back as it resumed.
    mouseMotion(310, 300);
    runDueTick();
    ASSERT_EQ(lastTickInput().commands.size(), 1u);
    EXPECT_EQ(lastTickInput().commands[0].type, CommandType::TURN);
    EXPECT_EQ(lastTickInput().commands[0].a, -704) << "10 pixels at 110 %, in 1/64 units, not 40";
    EXPECT_EQ(lastTickInput().commands[0].b, 0);
}

TEST_F(OptionsInTheShell, APausedGameStaysPausedAndTheCommandLineIsNotWrittenBack)
{
    startSettings(path.string(), false, true, true);   // --mute --fullscreen
    testing::internal::CaptureStdout();
    newGame(1);
    testing::internal::GetCapturedStdout();
    keyboard(' ', 0, 0);
    runDueTick();
    ASSERT_TRUE(paused);
    keyboard('o', 0, 0);
    runDueTick();
    ASSERT_TRUE(optionsShown());
    EXPECT_EQ(optionValue(currentSettings(), Option::SOUND), "off") << "--mute for this run";
    specialKey(GLUT_KEY_UP, 0, 0);
    specialKey(GLUT_KEY_UP, 0, 0);
    ASSERT_EQ(optionsRow(), int(Option::DEAD_ZONE));
    specialKey(GLUT_KEY_RIGHT, 0, 0);
    keyboard('o', 0, 0);
    runDueTick();
    EXPECT_FALSE(optionsShown());
    EXPECT_TRUE(paused) << "paused before, paused after";
    EXPECT_TRUE(fileSays(path, "gamepad_dead_zone = 20")) << readAll(path);
    EXPECT_TRUE(fileSays(path, "sound = on")) << "the file keeps its own sound";
    EXPECT_TRUE(fileSays(path, "full_screen = no")) << "and its own screen";
}

TEST_F(OptionsInTheShell, OnTheTitlePagesThePageComesAndGoesAtOnce)
{
    releaseGame();
    gameRunning = false;
    gameOver = false;
    helpPage = 2;
    keyboard('o', 0, 0);
    EXPECT_TRUE(optionsShown());
    keyboard('e', 0, 0);
    EXPECT_FALSE(gameRunning) << "'e' starts no game on the page";
    specialKey(GLUT_KEY_DOWN, 0, 0);
    specialKey(GLUT_KEY_DOWN, 0, 0);
    specialKey(GLUT_KEY_RIGHT, 0, 0);
    keyboard('o', 0, 0);
    EXPECT_FALSE(optionsShown());
    EXPECT_EQ(helpPage, 2) << "back to the page it came from";
    EXPECT_TRUE(fileSays(path, "music_volume = 80")) << readAll(path);
    // Other keys turn the pages again.
    keyboard('x', 0, 0);
    EXPECT_EQ(helpPage, 3);
}
