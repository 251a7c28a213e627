#include "shell/app.h"

#include "files/atomic_file.h"
#include "images/bitmap_text.h"
#include "platform/clock.h"
#include "platform/data_paths.h"
#include "platform/offscreen_gl.h"
#include "platform/viewport.h"
#include "platform/window.h"
#include "session/playback.h"
#include "session/verify.h"
#include "session/session.h"
#include "shell/command_line.h"
#include "shell/export.h"
#include "shell/glut_callbacks.h"
#include "shell/kept_replays.h"
#include "shell/screens/play.h"
#include "shell/screens/title.h"
#include "shell/screens/watch.h"
#include "world/world.h"

#include <GL/freeglut.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

const char* const Pictures::instructionFiles[INSTRUCTION_PAGE_COUNT] = {
    "instrux/title.ppm", "instrux/aliens.ppm", "instrux/radar.ppm", "instrux/fuel.ppm", "instrux/credits.ppm",
};
const char* const Pictures::gameOverFile = "ppm/gameover.ppm";

void Pictures::load()
{
    for (int i = 0; i < INSTRUCTION_PAGE_COUNT; ++i)
        pages[i] = std::make_unique<Bitmap>(instructionFiles[i], instructionPagePlanSize, instructionPagePlanSize);
    gameOver = std::make_unique<Bitmap>(gameOverFile, gameOverPlanWidth, gameOverPlanHeight);
}

int nextTitlePage(int page, bool scoresToShow)
{
    if (page == 0 && scoresToShow)
        return SCORES_PAGE;
    if (page == SCORES_PAGE)
        return 1;
    return (page + 1) % INSTRUCTION_PAGE_COUNT;
}

void openGameWindow(int argc, char** argv, bool fullScreenStart, bool sizeGiven)
{
    // Progress lines must reach a pipe as they are printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    openWindow(fullScreenStart, sizeGiven);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_DEPTH_TEST);
}

int runQuox(int argc, char** argv)
{
    // Before any other thread can read the environment.
    Gamepads::prepareEnvironment();
    // Help, version and mistakes are answered before any window is opened.
    StartRequest request = readCommandLine(argc, argv, std::getenv("QUOX_SEED"));
    switch (request.action) {
    case StartAction::HELP:
        std::fputs(usageText(currentDataPlaces()).c_str(), stdout);
        return 0;
    case StartAction::VERSION:
        std::printf("%s\n", versionText().c_str());
        return 0;
    case StartAction::BAD_ARGUMENTS:
        std::fprintf(stderr, "%s\n%s", request.complaint.c_str(), usageText(currentDataPlaces()).c_str());
        return quit_status::BAD_ARGUMENTS;
    case StartAction::PLAY:
        break;
    }
    // Progress lines must reach a pipe as they are printed, in the runs
    // without a window too.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    ReplayFile replay;
    if (!request.replay.empty() && !loadReplay(request.replay, replay))
        return quit_status::BAD_REPLAY;
    if (!request.exportPath.empty()) {
        // No window and no display: the video is drawn offscreen.
        VideoRequest video;
        video.path = request.exportPath;
        video.width = request.exportWidth;
        video.height = request.exportHeight;
        video.fps = request.exportFps;
        return exportReplay(std::move(replay), video);
    }
    if (request.verify) {
        // No display, window, pointer or sound: an offscreen context holds
        // the textures and lists the world makes, and nothing is drawn.
        std::string problem;
        std::unique_ptr<OffscreenGL> context = OffscreenGL::open(64, 64, problem);
        if (!context) {
            std::printf("quox: cannot check the replay: %s\n", problem.c_str());
            return quit_status::NO_GL;
        }
        const int status = verifyReplay(std::move(replay)) ? quit_status::DIVERGED : quit_status::OK;
        World::releasePrototypes();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    App app;
    // The command line wins for this run; the file keeps what it had.
    const Settings& settings =
        app.settings.start(settingsPath(), QUOX_FULLSCREEN, request.muted, request.fullScreen, request.musicVolume);
    AppStart how;
    how.scoresPath = scoresPath();
    how.seed = request.seed;
    how.record = request.record;
    how.fullScreen = settings.fullScreen;
    openGameWindow(argc, argv, settings.fullScreen, request.sizeGiven);
    app.start(how);
    app.connect();
    if (!request.replay.empty())
        app.watch(std::move(replay), false, true);
    glutMainLoop();
    app.quit(0);
}

App::App() = default;

App::~App()
{
    while (!screens.empty())
        screens.pop_back();
    sound.close();
    pads.close();
}

void App::start(const AppStart& how)
{
    seeds = Seeds(how.seed);
    recordCopy = how.record;
    fullScreen = how.fullScreen;
    const Settings& s = settings.current();
    sound.audio.setEffectsVolume(float(s.effectsVolume) / 100.0f);
    pads.deadZone = std::clamp(float(s.deadZone) / 100.0f, 0.0f, 0.95f);
    pictures.load();
    if (how.sound) {
        sound.open(!s.sound);
        music.open(s.musicVolume);
    }
    if (how.pads) {
        // The config folder's mapping file, beside the settings.
        pads.open(settings.path().empty() ? std::string() : folderOfFile(settings.path()) + "/gamecontrollerdb.txt");
        for (const std::string& note : pads.takeNotes())
            std::printf("%s\n", note.c_str());
    }
    if (!how.scoresPath.empty()) {
        bestScores = std::make_unique<ScoreFile>(how.scoresPath);
        bestScores->load();
    }
    screens.clear();
    push(std::make_unique<TitleScreen>(*this));
    music.update(top().music(), tickCount());
}

void App::connect()
{
    connectGlutCallbacks(*this);
}

void App::push(std::unique_ptr<Screen> screen)
{
    screens.push_back(std::move(screen));
    postRedisplay();
}

void App::pop()
{
    screens.pop_back();
    if (!screens.empty())
        screens.back()->uncovered();
    postRedisplay();
}

void App::idle()
{
    if (isFullScreen() != fullScreen)
        toggleFullScreen();
    pollPads();
    IdleWish wish;
    wish.napMs = 5;
    bool frame = false;
    // Bottom up: a game under the game-over screen or the options page goes
    // on. A screen may go while it idles: the stack is walked by index.
    for (std::size_t i = 0; i < screens.size(); ++i) {
        Screen* s = screens[i].get();
        const IdleWish w = s->idle(i + 1 == screens.size());
        if (i < screens.size() && screens[i].get() == s) {
            frame = frame || w.frame;
            wish.napMs = std::min(wish.napMs, w.napMs);
        }
    }
    const std::uint32_t now = tickCount();
    music.update(top().music(), now);
    if (frame) {
        postRedisplay();
        sound.update(top().heard(), now);
    }
    napFor(wish.napMs);
}

void App::pollPads()
{
    if (!pads.isOpen())
        return;
    padCommands.clear();
    padPlugs.clear();
    const PadMode mode = top().padMode();
    pads.onMenu = mode == PadMode::MENU;
    pads.invertPitch = settings.current().invertVertical;
    pads.poll(mode == PadMode::GAME, padCommands, padPlugs);
    for (const std::string& note : pads.takeNotes())
        std::printf("%s\n", note.c_str());
    for (const Gamepads::Plug& plug : padPlugs) {
        if (plug.connected)
            std::printf("gamepad: %s\n", plug.name.c_str());
        else
            top().padUnplugged(plug.name, plug.used);
    }
    for (const Command& c : padCommands)
        command(c);
}

void App::command(const Command& c)
{
    if (c.type == CommandType::FULL_SCREEN) {
        setFullScreen(!fullScreen);
        settings.rememberFullScreen(fullScreen);
        return;
    }
    top().command(c);
}

bool App::toggleSound()
{
    const bool on = sound.toggle(music.volume());
    settings.rememberSound(on);
    return on;
}

void App::applyOption(Option option)
{
    settings.changed(option);
    const Settings& s = settings.current();
    switch (option) {
    case Option::SOUND:
        sound.audio.setMuted(!s.sound);
        break;
    case Option::EFFECTS_VOLUME:
        sound.audio.setEffectsVolume(float(s.effectsVolume) / 100.0f);
        break;
    case Option::FULL_SCREEN:
        setFullScreen(s.fullScreen);
        break;
    case Option::MUSIC_VOLUME:
        music.setVolume(s.musicVolume);
        break;
    case Option::DEAD_ZONE:
        pads.deadZone = std::clamp(float(s.deadZone) / 100.0f, 0.0f, 0.95f);
        break;
    case Option::MOUSE_SENSITIVITY:
    case Option::INVERT_VERTICAL:
        // Read where they are used, as they are used.
        break;
    }
}

void App::display()
{
    updatePointer(top().playing());
    drawFrame();
    glutSwapBuffers();
}

void App::drawFrame()
{
    // The whole window, bars included.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Bottom up, from the highest screen that covers the whole window.
    std::size_t from = screens.size();
    while (from > 0 && !screens[from - 1]->opaque())
        --from;
    for (std::size_t i = from == 0 ? 0 : from - 1; i < screens.size(); ++i)
        screens[i]->draw();
}

void App::drawNow()
{
    display();
}

void App::postRedisplay()
{
    if (glutGetWindow())
        glutPostRedisplay();
}

void App::warpPointer(int windowX, int windowY)
{
    glutWarpPointer(windowX, windowY);
}

void App::reshape(int width, int height)
{
    setWindowSize(width, height);
    postRedisplay();
}

void App::key(unsigned char k)
{
    top().key(k);
}

void App::specialKey(int k)
{
    top().specialKey(k);
}

void App::mouseButton(int button, int state, int windowX, int windowY)
{
    int x = 0, y = 0;
    const bool onPlan = currentLayout().toPlan(windowX, windowY, x, y);
    // A press in the black bars does nothing; a release counts wherever it
    // happens, or the button would stay held.
    if (state == GLUT_DOWN && !onPlan)
        return;
    modifiers = glutGetModifiers();
    top().button(button, state, x, y);
}

void App::mouseMotion(int windowX, int windowY)
{
    top().pointerMoved(windowX, windowY);
}

void App::pointerEntry(bool left)
{
    if (left)
        steering.lose();
}

void App::startGame(int variant)
{
    // The frame shows "generating universe..." while the universe is built.
    if (screens.size() > 1) {
        auto* play = dynamic_cast<PlayScreen*>(screens[1].get());
        if (play)
            play->session().replaceMessageLine(-0.3f, -0.38f, 0, "generating universe...");
    } else if (auto* title = dynamic_cast<TitleScreen*>(screens.front().get())) {
        title->showGenerating();
    }
    drawNow();
    // The last game goes before the next is built.
    while (screens.size() > 1)
        screens.pop_back();
    push(std::make_unique<PlayScreen>(*this, variant));
}

void App::watch(ReplayFile replay, bool attract, bool quitAfter)
{
    push(std::make_unique<WatchScreen>(*this, std::move(replay), attract, quitAfter));
}

bool loadReplay(const std::string& path, ReplayFile& replay)
{
    ReplayCheck check = readReplayFile(path);
    const std::string problem = unplayable(check);
    if (!problem.empty()) {
        std::printf("quox: %s: %s\n", path.c_str(), problem.c_str());
        return false;
    }
    replay = std::move(check.file);
    return true;
}

bool App::watchTableEntry(int index)
{
    if (!bestScores || index < 0 || index >= int(bestScores->table().entries().size()))
        return false;
    const std::string path = keptReplayPath(bestScores->table().entries()[std::size_t(index)]);
    if (access(path.c_str(), F_OK) != 0) {
        std::printf("no replay kept of game %d\n", index + 1);
        return false;
    }
    ReplayCheck check = readReplayFile(path);
    const std::string problem = unplayable(check);
    if (!problem.empty()) {
        std::printf("replay of game %d: %s\n", index + 1, problem.c_str());
        return false;
    }
    watch(std::move(check.file), false);
    return true;
}

void App::release()
{
    // The top first: a watched replay gives the standard output back, a
    // game its world.
    while (!screens.empty())
        screens.pop_back();
    sound.close();
    pads.close();
    // After the last world: the prototypes serve every game of the run.
    World::releasePrototypes();
    releaseBitmapText();
    for (auto& page : pictures.pages)
        page.reset();
    pictures.gameOver.reset();
    bestScores.reset();
}

void App::quit(int status)
{
    // freeglut's own exit handler closes the window, which calls quit again
    // from inside exit: that call must end with the status asked for first.
    if (leaving) {
        std::fflush(nullptr);
        std::_Exit(leavingWith);
    }
    leaving = true;
    leavingWith = status;
    for (auto& s : screens)
        if (auto* play = dynamic_cast<PlayScreen*>(s.get()))
            play->interrupted();
    settings.keep();
    release();
    std::exit(status);
}
