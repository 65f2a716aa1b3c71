// Ghost: the pirate of the player's best run of a level, recorded step by
// step while he plays (where he was and which frame of his animation showed)
// and drawn translucent over a later run at the same step. Six bytes a step:
// a race of a minute keeps about 12 KB, most levels far less.
#ifndef GHOST_H
#define GHOST_H

#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

class CAnim;

struct GhostSample {
    int16_t x;  // the box's centre, level pixels
    int16_t y;
    uint8_t frame;
    uint8_t facingLeft;
};

class GhostRun {
public:
    // Samples beyond this are not kept: a ghost of an hour would be no help.
    static constexpr int MAX_SAMPLES = 60000;

    void init() { samples.clear(); }
    // The state after one more world step.
    void record(float x, float y, int frame, bool facingLeft);
    int retLength() const { return int(samples.size()); }
    // The state after `step` world steps (1 is the first), or null past the end.
    const GhostSample* at(int step) const;

    // The file's bytes: a header naming the level picture's hash and the game
    // speed, then the samples.
    std::string toBytes(uint64_t levelHash, int speed) const;
    // False, with the problem, unless bytes hold a ghost of that level
    // picture at that speed.
    bool fromBytes(const std::string& bytes, uint64_t levelHash, int speed, std::string* problem);
    // The largest file fromBytes takes.
    static long largestFile();

private:
    std::vector<GhostSample> samples;
};

// The pirate's frames as memory copies, plain and mirrored, for drawing with
// Allegro's translucent blender (which wants memory sprites). Made once and
// kept until the program ends, as the animations' own frames are: the game
// object lives past Allegro's own exit.
class GhostFrames {
public:
    GhostFrames() = default;
    GhostFrames(const GhostFrames&) = delete;
    GhostFrames& operator=(const GhostFrames&) = delete;

    // Copies every frame of anim once; later calls do nothing.
    void create(CAnim& anim);
    bool retReady() const { return !plain.empty(); }
    // The sample's frame translucent at its place, its box width by height
    // centred on it, minus the camera. Draws nothing for a frame it lacks.
    void draw(BITMAP* bmp, const GhostSample& sample, int width, int height, int camX, int camY);

private:
    std::vector<BITMAP*> plain;
    std::vector<BITMAP*> mirrored;
};

#endif
