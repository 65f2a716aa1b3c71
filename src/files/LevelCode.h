// LevelCode: the colour code of level pictures, one row per kind of cell: its
// exact colour, its symbol in the text layouts, its name, and what the loader
// makes of it (a tile's shape and behaviour, an item's kind); and the size of
// the level's grid. The loader, the level tools and the README's table go by
// it. It needs neither Allegro nor any other unit, so the asset build can link it
// alone.
#ifndef LEVELCODE_H
#define LEVELCODE_H

// The level is a grid of this many columns and rows of square cells, each
// CELL_PIXELS level pixels wide; its picture has one pixel per cell.
const int LEVEL_COLUMNS = 400;
const int LEVEL_ROWS = 20;
const int CELL_PIXELS = 30;

// What a tile looks like. (X11 has a TileShape of its own.)
enum TileShapeCode {
    SHAPE_SKY = 0,    // nothing drawn
    SHAPE_CLOUD = 1,  // a cluster of grey discs
};

// How a tile answers a landing.
enum TileBehaviourCode {
    BEHAVIOUR_PASSABLE = 0,  // never bears the pirate
    BEHAVIOUR_SOLID = 1,     // bears him while it is a cloud
    BEHAVIOUR_CRUMBLING = 2, // bears him, wearing down, until it gives way
};

// What an item does to the pirate who touches it.
enum ItemKind {
    ITEM_DECOY = 0,  // no effect
    ITEM_SPEED_UP = 1,
    ITEM_SPEED_DOWN = 2,
    ITEM_JUMP_UP = 3,
    ITEM_JUMP_DOWN = 4,
};

// What a cell of a colour becomes.
enum CellRole {
    CELL_TILE,    // a tile of the row's shape and behaviour
    CELL_FINISH,  // the finish line at the cell's column; the cell stays sky
    CELL_ITEM,    // an item of the row's kind; the cell stays sky
};

struct LevelCode {
    int r, g, b;
    const char* colourName;
    char symbol;
    const char* name;
    CellRole role;
    unsigned char shape, behavour;  // of the tile a CELL_TILE makes (codes above)
    int rank;                       // an item's animation: name 1 to 5 of the list
    ItemKind kind;                  // of the item a CELL_ITEM places
};

const int LEVEL_CODES = 9;
extern const LevelCode levelCodes[LEVEL_CODES];

// The row of an exact colour or symbol; null for none (a colour without a
// row is sky).
const LevelCode* levelCodeOfColour(int r, int g, int b);
const LevelCode* levelCodeOfSymbol(char symbol);

#endif
