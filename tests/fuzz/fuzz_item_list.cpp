// Item lists: a level with one of each of the five item colours is built
// with the input as its list. Whatever the list, the level holds at most
// those five items, and they move and draw. Run in a directory holding the
// item animations for the list to name.
#include <allegro.h>

#include <cstdlib>

#include "world/Map.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startHeadless();
    static BITMAP* level = [] {
        BITMAP* bmp = create_bitmap_ex(32, 14, 3);
        clear_to_color(bmp, makecol32(255, 255, 255));
        const int colours[5][3] = {{0, 255, 0}, {255, 0, 0}, {0, 255, 255}, {255, 0, 255}, {255, 255, 0}};
        for (int i = 0; i < 5; i++)
            putpixel(bmp, 2 + 2 * i, 1, makecol32(colours[i][0], colours[i][1], colours[i][2]));
        return bmp;
    }();
    static BITMAP* target = create_bitmap(400, 120);
    static Map* map = new Map;  // reused, as the game reuses its level
    if (!map->create(level, inputFile(data, size).c_str()) || map->retPowerupCount() > 5)
        std::abort();
    map->move();
    map->draw(target, 0, 0);
    return 0;
}
