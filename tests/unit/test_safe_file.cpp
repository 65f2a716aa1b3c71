// The game's own files written whole or not at all, read only whole and
// only from a regular file, damaged ones kept aside, and the lock that makes
// two copies of the game take turns.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "helpers/SafeFile.h"
#include "scratch_directory.h"

namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::set<std::string> namesIn(const std::string& dir)
{
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.')
                names.insert(e->d_name);
        closedir(d);
    }
    return names;
}

TEST(SafeFileTest, AWriteMakesTheDirectoriesAndReplacesTheFileWhole)
{
    ScratchDirectory scratch("ransom-safe-");
    const std::string path = scratch.file("a/b/records.txt");
    std::string problem;
    ASSERT_TRUE(writeFileSafely(path, "first\n", &problem)) << problem;
    EXPECT_EQ(readAll(path), "first\n");
    ASSERT_TRUE(writeFileSafely(path, "second, longer\n", &problem)) << problem;
    EXPECT_EQ(readAll(path), "second, longer\n");
    EXPECT_EQ(namesIn(scratch.file("a/b")), std::set<std::string>{"records.txt"})
        << "nothing is left beside it";
}

// Each failure says why, leaves what was there as it was and no new file
// beside it. An empty new file is what a full disk leaves: a failed write.
TEST(SafeFileTest, AFailedWriteLeavesTheOldFileAndNothingNew)
{
    struct Case { const char* name; const char* target; const char* bytes; };
    const Case cases[] = {
        {"a directory in the file's place", "dir", "text\n"},
        {"a file in a directory's place", "plain/file.txt", "text\n"},
        {"nothing to write", "plain", ""},
    };
    for (const Case& c : cases) {
        ScratchDirectory scratch("ransom-safe-");
        mkdir(scratch.file("dir").c_str(), 0755);
        writeText(scratch.file("dir/inside"), "kept\n");
        writeText(scratch.file("plain"), "old\n");
        std::string problem;
        EXPECT_FALSE(writeFileSafely(scratch.file(c.target), c.bytes, &problem)) << c.name;
        EXPECT_NE(problem, "") << c.name;
        EXPECT_EQ(readAll(scratch.file("plain")), "old\n") << c.name;
        EXPECT_EQ(readAll(scratch.file("dir/inside")), "kept\n") << c.name;
        EXPECT_EQ(namesIn(scratch.path()), (std::set<std::string>{"dir", "plain"})) << c.name;
    }
}

TEST(SafeFileTest, ReadsOnlyAWholeRegularFileWithinItsLimit)
{
    ScratchDirectory scratch("ransom-safe-");
    writeText(scratch.file("ten"), "0123456789");
    writeText(scratch.file("empty"), "");
    mkdir(scratch.file("dir").c_str(), 0755);
    mkfifo(scratch.file("fifo").c_str(), 0644);
    symlink("/dev/zero", scratch.file("zeros").c_str());
    struct Case { const char* name; long limit; ReadOutcome outcome; const char* bytes; };
    const Case cases[] = {
        {"ten", 10, READ_DONE, "0123456789"},
        {"ten", 9, READ_REFUSED, ""},
        {"empty", 10, READ_DONE, ""},
        {"missing", 10, READ_MISSING, ""},
        {"dir", 10, READ_REFUSED, ""},
        {"fifo", 10, READ_REFUSED, ""},
        {"zeros", 10, READ_REFUSED, ""},
    };
    for (const Case& c : cases) {
        std::string bytes = "left over", problem;
        EXPECT_EQ(readWholeFile(scratch.file(c.name), c.limit, &bytes, &problem), c.outcome)
            << c.name << " within " << c.limit;
        EXPECT_EQ(bytes, c.bytes) << c.name << " within " << c.limit;
        EXPECT_EQ(problem.empty(), c.outcome != READ_REFUSED) << c.name << ": " << problem;
    }
}

TEST(SafeFileTest, ADamagedFileGoesAsideInPlaceOfAnOlderOne)
{
    ScratchDirectory scratch("ransom-safe-");
    const std::string path = scratch.file("records.txt");
    writeText(path + ".bad", "older damage\n");
    writeText(path, "new damage\n");
    EXPECT_TRUE(keepAside(path));
    EXPECT_EQ(readAll(path + ".bad"), "new damage\n");
    EXPECT_EQ(namesIn(scratch.path()), std::set<std::string>{"records.txt.bad"});
    EXPECT_FALSE(keepAside(path)) << "nothing left to move";
}

// A second lock on the same file waits for about two seconds and gives up;
// once the first is let go the file can be locked again. A lock file that is
// not a regular file is never held, and never waited for.
TEST(SafeFileTest, ALockIsHeldByOneAtATime)
{
    ScratchDirectory scratch("ransom-safe-");
    const std::string lockPath = scratch.file("records.lock");
    std::unique_ptr<FileLock> first(new FileLock(lockPath));
    ASSERT_TRUE(first->held());
    auto start = std::chrono::steady_clock::now();
    {
        FileLock second(lockPath);
        EXPECT_FALSE(second.held());
    }
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, 1.5);
    first.reset();
    EXPECT_TRUE(FileLock(lockPath).held());

    mkdir(scratch.file("dir").c_str(), 0755);
    mkfifo(scratch.file("fifo").c_str(), 0644);
    for (const char* name : {"dir", "fifo"}) {
        start = std::chrono::steady_clock::now();
        EXPECT_FALSE(FileLock(scratch.file(name)).held()) << name;
        waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(waited, 1.5) << name;
    }
}

} // namespace
