// Build helper: turns a level's text layout into the 400 by 20 pixel, 24-bit
// level picture that the game reads, one pixel per cell.
//
// Usage: levelbmp in.txt out.bmp
//
// The layout is a sequence of slices, each 20 rows of text, placed side by
// side from left to right; a line starting with '-' ends a slice and lines
// starting with ';' are comments. Rows of a slice shorter than its longest
// row are padded with sky, as is everything right of the last slice. The
// symbols are those of the level code (src/LevelCode.cpp, listed in the
// README).
#include <allegro.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "files/LevelCode.h"

namespace {

bool fail(const std::string& msg)
{
    std::fprintf(stderr, "levelbmp: %s\n", msg.c_str());
    return false;
}

// Paints one slice of 20 rows at column `left`; moves `left` past it.
bool paintSlice(BITMAP* level, const std::vector<std::string>& slice, int& left, int lineNo)
{
    if ((int)slice.size() != LEVEL_ROWS)
        return fail("slice ending at line " + std::to_string(lineNo) + " has " +
                    std::to_string(slice.size()) + " rows, not " + std::to_string(LEVEL_ROWS));
    size_t width = 0;
    for (auto& row : slice)
        width = std::max(width, row.size());
    if (left + (int)width > LEVEL_COLUMNS)
        return fail("layout is wider than " + std::to_string(LEVEL_COLUMNS) + " columns at line " +
                    std::to_string(lineNo));
    for (int y = 0; y < LEVEL_ROWS; y++)
        for (size_t x = 0; x < slice[y].size(); x++) {
            const LevelCode* c = levelCodeOfSymbol(slice[y][x]);
            if (!c)
                return fail(std::string("unknown symbol '") + slice[y][x] + "' in the slice ending at line " +
                            std::to_string(lineNo));
            putpixel(level, left + (int)x, y, makecol24(c->r, c->g, c->b));
        }
    left += (int)width;
    return true;
}

bool paintLayout(BITMAP* level, const char* path)
{
    std::ifstream in(path);
    if (!in)
        return fail(std::string("cannot read ") + path);
    std::vector<std::string> slice;
    std::string line;
    int left = 0, lineNo = 0;
    while (std::getline(in, line)) {
        lineNo++;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line[0] == ';')
            continue;
        if (!line.empty() && line[0] == '-') {
            if (!paintSlice(level, slice, left, lineNo))
                return false;
            slice.clear();
            continue;
        }
        slice.push_back(line);
    }
    if (!slice.empty() && !paintSlice(level, slice, left, lineNo))
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: levelbmp in.txt out.bmp\n");
        return 1;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    BITMAP* level = create_bitmap_ex(24, LEVEL_COLUMNS, LEVEL_ROWS);
    const LevelCode* sky = levelCodeOfSymbol('.');
    clear_to_color(level, makecol24(sky->r, sky->g, sky->b));
    bool ok = paintLayout(level, argv[1]);
    if (ok && save_bitmap(argv[2], level, nullptr) != 0) {
        std::fprintf(stderr, "levelbmp: cannot write %s\n", argv[2]);
        ok = false;
    }
    destroy_bitmap(level);
    return ok ? 0 : 1;
}
END_OF_MAIN()
