// Level makers' check: what the game makes of a level picture.
//
// Usage: levelcheck [--data DIR] [--preview FILE] [--scale N] [--no-play] LEVEL
//
// LEVEL is any picture the game reads (BMP, PCX or TGA). The report gives the
// finish line's column, the items by kind, every pixel whose colour matches
// no code (column, row, colour), and the items past the 99th, which the game
// drops. It draws the whole level as the game draws it (sky, clouds, items;
// the finish line, which the game does not show, is marked in red) into
// FILE, a .png or .bmp/.pcx/.tga, by default LEVEL's name with
// "-preview.png", scaled down by N (default 4). Then the bot races the
// leprechaun on it, and so does a naive player who holds right and jumps
// whenever he can; both results are given in logic steps.
//
// It runs in the game directory DIR (default: the current one), which holds
// data.dat, anims.txt and the animations.
#include <allegro.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "LevelCode.h"
#include "LevelPicture.h"
#include "Map.h"
#include "Race.h"
#include "driver.h"
#include "main.h"
#include "pngout.h"

namespace {

struct Options {
    std::string data = ".";
    std::string level;
    std::string preview;
    int scale = 4;
    bool play = true;
};

const int liveItems = 99;
const int listedProblems = 20;

// A path that still names the same file after changing directory.
std::string absolute(const std::string& path)
{
    if (path.empty() || path[0] == '/')
        return path;
    char cwd[PATH_MAX];
    if (!getcwd(cwd, sizeof cwd))
        return path;
    return std::string(cwd) + "/" + path;
}

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--data" && i + 1 < argc)
            o.data = argv[++i];
        else if (a == "--preview" && i + 1 < argc)
            o.preview = argv[++i];
        else if (a == "--scale" && i + 1 < argc)
            o.scale = std::atoi(argv[++i]);
        else if (a == "--no-play")
            o.play = false;
        else if (a[0] != '-' && o.level.empty())
            o.level = a;
        else
            return false;
    }
    if (o.level.empty() || o.scale < 1)
        return false;
    if (o.preview.empty()) {
        std::string base = o.level.substr(o.level.find_last_of('/') + 1);
        o.preview = base.substr(0, base.find_last_of('.')) + "-preview.png";
    }
    o.level = absolute(o.level);
    o.preview = absolute(o.preview);
    return true;
}

// Colours that match no code, and items the game drops, in the loader's
// scan order: column by column, each from the top.
void reportPixels(BITMAP* picture)
{
    int unknown = 0, items = 0, dropped = 0;
    int columns = picture->w < Map::COLUMNS ? picture->w : Map::COLUMNS;
    int rows = picture->h < Map::ROWS ? picture->h : Map::ROWS;
    for (int c = 0; c < columns; c++)
        for (int r = 0; r < rows; r++) {
            int pixel = getpixel(picture, c, r);
            int red = getr32(pixel), green = getg32(pixel), blue = getb32(pixel);
            const LevelCode* code = levelCodeOfColour(red, green, blue);
            if (!code) {
                if (unknown++ < listedProblems)
                    std::printf("unknown colour: column %d, row %d: (%d, %d, %d), drawn as sky\n", c,
                                r, red, green, blue);
            } else if (code->role == CELL_ITEM && ++items > liveItems) {
                if (dropped++ < listedProblems)
                    std::printf("item past the 99th: column %d, row %d: %s, dropped\n", c, r,
                                code->name);
            }
        }
    if (picture->w > Map::COLUMNS || picture->h > Map::ROWS)
        std::printf("picture is %d by %d: only 400 by 20 is read\n", picture->w, picture->h);
    std::printf("unknown colours: %d\n", unknown);
    std::printf("items past the 99th: %d\n", dropped);
}

void reportLevel()
{
    int count[5] = {0, 0, 0, 0, 0};
    for (int i = 0; i < curMap.retPowerupCount(); i++)
        count[curMap.retPowerup(i)->retKind()]++;
    if (curMap.retFinishPos() > 0)
        std::printf("finish line: column %d (x %d)\n", curMap.retFinishPos() / Map::CELL,
                    curMap.retFinishPos());
    else
        std::printf("finish line: none (the race ends at once)\n");
    std::printf("items: %d", curMap.retPowerupCount());
    const char* separator = " (";
    for (const LevelCode& code : levelCodes) {
        if (code.role == CELL_ITEM) {
            std::printf("%s%s %d", separator, code.name, count[code.kind]);
            separator = ", ";
        }
    }
    std::printf(")\n");
}

// The whole level as the game draws it, slice by slice with Map::draw; each
// slice starts a column early so the clouds spilling over its edge are drawn.
bool writePreview(const Options& o)
{
    const int width = Map::COLUMNS * Map::CELL, height = Map::ROWS * Map::CELL;
    BITMAP* level = create_bitmap(width, height);
    if (!level)
        return false;
    clear_to_color(level, makecol(200, 200, 250));
    for (int x = 0; x < width; x += 800) {
        int left = x > 0 ? x - Map::CELL : 0;
        BITMAP* slice = create_sub_bitmap(level, left, 0, x + 800 - left, height);
        curMap.draw(slice, left, 0);
        destroy_bitmap(slice);
    }
    if (curMap.retFinishPos() > 0)
        vline(level, curMap.retFinishPos(), 0, height - 1, makecol(220, 0, 0));
    BITMAP* small = create_bitmap(width / o.scale, height / o.scale);
    stretch_blit(level, small, 0, 0, width, height, 0, 0, small->w, small->h);
    destroy_bitmap(level);
    const std::string& path = o.preview;
    bool png = path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0;
    bool ok = png ? savePng(small, path.c_str()) : save_bitmap(path.c_str(), small, nullptr) == 0;
    if (ok)
        std::printf("preview: %s (%d by %d)\n", o.preview.c_str(), small->w, small->h);
    destroy_bitmap(small);
    return ok;
}

void reportRace(const char* who, const RaceResult& r)
{
    if (r.pirateSteps < 0) {
        std::printf("%s: lost, never crossed the line (falls %d)\n", who, r.falls);
        return;
    }
    int margin = raceMargin(r);
    std::printf("%s: %s by %d steps (pirate %d, leprechaun %d, falls %d, speed %+d, jump %+d)\n",
                who, r.won ? "won" : "lost", margin < 0 ? -margin : margin, r.pirateSteps,
                r.lepSteps, r.falls, r.speedLevel, r.jumpLevel);
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: levelcheck [--data DIR] [--preview FILE] [--scale N] "
                             "[--no-play] LEVEL\n");
        return 2;
    }
    if (chdir(o.data.c_str()) != 0 || !driverStartup("data.dat")) {
        std::fprintf(stderr, "levelcheck: no game data in %s\n", o.data.c_str());
        return 2;
    }
    BITMAP* picture = loadLevelPicture(o.level.c_str(), 1 << 16, 1 << 16);
    if (!picture) {
        std::fprintf(stderr, "levelcheck: cannot read %s\n", o.level.c_str());
        return 1;
    }
    std::printf("level: %s (%d by %d)\n", o.level.c_str(), picture->w, picture->h);
    curMap.init();
    curMap.create(o.level.c_str(), "anims.txt");
    reportLevel();
    reportPixels(picture);
    destroy_bitmap(picture);
    if (!writePreview(o))
        std::printf("preview: cannot write %s\n", o.preview.c_str());
    if (o.play) {
        reportRace("bot", raceLevel(1, PLAYER_BOT, o.level.c_str()));
        reportRace("naive player", raceLevel(1, PLAYER_NAIVE, o.level.c_str()));
    }
    return 0;
}
END_OF_MAIN()
