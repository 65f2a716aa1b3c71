/*
 * Keeps a run as one small sample per step, turns it into bytes and back, and draws a sample as a
 * translucent sprite. toBytes and fromBytes share one little-endian layout, so a change to either
 * needs the same change in the other. A sample's frame number indexes the copies
 * GhostFrames::create makes, so create must have run on a loaded animation before draw shows
 * anything.
 */
#include "characters/Ghost.h"

#include <cstring>

#include "world/CAnim.h"

namespace {

const char magic[8] = {'R', 'R', 'G', 'H', 'O', 'S', 'T', '1'};
// Magic at 0, level hash at 8, speed at 16 and sample count at 18, 22 bytes in all; fromBytes
// reads at these offsets.
const size_t headerBytes = 8 + 8 + 2 + 4;
const size_t sampleBytes = 6;
// How much of the scene shows through the ghost: 0 is none, 255 all.
const int opacity = 110;

// The cast drops the fraction toward zero (-3.7 becomes -3). The limits come first because
// converting a float too large for int is undefined.
int16_t clampToShort(float v)
{
    if (v < -32768.0f)
        return -32768;
    if (v > 32767.0f)
        return 32767;
    return int16_t(int(v));
}

void putBytes(std::string& out, uint64_t value, int count)
{
    for (int i = 0; i < count; i++)
        out.push_back(char((value >> (8 * i)) & 0xff));
}

uint64_t getBytes(const std::string& in, size_t at, int count)
{
    uint64_t value = 0;
    // Through unsigned char, since a negative char would spread its sign bits over the higher
    // bytes.
    for (int i = 0; i < count; i++)
        value |= uint64_t(static_cast<unsigned char>(in[at + i])) << (8 * i);
    return value;
}

// Frames may live in video memory, which only blit reads everywhere.
BITMAP* memoryCopy(BITMAP* frame)
{
    BITMAP* copy = create_bitmap(frame->w, frame->h);
    if (copy)
        blit(frame, copy, 0, 0, 0, 0, frame->w, frame->h);
    return copy;
}

BITMAP* mirroredCopy(BITMAP* plain)
{
    BITMAP* copy = plain ? create_bitmap(plain->w, plain->h) : nullptr;
    if (!copy)
        return nullptr;
    // A new bitmap's pixels are undefined and the flipped draw skips mask pixels, so the
    // background has to be mask colour beforehand.
    clear_to_color(copy, bitmap_mask_color(copy));
    draw_sprite_h_flip(copy, plain, 0, 0);
    return copy;
}

} // namespace

void GhostRun::record(float x, float y, int frame, bool facingLeft)
{
    if (int(samples.size()) >= MAX_SAMPLES)
        return;
    GhostSample s;
    s.x = clampToShort(x);
    s.y = clampToShort(y);
    // An index that does not fit a byte becomes 255, which draw passes over when there is no frame
    // 255.
    s.frame = uint8_t(frame < 0 || frame > 255 ? 255 : frame);
    s.facingLeft = facingLeft ? 1 : 0;
    samples.push_back(s);
}

const GhostSample* GhostRun::at(int step) const
{
    if (step < 1 || step > int(samples.size()))
        return nullptr;
    return &samples[step - 1];
}

std::string GhostRun::toBytes(uint64_t levelHash, int speed) const
{
    std::string out(magic, sizeof magic);
    putBytes(out, levelHash, 8);
    putBytes(out, uint64_t(speed), 2);
    putBytes(out, samples.size(), 4);
    for (const GhostSample& s : samples) {
        putBytes(out, uint16_t(s.x), 2);
        putBytes(out, uint16_t(s.y), 2);
        putBytes(out, s.frame, 1);
        putBytes(out, s.facingLeft, 1);
    }
    return out;
}

long GhostRun::largestFile()
{
    return long(headerBytes + sampleBytes * MAX_SAMPLES);
}

bool GhostRun::fromBytes(const std::string& bytes, uint64_t levelHash, int speed,
                         std::string* problem)
{
    // Cleared before the checks, so a refusal leaves an empty run, not the previous one.
    samples.clear();
    if (bytes.size() < headerBytes || std::memcmp(bytes.data(), magic, sizeof magic) != 0) {
        *problem = "it is not a ghost file";
        return false;
    }
    size_t count = getBytes(bytes, 18, 4);
    // The length must match exactly: two samples need 22 + 2 * 6 = 34 bytes. The reads below rely
    // on this.
    if (count > size_t(MAX_SAMPLES) || bytes.size() != headerBytes + count * sampleBytes) {
        *problem = "its length does not match its steps";
        return false;
    }
    if (getBytes(bytes, 8, 8) != levelHash || int(getBytes(bytes, 16, 2)) != speed) {
        *problem = "it belongs to another level or game speed";
        return false;
    }
    for (size_t i = 0; i < count; i++) {
        size_t at = headerBytes + i * sampleBytes;
        GhostSample s;
        s.x = int16_t(uint16_t(getBytes(bytes, at, 2)));
        s.y = int16_t(uint16_t(getBytes(bytes, at + 2, 2)));
        s.frame = uint8_t(getBytes(bytes, at + 4, 1));
        s.facingLeft = getBytes(bytes, at + 5, 1) ? 1 : 0;
        samples.push_back(s);
    }
    return true;
}

void GhostFrames::create(CAnim& anim)
{
    if (!plain.empty() || !anim.retLoaded())
        return;
    for (int i = 0; i < anim.retFrameCount(); i++) {
        BITMAP* frame = anim.return_frame(i);
        BITMAP* copy = frame ? memoryCopy(frame) : nullptr;
        // A failed copy still takes its slot as null, keeping both lists indexed by the
        // animation's frame number.
        plain.push_back(copy);
        mirrored.push_back(mirroredCopy(copy));
    }
}

void GhostFrames::draw(BITMAP* bmp, const GhostSample& sample, int width, int height, int camX,
                       int camY)
{
    if (sample.frame >= plain.size())
        return;
    BITMAP* sprite = sample.facingLeft ? mirrored[sample.frame] : plain[sample.frame];
    if (!sprite || bitmap_color_depth(sprite) != bitmap_color_depth(bmp))
        return;
    set_trans_blender(0, 0, 0, opacity);
    // With x 100, width 40 and camera 30, the left edge lands at 50.
    draw_trans_sprite(bmp, sprite, sample.x - width / 2 - camX, sample.y - height / 2 - camY);
}
