// gallery [DATA_DIR] OUT_DIR: plays the game headless, with the bot where a
// level must be won, and saves the screens a player meets that the
// end-to-end scenarios cannot reach in a short run: a level in full swing,
// a won level, a lost one and the victory screen, in both languages. For
// looking at the game's content as a whole.
#include <allegro.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "Race.h"
#include "StepRunner.h"
#include "main.h"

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
    curLevel = 2;
    gameStart();
    gameState = STATE_RACE;
    runnerHold({}, 151);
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

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: gallery [DATA_DIR] OUT_DIR\n");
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
    shootLanguage("");
    switchLanguage();
    shootLanguage("-fr");
    return 0;
}
END_OF_MAIN()
