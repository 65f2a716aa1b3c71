// gallery [--listing] [DATA_DIR] OUT_DIR: plays the game headless, with the
// bot where a level must be won, and saves the screens a player meets that
// the end-to-end scenarios cannot reach in a short run: a level in full
// swing, a won level, a lost one and the victory screen, in both languages.
// For looking at the game's content as a whole.
// With --listing it saves instead the screenshots of the store listing
// (the AppStream data) as PNG: the main menu, the story, a countdown, a
// level with the finish flag and the race strip, a run with the ghost of a
// better one ahead, and a won level with its record, from the game's own
// frames with its records in use.
#include <allegro.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "Bot.h"
#include "Race.h"
#include "shell/LevelChoice.h"
#include "shell/RaceGhost.h"
#include "shell/RaceRecords.h"
#include "StepRunner.h"
#include "shell/main.h"
#include "helpers/pngout.h"

static std::string outDir;

// The last frame drawn is the page before the one drawing now goes to.
static void saveShot(const char* name)
{
    std::string path = outDir + "/" + name + ".bmp";
    if (save_bitmap(path.c_str(), page[1 - curPage], nullptr) != 0)
        std::fprintf(stderr, "gallery: cannot write %s\n", path.c_str());
    else
        std::printf("%s\n", path.c_str());
}

static void shootLanguage(const char* suffix)
{
    std::string tag = suffix;
    startLevel(2);
    runnerHold({}, countdownLength + 1);
    runnerHold({KEY_RIGHT}, 90);
    saveShot(("mid-level" + tag).c_str());

    raceLevel(1, PLAYER_BOT);
    runnerStep();
    saveShot(("won" + tag).c_str());

    raceLevel(4, PLAYER_NAIVE);  // crosses the line after the leprechaun
    runnerStep();
    saveShot(("lost" + tag).c_str());

    raceLevel(4, PLAYER_BOT);
    runnerTap({KEY_SPACE});  // after the last level: the victory screen
    runnerStep();
    saveShot(("victory" + tag).c_str());
}

static bool savePngShot(const char* name)
{
    std::string path = outDir + "/" + name + ".png";
    if (!savePng(page[1 - curPage], path.c_str())) {
        std::fprintf(stderr, "gallery: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

// The bot plays the level set up from its go until the finish line is
// within `view` pixels of the view's left edge, or the level is decided.
static void botPlaysUntil(float view)
{
    Bot bot;
    for (int i = 0; i < 4000 && gameState == STATE_RACE; i++) {
        if (curMap.retFinishPos() - sx < view)
            return;
        runnerSetBotKeys(bot.move(testActor, curMap, sx, scrollSpeed));
        runnerStep();
    }
}

// The naive player (right and jump held) plays the level set up until the
// ghost is well ahead of him in view, or the level is decided.
static void naivePlaysUntilGhostAhead()
{
    runnerSetKeys({KEY_RIGHT, KEY_UP});
    for (int i = 0; i < 4000 && gameState == STATE_RACE; i++) {
        const GhostSample* ghost = currentGhost().at(runSteps());
        float ahead = ghost ? ghost->x - testActor.retPos().retXAsPos() : 0;
        if (ghost && ahead > 180 && ghost->x - sx < 660)
            break;
        runnerStep();
    }
    runnerReleaseKeys();
}

static void startLevel1()
{
    std::srand(0);
    startLevel(1);
    runnerHold({}, countdownLength + 1);
}

static bool shootListing()
{
    bool saved = true;
    useRecordsInMemory();
    // A plainer run first, then the bot's faster one: a new record.
    raceLevel(1, PLAYER_NAIVE);
    startLevel1();
    botPlaysUntil(560);
    runnerStep();
    saved = savePngShot("level") && saved;
    botPlaysUntil(-1e9f);
    runnerReleaseKeys();
    runnerStep();
    saved = savePngShot("won") && saved;
    // The plainer run again, with the bot's ghost ahead of it.
    startLevel1();
    naivePlaysUntilGhostAhead();
    runnerStep();
    saved = savePngShot("ghost") && saved;

    // Level 2 is reached now: the menu offers it beside Play.
    gameState = STATE_MENU;
    selected = 0;
    runnerHold({}, 2);
    saved = savePngShot("menu") && saved;
    runnerTap({KEY_ENTER});
    runnerStep();
    saved = savePngShot("story") && saved;
    for (int picture = 0; picture < 4; picture++)
        runnerTap({KEY_SPACE});
    runnerHold({}, 40);
    saved = savePngShot("countdown") && saved;
    stopUsingRecords();
    return saved;
}

int main(int argc, char** argv)
{
    bool listing = argc > 1 && !std::strcmp(argv[1], "--listing");
    if (listing) {
        argc--;
        argv++;
    }
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: gallery [--listing] [DATA_DIR] OUT_DIR\n");
        return 2;
    }
    char here[4096];
    outDir = argv[argc - 1];
    if (outDir[0] != '/' && getcwd(here, sizeof here))
        outDir = std::string(here) + "/" + outDir;
    if (argc == 3 && chdir(argv[1]) != 0) {
        std::fprintf(stderr, "gallery: no game directory %s\n", argv[1]);
        return 1;
    }
    if (!runnerStartup("data.dat")) {
        std::fprintf(stderr, "gallery: the game's data did not load\n");
        return 1;
    }
    if (listing)
        return shootListing() ? 0 : 1;
    shootLanguage("");
    switchLanguage();
    shootLanguage("-fr");
    return 0;
}
END_OF_MAIN()
