// Animation descriptions and their frame datafiles damaged: cut short, bits
// flipped, frames far too large, a run-length sprite after the frames,
// frames kept inside another datafile, special files and oversized text in
// their place. A refused animation draws nothing; a loaded one plays inside
// its frames.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "world/CAnim.h"
#include "anim_fixture.h"
#include "damaged_files.h"

namespace {

// Base names: the tests put animations/ in front and add .anm for the description or .dat for its
// frames.
const char* const ANIMATIONS[] = {"pirate", "lep", "speed_up", "speed_down", "jump_up", "jump_down", "decoy"};

// A refused animation is not loaded, draws nothing and has no size.
void expectRefused(CAnim* anim, const std::string& what)
{
    EXPECT_FALSE(anim->retLoaded()) << what;
    EXPECT_EQ(anim->ret_first_w(), 0) << what;
    EXPECT_EQ(anim->ret_first_h(), 0) << what;
    EXPECT_EQ(anim->return_current_frame(), nullptr) << what;
    BITMAP* target = create_bitmap_ex(32, 8, 8);
    // Colour 7 is the marker: a drawing call that put another colour on the middle pixel would
    // show when 4, 4 is read back.
    clear_to_color(target, 7);
    anim->draw(target, 0, 0);
    anim->draw_h_flipped(target, 0, 0);
    EXPECT_EQ(getpixel(target, 4, 4), 7) << what;
    destroy_bitmap(target);
}

// A loaded animation plays inside its frames.
void expectPlayable(CAnim* anim, const std::string& what)
{
    // A fatal assertion leaves only this helper, so the caller still goes on to destroy its
    // animation. It stands before the bitmap is made, so nothing is left allocated.
    ASSERT_GE(anim->retFrameCount(), 1) << what;
    BITMAP* target = create_bitmap_ex(32, 200, 200);
    for (int step = 0; step < 40; step++) {
        anim->move();
        anim->draw(target, 0, 0);
        anim->draw_h_flipped(target, 0, 0);
        ASSERT_NE(anim->return_current_frame(), nullptr) << what;
        EXPECT_GT(anim->ret_first_w(), 0) << what;
    }
    destroy_bitmap(target);
}

class AnimationDamage : public InGameDirectory {};

TEST_F(AnimationDamage, ACutDescriptionIsRefusedUnlessOnlyItsLineEndIsGone)
{
    for (const char* name : ANIMATIONS) {
        Bytes text = readBytes(std::string("animations/") + name + ".anm");
        // Length of the text up to its last character that is not a line end. For "ab\r\n" it is
        // 2: cuts to 0 and 1 must be refused, while 2, 3 and 4 must load. A file of line ends
        // alone would give 0, as npos + 1 wraps round.
        size_t content = text.find_last_not_of("\r\n") + 1;
        // The bound includes the full size, so the undamaged description is tried too and must
        // load.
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

TEST_F(AnimationDamage, AFlippedDescriptionIsRefusedOrPlaysInsideItsFrames)
{
    // The fixed seed gives the same damage on each run. One generator runs on through all names
    // and rounds, so repeating a failed round means replaying those before it.
    std::mt19937 random(41);
    for (const char* name : ANIMATIONS) {
        Bytes text = readBytes(std::string("animations/") + name + ".anm");
        for (int round = 0; round < 24; round++) {
            std::string what = std::string(name) + ".anm round " + std::to_string(round);
            CAnim anim;
            anim.create(writeBytes("flip.anm", flipped(text, 0, text.size(), &random)).c_str());
            // A flip may hit a byte that does not matter, so either outcome passes; what may not
            // happen is a mixture, such as a refused animation that still has a size.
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
    // The description must contain the path exactly as spelled here: if find() fails, replace()
    // throws std::out_of_range instead of quietly testing the undamaged frames.
    text.replace(text.find(original), original.size(), writeBytes("frames.dat", frames));
    anim->create(writeBytes("frames.anm", text).c_str());
}

// An item's description pointed at eight frames of 2000 by 2000: far past
// what one animation may take, refused before anything is loaded.
TEST_F(AnimationDamage, HugeFramesAreRefused)
{
    // Eight frames of 2000 by 2000 make 32 million pixels.
    std::string frames = makeBlankFrames("huge", std::vector<std::pair<int, int>>(8, {2000, 2000}));
    // Without a frames file to name, the refusal below would say nothing about size.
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

TEST_F(AnimationDamage, CutFramesAreRefused)
{
    std::mt19937 random(42);
    for (const char* name : ANIMATIONS) {
        Bytes frames = readBytes(std::string("animations/") + name + ".dat");
        for (size_t length : cutLengths(frames.size(), 16, 12, &random)) {
            CAnim anim;
            loadWithFrames(&anim, name, frames.substr(0, length));
            // Every cut must be refused here, so cutLengths may not return the full size: that
            // would leave the frames whole and loadable.
            expectRefused(&anim, std::string(name) + ".dat cut to " + std::to_string(length));
            anim.destroy();
        }
    }
}

TEST_F(AnimationDamage, FlippedFramesAreRefusedOrPlay)
{
    std::mt19937 random(43);
    for (const char* name : ANIMATIONS) {
        Bytes frames = readBytes(std::string("animations/") + name + ".dat");
        // At least one object must be found, since the pick below takes a remainder by the number
        // of spans.
        std::vector<ObjectSpan> spans = objectSpans(frames);
        for (int round = 0; round < 30; round++) {
            // Mostly in a frame's headers, sometimes anywhere.
            const ObjectSpan& span = spans[random() % spans.size()];
            // Rounds 4, 9, 14, 19, 24 and 29 flip anywhere in the file, the other 24 near the
            // start of the picked object. The pick draws from the generator in either case.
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
TEST_F(AnimationDamage, FramesFollowedByARunLengthSpriteStillPlay)
{
    for (const char* name : {"pirate", "decoy"}) {
        Bytes frames = readBytes(std::string("animations/") + name + ".dat");
        CAnim anim;
        loadWithFrames(&anim, name, withObjectAdded(frames, rleSpriteObject()));
        // Unlike a flipped file, this one has no choice: a refusal fails the test.
        EXPECT_TRUE(anim.retLoaded()) << name;
        expectPlayable(&anim, name);
        anim.destroy();
    }
}

// Frames kept inside another datafile, named the way load_datafile takes it:
// "outer.dat#FRAMES".
TEST_F(AnimationDamage, FramesNamedInsideAnotherDatafilePlay)
{
    Bytes frames = readBytes("animations/decoy.dat");
    // These eight bytes are Allegro's marks for an unpacked file and for a datafile. A datafile
    // nested as an object carries neither and begins at its object count, so they are cut off
    // next; other leading bytes would make that cut wrong.
    ASSERT_EQ(frames.substr(0, 8), "slh.ALL.");
    Bytes inner = frames.substr(8);
    // One object, with a NAME property of six bytes, "FRAMES", and the type FILE for a nested
    // datafile. The two sizes are the stored and the unpacked one, equal because the content is
    // not compressed.
    Bytes outer = Bytes("slh.ALL.") + bigEndianBytes(1) + "propNAME" + bigEndianBytes(6) + "FRAMES" + "FILE"
                  + bigEndianBytes(inner.size()) + bigEndianBytes(inner.size()) + inner;
    std::string path = writeBytes("outer.dat", outer);
    Bytes text = readBytes("animations/decoy.anm");
    text.replace(text.find("animations/decoy.dat"), std::string("animations/decoy.dat").size(), path + "#FRAMES");
    CAnim anim;
    anim.create(writeBytes("named.anm", text).c_str());
    EXPECT_TRUE(anim.retLoaded());
    expectPlayable(&anim, "decoy inside outer.dat");
    anim.destroy();
}

TEST_P(SpecialFiles, AnAnimationOrItsFramesAreNotLoaded)
{
    std::string anm = makeSpecial(GetParam(), "special.anm");
    std::string frames = makeSpecial(GetParam(), "special_frames.dat");
    // The special file stands in for the description in one case and for the frames that a
    // description names in the other.
    std::string naming = makeAnim("names_special.anm", 1, 0, frames, 0, 0);
    // The verdict 0 stands for a lambda that returned true, here that neither animation loaded.
    // Loading in a child keeps a crash there from ending the whole test run.
    EXPECT_EQ(verdictInChild([&] {
                  CAnim first, second;
                  first.create(anm.c_str());
                  second.create(naming.c_str());
                  return !first.retLoaded() && !second.retLoaded();
              }),
              0);
}

TEST_F(TextFileLimits, AnOversizedDescriptionIsNotRead)
{
    // The 65,536 spaces come before a description that loads when unpadded, so the refusal can
    // only come from the padding.
    const Bytes padding(64 * 1024, ' ');
    CAnim anim;
    anim.create(writeBytes("padded.anm", padding + readBytes("animations/decoy.anm")).c_str());
    EXPECT_FALSE(anim.retLoaded());
}

} // namespace
