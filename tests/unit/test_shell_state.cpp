/*
 * Checks the timed message line against a tick clock that each test sets by hand, and checks the
 * mouse tracker's buttons, press point and modifiers. The FrozenClock fixture puts the real clock
 * back in TearDown, so a frozen or wrapped time never leaks into the next test.
 */
#include "images/message_line.h"
#include "platform/clock.h"
#include "input/mouse_state.h"

#include <GL/freeglut.h>
#include <gtest/gtest.h>

namespace {

struct FrozenClock : ::testing::Test {
    void TearDown() override { useRealClock(); }
};

} // namespace

using MessageLineTest = FrozenClock;

TEST_F(MessageLineTest, ShowsForItsDurationAndAgainWhenSetAgain)
{
    setTickCount(1000);
    // The last argument, 1500, is the duration in ticks: at 1000 + 1499 the line still shows, and
    // at 1000 + 1500 it does not.
    MessageLine line(-0.4f, -0.3f, -1.0f, 1.0f, 0.1f, 1500);
    EXPECT_FALSE(line.isShowing()) << "no text before setText";
    line.setText("* welcome *");
    setTickCount(1000 + 1499);
    EXPECT_TRUE(line.isShowing());
    setTickCount(1000 + 1500);
    EXPECT_FALSE(line.isShowing());
    line.setText("* welcome *");
    setTickCount(2500 + 1499);
    EXPECT_TRUE(line.isShowing()) << "setting the text again restarts the duration";
}

TEST_F(MessageLineTest, DurationZeroStaysAcrossClockWrap)
{
    // Starts 256 ticks below the top of a 32-bit count, so the advance of 100000 wraps it; with
    // duration 0 the line keeps showing anyway.
    setTickCount(0xFFFFFF00u);
    MessageLine line(-0.4f, -0.3f, -1.0f, 1.0f, 0.1f, 0);
    line.setText("<j>,<e> play again - <esc> quit");
    advanceTickCount(100000);
    EXPECT_TRUE(line.isShowing());
}

TEST_F(MessageLineTest, TextIsCentredAndBorrowed)
{
    MessageLine line(-0.4f, -0.3f, -1.0f, 1.0f, 0.1f, 1500);
    line.setText("* welcome *");
    EXPECT_NEAR(line.rasterX(), -0.01f, 1e-6);
    char buffer[16] = "abc";
    // setText keeps the pointer it gets rather than a copy, so writing 'z' into the buffer
    // afterwards shows in currentText.
    line.setText(buffer);
    buffer[0] = 'z';
    EXPECT_STREQ(line.currentText(), "zbc");
}

TEST(MouseState, ButtonsPressPositionAndModifiers)
{
    MouseState m;
    EXPECT_TRUE(m.noButton());
    m.setPosition(350, 200);
    // dragX and dragY are the stored position minus the press point: 350 - 320 = 30 and 200 - 210
    // = -10.
    m.update(GLUT_LEFT_BUTTON, GLUT_DOWN, 320, 210, GLUT_ACTIVE_SHIFT);
    EXPECT_TRUE(m.left);
    EXPECT_FALSE(m.noButton());
    EXPECT_EQ(m.dragX(), 30);
    EXPECT_EQ(m.dragY(), -10);
    EXPECT_TRUE(m.shift);
    EXPECT_FALSE(m.ctrl);
    m.update(GLUT_MIDDLE_BUTTON, GLUT_DOWN, 1, 2, GLUT_ACTIVE_CTRL | GLUT_ACTIVE_ALT);
    EXPECT_TRUE(m.middle);
    EXPECT_EQ(m.pressX, 1);
    EXPECT_TRUE(m.ctrl && m.alt && !m.shift);
    m.update(GLUT_LEFT_BUTTON, GLUT_UP, 5, 5, 0);
    m.update(GLUT_MIDDLE_BUTTON, GLUT_UP, 5, 5, 0);
    EXPECT_TRUE(m.noButton());
    EXPECT_EQ(m.pressX, 1) << "a release does not move the press position";
}

TEST(MouseState, RightClickIsTakenOncePerPress)
{
    MouseState m;
    EXPECT_FALSE(m.takeRightClick());
    m.update(GLUT_RIGHT_BUTTON, GLUT_DOWN, 0, 0, 0);
    EXPECT_TRUE(m.takeRightClick());
    EXPECT_FALSE(m.takeRightClick());
    m.update(GLUT_RIGHT_BUTTON, GLUT_UP, 0, 0, 0);
    EXPECT_FALSE(m.takeRightClick());
    m.update(GLUT_RIGHT_BUTTON, GLUT_DOWN, 0, 0, 0);
    EXPECT_TRUE(m.takeRightClick());
}
