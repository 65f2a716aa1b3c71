// The ghost's recorded run: its file reads back as it was written and
// refuses what is not its own, and it keeps at most an hour.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "characters/Ghost.h"

// Checks a recorded run by writing it to bytes, loading those bytes into a second run and
// comparing the steps, then by loading altered bytes or a different level hash or speed; a last
// test overfills a run to check its cap.
TEST(GhostTest, ItsFileReadsBackAndRefusesWhatIsNotItsOwn)
{
    GhostRun run;
    run.record(60.7f, 470.2f, 3, false);
    run.record(-75.0f, 40000.0f, 7, true);
    std::string bytes = run.toBytes(0x1234, 100);
    EXPECT_EQ(bytes.size(), 22u + 2 * 6) << "six bytes a step";
    GhostRun read;
    std::string problem;
    ASSERT_TRUE(read.fromBytes(bytes, 0x1234, 100, &problem)) << problem;
    ASSERT_EQ(read.retLength(), 2);
    // Steps count from 1, so with two recorded both 0 and 3 give null.
    EXPECT_EQ(read.at(0), nullptr) << "nothing before the first step";
    // The fraction is dropped: 60.7 is stored as 60.
    EXPECT_EQ(read.at(1)->x, 60);
    EXPECT_EQ(read.at(1)->y, 470);
    EXPECT_EQ(read.at(1)->frame, 3);
    EXPECT_EQ(read.at(2)->x, -75);
    EXPECT_EQ(read.at(2)->y, 32767) << "clamped, not wrapped";
    EXPECT_TRUE(read.at(2)->facingLeft);
    EXPECT_EQ(read.at(3), nullptr);

    struct Case { const char* name; std::string bytes; uint64_t hash; int speed; };
    std::string wrongCount = bytes;
    // Byte 18 belongs to the step count: the header now says three steps while the bytes still
    // hold two.
    wrongCount[18] = 3;
    const Case refused[] = {
        {"empty", "", 0x1234, 100},
        {"another file", "[level1]\ntime_100 = 5\n.............", 0x1234, 100},
        {"cut short", bytes.substr(0, bytes.size() - 1), 0x1234, 100},
        {"steps and length disagree", wrongCount, 0x1234, 100},
        {"another level", bytes, 0x1235, 100},
        {"another speed", bytes, 0x1234, 75},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(read.fromBytes(c.bytes, c.hash, c.speed, &problem)) << c.name;
        // The first case finds the two steps loaded above still in place, so a length of 0 shows
        // that a refused load empties the run.
        EXPECT_EQ(read.retLength(), 0) << c.name;
    }
}

TEST(GhostTest, AnHourIsTheMostKept)
{
    GhostRun run;
    // Ten steps go past the cap, and the remainder keeps x between 0 and 999, clear of clamping.
    for (int i = 0; i < GhostRun::MAX_SAMPLES + 10; i++)
        run.record(float(i % 1000), 0, 0, false);
    EXPECT_EQ(run.retLength(), GhostRun::MAX_SAMPLES);
    EXPECT_EQ(long(run.toBytes(1, 100).size()), GhostRun::largestFile());
}
