/*
 * Runs createRegularFile over a table of paths in a scratch directory, checking the reported state
 * against the returned handle, then writes through each handle and reads the file back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "helpers/RegularFile.h"
#include "scratch_directory.h"

// What a file for writing becomes in each kind of place: only a regular file
// (or a new one) is written, and nothing waits for a FIFO's reader.
TEST(RegularFileCreateTest, WritesOnlyRegularFiles)
{
    ScratchDirectory scratch("ransom-create");
    writeText(scratch.file("old"), "the last run's lines\n");
    // No reader ever opens this FIFO, so a plain blocking open for writing would hang the test
    // here.
    mkfifo(scratch.file("fifo").c_str(), 0644);
    mkdir(scratch.file("dir").c_str(), 0755);
    // The target is relative to the link's own directory, so it names the scratch "old".
    symlink("old", scratch.file("link").c_str());
    struct Case {
        const char* name;
        std::string path;
        FileState state;
    };
    const Case cases[] = {
        {"a new file", scratch.file("new"), FILE_REGULAR},
        {"an old file, emptied", scratch.file("old"), FILE_REGULAR},
        {"a link to a regular file", scratch.file("link"), FILE_REGULAR},
        {"a FIFO without a reader", scratch.file("fifo"), FILE_SPECIAL},
        {"a directory", scratch.file("dir"), FILE_SPECIAL},
        {"a device", "/dev/null", FILE_SPECIAL},
        {"in a missing directory", scratch.file("none/log.txt"), FILE_MISSING},
    };
    for (const Case& c : cases) {
        // No case expects this value, so a call that leaves the state unset fails the comparison.
        FileState state = FILE_TOO_LARGE;
        FILE* file = createRegularFile(c.path.c_str(), &state);
        EXPECT_EQ(state, c.state) << c.name;
        EXPECT_EQ(file != nullptr, c.state == FILE_REGULAR) << c.name;
        if (!file)
            continue;
        std::fputs("one line\n", file);
        std::fclose(file);
        // Read only after fclose has flushed the buffer; an exact match also shows that the longer
        // old text was cut off, not partly overwritten.
        std::ifstream in(c.path);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, "one line\n") << c.name;
    }
    struct stat info;
    ASSERT_EQ(stat(scratch.file("fifo").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO is left as it is";
}
