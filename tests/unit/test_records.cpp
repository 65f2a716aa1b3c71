// The records file: its text read or found damaged, saves that merge with
// what another copy of the game saved meanwhile, two copies saving at once,
// a copy killed in the middle of a save; and the levels-reached rule.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "files/Records.h"
#include "helpers/SafeFile.h"
#include "shell/Settings.h"
#include "game_child.h"
#include "scratch_directory.h"

namespace {

// A file that cannot be opened reads as an empty string, so a comparison with the expected text
// fails instead of stopping the test.
std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// access follows links, so a symbolic link whose target is gone counts as absent.
bool exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// lstat looks at the link itself; stat would follow it and report the regular file behind it, and
// a link replaced by a plain file would then look the same.
bool isLink(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// The names in a directory, a line each, but for lock files.
std::string namesIn(const std::string& dir)
{
    // readdir promises no order, so the names go through a set; the tests can then compare the
    // result with a fixed string such as "file.cfg\n".
    std::set<std::string> sorted;
    // A directory that cannot be opened gives an empty string, which matches none of the listings
    // the tests expect.
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            // Any name with ".lock" in it is passed over, because a lock file may stay beside a
            // saved file without being a leftover of the save itself.
            if (name != "." && name != ".." && name.find(".lock") == std::string::npos)
                sorted.insert(name);
        }
        closedir(d);
    }
    std::string names;
    for (const std::string& name : sorted)
        names += name + "\n";
    return names;
}

// The three kinds of file the game saves, each written its own way: the
// records, a ghost and the settings. Each save holds far more than the old
// file, which is one line.
struct SavedFile {
    const char* name;
    const char* oldText;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // returns whether the save succeeded and puts the reason for a failure in problem.
    bool (*save)(const std::string& path, std::string* problem);
    // The new save's mark in the file once it is there.
    const char* mark;
};

// Each mark is text that the old file does not hold, so finding it proves that the new content
// arrived. For the records and the ghost it also belongs to the last thing put into the save.
const SavedFile savedFiles[] = {
    {"records", "[level1]\ntime_100 = 777\n",
     [](const std::string& path, std::string* problem) {
         RecordBook book;
         // Sixty levels make the text many times longer than the 64 bytes the full-disk test
         // allows. The last offer is level 60 with 1000 + 60 steps, which is where the mark
         // "time_100 = 1060" comes from.
         for (int level = 1; level <= 60; level++)
             book.offer("level" + std::to_string(level), 100, 1000 + level, level);
         std::string damage;
         return saveRecords(path, &book, problem, &damage);
     },
     "time_100 = 1060"},
    {"ghost", "old ghost\n",
     [](const std::string& path, std::string* problem) {
         // The mark follows 3000 bytes of filler, so a file that holds just the beginning of the
         // save does not contain it.
         return writeFileSafely(path, std::string(3000, 'g') + "new ghost", problem);
     },
     "new ghost"},
    {"settings", "music_volume = 12\n",
     [](const std::string& path, std::string* problem) {
         Settings settings;
         settings.musicVolume = 99;
         settings.controls = {{"jump", "Up, W"}, {"left", "Left, A"}, {"right", "Right, D"}};
         return saveSettings(path, settings, ~0u, problem);
     },
     "music_volume = 99"},
};

} // namespace

// A full disk cuts a write short. Here the file size limit does it (the
// write stops at 64 bytes, as on a disk with that much room): every save
// fails and says so, and the old file is there whole with nothing beside it.
TEST(RecordsFullDiskTest, ASaveCutShortKeepsTheOldFileWhole)
{
    for (const SavedFile& kind : savedFiles) {
        // The file size limit and the ignored signal hold for a whole process, and a lowered hard
        // limit cannot be raised again without privilege. Each kind of file therefore gets a child
        // of its own, and the other tests keep their limits.
        expectTrueInChild([&kind] {
            ScratchDirectory dir("ransom-full-");
            std::string path = dir.file("keep/file.cfg");
            makeParentDirectories(path);
            // The old file has to be written before the limit is set, so that its own writing
            // cannot be cut short.
            writeText(path, kind.oldText);
            // By default SIGXFSZ ends the process at the first write beyond the limit. With the
            // signal ignored the write fails with an error, as it does on a full disk, and the
            // save has to handle it.
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit = {64, 64};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::string problem;
            bool saved = kind.save(path, &problem);
            bool kept = readAll(path) == kind.oldText;
            std::string left = namesIn(dir.file("keep"));
            // The child hands back a single bool, so the details of a failure are printed here
            // before they are lost.
            if (saved || problem.empty() || !kept || left != "file.cfg\n")
                std::fprintf(stderr, "%s: saved %d, problem '%s', old file kept %d, left: %s\n",
                             kind.name, saved, problem.c_str(), kept, left.c_str());
            return !saved && !problem.empty() && kept && left == "file.cfg\n";
        });
    }
}

// A file kept as a symbolic link (a dotfiles folder, a synced one): the save
// writes the file the link names, relative to the link, and the link stays.
TEST(RecordsLinkedFilesTest, ASaveWritesTheFileTheLinkNames)
{
    for (const SavedFile& kind : savedFiles) {
        ScratchDirectory dir("ransom-link-");
        std::string target = dir.file("synced/real.cfg");
        std::string path = dir.file("ransomrun/file.cfg");
        makeParentDirectories(target);
        makeParentDirectories(path);
        writeText(target, kind.oldText);
        // The target is relative to the directory of the link: from ransomrun/,
        // "../synced/real.cfg" leads to synced/real.cfg. A save that took it relative to the
        // working directory would write elsewhere and leave the old text in the target.
        ASSERT_EQ(symlink("../synced/real.cfg", path.c_str()), 0);
        std::string problem;
        EXPECT_TRUE(kind.save(path, &problem)) << kind.name << ": " << problem;
        EXPECT_TRUE(isLink(path)) << kind.name << ": the link was replaced";
        EXPECT_NE(readAll(target).find(kind.mark), std::string::npos) << kind.name;
        // The listing is taken in the target's directory, where a temporary file left by the save
        // would show up as a second name.
        EXPECT_EQ(namesIn(dir.file("synced")), "real.cfg\n") << kind.name;
    }
}

TEST(RecordsTest, ReadFromTheTextOfTheFile)
{
    // One row is a file's text and what must come out of it. When sound is false the whole book
    // falls back to its defaults, reached 1 and no records, even if some lines were good.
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
        {"CR line ends", "[progress]\rreached = 3\r[level1]\rtime_100 = 812\rmargin_100 = 95\r",
         true, 3, 812, 95, 0},
        {"CRLF line ends", "[progress]\r\nreached = 3\r\n[level1]\r\ntime_100 = 812\r\n", true, 3,
         812, 0, 0},
        {"a damaged line among CR line ends", "[level1]\rtime_100 = 5\rthe cat\r", false, 1, 0,
         0, 0},
    };
    for (const Case& c : cases) {
        RecordBook book;
        book.setReached(9);  // replaced either way
        std::string problem;
        bool sound = recordsFromText(c.text, &book, &problem);
        EXPECT_EQ(sound, c.sound) << c.name;
        // The problem text must be empty exactly when the file is sound, so callers can rely on
        // either of the two.
        EXPECT_EQ(sound, problem.empty()) << c.name << ": " << problem;
        EXPECT_EQ(book.retReached(), c.reached) << c.name;
        // Looking up a level or speed without a record gives zeros, which is why the rows use 0
        // for "none". It cannot be confused with a real time, since a time of 0 in the file counts
        // as damage.
        EXPECT_EQ(book.find("level1", 100).timeSteps, c.time1) << c.name;
        EXPECT_EQ(book.find("level1", 100).marginSteps, c.margin1) << c.name;
        // The key is the number as 16 hexadecimal digits with leading zeros, so 255 becomes
        // "picture_00000000000000ff", the section in the picture row.
        EXPECT_EQ(book.find(pictureLevelKey(255), 100).timeSteps, c.timePicture) << c.name;
    }
    RecordBook book;
    std::string problem;
    // The length is given because the text ends in a NUL byte, at which a conversion from a plain
    // literal would stop: 9 bytes for the section line, 13 for the time line and 1 for the NUL
    // make 23.
    EXPECT_FALSE(recordsFromText(std::string("[level1]\ntime_100 = 5\n\0", 23), &book, &problem));
    EXPECT_EQ(problem, "it is not a text file");
}

// Many sections, empty or of other names, before the records: every record
// is read, the last one too.
TEST(RecordsTest, ManySectionsAreReadToTheLast)
{
    std::string text = "[progress]\nreached = 2\n";
    for (int i = 0; i < 10000; i++)
        text += "[empty" + std::to_string(i) + "]\n";
    // level1 comes twice, with 812 and then 700. Reading keeps the first although 700 is the
    // better time; the better of two is taken when books are merged, not when a file is read.
    text += "[level1]\ntime_100 = 812\n[level1]\ntime_100 = 700\n[level3]\nmargin_75 = 4\n";
    RecordBook book;
    std::string problem;
    ASSERT_TRUE(recordsFromText(text, &book, &problem)) << problem;
    EXPECT_EQ(book.retReached(), 2);
    EXPECT_EQ(book.find("level1", 100).timeSteps, 812) << "the first of a key twice counts";
    EXPECT_EQ(book.find("level3", 75).marginSteps, 4);
}

// A level picture's records are filed under the hash of every byte of it,
// however large; one that cannot be read has none.
TEST(RecordsTest, EveryByteOfALargePictureCountsInItsKey)
{
    ScratchDirectory dir("ransom-picture-");
    std::string keys[2];
    for (int i = 0; i < 2; i++) {
        std::string path = dir.file("big" + std::to_string(i) + ".bmp");
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(file);
        std::fputs("BM", file);
        // Seeking past the end and writing one byte leaves a gap that reads as zeros. The '!'
        // lands at offset 17825792 in the first file and 17825793 in the second, so the two begin
        // with the same 17 MiB and a hash that stopped there would give them one key.
        std::fseek(file, (17 << 20) + i, SEEK_SET);  // 17 MiB of zeros, then one more
        std::fputc('!', file);
        std::fclose(file);
        uint64_t hash = 0;
        ASSERT_TRUE(levelFileHash(path.c_str(), &hash)) << i;
        keys[i] = pictureLevelKey(hash);
    }
    EXPECT_NE(keys[0], keys[1]);
    uint64_t hash = 0;
    EXPECT_TRUE(levelFileHash(dir.file("big0.bmp").c_str(), &hash));
    EXPECT_EQ(pictureLevelKey(hash), keys[0]) << "the same picture, the same key";
    writeText(dir.file("small.bmp"), "abc");
    EXPECT_TRUE(levelFileHash(dir.file("small.bmp").c_str(), &hash));
    // The hash of a file must equal contentHash of the same bytes in memory, so that both ways of
    // computing it lead to the same records.
    EXPECT_EQ(hash, contentHash("abc"));
    EXPECT_FALSE(levelFileHash(dir.file("missing.bmp").c_str(), &hash));
    // On Linux a directory can be opened for reading and the failure comes with the first read, so
    // a successful open does not prove that there is a picture.
    EXPECT_FALSE(levelFileHash(dir.path().c_str(), &hash)) << "a directory";
}

TEST(RecordsTest, ABestIsKeptPerLevelAndSpeedAndMergesTakeTheBetter)
{
    RecordBook book;
    RecordVerdict first = book.offer("level1", 100, 900, 40);
    EXPECT_TRUE(first.newTime && first.newMargin);
    // Time and margin are judged apart: 950 does not beat 900, but 60 beats 40. The entry then
    // holds 900 and 60, which come from two different runs.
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
    // Merging takes the lower time, 880 of 900 and 880, and the wider margin, 60 of 60 and 20. It
    // also adds level2, which this book did not have, and takes the higher level reached.
    book.merge(other);
    EXPECT_EQ(book.find("level1", 100).timeSteps, 880);
    EXPECT_EQ(book.find("level1", 100).marginSteps, 60);
    EXPECT_EQ(book.find("level2", 100).timeSteps, 700);
    EXPECT_EQ(book.retReached(), 3);
    // The exact key is pinned because it names sections in files already saved: with another hash
    // or spelling, the records of a picture would no longer be found.
    EXPECT_EQ(pictureLevelKey(contentHash("abc")), "picture_e71fa2190541574b");
    EXPECT_NE(contentHash("abc"), contentHash("abd"));
}

TEST(RecordsTest, TheLevelsReached)
{
    // The last argument of both functions is the number of levels, 4. A win opens the next level,
    // but never one beyond the last (4 won stays 4), and never lowers what was reached (1 won with
    // 3 reached stays 3).
    struct Case { int won, reached, after; };
    const Case wins[] = {{1, 1, 2}, {1, 3, 3}, {3, 3, 4}, {4, 4, 4}, {2, 1, 3}};
    for (const Case& c : wins)
        EXPECT_EQ(reachedAfterWin(c.won, c.reached, 4), c.after) << c.won << " won, " << c.reached;
    // The chosen level is held between 1 and the lower of the level reached and the number of
    // levels: 0 becomes 1, 4 with 3 reached becomes 3, and 9 with 99 reached becomes 4.
    struct Choice { int chosen, reached, start; };
    const Choice choices[] = {{1, 1, 1}, {2, 1, 1}, {2, 2, 2}, {4, 3, 3}, {0, 3, 1}, {9, 99, 4}};
    for (const Choice& c : choices)
        EXPECT_EQ(startableLevel(c.chosen, c.reached, 4), c.start) << c.chosen << " of " << c.reached;
}

class RecordsFileTest : public testing::Test {
protected:
    // path is built from dir, and members are initialised in the order of their declaration, so
    // dir has to stay declared first.
    RecordsFileTest() : dir("ransom-records-"), path(dir.file("ransomrun/records.cfg")) {}
    ScratchDirectory dir;
    std::string path;

    // For saves that should find a sound file or none, since reported damage fails the check.
    // ASSERT_TRUE needs a void function and leaves just this helper, so the calling test goes on
    // after a failure.
    void save(RecordBook* book)
    {
        std::string problem, damage;
        ASSERT_TRUE(saveRecords(path, book, &problem, &damage)) << problem;
        EXPECT_EQ(damage, "");
    }
    // A function that returns a value cannot use ASSERT_TRUE, so a failed load is noted and the
    // book is returned as it is.
    RecordBook load()
    {
        RecordBook book;
        std::string problem;
        EXPECT_TRUE(loadRecords(path, &book, &problem)) << problem;
        return book;
    }
};

TEST_F(RecordsFileTest, SavedRecordsReadBackAndAMissingFileIsEmpty)
{
    // Nothing has been saved yet, and neither the file nor its absence is an error: load expects
    // success and an empty book at level 1.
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

TEST_F(RecordsFileTest, ASaveKeepsWhatAnotherCopySavedMeanwhile)
{
    RecordBook mine, theirs;
    // mine is saved before theirs and never loads again, so it knows nothing of the other copy's
    // records. The last save can keep them only by reading the file again before writing.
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
    // The merge works on the caller's book, which is why saveRecords takes a pointer: after the
    // save, mine holds 500 in place of its own 600.
    EXPECT_EQ(mine.find("level3", 100).timeSteps, 500) << "the saving copy learns it too";
}

TEST_F(RecordsFileTest, ADamagedFileIsKeptAsideAndTheNextSaveStartsAfresh)
{
    // The second text contains NUL bytes, so its length of 16 is stated. The third has a good
    // record before the stray line, to show that damage anywhere gives up the whole file.
    const std::string damaged[] = {"[level1]\ntime_100 = soon\n",
                                   std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
                                   "[level1]\ntime_100 = 5\nthe cat walked here\n"};
    for (const std::string& text : damaged) {
        makeParentDirectories(path);
        std::ofstream(path, std::ios::binary) << text;
        RecordBook book;
        // A level other than the default shows that a failed load resets the book instead of
        // leaving it untouched.
        book.setReached(2);
        std::string problem;
        EXPECT_FALSE(loadRecords(path, &book, &problem));
        EXPECT_NE(problem.find(".bad"), std::string::npos) << problem;
        EXPECT_EQ(book.retReached(), 1);
        EXPECT_TRUE(exists(path + ".bad"));
        EXPECT_FALSE(exists(path));
        book.offer("level1", 100, 10, 1);
        save(&book);
        // For the third text this also proves that its time of 5 was dropped: had it survived, it
        // would have beaten the offered 10.
        EXPECT_EQ(load().find("level1", 100).timeSteps, 10);
        // Both files go before the next text, or a .bad file from this round would satisfy the
        // check in the next.
        std::remove((path + ".bad").c_str());
        std::remove(path.c_str());
    }
}

TEST_F(RecordsFileTest, DamageFoundWhileSavingIsKeptAsideAndReported)
{
    makeParentDirectories(path);
    writeText(path, "[progress]\nreached = many\n");
    RecordBook book;
    // The file is not loaded first, so the save is the one to find the damage. It still succeeds:
    // damage tells about the old file, while problem is for a save that failed.
    book.offer("level1", 100, 10, 1);
    std::string problem, damage;
    ASSERT_TRUE(saveRecords(path, &book, &problem, &damage)) << problem;
    EXPECT_NE(damage.find("reached is 'many'"), std::string::npos) << damage;
    EXPECT_NE(readAll(path + ".bad").find("many"), std::string::npos);
    EXPECT_EQ(load().find("level1", 100).timeSteps, 10);
}

// A file over the size limit is refused, kept aside and named; the next save
// starts afresh beside it. Every old record is still in the kept file.
TEST_F(RecordsFileTest, AFileTooLargeIsKeptAside)
{
    makeParentDirectories(path);
    // The padding is a comment line and the rest is well formed, so the size, just over 1 MiB, is
    // the sole reason to refuse this file.
    std::string large = "[level1]\ntime_100 = 777\n# " + std::string((1 << 20) + 10, 'x') + "\n";
    writeText(path, large);
    RecordBook book;
    std::string problem;
    EXPECT_FALSE(loadRecords(path, &book, &problem));
    EXPECT_NE(problem.find("far too large"), std::string::npos) << problem;
    EXPECT_NE(problem.find("kept as " + path + ".bad"), std::string::npos) << problem;
    book.offer("level2", 100, 10, 1);
    save(&book);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both texts of a megabyte each.
    EXPECT_TRUE(readAll(path + ".bad") == large) << "the old records are kept aside whole";
    EXPECT_EQ(load().find("level2", 100).timeSteps, 10);
}

// A file that cannot be read (mode 000) is the player's: loading says it is
// left as it is, and no save replaces it. Root reads it anyway, so this runs
// as nobody.
TEST_F(RecordsFileTest, AFileThatCannotBeReadIsNeverReplaced)
{
    makeParentDirectories(path);
    // The directories are opened to everyone so that the child may create and rename files in
    // them. Replacing a file by renaming needs rights on the directory and not on the file, so
    // mode 000 alone would not stop a save; it has to refuse by itself.
    chmod(dir.path().c_str(), 0777);
    chmod(dir.file("ransomrun").c_str(), 0777);
    const char kept[] = "[level1]\ntime_100 = 777\n";
    writeText(path, kept);
    chmod(path.c_str(), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group is changed first, because after setuid the process has no right left to do it.
        // Giving up root cannot be undone, which is why this happens in a child.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        RecordBook book;
        std::string problem, damage;
        bool loaded = loadRecords(path, &book, &problem);
        bool named = problem.find("left as it is") != std::string::npos;
        book.offer("level2", 100, 10, 1);
        std::string why;
        bool saved = saveRecords(path, &book, &why, &damage);
        bool said = why.find("left as it is") != std::string::npos;
        // The exit code tells which step failed: 3 could not give up root, 4 the load succeeded, 5
        // its message was wrong, 6 the save succeeded, 7 its message was wrong. _exit leaves out
        // destructors and exit handlers, which belong to the parent.
        _exit(loaded ? 4 : !named ? 5 : saved ? 6 : !said ? 7 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    // The mode is restored before reading, since the parent may not be root either.
    chmod(path.c_str(), 0644);
    EXPECT_EQ(readAll(path), kept);
    EXPECT_FALSE(exists(path + ".bad"));
}

TEST_F(RecordsFileTest, AFifoInItsPlaceNeitherBlocksNorIsMovedAside)
{
    makeParentDirectories(path);
    // Opening a FIFO for reading waits until somebody opens it for writing, and nobody does here,
    // so an ordinary open would hang the test.
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    RecordBook book;
    std::string problem;
    EXPECT_FALSE(loadRecords(path, &book, &problem));
    EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
    EXPECT_FALSE(exists(path + ".bad"));
    book.offer("level1", 100, 10, 1);
    std::string damage;
    // Unlike the load, the save puts a regular file where the FIFO was and reports what it found
    // through damage.
    ASSERT_TRUE(saveRecords(path, &book, &problem, &damage)) << problem;
    EXPECT_EQ(damage, "it is not a regular file");
    EXPECT_EQ(load().find("level1", 100).timeSteps, 10) << "a file in its place";
}

// Two copies of the game, each winning a level after another and saving
// after each: every record of both is on the disk at the end.
TEST_F(RecordsFileTest, TwoCopiesSavingAtOnceLoseNothing)
{
    const int saves = 25;
    pid_t children[2];
    for (int copy = 0; copy < 2; copy++) {
        children[copy] = fork();
        ASSERT_GE(children[copy], 0);
        if (children[copy] == 0) {
            // Each copy starts with an empty book and never loads the file, so the other's records
            // survive only if reading, merging and writing happen as one step under a lock.
            RecordBook book;
            for (int i = 1; i <= saves; i++) {
                // The copies use separate names, level1 to level25 and level101 to level125, so a
                // lost save shows as a missing record instead of being hidden by a better time.
                book.offer("level" + std::to_string(copy * 100 + i), 100, 1000 + i, i);
                std::string problem, damage;
                // Damage counts as a failure too: it would mean that one copy saw a file the other
                // had not finished.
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
TEST_F(RecordsFileTest, AKillDuringASaveLeavesTheOldFileOrTheNewOneWhole)
{
    RecordBook start;
    start.offer("level1", 100, 777, 7);
    save(&start);
    for (int round = 0; round < 12; round++) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child's book does not hold level1, so the 777 stays on the disk only through the
            // merge in each save.
            RecordBook book;
            // The loop has no end and ignores the results; the kill below is what stops it.
            for (int i = 1;; i++) {
                book.offer("level" + std::to_string(1000 + i), 100, i, 1);
                std::string problem, damage;
                saveRecords(path, &book, &problem, &damage);
            }
        }
        // The delay grows from 2 ms in the first round to 20.7 ms in the last (2000 + 1700 * 11
        // microseconds), so that the kills fall at different points of a save.
        usleep(2000 + 1700 * round);
        kill(child, SIGKILL);
        // Waiting makes sure the child is gone before the file is read, and leaves no zombie
        // behind.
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

TEST(RecordsTest, TheDataDirectoryFollowsTheXdgRules)
{
    struct Case { const char* data; const char* home; const char* dir; };
    // XDG_DATA_HOME counts only as an absolute path; unset or relative, it gives way to
    // .local/share under HOME. With neither variable there is no directory, and the result is
    // empty.
    const Case cases[] = {
        {"/d", "/h", "/d/ransomrun"},
        {nullptr, "/h", "/h/.local/share/ransomrun"},
        {"relative", "/h", "/h/.local/share/ransomrun"},
        {nullptr, nullptr, ""},
    };
    // The values are copied because setenv and unsetenv may invalidate what getenv returned. The
    // flags keep a variable that was unset apart from one that was set but empty.
    std::string savedData = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
    bool hadData = getenv("XDG_DATA_HOME") != nullptr;
    std::string savedHome = getenv("HOME") ? getenv("HOME") : "";
    bool hadHome = getenv("HOME") != nullptr;
    for (const Case& c : cases) {
        c.data ? setenv("XDG_DATA_HOME", c.data, 1) : unsetenv("XDG_DATA_HOME");
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        EXPECT_EQ(gameDataDirectory(), c.dir);
    }
    // The environment is shared by all tests in the process, so it is put back, and a variable
    // that was not there before is removed again.
    hadData ? setenv("XDG_DATA_HOME", savedData.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    hadHome ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}
