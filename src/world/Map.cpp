#include "world/Map.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "world/CrumbleMark.h"
#include "world/Palette.h"
#include "files/LevelCode.h"
#include "files/LevelPicture.h"
#include "helpers/RegularFile.h"

namespace {

const int SUN_PARALLAX = 14;
const int SUN_RADIUS = 250;  // pixels
const int LIST_NAMES = 20;
const int NAME_CHARS = 49;
// The count and twenty short names; anything far larger is no item list.
const long LIST_BYTES = 64 * 1024;

struct ItemList {
    int count;
    char names[LIST_NAMES][NAME_CHARS + 1];
};

// One token cut to NAME_CHARS characters; the rest of a longer one is skipped.
bool readName(FILE* file, char* name)
{
    if (fscanf(file, " %49s", name) != 1)
        return false;
    int c = fgetc(file);
    while (c != EOF && c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f')
        c = fgetc(file);
    return true;
}

// The count, then up to LIST_NAMES names. Names the file announces but does
// not hold stay empty, and an empty name loads nothing.
void readItemList(const char* path, ItemList* list)
{
    list->count = 0;
    for (int i = 0; i < LIST_NAMES; i++)
        list->names[i][0] = '\0';
    FILE* file = openRegularFile(path, "r", LIST_BYTES);
    if (!file)
        return;
    char token[NAME_CHARS + 1];
    if (readName(file, token)) {
        errno = 0;
        char* end = nullptr;
        long announced = strtol(token, &end, 10);
        if (end != token && *end == '\0' && errno != ERANGE && announced > 0)
            list->count = announced > LIST_NAMES ? LIST_NAMES : static_cast<int>(announced);
    }
    for (int i = 0; i < list->count && readName(file, list->names[i]); i++) {
    }
    fclose(file);
}

// The level code of each pixel of a level picture. A 32-bit memory bitmap,
// which is what the picture reader makes, is read straight from its lines:
// the same values getpixel gives, without a call through the bitmap's
// table and three through Allegro's colour functions for each of 8,000 cells.
class PictureCells
{
public:
    explicit PictureCells(BITMAP* bmp)
        : bmp(bmp), depth(bitmap_color_depth(bmp)),
          direct(depth == 32 && is_memory_bitmap(bmp))
    {
    }

    const LevelCode* codeAt(int x, int y) const
    {
        if (direct) {
            int c = reinterpret_cast<const int32_t*>(bmp->line[y])[x];
            return levelCodeOfColour(getr32(c), getg32(c), getb32(c));
        }
        int c = getpixel(bmp, x, y);
        return levelCodeOfColour(getr_depth(depth, c), getg_depth(depth, c), getb_depth(depth, c));
    }

private:
    BITMAP* bmp;
    int depth;
    bool direct;
};

} // namespace

Map::Map() : nPowerups(0), finishPos(0), nLoadedAnims(0)
{
    init();
}

Map::~Map()
{
    // The game's level outlives Allegro, and then there is nothing left to
    // release into; a level dropped while Allegro runs gives its frames back.
    if (system_driver)
        releaseItems();
}

// The items holding frames release them; the level forgets what it loaded.
void Map::releaseItems()
{
    for (int i = 0; i < SLOTS; i++)
        powerups[i].init();
    for (int i = 0; i < nLoadedAnims; i++)
        loadedAnims[i].anim = CAnim();
    nLoadedAnims = 0;
}

const CAnim* Map::loadedAnim(const char* animFile) const
{
    for (int i = 0; i < nLoadedAnims; i++)
        if (strcmp(loadedAnims[i].file, animFile) == 0)
            return &loadedAnims[i].anim;
    return nullptr;
}

void Map::keepLoadedAnim(const char* animFile, const CAnim& anim)
{
    if (nLoadedAnims == LOADED_ANIMS || strlen(animFile) >= sizeof loadedAnims[0].file)
        return;
    snprintf(loadedAnims[nLoadedAnims].file, sizeof loadedAnims[0].file, "%s", animFile);
    loadedAnims[nLoadedAnims].anim = anim;
    nLoadedAnims++;
}

void Map::init()
{
    active = false;
    for (int column = 0; column < COLUMNS; column++) {
        for (int row = 0; row < ROWS; row++) {
            tiles[column][row].init();
            tiles[column][row].create(SHAPE_SKY, BEHAVIOUR_SOLID);
        }
    }
    finishPos = 0;
    nPowerups = 0;
    releaseItems();
}

bool Map::create(const char* mapFile, const char* animsFile)
{
    if (!mapFile) {
        create(static_cast<BITMAP*>(nullptr), nullptr);
        return false;
    }
    BITMAP* bmp = loadLevelPicture(mapFile, COLUMNS, ROWS);
    bool loaded = create(bmp, animsFile);
    if (bmp)
        destroy_bitmap(bmp);
    active = true;
    return loaded;
}

bool Map::create(BITMAP* bmp, const char* animsFile)
{
    ItemList list;
    readItemList(animsFile, &list);
    init();
    active = true;
    if (!bmp)
        return false;

    PictureCells cells(bmp);
    int columns = bmp->w < COLUMNS ? bmp->w : COLUMNS;
    int rows = bmp->h < ROWS ? bmp->h : ROWS;
    for (int column = 0; column < columns; column++) {
        for (int row = 0; row < rows; row++) {
            const LevelCode* code = cells.codeAt(column, row);
            if (!code)
                continue;
            if (code->role == CELL_FINISH)
                finishPos = CELL * column;
            else if (code->role == CELL_TILE)
                tiles[column][row].create(code->shape, code->behavour);
            else if (list.count >= code->rank)
                addPowerup(list.names[code->rank - 1], CELL * column - CELL, CELL * row - CELL,
                           code->kind);
        }
    }
    return true;
}

// Items of one animation file share the frames its first item loaded: a
// level of many large items would otherwise hold a copy for each. Every item
// starts playing from the animation as loaded, as a fresh load would.
void Map::addPowerup(const char* animFile, int x, int y, int kind)
{
    // Once 99 items are live, the item goes into the last slot, which nothing
    // ever draws, animates or tests: frames loaded for it would go unseen.
    bool named = animFile && animFile[0] && nPowerups < LIVE_ITEMS;
    const CAnim* loaded = named ? loadedAnim(animFile) : nullptr;
    if (loaded) {
        powerups[nPowerups].createSharing(*loaded, x, y, kind);
    } else {
        CAnim anim;
        if (named) {
            anim.create(animFile);
            keepLoadedAnim(animFile, anim);
        }
        // The slot takes the frames over; this copy goes without releasing them.
        powerups[nPowerups].create(anim, x, y, kind);
    }
    if (nPowerups < LIVE_ITEMS)
        nPowerups++;
}

Tile* Map::checkColWithPoint(int x, int y)
{
    if (!active)
        return nullptr;
    int column = x / CELL;
    int row = y / CELL;
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS)
        return nullptr;
    Tile* tile = &tiles[column][row];
    return tile->land() ? tile : nullptr;
}

int Map::checkColWithPowerup(int x, int y, int w, int h)
{
    if (!active)
        return ITEM_DECOY;
    return takeTouchedItems(nPowerups,
                            [&](int i) { return powerups[i].checkColWithBox(x, y, w, h); });
}

void Map::move()
{
    if (!active)
        return;
    for (int i = 0; i < nPowerups; i++)
        powerups[i].move();
}

void Map::draw(BITMAP* bmp, int camX, int camY)
{
    if (!active)
        return;
    int firstColumn = camX / CELL;
    int firstRow = camY / CELL;
    for (int column = firstColumn; column < firstColumn + VISIBLE_COLUMNS; column++) {
        if (column < 0 || column >= COLUMNS)
            continue;
        for (int row = firstRow; row < firstRow + VISIBLE_ROWS; row++) {
            if (row >= 0 && row < ROWS)
                tiles[column][row].draw(bmp, CELL * column - camX, CELL * row - camY);
        }
    }
    drawCrumbleMarks(bmp, camX, camY);
    for (int i = 0; i < nPowerups; i++)
        powerups[i].draw(bmp, camX, camY);
}

// Over all the clouds, so that no later disc covers a crack, and under the
// items, which lie over the clouds.
void Map::drawCrumbleMarks(BITMAP* bmp, int camX, int camY)
{
    int firstColumn = camX / CELL;
    int firstRow = camY / CELL;
    for (int column = firstColumn; column < firstColumn + VISIBLE_COLUMNS; column++) {
        for (int row = firstRow; row < firstRow + VISIBLE_ROWS; row++) {
            Tile* tile = retTile(column, row);
            if (tile && tile->retCrumblingCloud())
                drawCrumbleMark(bmp, CELL * column - camX, CELL * row - camY, tile->retLife());
        }
    }
}

// Far away: it starts centred on the view's bottom right corner and drifts
// left one pixel per SUN_PARALLAX pixels of scrolling.
void Map::drawSun(BITMAP* bmp, int camX, int /*camY*/)
{
    circlefill(bmp, VIEW_WIDTH - camX / SUN_PARALLAX, VIEW_HEIGHT, SUN_RADIUS, sunYellow());
}

Tile* Map::retTile(int column, int row)
{
    if (column < 0 || column >= COLUMNS || row < 0 || row >= ROWS)
        return nullptr;
    return &tiles[column][row];
}

Powerup* Map::retPowerup(int slot)
{
    if (slot < 0 || slot >= SLOTS)
        return nullptr;
    return &powerups[slot];
}
