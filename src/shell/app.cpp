#include "shell/app.h"

#include "audio/music.h"
#include "images/bitmap.h"
#include "images/bitmap_text.h"
#include "images/message_line.h"
#include "platform/clock.h"
#include "platform/data_paths.h"
#include "platform/offscreen_gl.h"
#include "platform/window.h"
#include "shell/command_line.h"
#include "shell/frame.h"
#include "shell/globals.h"
#include "shell/input.h"
#include "shell/music.h"
#include "shell/options.h"
#include "shell/replays.h"
#include "files/score_file.h"
#include "shell/seed.h"
#include "shell/sound.h"
#include "world/world.h"

#include <GL/freeglut.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

void loadPictures()
{
    for (int i = 0; i < INSTRUCTION_PAGE_COUNT; ++i)
        instructionPages[i] = new Bitmap(instructionFiles[i], instructionPagePlanSize, instructionPagePlanSize);
    gameOverPicture = new Bitmap(gameOverFile, gameOverPlanWidth, gameOverPlanHeight);
}

void releasePictures()
{
    for (Bitmap*& page : instructionPages) {
        delete page;
        page = nullptr;
    }
    delete gameOverPicture;
    gameOverPicture = nullptr;
}

} // namespace

void startQuox(int argc, char** argv, bool fullScreenStart, bool sizeGiven)
{
    // Progress lines must reach a pipe as they are printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    nextTick = tickCount();

    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    openWindow(fullScreenStart, sizeGiven);
    // Closing the window ends the main loop, so quit can still run its steps.
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_GLUTMAINLOOP_RETURNS);
    glutCloseFunc(quit);

    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    loadPictures();

    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    glutKeyboardFunc(keyboard);
    glutSpecialFunc(specialKey);
    glutMouseFunc(mouseButton);
    glutMotionFunc(mouseMotion);
    glutPassiveMotionFunc(mouseMotion);
    glutEntryFunc(pointerEntry);
    glutIdleFunc(idle);

    glEnable(GL_DEPTH_TEST);
}

int runQuox(int argc, char** argv)
{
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
        return 2;
    case StartAction::PLAY:
        break;
    }
    chooseSeed(request.seed);
    setRecordCopy(request.record);
    if (!request.replay.empty() && !loadReplayFile(request.replay))
        return quit_status::BAD_REPLAY;
    if (request.verify) {
        // No display, window, pointer or sound: an offscreen context holds
        // the textures and lists the world makes, and nothing is drawn.
        std::setvbuf(stdout, nullptr, _IOLBF, 0);
        std::string problem;
        static std::unique_ptr<OffscreenGL> context = OffscreenGL::open(64, 64, problem);
        if (!context) {
            std::printf("quox: cannot check the replay: %s\n", problem.c_str());
            return quit_status::NO_GL;
        }
        quitWith(verifyLoadedReplay());
    }
    // The command line wins for this run; the file keeps what it had.
    const Settings& settings =
        startSettings(settingsPath(), fullScreen, request.muted, request.fullScreen, request.musicVolume);
    startQuox(argc, argv, settings.fullScreen, request.sizeGiven);
    openSound(!settings.sound);
    openMusic(settings.musicVolume);
    openGamepads();
    watchLoadedReplay();
    bestScores = new ScoreFile(scoresPath());
    bestScores->load();
    glutMainLoop();
    quit();
}

void teardown()
{
    if (!gameRunning)
        return;
    releaseGame();
}

void quit()
{
    quitWith(0);
}

void quitWith(int status)
{
    // freeglut's own exit handler closes the window, which calls quit again
    // from inside exit: that call must end with the status asked for first.
    static bool leaving = false;
    static int leavingWith = 0;
    if (leaving) {
        std::fflush(nullptr);
        std::_Exit(leavingWith);
    }
    leaving = true;
    leavingWith = status;
    recordingInterrupted();
    keepSettings();
    releaseSettings();
    closeSound();
    gamepads().close();
    teardown();
    // After the last world: the prototypes serve every game of the run.
    World::releasePrototypes();
    releaseBitmapText();
    delete messageLine;
    messageLine = nullptr;
    releasePictures();
    delete bestScores;
    bestScores = nullptr;
    std::exit(status);
}
