// Benchmarks without a display (run in the game directory): the cost of one
// logic step of a running level, each level's load time beside the same files
// loaded and the same bitmaps made by bare Allegro calls, and resident memory
// after 1 and after 200 restarts of each level.
#include <allegro.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "files/LevelCode.h"
#include "bench.h"
#include "StepRunner.h"
#include "shell/Screens.h"
#include "shell/main.h"
#include "world/Levels.h"

namespace {

const int RUNS = 9;
const int STEPS_PER_RUN = 300;
const int LOAD_RUNS = 15;
const int LOADS_PER_RUN = 3;

// The level started as in play, its countdown already run out.
void startRacing(int level)
{
    startLevel(level);
    countdown = 0;
}

void logicStepCost()
{
    std::vector<double> runs;
    for (int run = 0; run < RUNS; run++) {
        startRacing(1);
        runnerSetKeys({KEY_RIGHT, KEY_UP});
        double start = nowMs();
        for (int i = 0; i < STEPS_PER_RUN; i++)
            runnerStep(false);
        runs.push_back((nowMs() - start) / STEPS_PER_RUN * 1000);
    }
    runnerReleaseKeys();
    printf("%-34s %9.3f us\n", "logic pass, level 1 running", median(runs));
}

// The animation an item cell asks for: its rank in anims.txt, 0 for none.
int itemRank(int r, int g, int b)
{
    const LevelCode* code = levelCodeOfColour(r, g, b);
    return code && code->role == CELL_ITEM ? code->rank : 0;
}

struct BareItem {
    DATAFILE* frames;
    std::vector<BITMAP*> copies;
};

// What loading a level takes at the least: the picture read and scanned, the
// item list and each placed item's description read, and each animation's
// datafile loaded and every frame copied and mirrored once, shared by its
// items as the level shares it.
std::vector<BareItem> bareLoad(const char* picture)
{
    std::vector<BareItem> items;
    std::vector<std::string> loadedPaths;
    BITMAP* level = load_bitmap(picture, nullptr);
    char names[5][64] = {};
    int count = 0;
    FILE* list = fopen("anims.txt", "r");
    if (fscanf(list, "%d", &count) != 1)
        count = 0;
    for (int i = 0; i < count && i < 5; i++)
        if (fscanf(list, "%63s", names[i]) != 1)
            break;
    fclose(list);
    for (int x = 0; x < level->w; x++)
        for (int y = 0; y < level->h; y++) {
            int c = getpixel(level, x, y);
            int rank = itemRank(getr32(c), getg32(c), getb32(c));
            if (rank == 0 || rank > count)
                continue;
            int frameCount = 0, speed = 0, first = 0, last = 0;
            char path[256];
            FILE* anm = fopen(names[rank - 1], "r");
            if (fscanf(anm, "%d %d %255s %d %d", &frameCount, &speed, path, &first, &last) != 5)
                frameCount = 0;
            fclose(anm);
            bool shared = false;
            for (const std::string& loaded : loadedPaths)
                shared = shared || loaded == path;
            if (shared)
                continue;
            loadedPaths.push_back(path);
            BareItem item;
            item.frames = load_datafile(path);
            for (int f = 0; f < frameCount; f++) {
                BITMAP* source = static_cast<BITMAP*>(item.frames[f].dat);
                BITMAP* copy = create_bitmap(source->w, source->h);
                BITMAP* flipped = create_bitmap(source->w, source->h);
                blit(source, copy, 0, 0, 0, 0, source->w, source->h);
                clear_to_color(flipped, bitmap_mask_color(flipped));
                draw_sprite_h_flip(flipped, source, 0, 0);
                item.copies.push_back(copy);
                item.copies.push_back(flipped);
            }
            items.push_back(item);
        }
    destroy_bitmap(level);
    return items;
}

void releaseBare(std::vector<BareItem>& items)
{
    for (BareItem& item : items) {
        for (BITMAP* copy : item.copies)
            destroy_bitmap(copy);
        unload_datafile(item.frames);
    }
    items.clear();
}

// Releasing the previous level's items is not part of either figure.
void loadTimes()
{
    for (int level = 1; level <= LEVEL_COUNT; level++) {
        const char* picture = levelEntry(level).picture;
        std::vector<double> game, bare;
        for (int run = 0; run < LOAD_RUNS; run++) {
            double took = 0;
            for (int i = 0; i < LOADS_PER_RUN; i++) {
                curMap.init();
                double start = nowMs();
                curMap.create(picture, "anims.txt");
                took += nowMs() - start;
            }
            game.push_back(took / LOADS_PER_RUN);
            took = 0;
            for (int i = 0; i < LOADS_PER_RUN; i++) {
                double start = nowMs();
                std::vector<BareItem> items = bareLoad(picture);
                took += nowMs() - start;
                releaseBare(items);
            }
            bare.push_back(took / LOADS_PER_RUN);
        }
        char what[64];
        snprintf(what, sizeof what, "level %d load (%d items)", level, curMap.retPowerupCount());
        printRatio(what, game, bare);
    }
}

void restartMemory()
{
    for (int level = 1; level <= LEVEL_COUNT; level++) {
        startRacing(level);
        double afterOne = residentMb();
        for (int i = 1; i < 200; i++)
            startRacing(level);
        double afterMany = residentMb();
        printf("level %d resident memory: after 1 restart %.1f MB, after 200 %.1f MB (%+.2f)\n",
               level, afterOne, afterMany, afterMany - afterOne);
    }
}

} // namespace

int main()
{
    if (!runnerStartup("data.dat")) {
        fprintf(stderr, "bench_headless: run it in the game directory\n");
        return 1;
    }
    logicStepCost();
    loadTimes();
    restartMemory();
    return 0;
}
