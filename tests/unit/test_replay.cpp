// The replay additions in play: the records and the levels reached as the
// shell keeps them, the level chosen beside Play, and a scripted race run
// with and without the ghost, which must play the same and draw the same
// frame outside the ghost.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "shell/LevelChoice.h"
#include "shell/MainMenu.h"
#include "shell/RaceGhost.h"
#include "shell/RaceRecords.h"
#include "shell/RaceScreen.h"
#include "helpers/SafeFile.h"
#include "shell/Settings.h"
#include "StepRunner.h"
#include "flow_fixture.h"
#include "game_child.h"
#include "level_fixture.h"

TEST(ReplayTest, TimesReadAsSecondsToTheHundredth)
{
    EXPECT_EQ(stepsAsSeconds(0), "0.00 s");
    EXPECT_EQ(stepsAsSeconds(1), "0.03 s");
    EXPECT_EQ(stepsAsSeconds(819), "24.57 s");
}

// The shell with the records in memory, over the flat levels (running right
// wins, standing still loses).
class ReplayFlowTest : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        useRecordsInMemory();
        resetLevelChoice();
        curLevel = 1;
        gameStart();
        gameState = STATE_RACE;
    }
    void TearDown() override
    {
        stopUsingRecords();
        FlowTest::TearDown();
    }
    void runToEnd(bool run)
    {
        while (countdown > 0)
            stepWith({});
        for (int i = 0; i < 2000 && gameState != STATE_WON && gameState != STATE_LOST; i++)
            stepWith(run ? std::initializer_list<int>{KEY_RIGHT} : std::initializer_list<int>{});
    }
    void backToMenu()
    {
        gameState = STATE_MENU;
        selected = 0;
        releaseLatches();
    }
};

TEST_F(ReplayFlowTest, AWonLevelKeepsItsTimeAndOpensTheNextLevel)
{
    runToEnd(true);
    ASSERT_EQ(gameState, STATE_WON);
    int time = currentRecords().find("level1", 100).timeSteps;
    EXPECT_EQ(time, runSteps());
    EXPECT_GT(currentRecords().find("level1", 100).marginSteps, 0);
    EXPECT_EQ(currentRecords().retReached(), 2);
    EXPECT_EQ(currentGhost().retLength(), 0) << "no ghost in the first run";

    restartLevel();
    EXPECT_EQ(currentGhost().retLength(), time) << "the best run became the ghost";
    runToEnd(false);
    ASSERT_EQ(gameState, STATE_LOST);
    EXPECT_EQ(currentRecords().find("level1", 100).timeSteps, time) << "a loss keeps the best";
    EXPECT_EQ(currentRecords().retReached(), 2);
}

namespace {

// The moment a file is renamed into place, for tests that must act just
// then: every rename of the test program comes here, and the hook, once
// set, runs once before a rename into a file whose name ends so.
std::function<void(const char* from)> renameHook;
std::string renameHookSuffix;

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

extern "C" int rename(const char* from, const char* to) noexcept
{
    if (renameHook && endsWith(to, renameHookSuffix)) {
        auto hook = renameHook;
        renameHook = nullptr;
        hook(from);
    }
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

// A ghost file's steps, from its header.
int ghostSteps(const std::string& bytes)
{
    if (bytes.size() < 22)
        return -1;
    int steps = 0;
    for (int i = 3; i >= 0; i--)
        steps = steps * 256 + static_cast<unsigned char>(bytes[18 + i]);
    return steps;
}

// What another copy of the game finds in the store when it takes the
// records' lock: the best time and the steps of the ghost beside it; or
// nothing, when the lock is held.
struct StoreSeen {
    bool locked = false;
    int recordSteps = 0;
    int ghostSteps = 0;
};

StoreSeen storeSeenByAnotherCopy(const std::string& dir)
{
    StoreSeen seen;
    int lock = open((dir + "/records.cfg.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    seen.locked = lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0;
    if (!seen.locked) {
        RecordBook book;
        std::string problem, bytes;
        loadRecords(dir + "/records.cfg", &book, &problem);
        seen.recordSteps = book.find("level1", 100).timeSteps;
        readWholeFile(dir + "/ghosts/level1_100.ghost", 1 << 20, &bytes, &problem);
        seen.ghostSteps = ghostSteps(bytes);
    }
    if (lock >= 0)
        close(lock);
    return seen;
}

} // namespace

// A best set while another copy of the game may look: whenever the records
// are not locked, the ghost on the disk is the run of the record on the
// disk. Here the other copy looks as the new ghost is moved into place.
TEST_F(ReplayFlowTest, TheGhostOnTheDiskIsTheRunOfTheRecordOnTheDisk)
{
    ScratchDirectory store("ransom-store-");
    uint64_t levelHash = 0;
    ASSERT_TRUE(levelFileHash("map1.bmp", &levelHash));
    // An older, slower best and its ghost.
    const int slow = 3000;
    RecordBook older;
    older.offer("level1", 100, slow, 1);
    GhostRun slowRun;
    for (int i = 0; i < slow; i++)
        slowRun.record(float(i), 0, 0, false);
    std::string problem, damage;
    ASSERT_TRUE(saveRecords(store.file("records.cfg"), &older, &problem, &damage)) << problem;
    ASSERT_TRUE(writeFileSafely(store.file("ghosts/level1_100.ghost"), slowRun.toBytes(levelHash, 100),
                                &problem)) << problem;

    useRecordsFile(store.path());
    gameStart();
    gameState = STATE_RACE;
    ASSERT_EQ(currentGhost().retLength(), slow);
    StoreSeen seen;
    bool looked = false;
    renameHookSuffix = ".ghost";
    renameHook = [&](const char*) {
        looked = true;
        seen = storeSeenByAnotherCopy(store.path());
    };
    runToEnd(true);
    renameHook = nullptr;
    ASSERT_EQ(gameState, STATE_WON);
    ASSERT_TRUE(looked) << "no ghost was saved";
    if (!seen.locked) {
        EXPECT_EQ(seen.ghostSteps, seen.recordSteps) << "the other copy found a ghost of another run";
    }
    StoreSeen after = storeSeenByAnotherCopy(store.path());
    EXPECT_EQ(after.recordSteps, runSteps());
    EXPECT_EQ(after.ghostSteps, after.recordSteps);
}

TEST_F(ReplayFlowTest, PlayStartsTheChosenLevelAfterTheCountdownOrTheFirstThroughTheStory)
{
    backToMenu();
    pressFor(menuLogic, {KEY_RIGHT});
    EXPECT_EQ(chosenStartLevel(raceState()), 1) << "only the first level is reached";

    gameState = STATE_RACE;
    runToEnd(true);  // level 1 won: level 2 reached
    backToMenu();
    pressFor(menuLogic, {KEY_DOWN});
    pressFor(menuLogic, {KEY_RIGHT});
    EXPECT_EQ(chosenStartLevel(raceState()), 1) << "Left and Right choose only on Play";
    pressFor(menuLogic, {KEY_UP});
    pressFor(menuLogic, {KEY_RIGHT});
    pressFor(menuLogic, {KEY_RIGHT});
    EXPECT_EQ(chosenStartLevel(raceState()), 2) << "no further than the level reached";
    pressFor(menuLogic, {KEY_ENTER});
    EXPECT_EQ(gameState, STATE_RACE) << "no story";
    EXPECT_EQ(curLevel, 2);
    EXPECT_EQ(countdown, countdownLength);

    backToMenu();
    pressFor(menuLogic, {KEY_LEFT});
    EXPECT_EQ(chosenStartLevel(raceState()), 1);
    pressFor(menuLogic, {KEY_ENTER});
    EXPECT_EQ(gameState, STATE_STORY) << "the first level goes through the story";
    EXPECT_EQ(curLevel, 1);
}

// The won level's frame with its results and without them: the same
// pixels outside the results' rows (330 to 418), and the same random
// sequence after the frame.
TEST_F(ReplayFlowTest, TheResultsLeaveTheDesignedFrameAndRandomSequenceAlone)
{
    runToEnd(true);
    ASSERT_EQ(gameState, STATE_WON);
    auto drawn = [](int* nextRandom) {
        BITMAP* page = backgr;
        std::srand(7);
        graphicsLoop();
        *nextRandom = std::rand();
        BITMAP* copy = create_bitmap(page->w, page->h);
        blit(page, copy, 0, 0, 0, 0, page->w, page->h);
        return copy;
    };
    int withRandom = 0, withoutRandom = 0;
    BITMAP* with = drawn(&withRandom);
    stopUsingRecords();
    BITMAP* without = drawn(&withoutRandom);
    EXPECT_EQ(withRandom, withoutRandom);
    int differing = 0, outside = 0;
    for (int y = 0; y < with->h; y++)
        for (int x = 0; x < with->w; x++)
            if (getpixel(with, x, y) != getpixel(without, x, y)) {
                differing++;
                outside += y < 330 || y > 418;
            }
    EXPECT_GT(differing, 0) << "the results are drawn";
    EXPECT_EQ(outside, 0);
    destroy_bitmap(with);
    destroy_bitmap(without);
}

// Esc after a won level: the in-game menu shows over the designed frame
// alone, so that its entries do not land on the results.
TEST_F(ReplayFlowTest, TheResultsAreHiddenWhileTheInGameMenuIsOpen)
{
    runToEnd(true);
    ASSERT_EQ(gameState, STATE_WON);
    stepWith({});
    stepWith({KEY_ESC});
    ASSERT_TRUE(ingameMenu);
    auto drawn = []() {
        graphicsLoop();
        BITMAP* shown = page[(curPage + 1) % 2];
        BITMAP* copy = create_bitmap(shown->w, shown->h);
        blit(shown, copy, 0, 0, 0, 0, shown->w, shown->h);
        return copy;
    };
    BITMAP* with = drawn();
    stopUsingRecords();
    BITMAP* without = drawn();
    int differing = 0;
    for (int y = 0; y < with->h; y++)
        for (int x = 0; x < with->w; x++)
            differing += getpixel(with, x, y) != getpixel(without, x, y);
    EXPECT_EQ(differing, 0);
    destroy_bitmap(with);
    destroy_bitmap(without);
}

TEST_F(ReplayFlowTest, WithoutRecordsInUseTheMenuIsTheDesignedOne)
{
    runToEnd(true);
    stopUsingRecords();
    backToMenu();
    pressFor(menuLogic, {KEY_RIGHT});
    pressFor(menuLogic, {KEY_ENTER});
    EXPECT_EQ(gameState, STATE_STORY);
}

namespace {

struct StepTrace {
    int state;
    float pirateX, pirateY, lepX;
    bool operator==(const StepTrace& o) const
    {
        return state == o.state && pirateX == o.pirateX && pirateY == o.pirateY && lepX == o.lepX;
    }
};

// A frame kept from a race, with where the ghost was drawn in it.
struct KeptFrame {
    BITMAP* frame;
    int left, top;  // the ghost's box; left < -1000 when no ghost was drawn
};

const int pirateW = 120, pirateH = 160;

// Level picture file: set up, countdown, idle steps, then right until won.
// Frames every 25 world steps are kept or compared with kept ones.
std::vector<StepTrace> scriptedRace(const char* level, int idle, std::vector<KeptFrame>* keep,
                                    const std::vector<KeptFrame>* compare, std::ostream& problems,
                                    int* ghostPixels = nullptr)
{
    std::vector<StepTrace> trace;
    std::srand(0);
    levelPicture = level;
    curLevel = 1;
    gameStart();
    gameState = STATE_RACE;
    runnerHold({}, countdownLength + 1);
    runnerHold({}, idle);
    runnerSetKeys({KEY_RIGHT});
    size_t shot = 0;
    for (int i = 0; i < 1500 && gameState != STATE_WON && gameState != STATE_LOST; i++) {
        const GhostSample* ghost = ghostShown() ? currentGhost().at(runSteps()) : nullptr;
        KeptFrame where = {nullptr, -10000, -10000};
        if (ghost) {
            where.left = ghost->x - pirateW / 2 - int(sx);
            where.top = ghost->y - pirateH / 2 - int(sy);
        }
        bool frameWanted = runSteps() % 25 == 0 && runSteps() > 0;
        runnerStep();
        BITMAP* drawn = page[1 - curPage];
        if (frameWanted && keep) {
            where.frame = create_bitmap(800, 600);
            blit(drawn, where.frame, 0, 0, 0, 0, 800, 600);
            keep->push_back(where);
        }
        if (frameWanted && compare && shot < compare->size()) {
            const KeptFrame& other = (*compare)[shot++];
            int outside = 0;
            for (int y = 0; y < 600; y++)
                for (int x = 0; x < 800; x++) {
                    bool inGhost = x >= other.left && x < other.left + pirateW &&
                                   y >= other.top && y < other.top + pirateH;
                    bool differs = getpixel(drawn, x, y) != getpixel(other.frame, x, y);
                    outside += differs && !inGhost;
                    if (ghostPixels)
                        *ghostPixels += differs && inGhost;
                }
            if (outside)
                problems << "step " << runSteps() << ": " << outside
                         << " pixels differ outside the ghost\n";
        }
        trace.push_back({gameState, testActor.retPos().retXAsPos(), testActor.retPos().retYAsPos(),
                         lep.retX()});
    }
    runnerReleaseKeys();
    levelPicture = nullptr;
    return trace;
}

void ghostRaces(FILE* out)
{
    std::ostringstream problems;
    TestLevel level;
    flatLevel(level, 100);
    level.save("flat.bmp");
    std::string bytes, why;
    readWholeFile("flat.bmp", 1 << 20, &bytes, &why);
    std::string key = pictureLevelKey(contentHash(bytes));
    useRecordsInMemory();

    // A slow run: it becomes the ghost, recorded step by step.
    std::vector<StepTrace> slow = scriptedRace("flat.bmp", 60, nullptr, nullptr, problems);
    int slowTime = currentRecords().find(key, 100).timeSteps;
    if (slow.back().state != STATE_WON || slowTime <= 0)
        problems << "the slow run did not win\n";
    // The same faster run with the ghost and without it.
    std::vector<KeptFrame> withGhost;
    std::vector<StepTrace> shown = scriptedRace("flat.bmp", 0, &withGhost, nullptr, problems);
    int after = std::rand();
    int fastTime = currentRecords().find(key, 100).timeSteps;
    if (currentGhost().retLength() != slowTime)
        problems << "ghost of " << currentGhost().retLength() << " steps, the slow run took "
                 << slowTime << "\n";
    if (fastTime >= slowTime)
        problems << "the faster run is no record: " << fastTime << " against " << slowTime << "\n";
    setGhostShown(false);
    // The ghost is the fast run now; the run without it compares with frames
    // that showed the slow one.
    int ghostPixels = 0;
    std::vector<StepTrace> hidden =
        scriptedRace("flat.bmp", 0, nullptr, &withGhost, problems, &ghostPixels);
    int afterHidden = std::rand();
    setGhostShown(true);
    if (!(shown == hidden))
        problems << "the race went otherwise with the ghost shown\n";
    if (after != afterHidden)
        problems << "the random sequence went otherwise with the ghost shown\n";
    // The ghost was drawn: the kept frames differ from a run without it.
    if (withGhost.empty() || ghostPixels < 500)
        problems << "the ghost hardly showed: " << ghostPixels << " pixels\n";
    for (KeptFrame& f : withGhost)
        destroy_bitmap(f.frame);
    std::fputs(problems.str().c_str(), out);
}

// The ghost's recording: at each world step of the run it keeps, it is
// where the pirate was.
void ghostRecording(FILE* out)
{
    TestLevel level;
    flatLevel(level, 60);
    level.save("short.bmp");
    useRecordsInMemory();
    std::srand(0);
    levelPicture = "short.bmp";
    curLevel = 1;
    gameStart();
    gameState = STATE_RACE;
    runnerHold({}, countdownLength + 1);
    std::vector<StepTrace> trace;
    runnerSetKeys({KEY_RIGHT, KEY_UP});
    while (gameState == STATE_RACE && trace.size() < 1000) {
        runnerStep();
        trace.push_back({runSteps(), testActor.retPos().retXAsPos(), testActor.retPos().retYAsPos(),
                         float(testActor.retAnim().retCurrentFrame())});
    }
    if (gameState != STATE_WON)
        std::fprintf(out, "the run did not win\n");
    int steps = runSteps();
    gameStart();  // the level again: the run is its ghost now
    const GhostRun& ghost = currentGhost();
    // The step that ended the countdown's wait was the first world step.
    if (ghost.retLength() != steps || steps != int(trace.size()) + 1)
        std::fprintf(out, "%d samples for %d steps\n", ghost.retLength(), steps);
    for (const StepTrace& t : trace) {
        const GhostSample* s = ghost.at(t.state);
        if (!s || s->x != int(t.pirateX) || s->y != int(t.pirateY) || s->frame != int(t.lepX))
            std::fprintf(out, "step %d: the ghost is not where the pirate was\n", t.state);
    }
}

} // namespace

TEST(ReplayGhostRaceTest, TheRecordingFollowsThePirateStepByStep)
{
    EXPECT_EQ(gameResultsFromChild(ghostRecording), "");
}

TEST(ReplayGhostRaceTest, ShownOrNotTheRacePlaysTheSameAndOnlyTheGhostDiffers)
{
    EXPECT_EQ(gameResultsFromChild(ghostRaces), "");
}

TEST(ReplayTest, TheGhostSwitchIsASettingOnByDefault)
{
    struct Case { const char* text; bool sound; bool ghost; };
    const Case cases[] = {{"", true, true}, {"ghost = 0\n", true, false}, {"ghost = 1\n", true, true},
                          {"ghost = maybe\n", false, true}};
    for (const Case& c : cases) {
        Settings s;
        std::string problem;
        EXPECT_EQ(settingsFromText(c.text, int(std::strlen(c.text)), &s, &problem), c.sound) << c.text;
        EXPECT_EQ(s.ghost, c.ghost) << c.text;
    }
}
