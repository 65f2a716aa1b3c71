/*
 * Hands mainDatafileProblem sound and damaged object tables built by FakeData and compares the
 * message it returns, where an empty string means the table is accepted. The log tests let a child
 * process change into the fixture's directory, call toLog and then end by exit or by signal. Where
 * the text matters, the parent reads log.txt back from that same directory once the child is gone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include "fake_data.h"
#include "shell/main.h"
#include "scratch_directory.h"
#include "helpers/standards.h"

TEST(MainDatafileCheck, AcceptsSixteenObjectsOfTheRightTypes)
{
    FakeData fake;
    EXPECT_STREQ(mainDatafileProblem(fake.objects()), "");
}

TEST(MainDatafileCheck, NamesTheProblemOfADamagedFile)
{
    // A value of -1 in truncateAt or retypeIndex leaves that damage out. 0 is a real truncation,
    // to an empty table, which is why the loop tests for >= 0.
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
        // A new table for each case, so that one row's damage does not carry over into the next.
        FakeData fake;
        if (c.truncateAt >= 0)
            fake.truncate(c.truncateAt);
        if (c.retypeIndex >= 0)
            fake.retype(c.retypeIndex, c.newType);
        EXPECT_STREQ(mainDatafileProblem(fake.objects()), c.problem);
    }
    // A null table has its own message, distinct from the one for a table of 0 objects.
    EXPECT_STREQ(mainDatafileProblem(nullptr),
                 "Error loading data.dat: the file is missing or unreadable");
}

static std::string readFile(const std::string& path)
{
    // A file that cannot be opened gives an empty string, so a missing log shows up as a failed
    // comparison.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The log is opened once per process and written when the process ends, so
// each case runs in a fresh child process (gtest's threadsafe style re-runs
// the test there), which writes into the test's own directory.
class Log : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    ScratchDirectory scratch{"ransom-log-", "RANSOM_LOG_TEST_DIR"};
    // Must stay declared after scratch: members are initialised in order of declaration, and this
    // one calls scratch.path().
    const std::string& dir = scratch.path();
};

TEST_F(Log, LinesEndInANewlineAndMessagesWithOneLeaveAnEmptyLine)
{
    // Exit code 3 marks a failed chdir and fails the expectation, instead of letting the log land
    // in another directory.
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
    std::string blocker = dir + "/log.txt";
    mkdir(blocker.c_str(), 0700);  // a directory cannot be opened for writing
    struct stat info;
    // The re-run child executes these lines too, so mkdir may find the directory already made;
    // only what stat sees counts.
    ASSERT_TRUE(stat(blocker.c_str(), &info) == 0 && S_ISDIR(info.st_mode));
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

TEST_F(Log, EveryLineIsInTheFileWhenAKilledGameLeavesIt)
{
    // SIGKILL cannot be caught and runs no exit handlers or stdio flushing, so the lines expected
    // below must have left the process before raise.
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) != 0)
                std::exit(3);
            toLog("Program startup");
            toLog("Allegro startup\n");
            raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(readFile(dir + "/log.txt"), "Program startup\nAllegro startup\n\n");
}
