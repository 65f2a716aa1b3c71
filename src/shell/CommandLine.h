// The command line: what the player asked for, read from argv without side
// effects.
#ifndef COMMANDLINE_H
#define COMMANDLINE_H

enum CommandLineAction {
    COMMAND_LINE_PLAY,     // start the game
    COMMAND_LINE_HELP,     // print the usage and end
    COMMAND_LINE_VERSION,  // print the version and end
    COMMAND_LINE_BAD,      // an unknown option or a bad value: say so and end
};

// A choice left unset on the command line.
const int OPTION_UNSET = -1;

struct CommandLine {
    CommandLineAction action = COMMAND_LINE_PLAY;
    int fullscreen = OPTION_UNSET;  // 1 --fullscreen, 0 --windowed
    int french = OPTION_UNSET;      // 1 --language fr, 0 --language en
    int scale = OPTION_UNSET;       // --scale N, the window's factor 1 to 3
    bool mute = false;
    const char* level = nullptr;    // --level FILE, a level picture to play
    int speed = OPTION_UNSET;       // --speed 100, 75 or 50 (percent)
    char problem[200] = "";         // for COMMAND_LINE_BAD: names the option
};

CommandLine parseCommandLine(int argc, char* const* argv);

// The full usage text and the one-line hint after a bad option.
extern const char* const usageText;
extern const char* const usageHint;

#endif
