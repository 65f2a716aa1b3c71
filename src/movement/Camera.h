// Camera: the view's place in the level and its own scroll. One step scrolls
// the view to the right, its left edge pushing the pirate along; it runs ahead
// when he gets past the middle, and when he falls out through the bottom he
// is put back at the top of the view, which swings back to fetch him. The
// game keeps the view in its globals `sx` and `scrollSpeed`; a planner runs
// the same step on a copy.
#ifndef CAMERA_H
#define CAMERA_H

#include "world/Map.h"
#include "movement/PirateBody.h"

struct Camera {
    static const int VIEW_WIDTH = Map::VIEW_WIDTH;
    static const int LEVEL_WIDTH = Map::COLUMNS * Map::CELL;
    // The pirate's box is kept this far right of the view's left edge.
    static const int LEFT_MARGIN = 10;
    // The view runs ahead while the pirate's centre is this far right of its
    // left edge, or further.
    static const int LOOK_AHEAD = 400;
    // Change of the scroll speed per step on its way back to the normal one.
    static constexpr double SPEED_STEP = 0.4;
    // The pirate whose y plus height passes this has fallen out.
    static const int FALL_LIMIT = 800;
    // A fall sends the view back to the left at this speed.
    static constexpr float SPEED_AFTER_FALL = -50.0f;
    static const int RESPAWN_OFFSET = 50;
    // The scroll speed at a level start, and the one it returns to.
    static constexpr float NORMAL_SPEED = 7.0f;

    float x;      // the view's left edge, 0 to LEVEL_WIDTH - VIEW_WIDTH
    float speed;  // pixels to the right per step; negative runs back
    float normalSpeed;

    // One step; true when it caught the pirate falling out.
    bool move(PirateBody& pirate);
};

#endif
