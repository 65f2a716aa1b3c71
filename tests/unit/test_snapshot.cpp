// F12's screenshots: where they go, their names, a second picture in the
// same second, and the notice that confirms one and is not in it.
#include <gtest/gtest.h>
#include <dirent.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shell/Snapshot.h"
#include "scratch_directory.h"
#include "shell_fixture.h"

namespace {

// libpng reports errors by longjmp: the file is the caller's to close.
bool readRows(FILE* file, std::vector<int>* pixels, int* w, int* h)
{
    // With null handlers libpng keeps its own error handling, which prints a message and then
    // jumps to the place set by setjmp.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 when first called, so the block is skipped; an error in a libpng call
    // further down comes back here with another value. The read structures are freed on this path
    // and again at the normal end, one of the two for each file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    *w = png_get_image_width(png, info);
    *h = png_get_image_height(png, info);
    // For 8-bit RGB a row takes three bytes a pixel, which the 3 * x below counts on; a picture
    // with alpha or a palette would be read wrongly.
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    for (int y = 0; y < *h; y++) {
        png_read_row(png, row.data(), nullptr);
        for (int x = 0; x < *w; x++)
            pixels->push_back(makecol(row[3 * x], row[3 * x + 1], row[3 * x + 2]));
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Every pixel of an 8-bit RGB PNG as makecol colours; empty when unreadable.
std::vector<int> pngPixels(const std::string& path, int* w, int* h)
{
    std::vector<int> pixels;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return pixels;
    // Rows read before an error are already in the list, so it is emptied: a caller gets the whole
    // picture or nothing.
    if (!readRows(file, &pixels, w, h))
        pixels.clear();
    std::fclose(file);
    return pixels;
}

} // namespace

TEST(SnapshotTest, GoesToTheirPicturesDirectoryWhenItExistsElseToTheGamesData)
{
    ScratchDirectory dir("ransom-shots-");
    // Only Pictures is made. Photos in the second case stays missing, which is what sends its
    // pictures to the data directory.
    mkdir(dir.file("Pictures").c_str(), 0755);
    std::string data = dir.file("data");
    // When set is false a null pointer is passed, as for a variable that is not in the
    // environment, and pictures is not used.
    struct Case { const char* name; std::string pictures; bool set; std::string where; };
    const Case cases[] = {
        {"an existing pictures directory", dir.file("Pictures"), true, dir.file("Pictures/Ransom Run")},
        {"a missing one", dir.file("Photos"), true, data},
        {"a relative one", "Pictures", true, data},
        {"none", "", false, data},
    };
    for (const Case& c : cases)
        EXPECT_EQ(snapshotDirectory(c.set ? c.pictures.c_str() : nullptr, data), c.where) << c.name;
    // With neither a pictures nor a data directory there is nowhere to go, and the answer is an
    // empty string.
    EXPECT_EQ(snapshotDirectory(nullptr, ""), "");
}

TEST(SnapshotTest, ThePicturesDirectoryIsTheEnvironmentsElseTheOneXdgUserDirsKeeps)
{
    const std::string home = "/home/anne";
    // userDirs is the text of the user-dirs file and not its path, so no case needs a file on
    // disk; a null environment means that the variable is not set.
    struct Case { const char* name; const char* environment; std::string userDirs; std::string where; };
    // The strings are escaped twice: \\\" here is \" in the file and a plain quote in the result.
    // The value must be quoted and must be absolute or start with $HOME/, and home itself counts
    // as no pictures directory.
    const Case cases[] = {
        {"the environment first", "/srv/shots", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/srv/shots"},
        {"a relative environment is ignored", "shots", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "/home/anne/Bilder"},
        {"under home, among other folders",
         nullptr, "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                  "XDG_PICTURES_DIR=\"$HOME/Images\"\r\nXDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/anne/Images"},
        {"an absolute path with a shell escape", nullptr, "  XDG_PICTURES_DIR=\"/data/my \\\"best\\\" shots\"  \n",
         "/data/my \"best\" shots"},
        {"the last line counts", nullptr, "XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"", "/b"},
        {"a folder switched off points at home", nullptr, "XDG_PICTURES_DIR=\"$HOME/\"\n", ""},
        {"unquoted", nullptr, "XDG_PICTURES_DIR=$HOME/Pictures\n", ""},
        {"a relative path", nullptr, "XDG_PICTURES_DIR=\"Pictures\"\n", ""},
        {"$HOMEWORK is not home", nullptr, "XDG_PICTURES_DIR=\"$HOMEWORK/x\"\n", ""},
        {"a longer name is another key", nullptr, "MY_XDG_PICTURES_DIR=\"/x\"\n", ""},
        {"no file", nullptr, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(picturesDirectory(c.environment, c.userDirs, home), c.where) << c.name;
}

TEST(SnapshotTest, NamesCarryTheDateTheTimeAndTheLevelAndNeverReplaceAnother)
{
    std::tm when = {};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 give 2026-12 in the name. The 5
    // minutes and 9 seconds show that single digits are padded, which keeps the names in order of
    // time when sorted.
    when.tm_year = 126;
    when.tm_mon = 11;
    when.tm_mday = 15;
    when.tm_hour = 16;
    when.tm_min = 5;
    when.tm_sec = 9;
    EXPECT_EQ(snapshotName(when, "level2"), "ransomrun-2026-12-15-16-05-09-level2.png");

    ScratchDirectory dir("ransom-shots-");
    BITMAP* frame = create_bitmap(8, 6);
    clear_to_color(frame, makecol(1, 2, 3));
    std::string inside = dir.file("Ransom Run");
    std::string first = saveSnapshot(frame, inside, "shot.png");
    std::string second = saveSnapshot(frame, inside, "shot.png");
    EXPECT_EQ(first, inside + "/shot.png") << "the directory is made";
    EXPECT_EQ(second, inside + "/shot-2.png");
    int w = 0, h = 0;
    // 8 by 6 pixels make 48; an unreadable picture would give 0.
    EXPECT_EQ(pngPixels(second, &w, &h).size(), 48u);
    // shot.png is a file by now, so no directory can be made beneath it, and the failure is
    // reported as an empty name.
    EXPECT_EQ(saveSnapshot(frame, inside + "/shot.png/under", "x.png"), "") << "a file in the way";
    destroy_bitmap(frame);
}

// Every name of this second taken (the first and -2 to -99): no picture, and
// none of them written over. A link planted under a name the picture would
// take, even one that leads nowhere, is passed by: nothing is made through it.
TEST(SnapshotTest, PicturesAreNewFilesNeverWrittenOverOrThroughALink)
{
    ScratchDirectory dir("ransom-shots-");
    BITMAP* frame = create_bitmap(8, 6);
    clear_to_color(frame, makecol(1, 2, 3));
    std::string inside = dir.file("Ransom Run");
    ASSERT_EQ(mkdir(inside.c_str(), 0700), 0);
    writeText(inside + "/full.png", "mine");
    // Fills -2 to -99, which with full.png makes 99 names taken.
    for (int n = 2; n < 100; n++)
        writeText(inside + "/full-" + std::to_string(n) + ".png", "mine");
    EXPECT_EQ(saveSnapshot(frame, inside, "full.png"), "") << "every name taken";
    struct stat last;
    ASSERT_EQ(stat((inside + "/full-99.png").c_str(), &last), 0);
    // Four bytes are the word "mine"; a PNG is longer than that from its signature alone, so the
    // size is enough to show that the file was not replaced.
    EXPECT_EQ(last.st_size, 4) << "the -99 file is the player's still";

    std::string outside = dir.file("outside.png");
    ASSERT_EQ(symlink(outside.c_str(), (inside + "/linked.png").c_str()), 0);
    EXPECT_EQ(saveSnapshot(frame, inside, "linked.png"), inside + "/linked-2.png");
    // access follows links, but the path asked for is the link's target itself: had the picture
    // been written through the link, this file would now exist.
    EXPECT_NE(access(outside.c_str(), F_OK), 0) << "nothing made through the link";
    destroy_bitmap(frame);
}

// Points the game's data directory at a scratch directory for each test and takes away
// XDG_PICTURES_DIR, so that the screenshots do not follow the player's own variables.
class SnapshotShellTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        const char* data = std::getenv("XDG_DATA_HOME");
        const char* pictures = std::getenv("XDG_PICTURES_DIR");
        // The values are copied at once, since the pointers from getenv may no longer hold after
        // the setenv and unsetenv below. Whether each was set is kept apart, because an empty
        // string could mean either.
        savedData = data ? data : "";
        savedPictures = pictures ? pictures : "";
        hadData = data != nullptr;
        hadPictures = pictures != nullptr;
        setenv("XDG_DATA_HOME", dir.path().c_str(), 1);
        unsetenv("XDG_PICTURES_DIR");
    }
    void TearDown() override
    {
        hadData ? setenv("XDG_DATA_HOME", savedData.c_str(), 1) : unsetenv("XDG_DATA_HOME");
        // No else is needed: SetUp has already removed the variable, so one that was not set
        // before is still absent.
        if (hadPictures)
            setenv("XDG_PICTURES_DIR", savedPictures.c_str(), 1);
        ShellTest::TearDown();
    }
    ScratchDirectory dir{"ransom-shots-"};
    std::string savedData, savedPictures;
    bool hadData = false, hadPictures = false;
};

TEST_F(SnapshotShellTest, F12KeepsTheFrameAndTheNoticeShowsOnlyOnScreen)
{
    // The key press only asks for a picture. The frame is first painted one plain colour and then
    // handed to beforeFrameShown, so that whatever differs from blue must have been drawn by that
    // call.
    pressFor(snapshotStep, {KEY_F12});
    int blue = makecol(0, 0, 250);
    clear_to_color(backgr, blue);
    beforeFrameShown(backgr, raceState());
    int red = 0;
    for (int y = 60; y < 100; y++)
        for (int x = 0; x < 800; x++)
            red += getpixel(backgr, x, y) == makecol(200, 0, 0);
    EXPECT_GT(red, 20) << "the notice is on the frame shown";

    std::string place = dir.file("ransomrun");
    std::vector<std::string> found;
    DIR* listing = opendir(place.c_str());
    // A directory that could not be opened leaves found empty, so the failure appears at the count
    // below and not as a crash here.
    for (dirent* entry; listing && (entry = readdir(listing));)
        if (entry->d_name[0] != '.')
            found.push_back(entry->d_name);
    if (listing)
        closedir(listing);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("-menu.png"), std::string::npos) << found[0];
    // Both start at 0, so a file that cannot be opened fails the size checks; without them an
    // empty list of pixels would pass the count of other colours.
    int w = 0, h = 0;
    std::vector<int> pixels = pngPixels(place + "/" + found[0], &w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
    int other = 0;
    for (int pixel : pixels)
        other += pixel != blue;
    EXPECT_EQ(other, 0) << "the picture holds the frame without the notice";

    // The notice goes after about a second of logic steps; no new picture.
    for (int i = 0; i < 40; i++)
        snapshotStep();
    // The frame still carries the notice drawn the first time and must be painted over, or the old
    // notice would be taken for a new one.
    clear_to_color(backgr, blue);
    beforeFrameShown(backgr, raceState());
    // The point lies halfway across the 800 pixels and within rows 60 to 99, where the notice was
    // looked for above.
    EXPECT_EQ(getpixel(backgr, 400, 75), blue);
}
