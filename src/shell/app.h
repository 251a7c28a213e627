#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/replay.h"
#include "files/score_file.h"
#include "images/bitmap.h"
#include "input/command.h"
#include "input/gamepad.h"
#include "input/mouse.h"
#include "input/mouse_state.h"
#include "shell/game_music.h"
#include "shell/options.h"
#include "shell/seed.h"
#include "shell/sound.h"

class Screen;
class Session;

// Process entry: answers --help and --version, opens the window, starts the
// app and runs the main loop. Returns the exit code.
int runQuox(int argc, char** argv);

// GLUT and the run-wide GL state, and the window: what runQuox does before
// the app starts (the benchmarks and tests open theirs this way). sizeGiven:
// the window's size was set before (by -geometry or glutInitWindowSize),
// else it opens at a comfortable size for the screen.
void openGameWindow(int argc, char** argv, bool fullScreen = false, bool sizeGiven = false);

constexpr int INSTRUCTION_PAGE_COUNT = 5;
// The best scores' own title page, shown after the first page once the
// table holds a game.
constexpr int SCORES_PAGE = -1;
// The title page after `page`: the instruction pages in turn, round to the
// first, with the best scores' page after the first when there are scores.
int nextTitlePage(int page, bool scoresToShow);

// The pictures that live for the whole run.
struct Pictures {
    static const char* const instructionFiles[INSTRUCTION_PAGE_COUNT];
    static const char* const gameOverFile;
    // The sizes the pictures are drawn at in the plan (the files are made
    // larger, to stay sharp on large screens).
    static constexpr int instructionPagePlanSize = 540;
    static constexpr int gameOverPlanWidth = 420;
    static constexpr int gameOverPlanHeight = 300;

    void load();
    std::unique_ptr<Bitmap> pages[INSTRUCTION_PAGE_COUNT];
    std::unique_ptr<Bitmap> gameOver;
};

// How a run starts: what the command line and the environment chose.
struct AppStart {
    std::string scoresPath;     // empty: no best scores kept (tests, benchmarks)
    std::optional<unsigned> seed;
    std::string record;         // --record FILE
    bool fullScreen = false;    // the window was opened full screen
    bool sound = true;          // open the sound device and the music
    bool pads = true;           // look for gamepads
};

// The game's application: it owns the settings, the sound (effects and
// music), the pads, the pointer, the best scores, the pictures and the
// stack of screens. Every device's events become the game's commands and
// go to the screen on top; the screens draw bottom up; the top screen
// chooses the music. Only the app and the GLUT callbacks call GLUT.
class App {
public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // After the window is open (and the settings started, which choose how
    // it opens): the pictures, the pads, the sound and the music, the best
    // scores, and the title pages.
    void start(const AppStart& how);
    // Registers the GLUT callbacks for this app's window.
    void connect();

    // GLUT's events.
    void idle();
    void display();   // drawFrame, then the buffers swapped
    // The frame of the screens, bottom up from the highest that covers the
    // whole window, into the back buffer.
    void drawFrame();
    void key(unsigned char key);
    void specialKey(int key);
    void mouseButton(int button, int state, int windowX, int windowY);
    void mouseMotion(int windowX, int windowY);
    void pointerEntry(bool left);
    void reshape(int width, int height);

    // Any device's command: full screen is served here at once, anything
    // else is the top screen's.
    void command(const Command& command);

    // The stack of screens.
    void push(std::unique_ptr<Screen> screen);
    void pop();
    Screen& top() const { return *screens.back(); }
    bool onTop(const Screen* screen) const { return !screens.empty() && screens.back().get() == screen; }
    std::size_t depth() const { return screens.size(); }
    Screen& screen(std::size_t index) const { return *screens[index]; }

    // A new game from the title pages or game over: "generating universe..."
    // shows at once, the last game goes, the new one is built.
    void startGame(int variant);
    // Watches a replay over the screens there are (attract: the title's,
    // unheard and printing nothing); quitAfter: the run ends with it.
    void watch(ReplayFile replay, bool attract, bool quitAfter = false);
    // The replay of the table's game at `index`, from the scores page; false
    // (with a line) when there is none to play.
    bool watchTableEntry(int index);

    // A frame at once (before a universe is built), and one when the loop
    // comes round.
    void drawNow();
    void postRedisplay();
    void warpPointer(int windowX, int windowY);
    // The window in full screen or not, as asked last. freeglut takes a
    // request only on its next turn of the loop, and tells its own state
    // only then: the app keeps what was asked and brings the window there
    // once a turn, so two requests in one turn end where the last one said.
    void setFullScreen(bool on) { fullScreen = on; }
    bool fullScreenAsked() const { return fullScreen; }
    // The sound off or on ('m'), kept in the settings; true when on.
    bool toggleSound();
    // A setting changed on the options page is put in force.
    void applyOption(Option option);
    // The pads' held controls, for a screen that steers by them.
    float padDeadZone() const { return pads.deadZone; }

    // Ends the run: a game in the middle of being recorded leaves its
    // --record copy, the settings are written, everything is released.
    [[noreturn]] void quit(int status = 0);

    PlayerSettings settings;
    GameMusic music;
    Gamepads pads;
    GameSound sound{music, pads};
    PointerSteering steering;
    MouseState mouse;
    std::unique_ptr<ScoreFile> bestScores;
    Pictures pictures;
    Seeds seeds;
    int gameDelay = 25;          // carried from one game to the next
    int modifiers = 0;           // GLUT's modifier keys at the last button event
    std::string recordCopy;      // --record FILE

    // The pads' events: a button press becomes commands for the screen on
    // top, a pad plugged in or pulled out is said.
    void pollPads();

private:
    void release();

    std::vector<std::unique_ptr<Screen>> screens;
    std::vector<Command> padCommands;
    std::vector<Gamepads::Plug> padPlugs;
    bool fullScreen = false;
    bool leaving = false;
    int leavingWith = 0;
};

// --replay FILE: reads and checks it before any window opens; one line and
// false when it cannot be played.
bool loadReplay(const std::string& path, ReplayFile& replay);
