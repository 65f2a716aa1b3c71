/*
 * Hands made-up command lines to parseCommandLine and checks the record that comes back. parse()
 * builds the argument array as main() would receive it, and most tests walk a table of words with
 * the results expected for them. An option that was not given stays OPTION_UNSET, which keeps it
 * apart from one set to 0. A faulty line gives COMMAND_LINE_BAD and a problem text that names the
 * fault.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/CommandLine.h"

static CommandLine parse(std::vector<const char*> words)
{
    // The array is gone when parse() returns, so a result may point at the text of a word but not
    // into the array. The casts only fit the parameter type: the words are mostly string literals,
    // which must not be written to.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("ransomrun"));
    for (const char* w : words)
        argv.push_back(const_cast<char*>(w));
    argv.push_back(nullptr);
    // The closing null is in the array but not in the count: for "--mute" alone the array has
    // three entries and the count is 2.
    return parseCommandLine(int(argv.size()) - 1, argv.data());
}

// fullscreen and french have three values: 1, 0 and OPTION_UNSET. level is null when no level was
// named.
struct GoodCase {
    const char* name;
    std::vector<const char*> words;
    CommandLineAction action;
    int fullscreen;
    int french;
    bool mute;
    const char* level;
};

TEST(CommandLineTest, GoodCommandLines)
{
    // Of two screen choices the later one holds. --full is accepted because it fits --fullscreen
    // alone.
    const GoodCase cases[] = {
        {"nothing: play as always", {}, COMMAND_LINE_PLAY, OPTION_UNSET, OPTION_UNSET, false, nullptr},
        {"help", {"--help"}, COMMAND_LINE_HELP, OPTION_UNSET, OPTION_UNSET, false, nullptr},
        {"version", {"--version"}, COMMAND_LINE_VERSION, OPTION_UNSET, OPTION_UNSET, false, nullptr},
        {"help wins over version", {"--version", "--help"}, COMMAND_LINE_HELP, OPTION_UNSET,
         OPTION_UNSET, false, nullptr},
        {"full screen", {"--fullscreen"}, COMMAND_LINE_PLAY, 1, OPTION_UNSET, false, nullptr},
        {"the last of two screen choices", {"--fullscreen", "--windowed"}, COMMAND_LINE_PLAY, 0,
         OPTION_UNSET, false, nullptr},
        {"French", {"--language", "fr"}, COMMAND_LINE_PLAY, OPTION_UNSET, 1, false, nullptr},
        {"English with =", {"--language=en"}, COMMAND_LINE_PLAY, OPTION_UNSET, 0, false, nullptr},
        {"mute", {"--mute"}, COMMAND_LINE_PLAY, OPTION_UNSET, OPTION_UNSET, true, nullptr},
        {"a level", {"--level", "my level.bmp"}, COMMAND_LINE_PLAY, OPTION_UNSET, OPTION_UNSET, false,
         "my level.bmp"},
        {"a level with =", {"--level=/tmp/x.pcx"}, COMMAND_LINE_PLAY, OPTION_UNSET, OPTION_UNSET,
         false, "/tmp/x.pcx"},
        {"an unambiguous abbreviation", {"--full"}, COMMAND_LINE_PLAY, 1, OPTION_UNSET, false,
         nullptr},
        {"everything", {"--mute", "--windowed", "--language", "fr", "--level", "a.bmp"},
         COMMAND_LINE_PLAY, 0, 1, true, "a.bmp"},
        {"-- ends the options", {"--mute", "--"}, COMMAND_LINE_PLAY, OPTION_UNSET, OPTION_UNSET, true,
         nullptr},
    };
    for (const GoodCase& c : cases) {
        CommandLine o = parse(c.words);
        EXPECT_EQ(o.action, c.action) << c.name;
        EXPECT_EQ(o.fullscreen, c.fullscreen) << c.name;
        EXPECT_EQ(o.french, c.french) << c.name;
        EXPECT_EQ(o.mute, c.mute) << c.name;
        // EXPECT_STREQ takes two null pointers as equal but null and "" as different, so a line
        // without a level must leave a real null.
        EXPECT_STREQ(o.level, c.level) << c.name;
    }
}

struct BadCase {
    const char* name;
    std::vector<const char*> words;
    const char* problem;
};

TEST(CommandLineTest, BadCommandLinesNameTheirFault)
{
    // --l fits both --language and --level, so it is refused like an unknown option. "--level="
    // does carry a value, an empty one, and so gets another message than a bare --level. A fault
    // also outweighs a --help given before it.
    const BadCase cases[] = {
        {"unknown option", {"--bogus"}, "unknown option '--bogus'"},
        {"unknown short option", {"-x"}, "unknown option '-x'"},
        {"unknown after good ones", {"--mute", "--frob=2"}, "unknown option '--frob=2'"},
        {"a language we lack", {"--language", "de"}, "invalid language 'de' (en or fr)"},
        {"an empty language", {"--language="}, "invalid language '' (en or fr)"},
        {"language without value", {"--language"}, "option '--language' needs a value"},
        {"level without file", {"--level"}, "option '--level' needs a value"},
        {"level with an empty name", {"--level="}, "option '--level' needs a file name"},
        {"an ambiguous abbreviation", {"--l", "x"}, "unknown option '--l'"},
        {"a value to a switch", {"--mute=yes"}, "unknown option '--mute=yes'"},
        {"a scale of 4", {"--scale", "4"}, "invalid scale '4' (1, 2 or 3)"},
        {"a scale of 0", {"--scale=0"}, "invalid scale '0' (1, 2 or 3)"},
        {"a scale of 2.5", {"--scale", "2.5"}, "invalid scale '2.5' (1, 2 or 3)"},
        {"scale without value", {"--scale"}, "option '--scale' needs a value"},
        {"a stray argument", {"map.bmp"}, "unexpected argument 'map.bmp'"},
        {"a stray argument after --", {"--", "x"}, "unexpected argument 'x'"},
        {"bad wins over help", {"--help", "--bogus"}, "unknown option '--bogus'"},
    };
    for (const BadCase& c : cases) {
        CommandLine o = parse(c.words);
        EXPECT_EQ(o.action, COMMAND_LINE_BAD) << c.name;
        // The whole message is compared, with the user's word in it, so new wording in the parser
        // needs the same change in the table.
        EXPECT_STREQ(o.problem, c.problem) << c.name;
    }
}

TEST(CommandLineTest, Scale)
{
    EXPECT_EQ(parse({}).scale, OPTION_UNSET);
    for (int factor = 1; factor <= 3; factor++) {
        // A named string, because parse() receives only a pointer to its characters.
        std::string value = std::to_string(factor);
        CommandLine o = parse({"--scale", value.c_str()});
        EXPECT_EQ(o.action, COMMAND_LINE_PLAY);
        EXPECT_EQ(o.scale, factor);
    }
}

TEST(CommandLineTest, EachCallReadsItsOwnCommandLine)
{
    // The faulty line comes first: a parser that kept its fault or its reading position from one
    // call to the next would fail on the lines after it.
    EXPECT_EQ(parse({"--bogus"}).action, COMMAND_LINE_BAD);
    EXPECT_EQ(parse({"--mute"}).action, COMMAND_LINE_PLAY);
    EXPECT_EQ(parse({}).action, COMMAND_LINE_PLAY);
}

TEST(CommandLineTest, SpeedIsOneOfTheGamesSpeeds)
{
    struct Case { std::vector<const char*> words; int speed; const char* problem; };
    // An empty problem marks a line that must be accepted. "075" is read as decimal 75, not as
    // octal, which would be 61. "-50" after --speed is taken as its value and refused as a speed,
    // not as an unknown option.
    const Case cases[] = {
        {{}, OPTION_UNSET, ""},
        {{"--speed", "75"}, 75, ""},
        {{"--speed=50"}, 50, ""},
        {{"--speed", "50", "--speed", "100"}, 100, ""},
        {{"--speed", "60"}, OPTION_UNSET, "invalid speed '60' (100, 75 or 50)"},
        {{"--speed", "075"}, 75, ""},
        {{"--speed", "-50"}, OPTION_UNSET, "invalid speed '-50' (100, 75 or 50)"},
        {{"--speed", "75%"}, OPTION_UNSET, "invalid speed '75%' (100, 75 or 50)"},
        {{"--speed="}, OPTION_UNSET, "invalid speed '' (100, 75 or 50)"},
        {{"--speed"}, OPTION_UNSET, "option '--speed' needs a value"},
    };
    for (const Case& c : cases) {
        CommandLine o = parse(c.words);
        EXPECT_EQ(o.action, *c.problem ? COMMAND_LINE_BAD : COMMAND_LINE_PLAY) << c.problem;
        // Accepted lines are compared as well, so their problem must be an empty string and not
        // null.
        EXPECT_STREQ(o.problem, c.problem);
        // The speed counts only on an accepted line; the OPTION_UNSET in the refused rows is not
        // compared.
        if (!*c.problem) {
            EXPECT_EQ(o.speed, c.speed);
        }
    }
}
