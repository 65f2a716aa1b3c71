// CAnim: description files, frame tables and their mirrored copies,
// frame-by-frame playback and the refusal of malformed descriptions; then
// descriptions and their frame datafiles damaged: cut short, bits flipped,
// frames far too large, a run-length sprite after the frames, frames kept
// inside another datafile, special files and oversized text in their place.
// A refused animation draws nothing; a loaded one plays inside its frames.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "world/CAnim.h"
#include "anim_fixture.h"
#include "case_name.h"
#include "damaged_files.h"
#include "datafile_bytes.h"

namespace {

// Eight 4x4 frames; playback tests follow the shown frame by its bitmap.
const std::string& eightFrames()
{
    // The datafile is written on the first call and its path is handed out from then on, so tests
    // must copy it rather than change it.
    static std::string data = makeFramesOfWidths("eight", {4, 4, 4, 4, 4, 4, 4, 4});
    return data;
}

// count is what the description claims, not what the datafile holds, which stays at eight frames.
CAnim* loadAnim(CAnim* anim, int speed, int first, int last, int count = 8)
{
    anim->create(makeAnim("play.anm", count, speed, eightFrames(), first, last).c_str());
    return anim;
}

// Moves n times; frames as digits and wraps as 'W' (others '.').
void play(CAnim* anim, int n, std::string* frames, std::string* wraps)
{
    // Each frame is noted after the move. move() gives 1 on a wrap and -1 otherwise; a '?' would
    // make the comparison fail. Frame numbers above 9 would not come out as digits.
    for (int i = 0; i < n; i++) {
        int result = anim->move();
        *frames += static_cast<char>('0' + anim->retCurrentFrame());
        *wraps += result == 1 ? 'W' : (result == -1 ? '.' : '?');
    }
}

struct PlaybackCase {
    const char* name;
    int speed, first, last, moves;
    const char* frames;
    const char* wraps;
};

// A frame lasts speed + 1 moves, and create() shows the first one before a move is made. At speed
// 3 three moves still show 0, the fourth shows 1, and the sixteenth wraps to 0. When first is
// above last, every move is past the end, so speed 2 does not delay the wrap.
const PlaybackCase PLAYBACK[] = {
    {"speed 3 holds each frame 4 steps", 3, 0, 3, 16, "0001111222233330", "...............W"},
    {"speed 0 holds the loop's first frame", 0, 2, 5, 6, "222222", "......"},
    {"first equal to last wraps every speed+1", 1, 2, 2, 6, "222222", ".W.W.W"},
    {"first above last wraps on every move", 2, 5, 2, 4, "5555", "WWWW"},
    {"speed 1 over 6..7", 1, 6, 7, 8, "67766776", "...W...W"},
};

// GoogleTest prints a failing parameter through this operator, which gives the case's name instead
// of its raw bytes.
std::ostream& operator<<(std::ostream& out, const PlaybackCase& c)
{
    return out << c.name;
}

class AnimPlaybackTest : public testing::TestWithParam<PlaybackCase> {};

TEST_P(AnimPlaybackTest, FramesAndWraps)
{
    const PlaybackCase& c = GetParam();
    CAnim anim;
    loadAnim(&anim, c.speed, c.first, c.last);
    ASSERT_TRUE(anim.retLoaded());
    EXPECT_EQ(c.first, anim.retCurrentFrame());
    std::string frames, wraps;
    play(&anim, c.moves, &frames, &wraps);
    EXPECT_EQ(c.frames, frames);
    EXPECT_EQ(c.wraps, wraps);
    anim.destroy();
}

INSTANTIATE_TEST_SUITE_P(Anim, AnimPlaybackTest, testing::ValuesIn(PLAYBACK),
                         CaseName());

TEST(AnimTest, NewBoundsApplyAtTheNextWrapOnlyWhenBothAreGiven)
{
    CAnim anim;
    loadAnim(&anim, 1, 0, 3);
    // The new bounds wait for the running loop to end: at speed 1 frames 0 to 3 take eight moves,
    // and the eighth wraps to 4 instead of 0. The next eight moves play 4 to 7.
    anim.set_new_bounds(4, 7);
    std::string frames, wraps;
    play(&anim, 16, &frames, &wraps);
    EXPECT_EQ("0112233445566774", frames);
    EXPECT_EQ(".......W.......W", wraps);

    CAnim half;
    loadAnim(&half, 1, 0, 1);
    // Here -1 means no bound given, and with one of the two absent the call changes nothing, so
    // the loop stays 0 to 1.
    half.set_new_bounds(4, -1);
    frames.clear();
    wraps.clear();
    play(&half, 8, &frames, &wraps);
    EXPECT_EQ("01100110", frames);
    anim.destroy();
    half.destroy();
}

TEST(AnimTest, SetBoundsChangesOnlyTheGivenBoundAndWrapsAtOnceWhenPast)
{
    CAnim anim;
    loadAnim(&anim, 1, 2, 7);
    // Unlike set_new_bounds(), this acts at once, and -1 leaves that bound as it was. The loop
    // becomes 2 to 3, so the fourth move wraps to 2.
    anim.set_bounds(-1, 3);
    EXPECT_EQ(2, anim.retCurrentFrame());
    std::string frames, wraps;
    play(&anim, 4, &frames, &wraps);
    EXPECT_EQ("2332", frames);

    anim.set_bounds(1, -1);  // frame 2 still shown; the loop now starts at 1
    anim.set_bounds(-1, 0);  // frame 2 past the new last: the next move wraps
    frames.clear();
    wraps.clear();
    play(&anim, 1, &frames, &wraps);
    EXPECT_EQ("1", frames);
    EXPECT_EQ("W", wraps);
    anim.destroy();
}

TEST(AnimTest, SetSpeedDuringAHoldCountsFromTheNextFrame)
{
    CAnim anim;
    loadAnim(&anim, 12, 0, 7);
    // The hold of frame 0 was begun at speed 12 and keeps its 13 moves, twelve showing 0 and the
    // thirteenth moving on. From frame 1 each frame lasts two moves.
    anim.setSpeed(1);
    std::string frames, wraps;
    play(&anim, 17, &frames, &wraps);
    EXPECT_EQ("00000000000011223", frames);

    // Speed 0 holds; the count goes on where it stopped.
    CAnim held;
    // Two moves of the hold of four are done before the standstill, and the five at speed 0 add
    // nothing. After it the third move still shows 0 and the fourth goes to 1, which gives eight
    // zeros and a one.
    loadAnim(&held, 3, 0, 7);
    std::string before, ignored;
    play(&held, 2, &before, &ignored);
    held.setSpeed(0);
    play(&held, 5, &before, &ignored);
    held.setSpeed(3);
    play(&held, 2, &before, &ignored);
    EXPECT_EQ("000000001", before);
    anim.destroy();
    held.destroy();
}

TEST(AnimTest, SecondCreateLoadsNothingAndRestartsPlayback)
{
    CAnim anim;
    loadAnim(&anim, 1, 1, 4);
    BITMAP* first = anim.return_frame(0);
    // Five moves from frame 1 at speed 1 end on frame 3, and speed 0 would hold it there, so a
    // second create() that did not restart playback would show.
    for (int i = 0; i < 5; i++)
        anim.move();
    anim.setSpeed(0);
    loadAnim(&anim, 1, 1, 4);
    EXPECT_EQ(first, anim.return_frame(0));
    EXPECT_EQ(1, anim.retCurrentFrame());
    std::string frames, wraps;
    play(&anim, 2, &frames, &wraps);
    EXPECT_EQ("12", frames);  // base speed again
    anim.destroy();
}

TEST(AnimTest, LaterCreateWithMoreFramesThanTheTablesIsRefused)
{
    CAnim anim;
    // A description may use fewer frames than its datafile holds: here the tables are made for
    // four of the eight. The second create() asks for eight, more than the tables can take, and
    // leaves the four in place.
    loadAnim(&anim, 1, 0, 3, 4);
    ASSERT_EQ(4, anim.retFrameCount());
    loadAnim(&anim, 1, 0, 7, 8);
    EXPECT_EQ(4, anim.retFrameCount());
    EXPECT_TRUE(anim.retLoaded());
    for (int i = 0; i < 20; i++)
        anim.move();
    EXPECT_LE(anim.retCurrentFrame(), 3);
    anim.destroy();
}

TEST(AnimTest, SizesFollowTheShownFrame)
{
    CAnim anim;
    // Different widths tell the size methods apart: ret_widest() gives 52 while frame 0 is shown.
    // ret_first_w(), in spite of its name, measures the current frame, so it gives 30 and, once
    // frame 1 is reached, 52.
    std::string data = makeFramesOfWidths("widths", {30, 52, 40});
    anim.create(makeAnim("widths.anm", 3, 0, data, 0, 2).c_str());
    ASSERT_TRUE(anim.retLoaded());
    EXPECT_EQ(52, anim.ret_widest());
    EXPECT_EQ(30, anim.ret_first_w());
    anim.set_bounds(1, -1);
    // The description's speed 0 would hold frame 0, so the speed is raised before the two moves
    // that lead to frame 1.
    anim.setSpeed(1);
    anim.move();
    anim.move();
    EXPECT_EQ(1, anim.retCurrentFrame());
    EXPECT_EQ(52, anim.ret_first_w());
    EXPECT_EQ(10, anim.ret_first_h());
    EXPECT_EQ(nullptr, anim.return_frame(-1));
    EXPECT_EQ(nullptr, anim.return_frame(3));
    EXPECT_NE(nullptr, anim.return_frame(2));
    anim.destroy();
    EXPECT_FALSE(anim.retLoaded());
    EXPECT_EQ(nullptr, anim.return_frame(0));
}

TEST(AnimTest, PinkIsLeftOutAndFlippedFramesAreMirrored)
{
    // A 3x2 frame: pink left column, red middle, blue right.
    BITMAP* frame = create_bitmap_ex(32, 3, 2);
    clear_to_color(frame, makecol32(0, 0, 255));
    vline(frame, 0, 0, 1, makecol32(255, 0, 255));
    vline(frame, 1, 0, 1, makecol32(255, 0, 0));
    BITMAP* second = makeFrame(2, 2, makecol32(0, 255, 0));
    std::string data = makeFrameData("pink", {frame, second});
    // Both bitmaps are already in the datafile, and CAnim loads its own copies from there, so
    // these can go before it is created.
    destroy_bitmap(frame);
    destroy_bitmap(second);

    CAnim anim;
    anim.create(makeAnim("pink.anm", 2, 0, data, 0, 1).c_str());
    ASSERT_TRUE(anim.retLoaded());
    BITMAP* target = create_bitmap_ex(32, 10, 4);
    int grey = makecol32(90, 90, 90);
    clear_to_color(target, grey);
    // The pink pixel at x 2 stays grey, red follows at 3 and blue at 4. Rounding 2.9 up would have
    // shifted all three by one.
    anim.draw(target, 2.9f, 1.0f);  // truncated to (2, 1)
    EXPECT_EQ(grey, getpixel(target, 2, 1));
    EXPECT_EQ(makecol32(255, 0, 0), getpixel(target, 3, 1));
    EXPECT_EQ(makecol32(0, 0, 255), getpixel(target, 4, 2));

    clear_to_color(target, grey);
    anim.draw_h_flipped(target, 5, 1);
    EXPECT_EQ(makecol32(0, 0, 255), getpixel(target, 5, 1));
    EXPECT_EQ(makecol32(255, 0, 0), getpixel(target, 6, 1));
    EXPECT_EQ(grey, getpixel(target, 7, 1));
    destroy_bitmap(target);
    anim.destroy();
}

TEST(AnimTest, NotLoadedDrawsNothingAndHasNoSize)
{
    CAnim anim;
    anim.create(fixturePath("no-such.anm").c_str());
    anim.create(nullptr);
    BITMAP* target = create_bitmap_ex(32, 8, 8);
    clear_to_color(target, 7);
    anim.draw(target, 0, 0);
    anim.draw_h_flipped(target, 0, 0);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++)
            ASSERT_EQ(7, getpixel(target, x, y));
    destroy_bitmap(target);
    EXPECT_FALSE(anim.retLoaded());
    EXPECT_EQ(0, anim.ret_first_w());
    EXPECT_EQ(0, anim.ret_first_h());
    EXPECT_EQ(nullptr, anim.return_current_frame());
    EXPECT_EQ(-1, anim.move());
}

struct BadDescription {
    const char* name;
    std::string text;  // "DATA" stands for the eight-frame datafile
};

std::ostream& operator<<(std::ostream& out, const BadDescription& c)
{
    return out << c.name;
}

// Puts the real path in for the first DATA. Texts without it are passed through as they are, since
// replace() at npos would throw.
std::string withData(std::string text)
{
    size_t at = text.find("DATA");
    if (at != std::string::npos)
        text.replace(at, 4, eightFrames());
    return text;
}

class AnimRejectedTest : public testing::TestWithParam<BadDescription> {};

TEST_P(AnimRejectedTest, StaysNotLoaded)
{
    std::string path = fixturePath("bad.anm");
    writeText(path, withData(GetParam().text));
    CAnim anim;
    anim.create(path.c_str());
    EXPECT_FALSE(anim.retLoaded());
    EXPECT_EQ(nullptr, anim.return_frame(0));
    EXPECT_EQ(0, anim.ret_first_w());
}

// The fields are count, speed, datafile, first and last. Frames are numbered from 0, so last 8 is
// out of range for eight frames. First 9 is refused for its range, not for being above last, which
// the playback cases allow. The string of \xff bytes is split before the 7, because a hex escape
// would otherwise take in the digit.
INSTANTIATE_TEST_SUITE_P(
    Anim, AnimRejectedTest,
    testing::Values(BadDescription{"empty", ""}, BadDescription{"only count", "8"},
                    BadDescription{"no last frame", "8 3 DATA 0"},
                    BadDescription{"speed not a number", "8 fast DATA 0 7"},
                    BadDescription{"count with junk", "8x 3 DATA 0 7"},
                    BadDescription{"count zero", "0 3 DATA 0 0"},
                    BadDescription{"count negative", "-2 3 DATA 0 0"},
                    BadDescription{"first negative", "8 3 DATA -1 7"},
                    BadDescription{"last at count", "8 3 DATA 0 8"},
                    BadDescription{"first past count", "8 3 DATA 9 7"},
                    BadDescription{"count beyond datafile", "9 3 DATA 0 8"},
                    BadDescription{"count overflows", "99999999999 3 DATA 0 7"},
                    BadDescription{"path too long", "8 3 " + std::string(300, 'p') + " 0 7"},
                    BadDescription{"missing datafile", "8 3 nowhere.dat 0 7"},
                    BadDescription{"datafile path not UTF-8", "8 3 f.\xff\xff\xff\xff" "7 0 7"}),
    CaseName());

TEST(AnimTest, DatafileWithAnotherTypeAmongTheFramesIsRefused)
{
    std::string note = fixturePath("note.txt");
    writeText(note, "not a picture");
    BITMAP* frame = makeFrame(4, 4, makecol32(1, 2, 3));
    // The datafile holds the bitmap first and the text after it. With a count of 2 the text would
    // be a frame and the whole is refused; with a count of 1 it lies past the frames and does no
    // harm.
    std::string data = makeFrameData("mixed", {frame}, "note.txt");
    destroy_bitmap(frame);
    ASSERT_FALSE(data.empty());
    CAnim anim;
    anim.create(makeAnim("mixed.anm", 2, 0, data, 0, 1).c_str());
    EXPECT_FALSE(anim.retLoaded());
    anim.create(makeAnim("mixed1.anm", 1, 0, data, 0, 0).c_str());
    EXPECT_TRUE(anim.retLoaded());  // the bitmap alone is a good animation
    anim.destroy();
}

struct LimitCase {
    const char* name;
    std::vector<std::pair<int, int>> frames;
    bool packed;  // packed whole, so the sizes show only once unpacked
    bool loads;
};

std::ostream& operator<<(std::ostream& out, const LimitCase& c)
{
    return out << c.name;
}

// At four bytes a pixel one such frame takes 4 MiB, so these four reach 16 MiB exactly and one
// pixel more goes over. It stands before LIMITS, because that table copies it while being
// initialised.
const std::vector<std::pair<int, int>> FOUR_LARGEST(4, {1024, 1024});

// Frames up to 1024 by 1024, and 16 MiB for the datafile once loaded.
const LimitCase LIMITS[] = {
    {"a frame of 1024 by 1024", {{1024, 1024}}, false, true},
    {"a frame of 1025 by 1", {{1025, 1}}, false, false},
    {"a frame of 1 by 1025", {{1, 1025}}, false, false},
    {"four frames of 1024 by 1024 make 16 MiB", FOUR_LARGEST, false, true},
    {"and one pixel more is too much", {{1024, 1024}, {1024, 1024}, {1024, 1024}, {1024, 1024}, {1, 1}},
     false, false},
    {"a packed frame of 1024 by 1", {{1024, 1}}, true, true},
    {"a packed frame of 1025 by 1", {{1025, 1}}, true, false},
};

class AnimFrameLimitsTest : public testing::TestWithParam<LimitCase> {};

TEST_P(AnimFrameLimitsTest, BeyondThemTheAnimationIsRefused)
{
    const LimitCase& c = GetParam();
    std::string data = makeBlankFrames("limits", c.frames);
    ASSERT_FALSE(data.empty());
    if (c.packed) {
        // The file is read and packed before the stream opens it again, since trunc empties it.
        // The unnamed stream closes at the end of its statement, so create() finds the complete
        // file.
        std::string packed = packedFile(readBytes(data));
        std::ofstream(data, std::ios::binary | std::ios::trunc).write(packed.data(), packed.size());
    }
    int count = static_cast<int>(c.frames.size());
    CAnim anim;
    anim.create(makeAnim("limits.anm", count, 1, data, 0, count - 1).c_str());
    EXPECT_EQ(c.loads, anim.retLoaded());
    if (c.loads) {
        EXPECT_EQ(c.frames[0].first, anim.ret_first_w());
    }
    anim.destroy();
    std::remove(data.c_str());
}

INSTANTIATE_TEST_SUITE_P(Anim, AnimFrameLimitsTest, testing::ValuesIn(LIMITS), CaseName());

// Allegro sizes a UTF-8 character by its first byte, so a name cut inside a
// character has its end read past: such a name is refused even when a file
// of that name exists. Whole characters are fine.
TEST(AnimTest, DatafileNamesMustBeWholeUtf8)
{
    // The byte c3 opens a character of two bytes and a9 completes it; e2 opens one of three bytes,
    // of which only two are there. The bytes ff and fe never occur in UTF-8.
    struct {
        const char* name;
        bool loads;
    } cases[] = {{"caf\xc3\xa9.dat", true}, {"caf\xc3.dat", false}, {"f\xff\xfe.dat", false},
                 {"f\xe2\x82.dat", false}};
    for (const auto& c : cases) {
        std::string data = fixturePath(c.name);
        std::filesystem::copy_file(eightFrames(), data, std::filesystem::copy_options::overwrite_existing);
        CAnim anim;
        anim.create(makeAnim("utf8.anm", 8, 3, data, 0, 7).c_str());
        EXPECT_EQ(anim.retLoaded(), c.loads) << c.name;
        anim.destroy();
    }
}

TEST(AnimTest, PathsOf48CharactersAndLooseLayoutAreRead)
{
    std::string dir = fixturePath("");
    std::string name = "f";
    std::string data = dir + name;
    // The path is filled up to 44 characters and .dat makes 48. The fixture directory and the f
    // must not be longer than 44 together; otherwise the assertion stops the test.
    while (data.size() < 44)
        data += "x";
    data += ".dat";
    ASSERT_EQ(48u, data.size());
    std::filesystem::copy_file(eightFrames(), data, std::filesystem::copy_options::overwrite_existing);
    std::string path = fixturePath("loose.anm");
    // Spaces, tabs and empty lines part the fields equally, and reading ends after the fifth, so
    // the words behind the 7 do not matter.
    writeText(path, "  8\n\n3 " + data + "\t0\n7 trailing words ignored\n");
    CAnim anim;
    anim.create(path.c_str());
    EXPECT_TRUE(anim.retLoaded());
    anim.destroy();
}

// ---- descriptions and frames damaged ----

const char* const ANIMATIONS[] = {"pirate", "lep", "speed_up", "speed_down", "jump_up", "jump_down", "decoy"};

// A refused animation is not loaded, draws nothing and has no size.
void expectRefused(CAnim* anim, const std::string& what)
{
    EXPECT_FALSE(anim->retLoaded()) << what;
    EXPECT_EQ(anim->ret_first_w(), 0) << what;
    EXPECT_EQ(anim->ret_first_h(), 0) << what;
    EXPECT_EQ(anim->return_current_frame(), nullptr) << what;
    BITMAP* target = create_bitmap_ex(32, 8, 8);
    clear_to_color(target, 7);
    anim->draw(target, 0, 0);
    anim->draw_h_flipped(target, 0, 0);
    EXPECT_EQ(getpixel(target, 4, 4), 7) << what;
    destroy_bitmap(target);
}

// A loaded animation plays inside its frames.
void expectPlayable(CAnim* anim, const std::string& what)
{
    ASSERT_GE(anim->retFrameCount(), 1) << what;
    BITMAP* target = create_bitmap_ex(32, 200, 200);
    for (int step = 0; step < 40; step++) {
        // Both drawings follow every move, so each frame reached is also used, plain and mirrored.
        anim->move();
        anim->draw(target, 0, 0);
        anim->draw_h_flipped(target, 0, 0);
        ASSERT_NE(anim->return_current_frame(), nullptr) << what;
        EXPECT_GT(anim->ret_first_w(), 0) << what;
    }
    destroy_bitmap(target);
}

// The paths below and those written in the real descriptions are relative, such as
// animations/decoy.dat, so they depend on the current directory.
class AnimDamageTest : public InGameDirectory {};

TEST_F(AnimDamageTest, ACutDescriptionIsRefusedUnlessOnlyItsLineEndIsGone)
{
    for (const char* name : ANIMATIONS) {
        Bytes text = readBytes(std::string("animations/") + name + ".anm");
        // From this length on, the full length included, only line ends are missing and the
        // animation loads. One character less cuts the last number, which must be one digit long
        // for this to be refused: 12 cut to 1 would still read as a valid last frame.
        size_t content = text.find_last_not_of("\r\n") + 1;
        for (size_t length = 0; length <= text.size(); length++) {
            std::string what = std::string(name) + ".anm cut to " + std::to_string(length);
            CAnim anim;
            anim.create(writeBytes("cut.anm", text.substr(0, length)).c_str());
            if (length >= content) {
                EXPECT_TRUE(anim.retLoaded()) << what;
                expectPlayable(&anim, what);
            } else {
                expectRefused(&anim, what);
            }
            anim.destroy();
        }
    }
}

TEST_F(AnimDamageTest, AFlippedDescriptionIsRefusedOrPlaysInsideItsFrames)
{
    // A fixed seed gives the same random numbers on every run, so the round in a failure message
    // can be repeated.
    std::mt19937 random(41);
    for (const char* name : ANIMATIONS) {
        Bytes text = readBytes(std::string("animations/") + name + ".anm");
        for (int round = 0; round < 24; round++) {
            std::string what = std::string(name) + ".anm round " + std::to_string(round);
            CAnim anim;
            anim.create(writeBytes("flip.anm", flipped(text, 0, text.size(), &random)).c_str());
            if (anim.retLoaded())
                expectPlayable(&anim, what);
            else
                expectRefused(&anim, what);
            anim.destroy();
        }
    }
}

// The real description, pointed at a damaged copy of its frames.
void loadWithFrames(CAnim* anim, const char* name, const Bytes& frames)
{
    Bytes text = readBytes(std::string("animations/") + name + ".anm");
    std::string original = std::string("animations/") + name + ".dat";
    // The description has to name its frames by exactly this path; if find() gave npos, replace()
    // would throw. The path put in its place is the one writeBytes() returns.
    text.replace(text.find(original), original.size(), writeBytes("frames.dat", frames));
    anim->create(writeBytes("frames.anm", text).c_str());
}

// An item's description pointed at eight frames of 2000 by 2000: far past
// what one animation may take, refused before anything is loaded.
TEST_F(AnimDamageTest, HugeFramesAreRefused)
{
    // One frame of 2000 by 2000 at four bytes a pixel takes 16,000,000 bytes, and eight take
    // 128,000,000, against a limit of 16 MiB. Each side is over 1024 as well.
    std::string frames = makeBlankFrames("huge", std::vector<std::pair<int, int>>(8, {2000, 2000}));
    ASSERT_FALSE(frames.empty());
    Bytes text = readBytes("animations/speed_up.anm");
    std::string original = "animations/speed_up.dat";
    text.replace(text.find(original), original.size(), frames);
    CAnim anim;
    anim.create(writeBytes("huge.anm", text).c_str());
    expectRefused(&anim, "eight frames of 2000 by 2000");
    anim.destroy();
    std::remove(frames.c_str());
}

TEST_F(AnimDamageTest, CutFramesAreRefused)
{
    std::mt19937 random(42);
    for (const char* name : ANIMATIONS) {
        Bytes frames = readBytes(std::string("animations/") + name + ".dat");
        // Each length has to be short of the full size, since the whole file would load. No frame
        // is salvaged from the part that remains.
        for (size_t length : cutLengths(frames.size(), 16, 12, &random)) {
            CAnim anim;
            loadWithFrames(&anim, name, frames.substr(0, length));
            expectRefused(&anim, std::string(name) + ".dat cut to " + std::to_string(length));
            anim.destroy();
        }
    }
}

TEST_F(AnimDamageTest, FlippedFramesAreRefusedOrPlay)
{
    std::mt19937 random(43);
    for (const char* name : ANIMATIONS) {
        Bytes frames = readBytes(std::string("animations/") + name + ".dat");
        std::vector<ObjectSpan> spans = objectSpans(frames);
        for (int round = 0; round < 30; round++) {
            // Mostly in a frame's headers, sometimes anywhere.
            const ObjectSpan& span = spans[random() % spans.size()];
            // Rounds 4, 9, 14, 19, 24 and 29 may hit the whole file; the other 24 stay between the
            // start of the chosen object and the sixth byte of its payload.
            Bytes damaged = round % 5 == 4 ? flipped(frames, 0, frames.size(), &random)
                                           : flipped(frames, span.start, span.payload + 6, &random);
            std::string what = std::string(name) + ".dat round " + std::to_string(round);
            CAnim anim;
            loadWithFrames(&anim, name, damaged);
            if (anim.retLoaded())
                expectPlayable(&anim, what);
            else
                expectRefused(&anim, what);
            anim.destroy();
        }
    }
}

// A run-length sprite after the frames is not a frame and harms nothing.
TEST_F(AnimDamageTest, FramesFollowedByARunLengthSpriteStillPlay)
{
    for (const char* name : {"pirate", "decoy"}) {
        Bytes frames = readBytes(std::string("animations/") + name + ".dat");
        CAnim anim;
        // The description still counts the old frames only, so the added object lies past the last
        // of them.
        loadWithFrames(&anim, name, withObjectAdded(frames, rleSpriteObject()));
        EXPECT_TRUE(anim.retLoaded()) << name;
        expectPlayable(&anim, name);
        anim.destroy();
    }
}

// Frames kept inside another datafile, named the way load_datafile takes it:
// "outer.dat#FRAMES".
TEST_F(AnimDamageTest, FramesNamedInsideAnotherDatafilePlay)
{
    Bytes frames = readBytes("animations/decoy.dat");
    // A datafile on disk opens with these eight bytes, and the object that holds it inside another
    // carries only what comes after them, so the start is checked before substr(8) cuts it off.
    ASSERT_EQ(frames.substr(0, 8), "slh.ALL.");
    std::string path = writeBytes("outer.dat", datafileBytes({datafileObject("FILE", frames.substr(8), "FRAMES")}));
    Bytes text = readBytes("animations/decoy.anm");
    text.replace(text.find("animations/decoy.dat"), std::string("animations/decoy.dat").size(), path + "#FRAMES");
    CAnim anim;
    anim.create(writeBytes("named.anm", text).c_str());
    EXPECT_TRUE(anim.retLoaded());
    expectPlayable(&anim, "decoy inside outer.dat");
    anim.destroy();
}

using AnimSpecialFilesTest = SpecialFiles;

TEST_P(AnimSpecialFilesTest, AnAnimationOrItsFramesAreNotLoaded)
{
    // One special file takes the place of the description itself, the other is named as the frames
    // by an ordinary description. The lambda gives true when neither is loaded, and the verdict
    // for true has to be 0.
    std::string anm = makeSpecial(GetParam(), "special.anm");
    std::string frames = makeSpecial(GetParam(), "special_frames.dat");
    std::string naming = makeAnim("names_special.anm", 1, 0, frames, 0, 0);
    EXPECT_EQ(verdictInChild([&] {
                  CAnim first, second;
                  first.create(anm.c_str());
                  second.create(naming.c_str());
                  return !first.retLoaded() && !second.retLoaded();
              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AnimSpecialFilesTest, specialFileKinds(), CaseName());

using AnimTextFileLimitsTest = TextFileLimits;

TEST_F(AnimTextFileLimitsTest, AnOversizedDescriptionIsNotRead)
{
    // 64 KiB of spaces in front leave the description itself valid, as leading white space is
    // allowed, so its length alone is what gets it refused.
    const Bytes padding(64 * 1024, ' ');
    CAnim anim;
    anim.create(writeBytes("padded.anm", padding + readBytes("animations/decoy.anm")).c_str());
    EXPECT_FALSE(anim.retLoaded());
}

} // namespace
