#include "Race.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Bot.h"
#include "PlayerModel.h"
#include "StepRunner.h"
#include "main.h"

namespace {

const int maxSteps = 4000;

void pressKeys(RacePlayer player, Bot& bot, PlayerModel& model)
{
    if (player == PLAYER_NAIVE) {
        runnerSetKeys({KEY_RIGHT, KEY_UP});
        return;
    }
    BotKeys keys = player == PLAYER_BOT ? bot.move(testActor, curMap, sx, scrollSpeed)
                                        : model.move(testActor, curMap, sx, scrollSpeed);
    runnerReleaseKeys();
    key[KEY_LEFT] = keys.left;
    key[KEY_RIGHT] = keys.right;
    key[KEY_UP] = keys.up;
}

// The race's frames are drawn only for the draws the clouds make from the
// random generator; with both pages clipped to nothing they cost next to
// nothing and draw the same sequence.
void clipPages(bool toNothing)
{
    for (BITMAP* bmp : page) {
        if (toNothing)
            set_clip_rect(bmp, 1, 1, 0, 0);
        else
            set_clip_rect(bmp, 0, 0, bmp->w - 1, bmp->h - 1);
    }
}

} // namespace

int raceMargin(const RaceResult& result)
{
    if (result.pirateSteps < 0)
        return -maxSteps;
    if (result.lepSteps < 0)
        return maxSteps;
    return result.lepSteps - result.pirateSteps;
}

RaceResult raceLevel(int level, RacePlayer player, const char* mapFile, unsigned seed)
{
    RaceResult result = {true, false, -1, -1, 0, 0, 0};
    std::srand(0);
    curLevel = level;
    gameStart();
    if (mapFile) {
        curMap.init();
        result.loaded = curMap.create(mapFile, "anims.txt");
    }
    gameState = STATE_RACE;
    // The first step goes without keys: the pirate keeps his ground flags
    // from the race before, and this step's landing test settles them.
    clipPages(true);
    runnerHold({}, countdownLength + 1);
    Bot bot;
    PlayerModel model;
    model.create(player == PLAYER_SKILLED ? skilledPlayer : casualPlayer, seed);
    for (int n = 2; n <= maxSteps && (result.pirateSteps < 0 || result.lepSteps < 0); n++) {
        pressKeys(player, bot, model);
        runnerStep();
        if (result.pirateSteps < 0 && (gameState == STATE_WON || gameState == STATE_LOST)) {
            result.pirateSteps = n;
            result.won = gameState == STATE_WON;
            result.speedLevel = testActor.retSpeedLevel();
            result.jumpLevel = testActor.retJumpLevel();
        }
        if (result.lepSteps < 0 && gameState != STATE_RACE && lep.retSpeed() == 0.0f)
            result.lepSteps = n;
    }
    result.falls = fallsCaught;
    if (result.pirateSteps < 0) {
        result.speedLevel = testActor.retSpeedLevel();
        result.jumpLevel = testActor.retJumpLevel();
    }
    runnerReleaseKeys();
    clipPages(false);
    return result;
}

RaceStats raceSeeds(int level, RacePlayer player, int seeds, const char* mapFile)
{
    RaceStats stats = {0, 0, 0};
    std::vector<int> margins;
    for (int seed = 1; seed <= seeds; seed++) {
        RaceResult r = raceLevel(level, player, mapFile, unsigned(seed));
        stats.races++;
        stats.wins += r.won ? 1 : 0;
        margins.push_back(raceMargin(r));
    }
    if (!margins.empty()) {
        std::sort(margins.begin(), margins.end());
        stats.medianMargin = margins[(margins.size() - 1) / 2];
    }
    return stats;
}
