#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "fake_data.h"
#include "main.h"
#include "standards.h"

TEST(MainDatafile, AcceptsSixteenObjectsOfTheRightTypes)
{
    FakeData fake;
    EXPECT_STREQ(mainDatafileProblem(fake.objects()), "");
}

TEST(MainDatafile, NamesTheProblemOfADamagedFile)
{
    struct Case { int truncateAt; int retypeIndex; int newType; const char* problem; };
    const Case cases[] = {
        {12, -1, 0, "Error loading data.dat: the game needs 16 objects, the file holds 12"},
        {0, -1, 0, "Error loading data.dat: the game needs 16 objects, the file holds 0"},
        {-1, 3, DAT_BITMAP, "Error loading data.dat: object 3 is not a font"},
        {-1, 9, DAT_SAMPLE, "Error loading data.dat: object 9 is not a MIDI tune"},
        {-1, 10, DAT_FONT, "Error loading data.dat: object 10 is not a sample"},
        {-1, 15, DAT_DATA, "Error loading data.dat: object 15 is not a bitmap"},
    };
    for (const Case& c : cases) {
        FakeData fake;
        if (c.truncateAt >= 0)
            fake.truncate(c.truncateAt);
        if (c.retypeIndex >= 0)
            fake.retype(c.retypeIndex, c.newType);
        EXPECT_STREQ(mainDatafileProblem(fake.objects()), c.problem);
    }
    EXPECT_STREQ(mainDatafileProblem(nullptr),
                 "Error loading data.dat: the file is missing or unreadable");
}

static std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

static std::string freshDirectory()
{
    char pattern[] = "/tmp/ransomlogXXXXXX";
    return mkdtemp(pattern);
}

// The log is written when the process ends, so each case runs in a forked
// child that shares the parent's idea of the directory.
class Log : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
};

TEST_F(Log, LinesEndInANewlineAndMessagesWithOneLeaveAnEmptyLine)
{
    std::string dir = freshDirectory();
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) != 0)
                std::exit(3);
            toLog("Program startup");
            toLog("Allegro startup\n");
            toLog("Quitting");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(readFile(dir + "/log.txt"), "Program startup\nAllegro startup\n\nQuitting\n");
}

TEST_F(Log, AnUnopenableLogIsSkipped)
{
    std::string dir = freshDirectory();
    std::string blocker = dir + "/log.txt";
    ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);  // a directory cannot be opened for writing
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) != 0)
                std::exit(3);
            toLog("Program startup");
            toLog("Quitting");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
