// Level pictures: the first byte picks the format (by the file's extension,
// as the game's loader does), the rest is the file. Whatever it holds, the
// picture is refused or read at most 400 by 20, and a level is built from it.
#include <allegro.h>

#include <cstdlib>

#include "files/LevelPicture.h"
#include "world/Map.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    startHeadless();
    static const char* const extensions[] = {".bmp", ".pcx", ".tga", ".lbm"};
    const std::string& path = inputFile(data + 1, size - 1, extensions[data[0] % 4]);
    BITMAP* picture = loadLevelPicture(path.c_str(), Map::COLUMNS, Map::ROWS);
    if (!picture)
        return 0;
    if (picture->w < 1 || picture->w > Map::COLUMNS || picture->h < 1 || picture->h > Map::ROWS
        || bitmap_color_depth(picture) != 32)
        std::abort();
    static Map* map = new Map;
    map->create(picture, nullptr);
    destroy_bitmap(picture);
    return 0;
}
