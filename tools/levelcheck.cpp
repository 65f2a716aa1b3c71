// Level makers' check: what the game makes of a level picture.
//
// Usage: levelcheck [--data DIR] [--preview FILE] [--scale N] [--no-play]
//                   [--seeds N] LEVEL
//        levelcheck [--data DIR] [--seeds N] --curve FILE
//
// LEVEL is any picture the game reads (BMP, PCX, TGA or LBM). The report gives the
// finish line's column, the items by kind, every pixel whose colour matches
// no code (column, row, colour), and the items past the 99th, which the game
// drops. It draws the whole level as the game draws it (sky, clouds, items;
// the finish line, which the game does not show, is marked in red) into
// FILE, a .png or .bmp/.pcx/.tga, by default LEVEL's name with
// "-preview.png", scaled down by N (default 4). Then the bot races the
// leprechaun on it, and so does a naive player who holds right and jumps
// whenever he can; both results are given in logic steps. Then the casual
// and the skilled player models race it once for each of the seeds 1 to N
// (default 100): their win rate and median margin.
//
// With --curve it races the game's own four levels (map1.bmp to map4.bmp in
// DIR) with every player, prints the table of win rates and draws it as the
// difficulty curve into FILE, a PNG.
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
#include "standards.h"
#include "Race.h"
#include "StepRunner.h"
#include "main.h"
#include "pngout.h"

namespace {

struct Options {
    std::string data = ".";
    std::string level;
    std::string preview;
    int scale = 4;
    bool play = true;
    int seeds = 100;
    std::string curve;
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
        else if (a == "--seeds" && i + 1 < argc)
            o.seeds = std::atoi(argv[++i]);
        else if (a == "--curve" && i + 1 < argc)
            o.curve = argv[++i];
        else if (a[0] != '-' && o.level.empty())
            o.level = a;
        else
            return false;
    }
    if (o.scale < 1 || o.seeds < 1)
        return false;
    if (!o.curve.empty()) {
        o.curve = absolute(o.curve);
        return o.level.empty();
    }
    if (o.level.empty())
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

void reportModel(const char* who, const RaceStats& s)
{
    std::printf("%s: wins %d of %d (%d%%), median margin %+d steps\n", who, s.wins, s.races,
                100 * s.wins / s.races, s.medianMargin);
}

// Win rates in percent, by player (bot, naive, casual, skilled) and level.
struct Curve {
    static const int LEVELS = 4;
    static const int PLAYERS = 4;
    int rate[PLAYERS][LEVELS];
};

const char* const playerNames[Curve::PLAYERS] = {"bot", "naive", "casual", "skilled"};
const RacePlayer curvePlayers[Curve::PLAYERS] = {PLAYER_BOT, PLAYER_NAIVE, PLAYER_CASUAL,
                                                 PLAYER_SKILLED};

Curve raceCurve(int seeds)
{
    Curve curve;
    std::printf("win rates in %% (bot and naive: one race; models: %d seeds)\n", seeds);
    std::printf("level    bot  naive  casual  skilled  (median margins: casual, skilled)\n");
    for (int level = 1; level <= Curve::LEVELS; level++) {
        int median[Curve::PLAYERS] = {0, 0, 0, 0};
        for (int p = 0; p < Curve::PLAYERS; p++) {
            bool model = curvePlayers[p] == PLAYER_CASUAL || curvePlayers[p] == PLAYER_SKILLED;
            RaceStats s = raceSeeds(level, curvePlayers[p], model ? seeds : 1);
            curve.rate[p][level - 1] = 100 * s.wins / s.races;
            median[p] = s.medianMargin;
        }
        std::printf("%5d %6d %6d %7d %8d  (%+d, %+d)\n", level, curve.rate[0][level - 1],
                    curve.rate[1][level - 1], curve.rate[2][level - 1], curve.rate[3][level - 1],
                    median[2], median[3]);
    }
    return curve;
}

// Win rate against level, one line per player, in the colours of the game's
// texts; the casual model's targets as grey ticks.
bool drawCurve(const Curve& curve, const std::string& path)
{
    const int w = 680, h = 420, left = 70, right = 480, top = 40, bottom = 360;
    const int targets[Curve::LEVELS] = {95, 70, 40, 15};
    BITMAP* chart = create_bitmap(w, h);
    if (!chart)
        return false;
    int ink = makecol(26, 26, 42), grid = makecol(210, 210, 230);
    const int colours[Curve::PLAYERS] = {makecol(30, 150, 40), makecol(120, 120, 120),
                                         makecol(200, 125, 0), makecol(200, 0, 0)};
    clear_to_color(chart, makecol(255, 255, 255));
    auto px = [&](int level) { return left + (level - 1) * (right - left) / (Curve::LEVELS - 1); };
    auto py = [&](int rate) { return bottom - rate * (bottom - top) / 100; };
    for (int rate = 0; rate <= 100; rate += 20) {
        hline(chart, left, py(rate), right, grid);
        textprintf_right_ex(chart, font, left - 6, py(rate) - 4, ink, -1, "%d%%", rate);
    }
    for (int level = 1; level <= Curve::LEVELS; level++) {
        vline(chart, px(level), top, bottom, grid);
        textprintf_centre_ex(chart, font, px(level), bottom + 10, ink, -1, "level %d", level);
        hline(chart, px(level) - 8, py(targets[level - 1]), px(level) + 8, ink);
    }
    rect(chart, left, top, right, bottom, ink);
    textprintf_centre_ex(chart, font, w / 2, 14, ink, -1, "Ransom Run: win rate by level");
    for (int p = 0; p < Curve::PLAYERS; p++) {
        for (int level = 1; level <= Curve::LEVELS; level++) {
            int x = px(level), y = py(curve.rate[p][level - 1]) + (p - 1);
            circlefill(chart, x, y, 4, colours[p]);
            if (level > 1) {
                int x0 = px(level - 1), y0 = py(curve.rate[p][level - 2]) + (p - 1);
                for (int d = -1; d <= 1; d++)
                    line(chart, x0, y0 + d, x, y + d, colours[p]);
            }
        }
        rectfill(chart, right + 24, top + 20 + 24 * p, right + 44, top + 30 + 24 * p, colours[p]);
        textprintf_ex(chart, font, right + 52, top + 22 + 24 * p, ink, -1, "%s", playerNames[p]);
    }
    hline(chart, right + 24, top + 25 + 24 * Curve::PLAYERS, right + 44, ink);
    textprintf_ex(chart, font, right + 52, top + 22 + 24 * Curve::PLAYERS, ink, -1, "casual target");
    bool ok = savePng(chart, path.c_str());
    destroy_bitmap(chart);
    if (ok)
        std::printf("chart: %s\n", path.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: levelcheck [--data DIR] [--preview FILE] [--scale N] "
                             "[--no-play] [--seeds N] LEVEL\n"
                             "       levelcheck [--data DIR] [--seeds N] --curve FILE\n");
        return 2;
    }
    // The game's code runs in the game's directory; its log there is the game's.
    setLogPath(nullptr);
    if (chdir(o.data.c_str()) != 0 || !runnerStartup("data.dat")) {
        std::fprintf(stderr, "levelcheck: no game data in %s\n", o.data.c_str());
        return 2;
    }
    if (!o.curve.empty()) {
        if (drawCurve(raceCurve(o.seeds), o.curve))
            return 0;
        std::fprintf(stderr, "levelcheck: cannot write %s\n", o.curve.c_str());
        return 1;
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
        reportModel("casual player", raceSeeds(1, PLAYER_CASUAL, o.seeds, o.level.c_str()));
        reportModel("skilled player", raceSeeds(1, PLAYER_SKILLED, o.seeds, o.level.c_str()));
    }
    return 0;
}
END_OF_MAIN()
