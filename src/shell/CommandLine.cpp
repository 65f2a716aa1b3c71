/*
 * Turns argv into a CommandLine by way of getopt_long and holds the usage text; nothing is printed
 * or applied here. parseCommandLine reads from left to right into one result, so of a repeated
 * option the last value stands. The first bad option or value ends the reading through bad(),
 * which marks the result and words the problem. Help and version are only noted on the way and
 * decided at the end, so an error wins over both.
 */
#include "shell/CommandLine.h"

#include <getopt.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/GameSpeed.h"

// The values listed here repeat by hand the checks in parseCommandLine and the table in
// GameSpeed.cpp; a change there needs one here.
const char* const usageText =
    "Usage: ransomrun [OPTION]...\n"
    "Race a leprechaun across the clouds for Talvinia's ransom.\n"
    "\n"
    "  --fullscreen       play in full screen\n"
    "  --windowed         play in a window\n"
    "  --language LANG    texts in LANG: en (English) or fr (French)\n"
    "  --scale N          a window N times 800 by 600: 1, 2 or 3\n"
    "  --mute             start with music and effects muted\n"
    "  --level FILE       play the level picture FILE (BMP, PCX, TGA, LBM) at once\n"
    "  --speed PERCENT    game speed: 100, 75 or 50 (the same race, slower)\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Keys: arrows run and jump, P pauses, Esc opens the in-game menu,\n"
    "R tries again once the leprechaun has the gold,\n"
    "F11 switches between window and full screen, F10 changes the window's\n"
    "scale, M mutes and unmutes.\n"
    "Settings are kept in $XDG_CONFIG_HOME/ransomrun/settings.cfg\n"
    "(~/.config/ransomrun/settings.cfg by default); an option wins over them\n"
    "for one run and is not saved.\n";

const char* const usageHint = "Try 'ransomrun --help' for more information.\n";

// Starting at 256 keeps these apart from the characters ':' and '?' that getopt_long returns for
// errors.
enum LongOnly { OPT_FULLSCREEN = 256, OPT_WINDOWED, OPT_LANGUAGE, OPT_MUTE, OPT_LEVEL,
                OPT_HELP, OPT_VERSION, OPT_SCALE, OPT_SPEED };

static const option longOptions[] = {
    {"fullscreen", no_argument, nullptr, OPT_FULLSCREEN},
    {"windowed", no_argument, nullptr, OPT_WINDOWED},
    {"language", required_argument, nullptr, OPT_LANGUAGE},
    {"mute", no_argument, nullptr, OPT_MUTE},
    {"level", required_argument, nullptr, OPT_LEVEL},
    {"help", no_argument, nullptr, OPT_HELP},
    {"version", no_argument, nullptr, OPT_VERSION},
    {"scale", required_argument, nullptr, OPT_SCALE},
    {"speed", required_argument, nullptr, OPT_SPEED},
    {nullptr, 0, nullptr, 0},
};

// Works on a copy: the caller gets the options read before the error, with problem cut to its
// buffer if the argument is long.
static CommandLine bad(CommandLine options, const char* format, const char* what)
{
    options.action = COMMAND_LINE_BAD;
    std::snprintf(options.problem, sizeof options.problem, format, what);
    return options;
}

// Plain digits naming one of the game's speeds.
static bool speedValue(const char* text, int* percent)
{
    // Three digits at most keep atoi from overflowing. An empty text, a sign or a blank is
    // refused; "075" passes and reads as 75.
    if (!*text || std::strlen(text) > 3 || std::strspn(text, "0123456789") != std::strlen(text))
        return false;
    if (!gameSpeedAllowed(std::atoi(text)))
        return false;
    *percent = std::atoi(text);
    return true;
}

// getopt_long's own messages are off: ours name the option in one line.
// Its state is reset first, so every call reads its argv afresh.
CommandLine parseCommandLine(int argc, char* const* argv)
{
    CommandLine options;
    // Zero, not 1, makes glibc drop its whole state from an earlier call.
    optind = 0;
    opterr = 0;
    bool help = false;
    bool version = false;
    int previous = 1;
    int c;
    // '+' stops at the first argument that is not an option instead of
    // reordering argv; ':' tells a missing value from an unknown option.
    while ((c = getopt_long(argc, argv, "+:", longOptions, nullptr)) != -1) {
        // optind has already moved on when the call returns, so the index from before it finds the
        // option as typed: after "--scale 2" previous is 3, and argv[3] is the next option.
        const char* given = argv[previous];
        previous = optind;
        switch (c) {
        case OPT_FULLSCREEN: options.fullscreen = 1; break;
        case OPT_WINDOWED: options.fullscreen = 0; break;
        case OPT_MUTE: options.mute = true; break;
        case OPT_HELP: help = true; break;
        case OPT_VERSION: version = true; break;
        case OPT_LEVEL:
            // "--level=" arrives here with an empty value.
            if (!*optarg)
                return bad(options, "option '%s' needs a file name", "--level");
            // Points into argv, which must outlive the result.
            options.level = optarg;
            break;
        case OPT_LANGUAGE:
            if (std::strcmp(optarg, "en") && std::strcmp(optarg, "fr"))
                return bad(options, "invalid language '%s' (en or fr)", optarg);
            options.french = std::strcmp(optarg, "fr") == 0;
            break;
        case OPT_SCALE:
            // One character only, so "02" is refused; '2' - '0' gives 2.
            if (std::strlen(optarg) != 1 || optarg[0] < '1' || optarg[0] > '3')
                return bad(options, "invalid scale '%s' (1, 2 or 3)", optarg);
            options.scale = optarg[0] - '0';
            break;
        case OPT_SPEED:
            if (!speedValue(optarg, &options.speed))
                return bad(options, "invalid speed '%s' (100, 75 or 50)", optarg);
            break;
        case ':':
            return bad(options, "option '%s' needs a value", given);
        // Also reached by an ambiguous abbreviation such as "--s" and by a value where none is
        // taken, as in "--mute=1".
        default:
            return bad(options, "unknown option '%s'", given);
        }
    }
    if (optind < argc)
        return bad(options, "unexpected argument '%s'", argv[optind]);
    // Help wins over version, whatever their order.
    if (help)
        options.action = COMMAND_LINE_HELP;
    else if (version)
        options.action = COMMAND_LINE_VERSION;
    return options;
}
