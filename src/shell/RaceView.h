// RaceView: what the level scene shows beyond its designed frame so the race
// can be followed: a chequered flag at the finish line, a progress strip with
// the pirate and the leprechaun on the way to it, and the captions "Paused",
// the level's number, a game speed below 100%, and, once the leprechaun is
// home while the pirate still runs, that the race is lost and R tries again.
// Drawn over the level and
// under the designed texts;
// it keeps clear of the heads-up line, the item display and the item message,
// and never touches the random generator.
#ifndef RACEVIEW_H
#define RACEVIEW_H

#include <allegro.h>

#include "shell/RaceState.h"

// Caption numbers: a table of their own beside the phrase tables, in the
// language the phrase tables are switched to.
enum CaptionNumber {
    CAPTION_PAUSED = 0,
    CAPTION_LEVEL = 1,  // a format with the level's number
    CAPTION_LEP_HOME = 2,
    CAPTION_RETRY_KEY = 3,
    CAPTION_GAME_SPEED = 4,  // a format with the speed in percent
    CAPTION_LEVEL_REFUSED = 5,
    CAPTIONS = 6,
};
const char* caption(int number);

// Where the additions go, in screen pixels.
struct RaceViewPlace {
    static constexpr int FLAG_TOP = 160;    // the flag's top; the heads-up area lies above
    static constexpr int FLAG_W = 66;
    static constexpr int FLAG_H = 48;
    static constexpr int STRIP_LEFT = 150;
    static constexpr int STRIP_RIGHT = 650;
    static constexpr int STRIP_TOP = 582;
    static constexpr int STRIP_BOTTOM = 593;
    static constexpr int LEVEL_Y = 200;     // the level's number, over "Go for the gold!"
    static constexpr int PAUSED_Y = 420;
    static constexpr int LEP_HOME_Y = 200;  // where a level's end says won or lost
    static constexpr int RETRY_KEY_Y = 300;
    // A slower game speed, under the heads-up line in its own colours.
    static constexpr int SPEED_X = 10;
    static constexpr int SPEED_Y = 32;
    static constexpr int SPEED_H = 16;
    // On the main menu, above its entries: why the level picture was refused.
    static constexpr int REFUSAL_Y = 300;
};

// The finish flag at its place in the level (x minus the camera).
void drawFinishFlag(BITMAP* bmp, int finishX, int camX);
// The strip, with each runner placed by x against the finish line.
void drawProgressStrip(BITMAP* bmp, int finishX, float pirateX, float lepX);

// On the main menu: the level picture could not be read, and why.
void drawLevelRefusal(BITMAP* bmp, const char* why);

// All of it, for the race as it stands, the camera at camX.
void drawRaceView(BITMAP* bmp, const RaceState& race, int camX);

// The boxes of a page where the frame's designed texts go. Kept before the
// additions are drawn and put back after them, they hold the designed
// frame's own pixels when the texts are drawn: whatever the game adds lies
// under the designed texts and never shows between their letters.
class TextBoxes {
public:
    static const int MOST = 16;
    void clear() { count = 0; }
    // A text whose top left is at x, y; more than MOST are not kept.
    void add(int x, int y, int width, int height);
    // Copies the boxes of page aside, then puts them back.
    void keep(BITMAP* page);
    void putBack(BITMAP* page) const;

private:
    struct Box { int x, y, w, h; };
    Box boxes[MOST];
    int count = 0;
    BITMAP* kept = nullptr;  // a page's size, made once
};

#endif
