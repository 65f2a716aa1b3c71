// The trace log (written whole even when the game is killed, skipped when it
// cannot be opened) and the two numeric helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "helpers/standards.h"
#include "scratch_directory.h"

static std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The log is opened once per process and written when the process ends, so
// each case runs in a fresh child process (gtest's threadsafe style re-runs
// the test there), which writes into the test's own directory.
class StandardsLogTest : public testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }

    ScratchDirectory scratch{"ransom-log-", "RANSOM_LOG_TEST_DIR"};
    const std::string& dir = scratch.path();
};

TEST_F(StandardsLogTest, LinesEndInANewlineAndMessagesWithOneLeaveAnEmptyLine)
{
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

TEST_F(StandardsLogTest, AnUnopenableLogIsSkipped)
{
    std::string blocker = dir + "/log.txt";
    mkdir(blocker.c_str(), 0700);  // a directory cannot be opened for writing
    struct stat info;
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

TEST_F(StandardsLogTest, EveryLineIsInTheFileWhenAKilledGameLeavesIt)
{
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

TEST(StandardsNumericTest, AbvalAndDistance)
{
    EXPECT_FLOAT_EQ(abval(-2.5f), 2.5f);
    EXPECT_FLOAT_EQ(abval(2.5f), 2.5f);
    EXPECT_TRUE(std::signbit(abval(-0.0f)));
    EXPECT_TRUE(std::isnan(abval(NAN)));
    EXPECT_FLOAT_EQ(get_dist(0, 0, 3, 4), 5.0f);
}
