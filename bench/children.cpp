/*
 * Runs the benchmark's measurements that need a fresh process. runChild starts this same
 * executable again with --child, a kind, a temporary result file, the parent's monotonic start
 * time, a working folder and an optional game count. In the child, runChildIfAsked reads these
 * into the shared globals, opens a bare GLUT window or the full App, and installs a display
 * callback. On the first frame that callback measures, writes one line of figures to the result
 * file and exits. The parent waits for the child, reads that line and deletes the file; an empty
 * line becomes -1 or zeroed figures.
 */
#include "children.h"

#include <GL/freeglut.h>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/data_paths.h"
#include "shell/app.h"

extern char** environ;

namespace {

// The game of a child that plays one.
App* game = nullptr;


// CLOCK_MONOTONIC is system-wide, so a reading taken in the parent and passed on the command line
// can be subtracted from one taken in the child.
std::int64_t monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// What a child was asked for, kept for its display callback.
std::string resultFile;
// The parent's reading at spawn, from argv[4]; sinceStartMs counts from it, so process start, GLUT
// set-up and the first frame all fall inside the figure.
std::int64_t startNs = 0;

void writeResult(const std::string& text)
{
    // If the file cannot be opened nothing is written, and the parent then sees empty text.
    FILE* f = std::fopen(resultFile.c_str(), "w");
    if (f) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
}

double sinceStartMs()
{
    return double(monotonicNs() - startNs) / 1e6;
}

// The first frame ends the child: the figure is the time since the parent
// started it.
void titleFrameThenStop()
{
    game->display();
    glFinish();
    writeResult(std::to_string(sinceStartMs()));
    // Exiting from inside the display callback means glutMainLoop never returns in a measuring
    // child.
    std::exit(0);
}

void bareFrameThenStop()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glutSwapBuffers();
    glFinish();
    writeResult(std::to_string(sinceStartMs()));
    std::exit(0);
}

// The title page is on screen; then the player presses 'e'.
void firstGameThenStop()
{
    game->display();
    glFinish();
    // The clock starts only after the title frame has finished, so only the key's handling and the
    // game's first frame count.
    std::int64_t key = monotonicNs();
    game->key('e');
    game->display();
    glFinish();
    writeResult(std::to_string(double(monotonicNs() - key) / 1e6));
    std::exit(0);
}

double residentMb()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    long kb = 0;
    // The VmRSS value is in kB; atol skips the spaces and stops at " kB", so "VmRSS:   204800 kB"
    // gives 200.0 MB. A missing file or line gives 0.
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0)
            kb = std::atol(line + 6);
    if (f)
        std::fclose(f);
    return kb / 1024.0;
}

double heapMb()
{
    struct mallinfo2 info = mallinfo2();
    // Bytes handed out from the main arena plus those in mmapped blocks.
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// A second of play: 40 ticks and 60 frames on a clock driven by hand.
void playASecond()
{
    // The hand-driven clock moves by 8, 120 times (960 in all); drawing on even passes gives the
    // 60 frames.
    for (int i = 0; i < 120; ++i) {
        advanceTickCount(8);
        game->idle();
        if (i % 2 == 0) {
            game->display();
            glFinish();
        }
    }
}

int gamesToPlay = 30;

void memoryThenStop()
{
    game->display();
    glFinish();
    double title = residentMb();
    // Fixes the hand clock before 'e', so every run's first game starts from the same tick count.
    setTickCount(1000);
    game->key('e');
    playASecond();
    double first = residentMb(), heapFirst = heapMb();
    // played % 2 alternates the variant; with the default 30 this plays 29 more games after the
    // first.
    for (int played = 1; played < gamesToPlay; ++played) {
        game->startGame(played % 2);
        playASecond();
    }
    char text[160];
    // The five figures in the order memoryOverGames scans them back.
    std::snprintf(text, sizeof text, "%f %f %f %f %f", title, first, residentMb(), heapFirst, heapMb());
    writeResult(text);
    std::exit(0);
}

// Starts this program again as a child of the given kind in `folder` and
// waits for it; the child's figures come back as text.
std::string runChild(const std::string& kind, const std::string& folder, const std::string& extra = "")
{
    char exe[4096];
    // readlink does not add a terminator, so one byte is kept free for it.
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return "";
    exe[n] = '\0';
    // mkstemp creates the file; the child reopens it by name.
    char result[] = "/tmp/quox-bench-result.XXXXXX";
    int fd = mkstemp(result);
    if (fd < 0)
        return "";
    close(fd);
    std::string start = std::to_string(monotonicNs());
    // Always seven entries, even when extra is empty, so the child's argc check of 7 holds.
    std::vector<std::string> args = {exe, "--child", kind, result, start, folder, extra};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The child's console lines would drown the benchmark's own.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is silenced; the child's standard error still shows.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    std::string text;
    if (posix_spawn(&pid, exe, &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        // The exit status is not looked at; only the result file's text tells whether the child
        // succeeded.
        waitpid(pid, &status, 0);
        if (FILE* f = std::fopen(result, "r")) {
            char buffer[256] = "";
            if (std::fgets(buffer, sizeof buffer, f))
                text = buffer;
            std::fclose(f);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    unlink(result);
    return text;
}

std::string buildFolder()
{
    char cwd[4096];
    return getcwd(cwd, sizeof cwd) ? cwd : ".";
}

}  // namespace

bool runChildIfAsked(int argc, char** argv, int& exitCode)
{
    if (argc < 7 || std::strcmp(argv[1], "--child") != 0)
        return false;
    const std::string kind = argv[2];
    resultFile = argv[3];
    startNs = std::atoll(argv[4]);
    // Stays 1 whenever the child returns here (bad folder, unknown kind); a measuring child exits
    // with 0 from its callback instead.
    exitCode = 1;
    if (chdir(argv[5]) != 0)
        return true;
    // The child's folder stands for the build folder (its caches present or
    // missing as the benchmark wants).
    useLocalFolder(".");
    // An empty argument keeps the default of 30 games.
    if (argv[6][0])
        gamesToPlay = std::atoi(argv[6]);
    // GLUT sees the program name only.
    int glutArgc = 1;
    if (kind == "bare") {
        glutInit(&glutArgc, argv);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowSize(800, 600);
        glutCreateWindow("Quox");
        glutDisplayFunc(bareFrameThenStop);
    } else {
        glutInitWindowSize(800, 600);
        openGameWindow(glutArgc, argv, false, true);
        static App app;
        app.settings.start("", false, false);
        AppStart how;
        how.sound = false;
        app.start(how);
        app.connect();
        game = &app;
        // Any other kind returns before the main loop, so no frame is drawn and no result is
        // written.
        if (kind == "title")
            glutDisplayFunc(titleFrameThenStop);
        else if (kind == "first-game")
            glutDisplayFunc(firstGameThenStop);
        else if (kind == "memory")
            glutDisplayFunc(memoryThenStop);
        else
            return true;
    }
    glutMainLoop();
    return true;
}

double startUpMs(bool bareWindow)
{
    std::string text = runChild(bareWindow ? "bare" : "title", buildFolder());
    return text.empty() ? -1.0 : std::atof(text.c_str());
}

double firstGameMs(const std::string& folder)
{
    std::string text = runChild("first-game", folder);
    return text.empty() ? -1.0 : std::atof(text.c_str());
}

std::string scratchFolder()
{
    char name[] = "/tmp/quox-bench.XXXXXX";
    // If no scratch folder can be made, the build folder itself is used.
    if (!mkdtemp(name))
        return buildFolder();
    std::string folder = name;
    const std::string build = buildFolder();
    // The links let the child find the pictures; a failed link is reported, but the folder is
    // still returned.
    for (const char* sub : {"ppm", "instrux"})
        if (symlink((build + "/" + sub).c_str(), (folder + "/" + sub).c_str()) != 0)
            std::perror("symlink");
    return folder;
}

void removeCaches(const std::string& folder)
{
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        // A name must be longer than 7 characters, so one named just ".voxels" is kept.
        if (name.size() > 7 && name.compare(name.size() - 7, 7, ".voxels") == 0)
            unlink((folder + "/" + name).c_str());
    }
    closedir(dir);
}

void removeFolder(const std::string& folder)
{
    removeCaches(folder);
    // unlink removes the links, not the build folder's directories they point to; rmdir only
    // succeeds once the folder is empty.
    for (const char* sub : {"ppm", "instrux"})
        unlink((folder + "/" + sub).c_str());
    rmdir(folder.c_str());
}

MemoryRun memoryOverGames(int games)
{
    MemoryRun run;
    std::string folder = scratchFolder();
    std::string text = runChild("memory", folder, std::to_string(games));
    removeFolder(folder);
    // Fields the text does not supply keep their zero defaults.
    std::sscanf(text.c_str(), "%lf %lf %lf %lf %lf", &run.titleMb, &run.firstGameMb, &run.lastGameMb,
                &run.heapFirstMb, &run.heapLastMb);
    return run;
}
