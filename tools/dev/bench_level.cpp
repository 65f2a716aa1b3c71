// Level loading benchmark, headless. Makes its own level pictures and item
// animation in a temp dir, then prints the load time of a level with 99
// items, of one with none and of one whose every cell is an item, beside the
// same work done by bare Allegro and stdio calls (reading the picture, the
// item list and the animation's description, loading the item datafile once,
// as the level shares it, making the frame and mirrored bitmaps, keeping
// them until the next load) with the ratio; under each, the load and its
// ratio without the C generator's values it takes by design; the same for the file readers alone; and the
// resident memory after 1 and after 200 loads of the same level.
// With "large-items [RESTARTS]" it measures, in a process of its own, a level of 120
// items whose animation is at the size limit (four 1024 by 1024 frames): the
// time of its first load and of its restarts, and the peak resident memory.
#include <allegro.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <unistd.h>

#include "files/LevelCode.h"
#include "files/LevelPicture.h"
#include "world/CAnim.h"
#include "world/Map.h"
#include "bench.h"

namespace {

const int ITEMS = Map::LIVE_ITEMS;
const int FRAMES = 4;
const int ROUNDS = 20;

std::string dir;

// The C generator as the game's tiles call it: by default the C library's
// own (glibc's rand is random, value for value); with standInGenerator set, a
// count of the calls that costs next to nothing, so that a load can also be
// timed without the values it takes from the generator by design (one per
// tile creation: every cell twice, the level's init before the load and the
// load's own, then each sky, cloud or crumbling-cloud pixel once more). They
// set the clouds' looks and where the random sequence stands; bare Allegro
// has nothing like them.
bool standInGenerator = false;
long draws = 0;

} // namespace

extern "C" int rand() noexcept
{
    if (standInGenerator)
        return static_cast<int>(++draws & RAND_MAX);
    return static_cast<int>(random());
}

namespace {

std::string inDir(const std::string& name)
{
    return dir + "/" + name;
}

// The level picture's colour of a layout symbol.
int cellColour(char symbol)
{
    const LevelCode* code = levelCodeOfSymbol(symbol);
    return makecol32(code->r, code->g, code->b);
}

bool makeFixtures()
{
    const char* tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ransom-bench-level-XXXXXX";
    if (!mkdtemp(&pattern[0]))
        return false;
    dir = pattern;
    std::string command = "cd " + dir + " && dat -bpp 32 -n0 -a -t BMP item.dat";
    for (int i = 0; i < FRAMES; i++) {
        BITMAP* frame = create_bitmap_ex(32, 30 + 4 * i, 30);
        clear_to_color(frame, makecol32(40 * i, 200, 60));
        circlefill(frame, 15, 15, 8, makecol32(255, 0, 255));
        std::string name = "f" + std::to_string(i) + ".bmp";
        save_bitmap(inDir(name).c_str(), frame, nullptr);
        destroy_bitmap(frame);
        command += " " + name;
    }
    if (system((command + " > /dev/null").c_str()) != 0)
        return false;
    FILE* anim = fopen(inDir("item.anm").c_str(), "w");
    FILE* list = fopen(inDir("anims.txt").c_str(), "w");
    if (!anim || !list)
        return false;
    fprintf(anim, "%d 3 %s 0 %d\n", FRAMES, inDir("item.dat").c_str(), FRAMES - 1);
    fprintf(list, "5\n");
    for (int i = 0; i < 5; i++)
        fprintf(list, "%s\n", inDir("item.anm").c_str());
    fclose(anim);
    fclose(list);

    // A full level: clouds along the bottom, crumbling clouds above them,
    // a finish line, and 99 green items; and the same without items.
    for (int items : {ITEMS, 0}) {
        BITMAP* level = create_bitmap_ex(32, LEVEL_COLUMNS, LEVEL_ROWS);
        clear_to_color(level, cellColour('.'));
        hline(level, 0, LEVEL_ROWS - 1, LEVEL_COLUMNS - 1, cellColour('#'));
        hline(level, 0, 15, LEVEL_COLUMNS - 1, cellColour('~'));
        vline(level, 390, 0, LEVEL_ROWS - 1, cellColour('|'));
        for (int i = 0; i < items; i++)
            putpixel(level, 4 * i, 5 + i % 8, cellColour('S'));
        save_bitmap(inDir(items ? "full.bmp" : "empty.bmp").c_str(), level, nullptr);
        destroy_bitmap(level);
    }
    // Every cell an item, a row taller than a level: 99 live, 7901 dropped.
    BITMAP* crowded = create_bitmap_ex(32, LEVEL_COLUMNS, LEVEL_ROWS + 1);
    clear_to_color(crowded, makecol32(0, 255, 0));
    save_bitmap(inDir("crowded.bmp").c_str(), crowded, nullptr);
    destroy_bitmap(crowded);
    return true;
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// What the game makes of each loaded frame: a copy and a mirrored copy.
void makeBareFrames(DATAFILE* data, std::vector<BITMAP*>& made)
{
    for (int f = 0; f < FRAMES; f++) {
        BITMAP* source = static_cast<BITMAP*>(data[f].dat);
        BITMAP* copy = create_bitmap(source->w, source->h);
        BITMAP* mirrored = create_bitmap(source->w, source->h);
        blit(source, copy, 0, 0, 0, 0, source->w, source->h);
        clear_to_color(mirrored, bitmap_mask_color(mirrored));
        draw_sprite_h_flip(mirrored, source, 0, 0);
        made.push_back(copy);
        made.push_back(mirrored);
    }
}

// The datafile of the first animation of an item list, found as a level
// finds it with plain stdio: the list's count and names, then the first
// animation's description (frame count, delay, datafile, first and last
// frame). With needFrames false only the list is read, as a level without
// items still reads it.
std::string bareItemFrames(const std::string& list, bool needFrames)
{
    char names[5][50] = {};
    char frames[50] = "";
    int count = 0, delay = 0, first = 0, last = 0;
    FILE* file = fopen(list.c_str(), "r");
    if (!file)
        return "";
    if (fscanf(file, "%d", &count) == 1)
        for (int i = 0; i < count && i < 5 && fscanf(file, " %49s", names[i]) == 1; i++) {
        }
    fclose(file);
    if (!needFrames || !(file = fopen(names[0], "r")))
        return "";
    if (fscanf(file, "%d %d %49s %d %d", &count, &delay, frames, &first, &last) != 5)
        frames[0] = '\0';
    fclose(file);
    return frames;
}

// What a level load does, written directly against Allegro and stdio: the
// picture read and scanned, the item list read, and, when the level has
// items, the animation's description read, its datafile loaded once and its
// frames copied and mirrored.
// Like the level, it keeps the frames until the next load, which releases
// them first.
void bareLoad(const char* picture, const std::string& list, int items)
{
    static std::vector<DATAFILE*> liveData;
    static std::vector<BITMAP*> liveCopies;
    for (BITMAP* copy : liveCopies)
        destroy_bitmap(copy);
    for (DATAFILE* data : liveData)
        unload_datafile(data);
    liveCopies.clear();
    liveData.clear();

    BITMAP* level = load_bitmap(picture, nullptr);
    volatile unsigned sum = 0;
    for (int x = 0; x < level->w; x++)
        for (int y = 0; y < level->h; y++)
            sum = sum + static_cast<unsigned>(getpixel(level, x, y));
    // The level's items all name one animation, loaded once and shared, as
    // the game shares it.
    std::string frames = bareItemFrames(list, items > 0);
    if (!frames.empty()) {
        DATAFILE* data = load_datafile(frames.c_str());
        liveData.push_back(data);
        makeBareFrames(data, liveCopies);
    }
    destroy_bitmap(level);
}

double timeLoad(Map* map, const std::string& picture, const std::string& list)
{
    auto start = std::chrono::steady_clock::now();
    map->init();
    map->create(picture.c_str(), list.c_str());
    return seconds(start);
}

void timeLevel(Map* map, const char* name, int items)
{
    std::string picture = inDir(name);
    std::string list = inDir("anims.txt");
    double game = 1e9, bare = 1e9, undrawn = 1e9;
    // The best of several rounds, taken in turns, keeps noise out of the ratio.
    for (int round = 0; round < ROUNDS; round++) {
        game = std::min(game, timeLoad(map, picture, list));
        auto start = std::chrono::steady_clock::now();
        bareLoad(picture.c_str(), list, items);
        bare = std::min(bare, seconds(start));
        standInGenerator = true;
        draws = 0;
        undrawn = std::min(undrawn, timeLoad(map, picture, list));
        standInGenerator = false;
    }
    printf("%-22s %2d items: load %8.3f ms   bare Allegro %8.3f ms   ratio %.2f\n", name,
           map->retPowerupCount(), game * 1000, bare * 1000, game / bare);
    printf("%-22s without its %5ld rand() draws: load %8.3f ms   ratio %.2f\n", "", draws,
           undrawn * 1000, undrawn / bare);
}

// The file readers alone, the part of a level load that reads files: the
// level picture decoded and the item animation loaded with its frames made,
// against load_bitmap and load_datafile doing the same.
void timeFileReaders()
{
    std::string picture = inDir("full.bmp");
    std::string description = inDir("item.anm");
    std::string frames = inDir("item.dat");
    double game = 1e9, bare = 1e9;
    for (int round = 0; round < ROUNDS; round++) {
        auto start = std::chrono::steady_clock::now();
        BITMAP* level = loadLevelPicture(picture.c_str(), Map::COLUMNS, Map::ROWS);
        CAnim anim;
        anim.create(description.c_str());
        anim.destroy();
        destroy_bitmap(level);
        double took = seconds(start);
        game = took < game ? took : game;

        start = std::chrono::steady_clock::now();
        level = load_bitmap(picture.c_str(), nullptr);
        DATAFILE* data = load_datafile(frames.c_str());
        std::vector<BITMAP*> made;
        makeBareFrames(data, made);
        for (BITMAP* frame : made)
            destroy_bitmap(frame);
        unload_datafile(data);
        destroy_bitmap(level);
        took = seconds(start);
        bare = took < bare ? took : bare;
    }
    printf("%-31s load %8.3f ms   bare Allegro %8.3f ms   ratio %.2f\n", "file readers (picture, animation)",
           game * 1000, bare * 1000, game / bare);
}

// An uncompressed datafile of count black frames of side by side pixels,
// the pixels left as a hole in the file: made at once, taking no disk.
bool writeBlankFrames(const std::string& path, int count, int side)
{
    auto bigEndian = [](FILE* file, long value, int bytes) {
        for (int i = bytes - 1; i >= 0; i--)
            fputc(static_cast<int>((value >> (8 * i)) & 0xff), file);
    };
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    fputs("slh.ALL.", file);
    bigEndian(file, count, 4);
    long pixels = 3L * side * side;  // kept at 24 bits
    for (int i = 0; i < count; i++) {
        fputs("BMP ", file);
        bigEndian(file, 6 + pixels, 4);
        bigEndian(file, 6 + pixels, 4);
        bigEndian(file, 32, 2);
        bigEndian(file, side, 2);
        bigEndian(file, side, 2);
        fseek(file, pixels, SEEK_CUR);
    }
    long end = ftell(file);
    fclose(file);
    return truncate(path.c_str(), end) == 0;
}

double peakResidentMb()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

int largeItems(int RESTARTS)
{
    const int PAINTED = 120;
    if (!writeBlankFrames(inDir("large.dat"), FRAMES, 1024))
        return 1;
    FILE* anim = fopen(inDir("large.anm").c_str(), "w");
    FILE* list = fopen(inDir("large.txt").c_str(), "w");
    if (!anim || !list)
        return 1;
    fprintf(anim, "%d 3 %s 0 %d\n", FRAMES, inDir("large.dat").c_str(), FRAMES - 1);
    fprintf(list, "5\n");
    for (int i = 0; i < 5; i++)
        fprintf(list, "%s\n", inDir("large.anm").c_str());
    fclose(anim);
    fclose(list);
    BITMAP* level = create_bitmap_ex(32, LEVEL_COLUMNS, LEVEL_ROWS);
    clear_to_color(level, cellColour('.'));
    hline(level, 0, LEVEL_ROWS - 1, LEVEL_COLUMNS - 1, cellColour('#'));
    vline(level, 390, 0, LEVEL_ROWS - 1, cellColour('|'));
    for (int i = 0; i < PAINTED; i++)
        putpixel(level, 3 * i, 5 + i % 8, cellColour('S'));
    save_bitmap(inDir("large.bmp").c_str(), level, nullptr);
    destroy_bitmap(level);

    static Map map;
    std::string picture = inDir("large.bmp");
    std::string names = inDir("large.txt");
    double before = peakResidentMb();
    auto start = std::chrono::steady_clock::now();
    map.init();
    map.create(picture.c_str(), names.c_str());
    double first = seconds(start);
    double restarts = 1e9;
    for (int i = 0; i < RESTARTS; i++) {
        start = std::chrono::steady_clock::now();
        map.init();
        map.create(picture.c_str(), names.c_str());
        double took = seconds(start);
        restarts = took < restarts ? took : restarts;
    }
    printf("%d items of four 1024x1024 frames (%d live): first load %.3f s, restart (best of %d) %.3f s, "
           "peak resident memory %.1f MB (%.1f MB before the level)\n",
           PAINTED, map.retPowerupCount(), first, RESTARTS, restarts, peakResidentMb(), before);
    map.init();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    set_color_depth(32);
    if (argc > 1 && std::string(argv[1]) == "large-items") {
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/ransom-bench-level-XXXXXX";
        if (!mkdtemp(&pattern[0]))
            return 1;
        dir = pattern;
        int status = largeItems(argc > 2 ? atoi(argv[2]) : 5);
        if (system(("rm -rf " + dir).c_str()) != 0)
            return 1;
        return status;
    }
    if (!makeFixtures()) {
        fprintf(stderr, "could not make the fixture files (is dat installed?)\n");
        if (!dir.empty())
            (void)!system(("rm -rf " + dir).c_str());
        return 1;
    }
    static Map map;
    timeLevel(&map, "full.bmp", ITEMS);
    timeLevel(&map, "empty.bmp", 0);
    timeLevel(&map, "crowded.bmp", ITEMS);
    timeFileReaders();

    std::string picture = inDir("full.bmp");
    std::string list = inDir("anims.txt");
    map.init();
    map.create(picture.c_str(), list.c_str());
    double afterOne = residentMb();
    for (int i = 1; i < 200; i++) {
        map.init();
        map.create(picture.c_str(), list.c_str());
    }
    double afterMany = residentMb();
    printf("resident memory: after 1 load %.2f MB, after 200 loads %.2f MB, growth %.2f MB\n",
           afterOne, afterMany, afterMany - afterOne);
    map.init();
    if (system(("rm -rf " + dir).c_str()) != 0)
        return 1;
    return 0;
}
