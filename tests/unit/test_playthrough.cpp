// A whole game played headless through the step runner, from the main menu
// to the victory screen and back, over four small levels in a fresh working
// directory. It runs in a process of its own, so the log it writes is its
// own and the screens' latches start as the game's do.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "StepRunner.h"
#include "flow_fixture.h"
#include "game_child.h"

namespace {

// Gathers failed checks as text, each with the step it happened at, and lets the run go on, so one
// failure can drag later ones after it. An empty report means that every check passed.
class Script {
public:
    void expect(bool ok, const std::string& what)
    {
        if (!ok)
            problems << "step " << runnerStepCount() << ": " << what << "\n";
    }
    void state(int wanted, const std::string& when)
    {
        expect(gameState == wanted, when + ": state " + std::to_string(gameState) +
                                        ", wanted " + std::to_string(wanted));
    }
    std::string report() const { return problems.str(); }

private:
    std::ostringstream problems;
};

// Through the four story pictures to the level and its countdown.
void story(Script& s)
{
    for (int picture = 1; picture <= 4; picture++) {
        s.state(STATE_STORY, "story picture " + std::to_string(picture));
        runnerTap({KEY_SPACE});
    }
    s.state(STATE_RACE, "after the story");
    // The level is set up at 150, as the one-step hold after the lost race shows; the tap that
    // ends the story runs one step more, which leaves 149.
    s.expect(countdown == 149, "the countdown began with the step after the story");
}

void waitForCountdown(Script& s)
{
    int steps = 0;
    // With 150 to count down, 200 steps are ample; the cap turns a countdown that sticks into a
    // reported failure instead of an endless loop.
    while (countdown > 0 && steps < 200) {
        runnerStep();
        steps++;
    }
    s.expect(countdown == 0, "countdown ran out");
    s.expect(lep.retX() == 400.0f, "the leprechaun waited for the countdown");
}

void winLevel(Script& s, int level)
{
    waitForCountdown(s);
    runnerSetKeys({KEY_RIGHT});
    s.expect(runnerRunUntilState(STATE_WON, 600), "level " + std::to_string(level) + " won running right");
    s.expect(curLevel == level, "won level " + std::to_string(level));
    s.expect(lep.retX() < 3000.0f, "the leprechaun is still running");
    // SPACE is still down on return. The check after level 4 relies on that, and a caller that
    // needs a fresh key press has to release it first.
    runnerHold({KEY_SPACE}, 1);
}

void loseLevel(Script& s)
{
    waitForCountdown(s);
    runnerSetKeys({});
    s.expect(runnerRunUntilState(STATE_LEP_FINISHED, 600), "the leprechaun finishes first");
    s.expect(runnerRunUntilState(STATE_LOST, 600), "the pirate pushed over the line loses");
    s.expect(lep.retSpeed() == 0.0f, "the leprechaun stopped at the line");
}

std::string playThrough()
{
    LevelDirectory levels;
    std::string realData = std::string(GAME_DATA_DIR) + "/data.dat";
    struct stat info;
    // A missing data.dat only skips this startup; one that is there but does not start ends the
    // run with a text that is not empty, which fails the test.
    if (stat(realData.c_str(), &info) == 0 && !runnerStartup(realData.c_str()))
        return "the game's data.dat did not start\n";
    Script s;
    s.state(STATE_MENU, "start");
    runnerTap({KEY_ENTER});
    s.state(STATE_STORY, "Play");
    story(s);
    winLevel(s, 1);
    s.state(STATE_RACE, "SPACE after level 1");
    s.expect(curLevel == 2, "level 2 after SPACE");
    runnerHold({}, 1);

    runnerTap({KEY_ESC});
    s.expect(ingameMenu && paused, "ESC shows the in-game menu over a paused game");
    runnerTap({KEY_DOWN});
    runnerTap({KEY_ENTER});
    s.state(STATE_RACE, "Restart Level");
    s.expect(curLevel == 2 && !ingameMenu && countdown > 140, "level 2 started again");
    runnerTap({KEY_ESC});
    // The in-game menu keeps its highlight over the restart: the same single DOWN that reached
    // Restart Level before now goes on from there to Back to Menu.
    runnerTap({KEY_DOWN});
    runnerTap({KEY_ENTER});
    s.state(STATE_MENU, "Back to Menu");
    s.expect(selected == 2, "the main menu highlights Quit after Back to Menu");

    // From entry 2, Quit, two steps up lead to entry 0, Play.
    runnerTap({KEY_UP});
    runnerTap({KEY_UP});
    runnerTap({KEY_ENTER});
    s.state(STATE_STORY, "Play again");
    s.expect(curLevel == 1, "Play starts from level 1");
    story(s);
    loseLevel(s);
    runnerHold({KEY_SPACE}, 1);
    s.state(STATE_RACE, "SPACE after the lost race");
    s.expect(curLevel == 1 && countdown == 150, "level 1 set up again");

    for (int level = 1; level <= 4; level++)
        winLevel(s, level);
    s.state(STATE_VICTORY, "after level 4");
    s.expect(curLevel == 5, "curLevel 5 on the victory screen");
    runnerHold({KEY_SPACE}, 5);
    s.state(STATE_VICTORY, "SPACE still held from the last level");
    runnerHold({}, 1);
    runnerTap({KEY_SPACE});
    s.state(STATE_MENU, "SPACE on the victory screen");

    // Flushes every open output stream of this process, so that log lines still in a buffer are in
    // the file before it is read.
    std::fflush(nullptr);
    std::ifstream log("log.txt");
    std::stringstream text;
    text << log.rdbuf();
    std::string expected;
    // Eight level starts: 1, 2 and 2 restarted in the first game, then 1, 1 again after the lost
    // race, 2, 3 and 4 in the second. Winning level 4 leads to the victory screen and loads none.
    for (int i = 0; i < 8; i++)
        expected += "Map Loaded\n";
    s.expect(text.str() == expected, "log.txt holds one Map Loaded per level start, got:\n" + text.str());
    return s.report();
}

} // namespace

class PlayThrough : public ShellTest {};

TEST_F(PlayThrough, FromTheMenuThroughEveryScreenToVictoryAndBack)
{
    expectTrueInChild([] {
        std::string problems = playThrough();
        std::cerr << problems;
        return problems.empty();
    });
}
