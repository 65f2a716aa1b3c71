// Soak: the real levels restarted a thousand times and played through ten
// times by the bot, headless. Resident memory must stay flat, and the
// sanitizer build's leak check sees whatever was dropped on the way. There the
// resident size is not compared: freed memory is held in quarantine.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "resident_memory.h"
#include "Bot.h"
#include "StepRunner.h"
#include "shell/main.h"
#include "scratch_directory.h"

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_SANITIZED 1
#endif
#endif

namespace {

const int RESTARTS = 1000;
const int GAMES = 10;
const double FLAT_MB = 1.0;

void expectFlat(double before, double after)
{
    std::printf("resident memory: %.2f MB before, %.2f MB after\n", before, after);
#ifndef SOAK_SANITIZED
    EXPECT_LT(after - before, FLAT_MB) << "resident memory grew from " << before << " MB to "
                                        << after << " MB";
#else
    (void)before;
    (void)after;
#endif
}

// Plays in a scratch directory holding links to the built game files, so the
// log it writes stays out of the game's own directory.
class SoakTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(linkGameFiles(dir.path())) << dir.path();
        inside.reset(new WorkingDirectory(dir.path()));
        ASSERT_TRUE(runnerStartup("data.dat"));
        gameState = STATE_MENU;
        selected = 0;
    }
    void TearDown() override
    {
        runnerReleaseKeys();
        // The next start-up loads its own.
        if (data)
            unload_datafile(data);
        data = nullptr;
        inside.reset();
    }

    ScratchDirectory dir{"ransom-soak-"};
    std::unique_ptr<WorkingDirectory> inside;
};

const int ATTEMPTS = 3;

// The bot plays: each step it chooses the arrow keys from the level and the
// pirate as they are.
void runToTheEnd()
{
    Bot bot;
    for (int step = 0; step < 4000 && gameState != STATE_WON && gameState != STATE_LOST; step++) {
        runnerSetBotKeys(bot.move(testActor, curMap, sx, scrollSpeed));
        runnerStep();
    }
}

// From the main menu through the story and the four levels, retrying a lost
// level, to the victory screen and back to the menu. The problem, if any.
std::string playGame()
{
    runnerTap({KEY_ENTER});
    for (int picture = 0; picture < 4; picture++)
        runnerTap({KEY_SPACE});
    for (int level = 1; level <= 4; level++) {
        if (gameState != STATE_RACE || curLevel != level)
            return "level " + std::to_string(level) + " did not start: state " +
                   std::to_string(gameState) + ", level " + std::to_string(curLevel);
        runToTheEnd();
        for (int attempt = 1; attempt < ATTEMPTS && gameState == STATE_LOST; attempt++) {
            runnerTap({KEY_SPACE});
            runToTheEnd();
        }
        if (gameState != STATE_WON)
            return "level " + std::to_string(level) + " not won in " +
                   std::to_string(ATTEMPTS) + " attempts";
        runnerTap({KEY_SPACE});
    }
    runnerHold({}, 1);
    runnerTap({KEY_SPACE});
    return gameState == STATE_MENU ? "" : "not back at the menu after the victory";
}

} // namespace

TEST_F(SoakTest, RestartingTheLevelsKeepsMemoryFlat)
{
    gameState = STATE_RACE;
    for (int level = 1; level <= 4; level++) {
        curLevel = level;
        restartLevel();
    }
    double before = residentMb();
    for (int i = 0; i < RESTARTS; i++) {
        curLevel = 1 + i % 4;
        restartLevel();
        ASSERT_GT(curMap.retPowerupCount(), 0) << "level " << curLevel << " lost its items";
    }
    expectFlat(before, residentMb());
}

TEST_F(SoakTest, PlayingTheFourLevelsOverAndOverKeepsMemoryFlat)
{
    ASSERT_EQ(playGame(), "");
    double before = residentMb();
    for (int game = 1; game < GAMES; game++)
        ASSERT_EQ(playGame(), "") << "game " << game + 1;
    expectFlat(before, residentMb());
}
