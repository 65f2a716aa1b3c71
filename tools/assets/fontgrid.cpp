// Build helper: packs one rendered picture per character into the grid that
// Allegro's font grabber reads, as an 8-bit PCX with three colours: 0 for the
// background, 1 for ink, 255 for the lines between cells. Only two colours in
// the cells make the grabbed font a mono font, drawn in the caller's colour.
//
// Usage: fontgrid out.pcx glyph32.bmp glyph33.bmp ... glyph126.bmp
// A glyph picture is white ink on black; a pixel is ink when its green
// component is at least 128 (the pictures are already thresholded).
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace {

const int glyphsPerRow = 16;
const int inkIndex = 1;
const int lineIndex = 255;

bool isInk(BITMAP* glyph, int x, int y)
{
    return getg(getpixel(glyph, x, y)) >= 128;
}

// Row r of the grid holds glyphs 16r to 16r + 15; its cells share one height.
BITMAP* buildGrid(const std::vector<BITMAP*>& glyphs)
{
    int rows = (static_cast<int>(glyphs.size()) + glyphsPerRow - 1) / glyphsPerRow;
    std::vector<int> rowHeight(rows, 0);
    int width = 0;
    for (int r = 0; r < rows; r++) {
        int rowWidth = 1;
        for (int i = r * glyphsPerRow; i < (r + 1) * glyphsPerRow && i < (int)glyphs.size(); i++) {
            rowWidth += glyphs[i]->w + 1;
            if (glyphs[i]->h > rowHeight[r])
                rowHeight[r] = glyphs[i]->h;
        }
        if (rowWidth > width)
            width = rowWidth;
    }
    int height = 1;
    for (int h : rowHeight)
        height += h + 1;

    BITMAP* grid = create_bitmap_ex(8, width, height);
    clear_to_color(grid, lineIndex);
    int top = 1;
    for (int r = 0; r < rows; r++) {
        int left = 1;
        for (int i = r * glyphsPerRow; i < (r + 1) * glyphsPerRow && i < (int)glyphs.size(); i++) {
            BITMAP* g = glyphs[i];
            // Cells of one row must be equally tall, so short glyphs get blank rows below.
            rectfill(grid, left, top, left + g->w - 1, top + rowHeight[r] - 1, 0);
            for (int y = 0; y < g->h; y++)
                for (int x = 0; x < g->w; x++)
                    if (isInk(g, x, y))
                        putpixel(grid, left + x, top + y, inkIndex);
            left += g->w + 1;
        }
        top += rowHeight[r] + 1;
    }
    return grid;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: fontgrid out.pcx glyph.bmp...\n");
        return 1;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    set_color_depth(32);
    set_color_conversion(COLORCONV_TOTAL);

    std::vector<BITMAP*> glyphs;
    for (int i = 2; i < argc; i++) {
        BITMAP* g = load_bitmap(argv[i], nullptr);
        if (!g) {
            std::fprintf(stderr, "fontgrid: cannot read %s\n", argv[i]);
            return 1;
        }
        glyphs.push_back(g);
    }

    BITMAP* grid = buildGrid(glyphs);
    PALETTE pal;
    for (int i = 0; i < PAL_SIZE; i++)
        pal[i].r = pal[i].g = pal[i].b = 0;
    pal[inkIndex].r = pal[inkIndex].g = pal[inkIndex].b = 63;
    pal[lineIndex].r = pal[lineIndex].g = 63;
    int result = save_bitmap(argv[1], grid, pal);
    if (result != 0)
        std::fprintf(stderr, "fontgrid: cannot write %s\n", argv[1]);
    destroy_bitmap(grid);
    for (BITMAP* g : glyphs)
        destroy_bitmap(g);
    return result != 0;
}
END_OF_MAIN()
