// Map: the level, a fixed grid of 400 by 20 tiles of 30 pixels (12000 by 600
// level pixels), up to 99 live items and the finish line. It is built from a
// picture with one pixel per cell whose exact colour says what the cell holds,
// and from a list file naming the five item animations. The characters ask it
// for solid points and touched items; the frame draws its clouds, items and
// the sun. One record of fixed size: nothing is allocated per cell or slot.
#ifndef MAP_H
#define MAP_H

#include <allegro.h>
#include "files/LevelCode.h"
#include "world/Object.h"
#include "world/Page.h"
#include "world/Powerup.h"
#include "world/Tile.h"

class Map : public Object
{
public:
    // The grid of LevelCode.h.
    static const int CELL = CELL_PIXELS;
    static const int COLUMNS = LEVEL_COLUMNS;
    static const int ROWS = LEVEL_ROWS;
    // The view, the whole page, shows parts of this many columns and rows.
    static const int VIEW_WIDTH = PAGE_W;
    static const int VIEW_HEIGHT = PAGE_H;
    static const int VISIBLE_COLUMNS = VIEW_WIDTH / CELL + 2;
    static const int VISIBLE_ROWS = VIEW_HEIGHT / CELL + 2;
    // Item slots; the last one is never live: past LIVE_ITEMS a level's
    // items are dropped.
    static const int SLOTS = 100;
    static const int LIVE_ITEMS = SLOTS - 1;

    Map();
    ~Map();

    void init();
    bool create(const char* mapFile, const char* animsFile);
    bool create(BITMAP* bmp, const char* animsFile);
    void addPowerup(const char* animFile, int x, int y, int kind);

    Tile* checkColWithPoint(int x, int y);
    int checkColWithPowerup(int x, int y, int w, int h);
    int retFinishPos() const { return finishPos; }
    void move();
    void draw(BITMAP* bmp, int camX, int camY);
    void drawSun(BITMAP* bmp, int camX, int camY);

    int retPowerupCount() const { return nPowerups; }
    Tile* retTile(int column, int row);
    Powerup* retPowerup(int slot);

private:
    // One animation file's frames as its first item loaded them, untouched
    // by playback: every later item of that file plays a copy of it.
    struct LoadedAnim {
        char file[50];
        CAnim anim;
    };
    static const int LOADED_ANIMS = 20;

    void releaseItems();
    void drawCrumbleMarks(BITMAP* bmp, int camX, int camY);
    const CAnim* loadedAnim(const char* animFile) const;
    void keepLoadedAnim(const char* animFile, const CAnim& anim);

    Tile tiles[COLUMNS][ROWS];
    Powerup powerups[SLOTS];
    int nPowerups;
    int finishPos;
    LoadedAnim loadedAnims[LOADED_ANIMS];
    int nLoadedAnims;
};

#endif
