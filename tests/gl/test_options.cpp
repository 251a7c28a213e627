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
#include "shell/options.h"
#include "shell/screens/options.h"
#include "shell/screens/title.h"
#include "shell/sound.h"
#include "ship/ship.h"

#include "../support/test_app.h"

namespace fs = std::filesystem;

namespace {

void runDueTick(TestApp& t)
{
    setTickCount(t.play()->schedule().nextTick);
    t.app.idle();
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
    }
    void TearDown() override
    {
        useRealClock();
        fs::remove_all(folder);
    }
    bool optionsShown() const { return t->topIs<OptionsScreen>() != nullptr; }
    int optionsRow() const { return t->topIs<OptionsScreen>()->row(); }
    const TickCommands& lastTickInput() const { return t->play()->lastInput(); }
    std::unique_ptr<TestApp> t;
    fs::path folder, path;
};

}  // namespace

TEST_F(OptionsInTheShell, InAGameThePagePausesTakesKeysAndClicksAndResumes)
{
    t = std::make_unique<TestApp>(false, 1, path.string());
    testing::internal::CaptureStdout();
    t->key('e');
    testing::internal::GetCapturedStdout();
    runDueTick(*t);
    ASSERT_FALSE(game().paused);
    t->key('o');
    ASSERT_TRUE(optionsShown()) << "the page is there at once";
    EXPECT_TRUE(game().stepping()) << "holding the game still is the tick's to do";
    runDueTick(*t);
    EXPECT_FALSE(game().stepping());

    // The page's keys are served at once and are not the ship's.
    const float speed = ship->speed();
    t->app.specialKey(GLUT_KEY_DOWN);
    t->key('a');
    EXPECT_EQ(t->app.settings.current().effectsVolume, 90);
    EXPECT_FLOAT_EQ(t->app.sound.audio.getEffectsVolume(), 0.9f) << "the effects' volume follows at once";
    t->key('w');
    t->key('s');
    runDueTick(*t);
    EXPECT_EQ(ship->speed(), speed) << "'w' and 's' chose rows, not speeds";
    EXPECT_EQ(optionsRow(), int(Option::EFFECTS_VOLUME));

    // A click changes the row under it and never reaches the weapons.
    t->app.mouseButton(GLUT_LEFT_BUTTON, GLUT_DOWN, MORE_X, rowY(int(Option::MOUSE_SENSITIVITY)));
    EXPECT_EQ(t->app.settings.current().mouseSensitivity, 110);
    EXPECT_FALSE(t->app.mouse.left);
    t->app.mouseButton(GLUT_LEFT_BUTTON, GLUT_UP, MORE_X, rowY(int(Option::MOUSE_SENSITIVITY)));
    EXPECT_FALSE(t->app.mouse.left);

    // The pointer is the page's: the ship does not turn.
    t->app.mouseMotion(350, 250);
    runDueTick(*t);
    for (const Command& c : lastTickInput().commands)
        EXPECT_NE(c.type, CommandType::TURN);
    EXPECT_FALSE(fs::exists(path)) << "written when the page closes, not at every change";

    t->key(27);   // Escape leaves the page; it does not quit
    runDueTick(*t);
    EXPECT_FALSE(optionsShown());
    EXPECT_TRUE(game().stepping()) << "the game was running when the page opened";
    EXPECT_TRUE(fileSays(path, "effects_volume = 90")) << readAll(path);
    EXPECT_TRUE(fileSays(path, "mouse_sensitivity = 110")) << readAll(path);

    // Steering again at 110 %, from the middle of the view, where the game
    // took the pointer back as it resumed.
    t->app.mouseMotion(310, 300);
    runDueTick(*t);
    ASSERT_EQ(lastTickInput().commands.size(), 1u);
    EXPECT_EQ(lastTickInput().commands[0].type, CommandType::TURN);
    EXPECT_EQ(lastTickInput().commands[0].a, -704) << "10 pixels at 110 %, in 1/64 units, not 40";
    EXPECT_EQ(lastTickInput().commands[0].b, 0);
}

TEST_F(OptionsInTheShell, APausedGameStaysPausedAndTheCommandLineIsNotWrittenBack)
{
    t = std::make_unique<TestApp>(false, 1, path.string(), true, true);   // --mute --fullscreen
    testing::internal::CaptureStdout();
    t->key('j');
    testing::internal::GetCapturedStdout();
    t->key(' ');
    runDueTick(*t);
    ASSERT_TRUE(game().paused);
    t->key('o');
    runDueTick(*t);
    ASSERT_TRUE(optionsShown());
    EXPECT_EQ(optionValue(t->app.settings.current(), Option::SOUND), "off") << "--mute for this run";
    t->app.specialKey(GLUT_KEY_UP);
    t->app.specialKey(GLUT_KEY_UP);
    ASSERT_EQ(optionsRow(), int(Option::DEAD_ZONE));
    t->app.specialKey(GLUT_KEY_RIGHT);
    t->key('o');
    runDueTick(*t);
    EXPECT_FALSE(optionsShown());
    EXPECT_TRUE(game().paused) << "paused before, paused after";
    EXPECT_TRUE(fileSays(path, "gamepad_dead_zone = 20")) << readAll(path);
    EXPECT_TRUE(fileSays(path, "sound = on")) << "the file keeps its own sound";
    EXPECT_TRUE(fileSays(path, "full_screen = no")) << "and its own screen";
}

TEST_F(OptionsInTheShell, OnTheTitlePagesThePageComesAndGoesAtOnce)
{
    t = std::make_unique<TestApp>(false, 1, path.string());
    t->key('x');
    t->key('x');
    ASSERT_EQ(t->topIs<TitleScreen>()->page(), 2);
    t->key('o');
    EXPECT_TRUE(optionsShown());
    t->key('e');
    EXPECT_EQ(t->play(), nullptr) << "'e' starts no game on the page";
    t->app.specialKey(GLUT_KEY_DOWN);
    t->app.specialKey(GLUT_KEY_DOWN);
    t->app.specialKey(GLUT_KEY_RIGHT);
    t->key('o');
    EXPECT_FALSE(optionsShown());
    EXPECT_EQ(t->topIs<TitleScreen>()->page(), 2) << "back to the page it came from";
    EXPECT_TRUE(fileSays(path, "music_volume = 80")) << readAll(path);
    // Other keys turn the pages again.
    t->key('x');
    EXPECT_EQ(t->topIs<TitleScreen>()->page(), 3);
}

// The title pages under the options page are not left alone: their attract
// mode waits until the page closes, however long it stays open.
TEST_F(OptionsInTheShell, TheTitlePagesWaitUnderTheOptionsPage)
{
    setTickCount(7000000);
    t = std::make_unique<TestApp>(false, 1, path.string());
    TitleScreen* title = t->topIs<TitleScreen>();
    ASSERT_NE(title, nullptr);
    t->key('o');
    ASSERT_TRUE(optionsShown());
    for (int i = 0; i < 10; ++i) {
        advanceTickCount(10000);
        t->app.idle();
    }
    EXPECT_EQ(title->idleFor(), 0u) << "a hundred seconds on the options page count as the player's";
    t->key(27);
    ASSERT_EQ(t->topIs<TitleScreen>(), title);
    advanceTickCount(3000);
    t->app.idle();
    EXPECT_EQ(title->idleFor(), 3000u);
}

// The full-screen row switched twice before the window could answer ends
// where the page says, as does a single switch: the window follows what
// was asked last, not what it said a turn of the loop ago.
TEST_F(OptionsInTheShell, TheFullScreenRowSwitchedTwiceInOneTurnLeavesTheWindowAsItSays)
{
    t = std::make_unique<TestApp>(false, 1, path.string());
    auto settle = [&] {
        for (int i = 0; i < 40; ++i) {
            glutMainLoopEvent();
            t->app.idle();
            usleep(5000);
        }
    };
    ASSERT_EQ(glutGet(GLUT_FULL_SCREEN), 0);
    t->key('o');
    for (int i = 0; i < int(Option::FULL_SCREEN); ++i)
        t->app.specialKey(GLUT_KEY_DOWN);
    ASSERT_EQ(optionsRow(), int(Option::FULL_SCREEN));
    t->key(13);   // Enter: full screen ...
    t->key(13);   // ... and back, before the loop came round
    settle();
    EXPECT_FALSE(t->app.settings.current().fullScreen);
    EXPECT_EQ(glutGet(GLUT_FULL_SCREEN), 0) << "the page says no: the window must not be full screen";
    t->key(13);
    settle();
    EXPECT_TRUE(t->app.settings.current().fullScreen);
    EXPECT_NE(glutGet(GLUT_FULL_SCREEN), 0);
    t->key(13);
    settle();
    EXPECT_EQ(glutGet(GLUT_FULL_SCREEN), 0);
    t->key(27);
    useRealClock();
}
