// The game's manners on the desktop that show without a display: the command
// line ending the run or starting it, the signals that end the game as Quit
// does, M muting once per press, and the choices made in play kept for the
// next run, merged into the settings file as it is on disk. What changes the
// process for good (the command line read, signal handlers) runs in a child.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "shell/GameWindow.h"
#include "shell/SavedChoices.h"
#include "shell/QuitSignals.h"
#include "shell/Volumes.h"
#include "shell/GameSpeed.h"
#include "input/ControlTexts.h"
#include "input/Controller.h"
#include "helpers/SafeFile.h"
#include "game_child.h"
#include "scratch_directory.h"
#include "shell_fixture.h"

namespace {

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads the command line as the game does; false and the status when the
// run ends there.
bool startWith(std::vector<std::string> arguments, int* status)
{
    std::vector<char*> argv;
    static char name[] = "ransomrun";
    argv.push_back(name);
    for (std::string& a : arguments)
        argv.push_back(&a[0]);
    argv.push_back(nullptr);
    return startFromCommandLine(int(argv.size()) - 1, argv.data(), status);
}

// Help and version end the run well, a bad option with status 2 (after a
// line on stderr); anything else starts the game.
TEST(DesktopTest, TheCommandLineEndsTheRunOrStartsTheGame)
{
    struct Case { std::vector<std::string> arguments; bool starts; int status; };
    const std::vector<Case> cases = {
        {{"--help"}, false, 0},
        {{"--version"}, false, 0},
        {{"--bogus"}, false, 2},
        {{}, true, 0},
    };
    for (const Case& c : cases) {
        std::string first = c.arguments.empty() ? "nothing" : c.arguments[0];
        expectTrueInChild([&] {
            ScratchDirectory config("ransom-desktop-");
            setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
            std::freopen("/dev/null", "w", stdout);
            int status = -1;
            bool started = startWith(c.arguments, &status);
            if (started != c.starts || status != c.status)
                std::fprintf(stderr, "%s: started %d, status %d\n", first.c_str(), started, status);
            return started == c.starts && status == c.status;
        });
    }
}

// A session logging out, Ctrl+C, Ctrl+Backslash and a plain kill: the game
// lives on to quit as Quit does, and the main loop takes each request once.
TEST(DesktopTest, EachQuitSignalEndsTheGameAsQuitDoes)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        expectTrueInChild([signal] {
            ScratchDirectory config("ransom-desktop-");
            setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
            int status = 0;
            if (!startWith({}, &status) || quitPending())
                return false;
            std::raise(signal);
            bool taken = quitPending() && takeQuitRequest();
            bool once = !takeQuitRequest() && !quitPending();
            if (!taken || !once)
                std::fprintf(stderr, "signal %d: taken %d, once %d\n", signal, taken, once);
            return taken && once;
        });
    }
}

// The language switched in the menu and a speed chosen in play go into the
// settings file at once; what else the file holds stays, and a speed the
// game does not offer and a window scale out of range are refused and
// change nothing.
TEST(DesktopTest, ChoicesMadeInPlayAreKeptAndTheRestOfTheFileStays)
{
    expectTrueInChild([] {
        ScratchDirectory config("ransom-desktop-");
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        const std::string path = config.file("ransomrun/settings.cfg");
        makeParentDirectories(path);
        writeText(path, "# the player's own note\nmusic_volume = 33\n");
        int status = 0;
        if (!startWith({}, &status))
            return false;
        // The settings are read as the window opens; there is no display here.
        openGameWindow();
        initPhrases();
        switchLanguage();
        languageSwitched();
        chooseGameSpeed(50);
        chooseGameSpeed(60);
        bool refused = !setWindowScale(4) && !setWindowScale(0);
        std::string text = fileText(path);
        const std::string expected =
            "# the player's own note\nmusic_volume = 33\nlanguage = fr\ngame_speed = 50\n";
        if (text != expected || !refused || gameSpeed() != 50)
            std::fprintf(stderr, "the file holds:\n%s", text.c_str());
        return text == expected && refused && gameSpeed() == 50;
    });
}

// Two copies sharing the file: this one rebinds Jump while the other saved
// its own binding of Left. The save writes this copy's change alone, key by
// key, and the other copy's binding stays.
TEST(DesktopTest, TwoCopiesSharingTheFileKeepEachOthersBindings)
{
    expectTrueInChild([] {
        ScratchDirectory config("ransom-desktop-");
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        const std::string path = config.file("ransomrun/settings.cfg");
        makeParentDirectories(path);
        writeText(path, "music_volume = 33\n");
        int status = 0;
        if (!startWith({}, &status))
            return false;
        openGameWindow();
        // The other copy, started from the same file, bound Left to A.
        ControlTexts theirs = controlTexts();
        for (auto& control : theirs)
            if (control.first == "left")
                control.second = "A";
        std::string section = "[controls]\n";
        for (const auto& control : theirs)
            section += control.first + " = " + control.second + "\n";
        writeText(path, "music_volume = 33\n\n" + section);
        // This copy binds Jump to W.
        ControlTexts mine = controlTexts();
        for (auto& control : mine)
            if (control.first == "jump")
                control.second = "W";
        std::string problem;
        if (!applyControlTexts(mine, &problem))
            return false;
        keepChangedSettings();
        std::string text = fileText(path);
        bool both = text.find("jump = W\n") != std::string::npos &&
                    text.find("left = A\n") != std::string::npos;
        if (!both)
            std::fprintf(stderr, "the file holds:\n%s", text.c_str());
        return both;
    });
}

class DesktopKeysTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        releaseLatches();
    }
};

TEST_F(DesktopKeysTest, MMutesAndUnmutesOncePerPress)
{
    ASSERT_FALSE(muted());
    pressFor(desktopStep, {KEY_M});
    EXPECT_TRUE(muted());
    key[KEY_M] = 1;
    for (int step = 0; step < 5; step++) {
        inputStep();
        desktopStep();
    }
    EXPECT_FALSE(muted()) << "a held M acts once";
    key[KEY_M] = 0;
    inputStep();
    desktopStep();
    EXPECT_FALSE(muted());
}

} // namespace
