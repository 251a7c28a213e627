#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "input/command.h"
#include "shell/game_music.h"

class App;
class Session;

// How a pad's buttons read while a screen is on top: the title pages'
// meanings, the game's, or the options page's.
enum class PadMode { PAGES, GAME, MENU };

// What a screen's turn of the loop asks for.
struct IdleWish {
    bool frame = false;          // a frame is due
    std::uint32_t napMs = 5;     // nothing is due for this long
};

// One mode of the game on the app's stack: it takes the commands of every
// device (and the keys, the buttons and the pointer where it needs them as
// such), idles, and draws itself over the screens below it. A mode change
// is a push or a pop: nothing is saved and restored by hand.
class Screen {
public:
    explicit Screen(App& app) : app(app) {}
    virtual ~Screen() = default;

    virtual void command(const Command& command) = 0;
    // A key: by default its command (input/keyboard), the page's keys'
    // where the screen is a page of choices.
    virtual void key(unsigned char key);
    // A special key: its command (F11, the page's arrows), if it has one.
    virtual void specialKey(int key);
    virtual bool menuKeys() const { return false; }
    // A mouse button at a plan point (presses in the black bars never come).
    virtual void button(int /*button*/, int /*state*/, int /*planX*/, int /*planY*/) {}
    // A motion of the pointer, in window pixels.
    virtual void pointerMoved(int /*windowX*/, int /*windowY*/) {}
    // A pad was pulled out; `used`: someone played with it.
    virtual void padUnplugged(const std::string& name, bool used);

    // Every screen idles on every turn of the loop, bottom up; `onTop` says
    // whether it is the one the player sees and plays.
    virtual IdleWish idle(bool /*onTop*/) { return IdleWish(); }
    virtual void draw() = 0;
    // An opaque screen covers the whole window: the ones below are not drawn.
    virtual bool opaque() const { return true; }
    // The screen above it went away.
    virtual void uncovered() {}

    virtual MusicChoice music() const = 0;
    // The game heard through the effects' listener and loops, if any.
    virtual const Session* heard() const { return nullptr; }
    virtual PadMode padMode() const { return PadMode::PAGES; }
    // A game is played here: the pointer is hidden in full screen.
    virtual bool playing() const { return false; }

protected:
    App& app;
};

// After a game's session went: the pages its debris took go back to the
// system (a game's bursts leave the allocator holding tens of megabytes),
// rather than carry them on to the next game.
void returnFreedPages();
