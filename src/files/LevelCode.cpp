/*
 * Maps level-picture colours and text symbols to what a cell becomes, by searching one constant
 * table. Both searches return a pointer into that table, so callers free nothing.
 */
#include "files/LevelCode.h"

// The loader tests the rows after black in this order; the colours differ, so
// the first match is the only one.
const LevelCode levelCodes[LEVEL_CODES] = {
    {255, 255, 255, "white", '.', "sky", CELL_TILE, SHAPE_SKY, BEHAVIOUR_SOLID, 0, ITEM_DECOY},
    {0, 0, 255, "blue", '#', "cloud", CELL_TILE, SHAPE_CLOUD, BEHAVIOUR_SOLID, 0, ITEM_DECOY},
    {0, 0, 150, "dark blue", '~', "crumbling cloud", CELL_TILE, SHAPE_CLOUD, BEHAVIOUR_CRUMBLING,
     0, ITEM_DECOY},
    {0, 0, 0, "black", '|', "finish line", CELL_FINISH, SHAPE_SKY, BEHAVIOUR_PASSABLE, 0,
     ITEM_DECOY},
    {0, 255, 0, "green", 'S', "speed boost", CELL_ITEM, SHAPE_SKY, BEHAVIOUR_PASSABLE, 1,
     ITEM_SPEED_UP},
    {255, 0, 0, "red", 's', "speed loss", CELL_ITEM, SHAPE_SKY, BEHAVIOUR_PASSABLE, 2,
     ITEM_SPEED_DOWN},
    {0, 255, 255, "cyan", 'J', "jump boost", CELL_ITEM, SHAPE_SKY, BEHAVIOUR_PASSABLE, 3,
     ITEM_JUMP_UP},
    {255, 0, 255, "magenta", 'j', "jump loss", CELL_ITEM, SHAPE_SKY, BEHAVIOUR_PASSABLE, 4,
     ITEM_JUMP_DOWN},
    {255, 255, 0, "yellow", '?', "decoy", CELL_ITEM, SHAPE_SKY, BEHAVIOUR_PASSABLE, 5, ITEM_DECOY},
};

// All three components must be equal: (0, 0, 150) finds dark blue, while (0, 0, 149) finds no row.
const LevelCode* levelCodeOfColour(int r, int g, int b)
{
    for (const LevelCode& code : levelCodes)
        if (code.r == r && code.g == g && code.b == b)
            return &code;
    return nullptr;
}

// Case matters: 'S' is the speed boost, 's' the speed loss.
const LevelCode* levelCodeOfSymbol(char symbol)
{
    // LEVEL_CODES must match the rows written: a row short would be zero-filled, and its symbol
    // would match '\0'.
    for (const LevelCode& code : levelCodes)
        if (code.symbol == symbol)
            return &code;
    return nullptr;
}

