#include "shell/RaceRecords.h"

#include <cmath>
#include <cstdio>
#include <map>

#include "helpers/SafeFile.h"
#include "shell/GameSpeed.h"
#include "shell/RaceGhost.h"
#include "world/DataObjects.h"
#include "world/Page.h"
#include "world/Palette.h"
#include "world/Phrases.h"

namespace {

// The game speed the records and ghosts are kept for, in percent: each speed
// has records of its own.
int recordSpeed()
{
    return gameSpeed();
}

enum StoreKind { STORE_NONE, STORE_MEMORY, STORE_FILE };
enum ResultShown { RESULT_NONE, RESULT_WON, RESULT_LOST };

// Texts of their own, beside the phrase tables, in the language switched to.
enum ResultText {
    TEXT_TIME,
    TEXT_MARGIN,
    TEXT_NEW_RECORD,
    TEXT_BEST_TIME,
    TEXT_NO_BEST_TIME,
    TEXTS,
};
const char* const textTable[TEXTS][2] = {
    {"Time: %s", "Temps: %s"},
    {"Ahead of the leprechaun by %s", "Avance sur le leprechaun: %s"},
    {"New record!", "Nouveau record!"},
    {"Best time: %s", "Meilleur temps: %s"},
    {"No best time yet", "Pas encore de meilleur temps"},
};

// Where the results go: under "Hit Space", above "Paused" and the strip.
const int resultsTop = 330;
const int resultsBottom = 418;
const int panelLeft = 220;
const int panelRight = 579;

StoreKind store = STORE_NONE;
std::string storeDirectory;
bool loaded = false;
RecordBook book;
std::map<std::string, std::string> memoryGhosts;  // file name to bytes

std::string levelKey;
uint64_t levelHash = 0;
int worldSteps = 0;     // since the go, the steps after the crossing too
bool raceOpen = false;  // the pirate has not crossed yet

ResultShown result = RESULT_NONE;
int resultTime = 0;
int resultMargin = 0;
bool resultRecord = false;

const char* text(int number)
{
    return textTable[number][phrases == french ? 1 : 0];
}

void complain(const std::string& line)
{
    std::fprintf(stderr, "ransomrun: %s\n", line.c_str());
}

std::string recordsPath()
{
    return storeDirectory + "/records.cfg";
}

std::string ghostName()
{
    return levelKey + "_" + std::to_string(recordSpeed()) + ".ghost";
}

std::string ghostPath()
{
    return storeDirectory + "/ghosts/" + ghostName();
}

void ensureLoaded()
{
    if (loaded || store != STORE_FILE)
        return;
    loaded = true;
    std::string problem;
    if (!loadRecords(recordsPath(), &book, &problem))
        complain("records file " + recordsPath() + ": " + problem + "; the game plays on without it");
}

// The book saved; with a new best time, its ghost too, under the records'
// lock, where it is still the best once merged with the file.
void saveBook(bool withGhost)
{
    if (store != STORE_FILE)
        return;
    RunFile ghostFile;
    if (withGhost) {
        ghostFile.level = levelKey;
        ghostFile.speed = recordSpeed();
        ghostFile.timeSteps = resultTime;
        ghostFile.path = ghostPath();
        ghostFile.bytes = recordedRun().toBytes(levelHash, recordSpeed());
    }
    std::string problem, damage;
    if (!saveRecords(recordsPath(), &book, &problem, &damage, withGhost ? &ghostFile : nullptr))
        complain("records not saved to " + recordsPath() + ": " + problem);
    if (!damage.empty())
        complain("records file " + recordsPath() + ": " + damage);
    if (!ghostFile.problem.empty())
        complain("ghost not saved to " + ghostPath() + ": " + ghostFile.problem);
}

void loadGhost()
{
    GhostRun& ghost = bestRunToFill();
    ghost.init();
    std::string bytes, problem;
    if (store == STORE_MEMORY) {
        auto found = memoryGhosts.find(ghostName());
        if (found != memoryGhosts.end())
            ghost.fromBytes(found->second, levelHash, recordSpeed(), &problem);
        return;
    }
    ReadOutcome outcome = readWholeFile(ghostPath(), GhostRun::largestFile(), &bytes, &problem);
    if (outcome == READ_MISSING)
        return;
    if (outcome == READ_DONE && ghost.fromBytes(bytes, levelHash, recordSpeed(), &problem))
        return;
    // A ghost of an older version of the level is simply out of date.
    if (problem.find("another level") != std::string::npos)
        return;
    complain("ghost file " + ghostPath() + ": " + problem + "; it is not shown");
    if (outcome == READ_DONE)
        keepAside(ghostPath());
}

// The new best run is the ghost from the next start of the level on; the
// ghost of this run goes on to its end. A file's ghost is saved with the
// records.
void keepGhostInMemory()
{
    if (store == STORE_MEMORY)
        memoryGhosts[ghostName()] = recordedRun().toBytes(levelHash, recordSpeed());
}

// The leprechaun's steps still to run when the pirate crosses, at his mean
// pace: his base speed plus the mean of his random extra.
int marginSteps(const RaceState& race)
{
    float speed = race.lepSpeed;
    float left = float(race.finishX) - race.lepX;
    if (speed <= 0 || left <= 0)
        return 0;
    int n = int(speed / 1.2);
    float pace = speed + (n > 0 ? float(n - 1) / 2.0f : 0.0f);
    return int(std::ceil(left / pace));
}

void levelWon(const RaceState& race)
{
    resultTime = worldSteps;
    resultMargin = marginSteps(race);
    result = RESULT_WON;
    resultRecord = false;
    // A level picture that could not be read whole has no records.
    if (levelKey.empty())
        return;
    RecordVerdict verdict = book.offer(levelKey, recordSpeed(), resultTime, resultMargin);
    int reached = book.retReached();
    if (!race.levelPicture)
        book.setReached(reachedAfterWin(race.level, reached, race.levels));
    if (verdict.newTime || verdict.newMargin || book.retReached() != reached)
        saveBook(verdict.newTime);
    // Another copy of the game may have saved a better run meanwhile.
    LevelRecord best = book.find(levelKey, recordSpeed());
    verdict.newTime = verdict.newTime && best.timeSteps == resultTime;
    verdict.newMargin = verdict.newMargin && best.marginSteps == resultMargin;
    resultRecord = verdict.newTime || verdict.newMargin;
    if (verdict.newTime)
        keepGhostInMemory();
}

void centred(BITMAP* bmp, int fontIndex, int y, int colour, const char* line)
{
    drawCentred(bmp, dataFont(fontIndex), y, colour, line);
}

// The results' panel ends lower with a record; 0 when no results are shown:
// they are hidden under the in-game menu, whose entries would land on them.
int resultsPanelBottom(const RaceState& race)
{
    if (store == STORE_NONE || race.ingameMenu)
        return 0;
    if (result == RESULT_WON && race.gameState == STATE_WON)
        return resultRecord ? resultsBottom : resultsTop + 50;
    if (result == RESULT_LOST && race.gameState == STATE_LOST)
        return resultsTop + 28;
    return 0;
}

void panel(BITMAP* bmp, int top, int bottom)
{
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    set_trans_blender(0, 0, 0, 170);
    rectfill(bmp, panelLeft, top, panelRight, bottom, parchment());
    solid_mode();
}

void drawWonResults(BITMAP* bmp, int bottom)
{
    char line[120];
    panel(bmp, resultsTop, bottom);
    std::snprintf(line, sizeof line, text(TEXT_TIME), stepsAsSeconds(resultTime).c_str());
    centred(bmp, FNT_SMALL, resultsTop + 6, black(), line);
    std::snprintf(line, sizeof line, text(TEXT_MARGIN), stepsAsSeconds(resultMargin).c_str());
    centred(bmp, FNT_SMALL, resultsTop + 28, black(), line);
    if (!resultRecord)
        return;
    centred(bmp, FNT_HEADLINE, resultsTop + 48, shadow(), text(TEXT_NEW_RECORD));
    centred(bmp, FNT_HEADLINE, resultsTop + 47, headlineRed(), text(TEXT_NEW_RECORD));
}

void drawLostResults(BITMAP* bmp, int bottom)
{
    char line[120];
    int best = book.find(levelKey, recordSpeed()).timeSteps;
    if (best > 0)
        std::snprintf(line, sizeof line, text(TEXT_BEST_TIME), stepsAsSeconds(best).c_str());
    else
        std::snprintf(line, sizeof line, "%s", text(TEXT_NO_BEST_TIME));
    panel(bmp, resultsTop, bottom);
    centred(bmp, FNT_SMALL, resultsTop + 6, black(), line);
}

} // namespace

void useRecordsFile(const std::string& directory)
{
    if (directory.empty()) {
        complain("no records file: neither XDG_DATA_HOME nor HOME is set; records last this run only");
        useRecordsInMemory();
        return;
    }
    store = STORE_FILE;
    storeDirectory = directory;
    loaded = false;
    book = RecordBook();
    useGhost(true);
}

void useRecordsInMemory()
{
    store = STORE_MEMORY;
    loaded = true;
    book = RecordBook();
    memoryGhosts.clear();
    bestRunToFill().init();
    useGhost(true);
}

void stopUsingRecords()
{
    store = STORE_NONE;
    book = RecordBook();
    memoryGhosts.clear();
    bestRunToFill().init();
    useGhost(false);
    result = RESULT_NONE;
}

bool recordsInUse()
{
    return store != STORE_NONE;
}

const RecordBook& currentRecords()
{
    ensureLoaded();
    return book;
}

void recordsLevelStarted(const char* mapFile, const RaceState& race)
{
    worldSteps = 0;
    raceOpen = true;
    result = RESULT_NONE;
    ghostLevelStarted();
    if (store == STORE_NONE)
        return;
    ensureLoaded();
    bool whole = levelFileHash(mapFile ? mapFile : "", &levelHash);
    if (!whole)
        levelHash = 0;
    levelKey = !race.levelPicture ? gameLevelKey(race.level) : whole ? pictureLevelKey(levelHash) : "";
    if (!levelKey.empty())
        loadGhost();
}

void recordsAfterWorldStep(const RaceState& race)
{
    if (store == STORE_NONE)
        return;
    worldSteps++;
    if (!raceOpen)
        return;
    recordGhostStep(*race.pirate);
    if (race.gameState == STATE_WON) {
        raceOpen = false;
        levelWon(race);
    } else if (race.gameState == STATE_LOST) {
        raceOpen = false;
        result = RESULT_LOST;
    }
}

void drawRaceResults(BITMAP* bmp, const RaceState& race)
{
    int bottom = resultsPanelBottom(race);
    if (!bottom)
        return;
    if (race.gameState == STATE_WON)
        drawWonResults(bmp, bottom);
    else
        drawLostResults(bmp, bottom);
}

void noteRaceResults(TextBoxes* boxes, const RaceState& race)
{
    int bottom = resultsPanelBottom(race);
    if (bottom)
        boxes->add(panelLeft, resultsTop, panelRight - panelLeft + 1, bottom - resultsTop + 1);
}

int runSteps()
{
    return worldSteps;
}

std::string stepsAsSeconds(int steps)
{
    // A logic step at the game's own speed is TICKS_PER_STEP ticks of 10 ms.
    int centiseconds = steps * TICKS_PER_STEP;
    char text[32];
    std::snprintf(text, sizeof text, "%d.%02d s", centiseconds / 100, centiseconds % 100);
    return text;
}
