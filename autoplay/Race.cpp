#include "Race.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Bot.h"
#include "Newcomer.h"
#include "PlayerModel.h"
#include "StepRunner.h"
#include "shell/main.h"

namespace {

const int maxSteps = 4000;

// The computer players of one race.
struct Players {
    Bot bot;
    PlayerModel model;
    Newcomer newcomer;
};

void pressKeys(RacePlayer player, Players& players)
{
    if (player == PLAYER_NAIVE) {
        runnerSetKeys({KEY_RIGHT, KEY_UP});
        return;
    }
    if (player == PLAYER_IDLE) {
        runnerReleaseKeys();
        return;
    }
    BotKeys keys;
    if (player == PLAYER_BOT)
        keys = players.bot.move(testActor, curMap, sx, scrollSpeed);
    else if (player == PLAYER_NEWCOMER)
        keys = players.newcomer.move(testActor, curMap, sx);
    else
        keys = players.model.move(testActor, curMap, sx, scrollSpeed);
    runnerSetBotKeys(keys);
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
    startLevel(level);
    if (mapFile) {
        curMap.init();
        result.loaded = curMap.create(mapFile, "anims.txt");
    }
    // The first step goes without keys: the pirate keeps his ground flags
    // from the race before, and this step's landing test settles them.
    clipPages(true);
    runnerHold({}, countdownLength + 1);
    Players players;
    players.model.create(player == PLAYER_SKILLED ? skilledPlayer : casualPlayer, seed);
    players.newcomer.create(level, seed);
    for (int n = 2; n <= maxSteps && (result.pirateSteps < 0 || result.lepSteps < 0); n++) {
        pressKeys(player, players);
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

bool raceUsesSeeds(RacePlayer player)
{
    return player == PLAYER_CASUAL || player == PLAYER_SKILLED || player == PLAYER_NEWCOMER;
}

// Learned in order: a newcomer wins the first level nearly always and the
// last now and then, a casual player most of them, a skilled one nearly
// every race; the bot wins every level and standing still none. Holding
// Right (and jumping whenever he can) wins only the first: every later
// level needs its lesson.
const LevelTarget levelTargets[] = {
    {PLAYER_NAIVE, {100, 0, 0, 0}, {100, 0, 0, 0}},
    {PLAYER_NEWCOMER, {95, 60, 30, 10}, {100, 100, 100, 100}},
    {PLAYER_CASUAL, {95, 80, 60, 40}, {100, 100, 100, 100}},
    {PLAYER_SKILLED, {90, 90, 90, 90}, {100, 100, 100, 100}},
    {PLAYER_BOT, {100, 100, 100, 100}, {100, 100, 100, 100}},
    {PLAYER_IDLE, {0, 0, 0, 0}, {0, 0, 0, 0}},
};
const int levelTargetCount = int(sizeof levelTargets / sizeof *levelTargets);
