// The records file: its text read or found damaged, saves that merge with
// what another copy of the game saved meanwhile, two copies saving at once,
// a copy killed in the middle of a save; and the levels-reached rule.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "files/Records.h"
#include "helpers/SafeFile.h"
#include "scratch_directory.h"

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

} // namespace

TEST(Records, ReadFromTheTextOfTheFile)
{
    struct Case {
        const char* name;
        const char* text;
        bool sound;
        int reached;
        int time1;    // level1 at speed 100
        int margin1;
        int timePicture;
    };
    const Case cases[] = {
        {"empty", "", true, 1, 0, 0, 0},
        {"a level", "[progress]\nreached = 3\n[level1]\ntime_100 = 812\nmargin_100 = 95\n", true, 3,
         812, 95, 0},
        {"a picture", "[picture_00000000000000ff]\ntime_100 = 300\n", true, 1, 0, 0, 300},
        {"another speed is another record", "[level1]\ntime_75 = 900\n", true, 1, 0, 0, 0},
        {"unknown sections and keys are passed over",
         "# kept by Ransom Run\n[level1]\ntime_100 = 5\nsplits = 1 2 3\n[trophies]\ngold = 1\n",
         true, 1, 5, 0, 0},
        {"a time in words", "[level1]\ntime_100 = quick\n", false, 1, 0, 0, 0},
        {"a zero time", "[level1]\ntime_100 = 0\n", false, 1, 0, 0, 0},
        {"a negative margin", "[level1]\nmargin_100 = -4\n", false, 1, 0, 0, 0},
        {"a number with a tail", "[level2]\ntime_100 = 12x\n", false, 1, 0, 0, 0},
        {"a level reached in words", "[progress]\nreached = all\n", false, 1, 0, 0, 0},
        {"a bad record spoils the good ones", "[level1]\ntime_100 = 5\n[level2]\ntime_100 = ?\n",
         false, 1, 0, 0, 0},
        {"cut off mid-section", "[progress]\nreached = 2\n[lev", true, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        RecordBook book;
        book.setReached(9);  // replaced either way
        std::string problem;
        bool sound = recordsFromText(c.text, &book, &problem);
        EXPECT_EQ(sound, c.sound) << c.name;
        EXPECT_EQ(sound, problem.empty()) << c.name << ": " << problem;
        EXPECT_EQ(book.retReached(), c.reached) << c.name;
        EXPECT_EQ(book.find("level1", 100).timeSteps, c.time1) << c.name;
        EXPECT_EQ(book.find("level1", 100).marginSteps, c.margin1) << c.name;
        EXPECT_EQ(book.find(pictureLevelKey(255), 100).timeSteps, c.timePicture) << c.name;
    }
    RecordBook book;
    std::string problem;
    EXPECT_FALSE(recordsFromText(std::string("[level1]\ntime_100 = 5\n\0", 23), &book, &problem));
    EXPECT_EQ(problem, "it is not a text file");
}

TEST(Records, ABestIsKeptPerLevelAndSpeedAndMergesTakeTheBetter)
{
    RecordBook book;
    RecordVerdict first = book.offer("level1", 100, 900, 40);
    EXPECT_TRUE(first.newTime && first.newMargin);
    RecordVerdict slower = book.offer("level1", 100, 950, 60);
    EXPECT_FALSE(slower.newTime);
    EXPECT_TRUE(slower.newMargin) << "a wider margin is a record of its own";
    EXPECT_TRUE(book.offer("level1", 75, 1200, 10).newTime) << "another speed";
    EXPECT_EQ(book.find("level1", 100).timeSteps, 900);
    EXPECT_EQ(book.find("level1", 100).marginSteps, 60);

    RecordBook other;
    other.offer("level1", 100, 880, 20);
    other.offer("level2", 100, 700, 5);
    other.setReached(3);
    book.merge(other);
    EXPECT_EQ(book.find("level1", 100).timeSteps, 880);
    EXPECT_EQ(book.find("level1", 100).marginSteps, 60);
    EXPECT_EQ(book.find("level2", 100).timeSteps, 700);
    EXPECT_EQ(book.retReached(), 3);
    EXPECT_EQ(pictureLevelKey(contentHash("abc")), "picture_e71fa2190541574b");
    EXPECT_NE(contentHash("abc"), contentHash("abd"));
}

TEST(Records, TheLevelsReached)
{
    struct Case { int won, reached, after; };
    const Case wins[] = {{1, 1, 2}, {1, 3, 3}, {3, 3, 4}, {4, 4, 4}, {2, 1, 3}};
    for (const Case& c : wins)
        EXPECT_EQ(reachedAfterWin(c.won, c.reached, 4), c.after) << c.won << " won, " << c.reached;
    struct Choice { int chosen, reached, start; };
    const Choice choices[] = {{1, 1, 1}, {2, 1, 1}, {2, 2, 2}, {4, 3, 3}, {0, 3, 1}, {9, 99, 4}};
    for (const Choice& c : choices)
        EXPECT_EQ(startableLevel(c.chosen, c.reached, 4), c.start) << c.chosen << " of " << c.reached;
}

class RecordsFile : public testing::Test {
protected:
    RecordsFile() : dir("ransom-records-"), path(dir.file("ransomrun/records.cfg")) {}
    ScratchDirectory dir;
    std::string path;

    void save(RecordBook* book)
    {
        std::string problem, damage;
        ASSERT_TRUE(saveRecords(path, book, &problem, &damage)) << problem;
        EXPECT_EQ(damage, "");
    }
    RecordBook load()
    {
        RecordBook book;
        std::string problem;
        EXPECT_TRUE(loadRecords(path, &book, &problem)) << problem;
        return book;
    }
};

TEST_F(RecordsFile, SavedRecordsReadBackAndAMissingFileIsEmpty)
{
    RecordBook empty = load();
    EXPECT_EQ(empty.retReached(), 1);
    EXPECT_TRUE(empty.retEntries().empty());
    RecordBook book;
    book.offer("level2", 100, 1234, 56);
    book.offer(pictureLevelKey(7), 50, 99, 1);
    book.setReached(3);
    save(&book);
    RecordBook read = load();
    EXPECT_EQ(read.find("level2", 100).timeSteps, 1234);
    EXPECT_EQ(read.find("level2", 100).marginSteps, 56);
    EXPECT_EQ(read.find(pictureLevelKey(7), 50).timeSteps, 99);
    EXPECT_EQ(read.retReached(), 3);
    EXPECT_FALSE(exists(path + ".new"));
}

TEST_F(RecordsFile, ASaveKeepsWhatAnotherCopySavedMeanwhile)
{
    RecordBook mine, theirs;
    save(&mine);
    theirs.offer("level3", 100, 500, 9);
    theirs.setReached(4);
    save(&theirs);
    mine.offer("level1", 100, 800, 3);
    mine.offer("level3", 100, 600, 20);
    save(&mine);
    RecordBook read = load();
    EXPECT_EQ(read.find("level1", 100).timeSteps, 800);
    EXPECT_EQ(read.find("level3", 100).timeSteps, 500) << "their better time";
    EXPECT_EQ(read.find("level3", 100).marginSteps, 20) << "my wider margin";
    EXPECT_EQ(read.retReached(), 4);
    EXPECT_EQ(mine.find("level3", 100).timeSteps, 500) << "the saving copy learns it too";
}

TEST_F(RecordsFile, ADamagedFileIsKeptAsideAndTheNextSaveStartsAfresh)
{
    const std::string damaged[] = {"[level1]\ntime_100 = soon\n",
                                   std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
                                   "[level1]\ntime_100 = 5\nthe cat walked here\n"};
    for (const std::string& text : damaged) {
        makeParentDirectories(path);
        std::ofstream(path, std::ios::binary) << text;
        RecordBook book;
        book.setReached(2);
        std::string problem;
        EXPECT_FALSE(loadRecords(path, &book, &problem));
        EXPECT_NE(problem.find(".bad"), std::string::npos) << problem;
        EXPECT_EQ(book.retReached(), 1);
        EXPECT_TRUE(exists(path + ".bad"));
        EXPECT_FALSE(exists(path));
        book.offer("level1", 100, 10, 1);
        save(&book);
        EXPECT_EQ(load().find("level1", 100).timeSteps, 10);
        std::remove((path + ".bad").c_str());
        std::remove(path.c_str());
    }
}

TEST_F(RecordsFile, DamageFoundWhileSavingIsKeptAsideAndReported)
{
    makeParentDirectories(path);
    writeText(path, "[progress]\nreached = many\n");
    RecordBook book;
    book.offer("level1", 100, 10, 1);
    std::string problem, damage;
    ASSERT_TRUE(saveRecords(path, &book, &problem, &damage)) << problem;
    EXPECT_NE(damage.find("reached is 'many'"), std::string::npos) << damage;
    EXPECT_NE(readAll(path + ".bad").find("many"), std::string::npos);
    EXPECT_EQ(load().find("level1", 100).timeSteps, 10);
}

TEST_F(RecordsFile, AFifoInItsPlaceNeitherBlocksNorIsMovedAside)
{
    makeParentDirectories(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    RecordBook book;
    std::string problem;
    EXPECT_FALSE(loadRecords(path, &book, &problem));
    EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
    EXPECT_FALSE(exists(path + ".bad"));
    book.offer("level1", 100, 10, 1);
    std::string damage;
    ASSERT_TRUE(saveRecords(path, &book, &problem, &damage)) << problem;
    EXPECT_EQ(damage, "it is not a regular file");
    EXPECT_EQ(load().find("level1", 100).timeSteps, 10) << "a file in its place";
}

// Two copies of the game, each winning a level after another and saving
// after each: every record of both is on the disk at the end.
TEST_F(RecordsFile, TwoCopiesSavingAtOnceLoseNothing)
{
    const int saves = 25;
    pid_t children[2];
    for (int copy = 0; copy < 2; copy++) {
        children[copy] = fork();
        ASSERT_GE(children[copy], 0);
        if (children[copy] == 0) {
            RecordBook book;
            for (int i = 1; i <= saves; i++) {
                book.offer("level" + std::to_string(copy * 100 + i), 100, 1000 + i, i);
                std::string problem, damage;
                if (!saveRecords(path, &book, &problem, &damage) || !damage.empty())
                    _exit(1);
            }
            _exit(0);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    RecordBook read = load();
    for (int copy = 0; copy < 2; copy++)
        for (int i = 1; i <= saves; i++)
            EXPECT_EQ(read.find("level" + std::to_string(copy * 100 + i), 100).timeSteps, 1000 + i)
                << "copy " << copy << ", save " << i;
}

// A copy killed at any moment of its saves leaves the last whole file: it
// reads without damage and holds what was there before.
TEST_F(RecordsFile, AKillDuringASaveLeavesTheOldFileOrTheNewOneWhole)
{
    RecordBook start;
    start.offer("level1", 100, 777, 7);
    save(&start);
    for (int round = 0; round < 12; round++) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RecordBook book;
            for (int i = 1;; i++) {
                book.offer("level" + std::to_string(1000 + i), 100, i, 1);
                std::string problem, damage;
                saveRecords(path, &book, &problem, &damage);
            }
        }
        usleep(2000 + 1700 * round);
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        RecordBook read = load();
        EXPECT_EQ(read.find("level1", 100).timeSteps, 777) << "round " << round;
        EXPECT_FALSE(exists(path + ".bad")) << "round " << round;
    }
    RecordBook later;
    later.offer("level2", 100, 5, 5);
    save(&later);  // over whatever new file the kill left behind
    EXPECT_EQ(load().find("level2", 100).timeSteps, 5);
    EXPECT_EQ(load().find("level1", 100).timeSteps, 777);
}

TEST(Records, TheDataDirectoryFollowsTheXdgRules)
{
    struct Case { const char* data; const char* home; const char* dir; };
    const Case cases[] = {
        {"/d", "/h", "/d/ransomrun"},
        {nullptr, "/h", "/h/.local/share/ransomrun"},
        {"relative", "/h", "/h/.local/share/ransomrun"},
        {nullptr, nullptr, ""},
    };
    std::string savedData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    bool hadData = getenv("XDG_DATA_HOME") != nullptr;
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    bool hadHome = getenv("HOME") != nullptr;
    for (const Case& c : cases) {
        c.data ? setenv("XDG_DATA_HOME", c.data, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(gameDataDirectory(), c.dir);
    }
    hadData ? setenv("XDG_DATA_HOME", savedData.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    hadHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}
