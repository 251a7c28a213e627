/*
 * Turns the command line and the seed environment variable into a StartRequest, and writes the
 * help and version texts. readCommandLine walks the arguments once from the left. Each known
 * option fills its field, help and version return at once, and the first mistake returns the
 * request complain builds, so no later argument is read. Only after the walk are the options
 * checked against each other and the environment's seed taken up. Order therefore matters only for
 * help, version and mistakes. parseNumber and parseVideoSize check every numeric value; usageText
 * takes the data places and build flags.
 */
#include "shell/command_line.h"

#include "audio/music.h"
#include "platform/data_paths.h"
#include "shell/seed.h"

#include <cstring>

#ifndef QUOX_VERSION
// versionText falls back to this when the build defines no version of its own.
#define QUOX_VERSION "unknown"
#endif

namespace {

// The X options freeglut's glutInit takes, and whether each takes a value.
struct GlutOption {
    // Matched exactly and case-sensitively against a whole argument.
    const char* name;
    // When true, the following argument is the option's value and is skipped with it, whatever it
    // holds.
    bool takesValue;
};
// These are only recognised and stepped over here; the same argv reaches glutInit when the window
// opens.
const GlutOption glutOptions[] = {
    {"-display", true}, {"-geometry", true}, {"-direct", false}, {"-indirect", false},
    {"-iconic", false}, {"-gldebug", false}, {"-sync", false},
};

// Returns a pointer into glutOptions, which lives for the whole run, or nullptr when the argument
// names none of them.
const GlutOption* findGlutOption(const char* arg)
{
    for (const GlutOption& option : glutOptions)
        if (std::strcmp(arg, option.name) == 0)
            return &option;
    return nullptr;
}

// Every other field keeps its default, so a caller looks at nothing but the action and the
// complaint; the "quox: " prefix is added here once for all messages.
StartRequest complain(const std::string& line)
{
    StartRequest request;
    request.action = StartAction::BAD_ARGUMENTS;
    request.complaint = "quox: " + line;
    return request;
}

// A whole number from `low` to `high`, digits only, no more of them than
// `high` has: "50%", "-1", "7.5", "" and "0100" are refused.
std::optional<int> parseNumber(const char* text, int low, int high)
{
    // The length check caps the digits at those of `high`, so the value cannot overflow. For
    // example, "1000" against a high of 100 is refused for its length before any digit is read,
    // while "250" passes the length check and is refused by the range check.
    long value = 0;
    // An empty string is refused here, before the loop could accept it as 0.
    if (!*text || std::strlen(text) > std::to_string(high).size())
        return std::nullopt;
    for (const char* c = text; *c; ++c) {
        // A sign, a decimal point or a trailing unit stops the parse.
        if (*c < '0' || *c > '9')
            return std::nullopt;
        value = value * 10 + (*c - '0');
    }
    // The range is inclusive at both ends: with 1 to 240, both "1" and "240" are taken.
    if (value < low || value > high)
        return std::nullopt;
    return int(value);
}

// A video's size, "WxH": even numbers (the colour planes of a video are
// halves) from the smallest the panel's text reads at to 4096.
bool parseVideoSize(const char* text, int& width, int& height)
{
    // The first 'x' or 'X' splits the text. "1920x1080" gives "1920" and "1080"; "1920x" and
    // "x1080" leave one half empty, which parseNumber refuses.
    const char* x = std::strpbrk(text, "xX");
    if (!x)
        return false;
    const std::string w(text, std::size_t(x - text));
    // The width may be 160 to 4096 and the height 120 to 4096; each half is checked on its own.
    const std::optional<int> wide = parseNumber(w.c_str(), 160, 4096), high = parseNumber(x + 1, 120, 4096);
    // Odd sizes are refused: "1921x1080" fails on its width even though both numbers are in range.
    if (!wide || !high || *wide % 2 || *high % 2)
        return false;
    // Both outputs are written only on success, so a refused size leaves the request's default
    // size untouched.
    width = *wide;
    height = *high;
    return true;
}

// An empty data place means files are read and written relative to the working directory, and the
// help text says so.
std::string placeName(const std::string& dir)
{
    return dir.empty() ? "the working directory" : dir;
}

}  // namespace

// Help and version win only if they come before any mistake: "--help --bogus" shows help, but
// "--bogus --help" is a complaint. When an option is repeated, the last value wins.
StartRequest readCommandLine(int argc, const char* const* argv, const char* seedVariable)
{
    StartRequest request;
    // Remembers the last of --size and --fps given, so the complaint after the walk can name it.
    const char* videoOption = nullptr;   // --size or --fps, which need --export
    // The walk starts at 1 to skip the program's own name.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            request.action = StartAction::HELP;
            return request;
        }
        if (std::strcmp(arg, "--version") == 0) {
            request.action = StartAction::VERSION;
            return request;
        }
        if (std::strcmp(arg, "--seed") == 0) {
            // The pre-increment moves past the option onto its value; when the option was the last
            // argument, this is the complaint.
            if (++i >= argc)
                return complain("option '--seed' needs a value");
            // A --seed on the command line is kept even when QUOX_SEED is set, since the variable
            // is read only when no seed was given.
            request.seed = parseSeed(argv[i]);
            if (!request.seed)
                return complain("'" + std::string(argv[i]) + "' is not a seed (a whole number from 0 to 4294967295)");
            continue;
        }
        if (std::strcmp(arg, "--replay") == 0 || std::strcmp(arg, "--record") == 0) {
            // An empty file name, as in --record "", is refused like a missing one.
            if (++i >= argc || !*argv[i])
                return complain("option '" + std::string(arg) + "' needs a file");
            (std::strcmp(arg, "--replay") == 0 ? request.replay : request.record) = argv[i];
            continue;
        }
        if (std::strcmp(arg, "--verify") == 0) {
            // This flag alone is not enough; whether a replay came with it is checked after the
            // walk.
            request.verify = true;
            continue;
        }
        if (std::strcmp(arg, "--export") == 0) {
            if (++i >= argc || !*argv[i])
                return complain("option '--export' needs a file");
            // Whether a replay goes with it, and whether --verify does not, is checked after the
            // walk.
            request.exportPath = argv[i];
            continue;
        }
        if (std::strcmp(arg, "--size") == 0) {
            if (++i >= argc)
                return complain("option '--size' needs a value");
            // On failure the request's size is left unchanged, and the complaint ends the walk
            // anyway.
            if (!parseVideoSize(argv[i], request.exportWidth, request.exportHeight))
                return complain("'" + std::string(argv[i]) + "' is not a video size (WxH, even numbers, 160x120 to "
                                "4096x4096)");
            // The size is kept, but it is refused after the walk unless --export was given too.
            videoOption = arg;
            continue;
        }
        if (std::strcmp(arg, "--fps") == 0) {
            if (++i >= argc)
                return complain("option '--fps' needs a value");
            // The range is 1 to 240, so "0" and "60.0" are both refused.
            const std::optional<int> fps = parseNumber(argv[i], 1, 240);
            if (!fps)
                return complain("'" + std::string(argv[i]) + "' is not a frame rate (a whole number from 1 to 240)");
            request.exportFps = *fps;
            videoOption = arg;
            continue;
        }
        if (std::strcmp(arg, "--mute") == 0) {
            // This only sets the flag; the settings file is not touched by it.
            request.muted = true;
            continue;
        }
        if (std::strcmp(arg, "--music-volume") == 0) {
            if (++i >= argc)
                return complain("option '--music-volume' needs a value");
            // The optional is stored first and then tested: an empty optional means the value was
            // refused.
            request.musicVolume = parseNumber(argv[i], 0, 100);
            if (!request.musicVolume)
                return complain("'" + std::string(argv[i]) + "' is not a music volume (a whole number from 0 to 100)");
            continue;
        }
        if (std::strcmp(arg, "--fullscreen") == 0 || std::strcmp(arg, "--window") == 0) {
            // The third character tells the two options apart ('f' in "--fullscreen", 'w' in
            // "--window"), so whichever comes later wins.
            request.fullScreen = arg[2] == 'f';
            continue;
        }
        if (const GlutOption* option = findGlutOption(arg)) {
            // A value-taking GLUT option given last is a complaint; otherwise its value is stepped
            // over.
            if (option->takesValue && ++i >= argc)
                return complain("option '" + std::string(arg) + "' needs a value");
            // WxH+X+Y, WxH or +X+Y: a size is there when a width is.
            if (std::strcmp(arg, "-geometry") == 0 && std::strpbrk(argv[i], "xX"))
                request.sizeGiven = true;
            // Only -geometry is looked into; the others are simply passed over here.
            continue;
        }
        // A bare word such as "foo" is refused as an unexpected argument rather than as an option.
        if (arg[0] == '-')
            return complain("unknown option '" + std::string(arg) + "'");
        return complain("unexpected argument '" + std::string(arg) + "'");
    }
    // These checks come after the walk, so "--verify --replay FILE" and "--replay FILE --verify"
    // are treated alike.
    if (request.verify && request.replay.empty())
        return complain("option '--verify' needs '--replay FILE'");
    if (!request.exportPath.empty() && request.replay.empty())
        return complain("option '--export' needs '--replay FILE'");
    if (!request.exportPath.empty() && request.verify)
        return complain("options '--export' and '--verify' do not go together (an export checks the replay too)");
    // For example, "--size 640x480" without --export gives this complaint, naming --size.
    if (videoOption && request.exportPath.empty())
        return complain("option '" + std::string(videoOption) + "' needs '--export FILE'");
    // Only one of these file options is allowed in a run.
    if (!request.replay.empty() && !request.record.empty())
        return complain("options '--replay' and '--record' do not go together");
    // An empty or unset variable is ignored, but a set variable that is not a seed is a mistake on
    // a par with a bad --seed.
    if (!request.seed && seedVariable && *seedVariable) {
        request.seed = parseSeed(seedVariable);
        if (!request.seed)
            return complain("QUOX_SEED='" + std::string(seedVariable) + "' is not a seed (a whole number from 0 to "
                            "4294967295)");
    }
    // All checks have passed: the action is left at its default of playing.
    return request;
}

// The text varies with the data places (an empty place reads as the working directory), the
// QUOX_FULLSCREEN build flag and the music's default volume. Sounds and music are listed in the
// pictures' place.
std::string usageText(const DataPlaces& places)
{
    // The QUOX_FULLSCREEN branches put the default note on --fullscreen in full-screen builds and
    // on --window in the others, so exactly one of the two reads as the default.
    return "Usage: quox [--seed N] [--record FILE] [--mute] [--music-volume N]\n"
           "            [--fullscreen | --window]\n"
           "       quox --replay FILE [--verify]\n"
           "       quox --replay FILE --export OUT.mp4 [--size WxH] [--fps N]\n"
           "       quox --help | --version\n"
           "\n"
           "A 3D space-combat game. Your ship is the camera; the title pages turn with\n"
           "any key and tell the rest.\n"
           "\n"
           "Controls:\n"
           "  e / j          start a game in the Earth / Jupiter system\n"
           "  mouse          steer\n"
           "  left button    fire the selected weapon\n"
           "  right button   target the object under the crosshair\n"
           "  1 / 2 / 3      particle beam / tractor beam / photon torpedo\n"
           "  w / s          faster / slower\n"
           "  a / d          roll right / left: the view turns counter-clockwise / clockwise\n"
           "  z              jump back a little\n"
           "  r              back to the start position\n"
           "  t              next target on the radar\n"
           "  space          pause / resume\n"
           "  i              instruction pages\n"
           "  + / -          faster / slower game\n"
           "  m              sound off / on\n"
           "  F11            full screen / window, at any time\n"
           "  o              the options page, from the title pages and in a game (it\n"
           "                 pauses): sound, effects and music volume, mouse sensitivity,\n"
           "                 invert vertical, gamepad dead zone, full screen. Up / Down\n"
           "                 (or w / s) choose, Left / Right (or a / d) change, Enter\n"
           "                 switches, a click on a row's < > or bar changes it, o or Esc\n"
           "                 goes back; changes apply at once and are kept\n"
           "  Esc            quit\n"
           "\n"
           "Gamepad (any pad SDL knows; SDL_GAMECONTROLLERCONFIG adds mappings):\n"
           "  left stick     steer\n"
           "  right stick    roll; LB / RB roll left / right too\n"
           "  RT / LT        faster / slower\n"
           "  A              fire the selected weapon at the crosshair\n"
           "  B              target the object under the crosshair\n"
           "  X / Y          previous / next weapon\n"
           "  d-pad          next target on the radar\n"
           "  Start          pause / resume\n"
           "  Back           instruction pages\n"
           "  on the title pages and after game over: A Earth, Y Jupiter, X options,\n"
           "  Back quits, any other button turns the page; on the options page the\n"
           "  d-pad chooses and changes, A switches, B, Back or Start go back\n"
           "\n"
           "Options:\n"
           "  -h, --help     show this text and exit\n"
           "  --version      show the version and exit\n"
           "  --seed N       play the universe of seed N (0 to 4294967295) in every game;\n"
           "                 each game prints its seed when it starts (\"seed N\"), so any\n"
           "                 game can be played again. QUOX_SEED=N does the same. Such\n"
           "                 games are marked as replays in the best scores.\n"
           "  --record FILE  also write each game's replay to FILE (the last game's stays)\n"
           "  --replay FILE  watch a recorded game: space pauses, f fast forwards (2x, 4x,\n"
           "                 8x, then back to 1x), Esc leaves\n"
           "  --verify       with --replay: play it through as fast as possible and print\n"
           "                 its final score and checksum. It needs no display, window,\n"
           "                 pointer or sound device: an offscreen GL context (EGL on\n"
           "                 Mesa) holds the world's textures, and nothing is drawn\n"
           "  --export OUT   with --replay: make it into a video with its sound, OUT.mp4\n"
           "                 (H.264 and AAC) or OUT.webm (VP9 and Opus), with no window\n"
           "                 and no display needed. The replay is checked as --verify\n"
           "                 checks it; the exit status is 0 when the video is written,\n"
           "                 1 when the replay diverged, 5 when the video cannot be made\n"
           "                 (its name, its folder, a full disk), 130 after Ctrl-C; only\n"
           "                 0 leaves a file. A terminal shows a bar, a pipe a line\n"
           "                 every few seconds\n"
           "  --size WxH     the video's size, even numbers (default 1920x1080); the\n"
           "                 picture is laid out as in a window of that size\n"
           "  --fps N        the video's frames a second, 1 to 240 (default 60)\n"
           "  --mute         start with the sound off, effects and music ('m' turns it on)\n"
           "                 for this run only: the settings keep theirs\n"
           "  --music-volume N  the music's volume, 0 (none) to 100 (full); the\n"
           "                 default is " + std::to_string(Music::DEFAULT_VOLUME) + ". The effects keep theirs; 'm' silences both.\n"
           "                 For this run only: the settings (the options page) keep theirs\n"
           "  --fullscreen   start full screen, at the desktop's own resolution (the\n"
           "                 default" + std::string(QUOX_FULLSCREEN ? "" : " of full-screen builds") + ")\n"
           "  --window       start in a window: 4:3, as large as fits in about four\n"
           "                 fifths of the screen" + std::string(QUOX_FULLSCREEN ? "" : " (the default)") + "; any size\n"
           "                 will do, the picture scales to fit. Without either, the\n"
           "                 settings say (F11 changes them); with one, for this run only\n"
           "  GLUT's X options (-display NAME, -geometry WxH+X+Y, -sync, ...) are passed on;\n"
           "  a size given with -geometry wins over the comfortable one.\n"
           "\n"
           "Exit status:\n"
           "  0              success; with --verify, the replay matched its recording\n"
           "  1              with --verify, the replay diverged (\"replay diverged at tick\n"
           "                 N\"); 1 means nothing else\n"
           "  2              the command line was wrong\n"
           "  3              the --replay file cannot be read or played (one line says why)\n"
           "  4              with --verify, no offscreen GL context (one line says why)\n"
           "  5              with --export, the video cannot be made (one line says why)\n"
           "  130            with --export, stopped by Ctrl-C; no file is left\n"
           "\n"
           "Files:\n"
           "  reads   instrux/*.ppm and ppm/*.ppm in " + placeName(places.pictureDir) + "\n"
           "  reads   sounds/*.flac in " + placeName(places.pictureDir) + "\n"
           "  reads   music/*.ogg in " + placeName(places.pictureDir) + "\n"
           "  writes  the shape caches *.voxels in " + placeName(places.cacheDir) + "\n"
           "  keeps   the best scores (the file scores) in " + placeName(places.dataDir) + "\n"
           "  keeps   the settings (the file settings) in " + placeName(places.configDir) + "\n"
           "  keeps   the replays of the best scores' games in the folder replays there;\n"
           "          a game pushed out of the table has its replay deleted, and no\n"
           "          other file there is touched\n"
           "A program with instrux/ or ppm/ in its own folder (the build folder) reads and\n"
           "writes in that folder, wherever it is started from. Otherwise it reads\n"
           "<prefix>/share/quox beside its program, keeps its caches in\n"
           "$XDG_CACHE_HOME/quox (else ~/.cache/quox), its best scores in\n"
           "$XDG_DATA_HOME/quox (else ~/.local/share/quox) and its settings in\n"
           "$XDG_CONFIG_HOME/quox (else ~/.config/quox); the folder it is started in\n"
           "never decides.\n"
           "\n"
           "The settings file is a short text of 'key = value' lines under a version\n"
           "line, written by the game (the options page, 'm', F11) and documented in\n"
           "its own comments: effects_volume and music_volume (0 to 100),\n"
           "sound (on / off), mouse_sensitivity (10 to 400, percent of the usual\n"
           "turn), invert_vertical (yes / no), gamepad_dead_zone (0 to 50, percent of\n"
           "a stick's travel) and full_screen (yes / no). Keys it does not know are\n"
           "kept. A file it cannot read is set aside as settings.bad-<time>, said in\n"
           "one line, and the game starts from its defaults.\n";
}

// Gives "Quox unknown" when the build supplies no version.
std::string versionText()
{
    return std::string("Quox ") + QUOX_VERSION;
}
