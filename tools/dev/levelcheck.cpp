// Level makers' check: what the game makes of a level picture.
//
// Usage: levelcheck [--data DIR] [--preview FILE] [--scale N] [--no-play]
//                   [--seeds N] [--as-level N] LEVEL
//        levelcheck [--data DIR] [--seeds N] --curve FILE
//        levelcheck [--data DIR] [--as-level N] --drops [LEVEL]
//
// LEVEL is any picture the game reads (BMP, PCX, TGA or LBM). The report gives the
// finish line's column, the items by kind, every pixel whose colour matches
// no code (column, row, colour), and the items past the 99th, which the game
// drops. It draws the whole level as the game draws it (sky, clouds, items;
// the finish line, which the game does not show, is marked in red) into
// FILE, a .png or .bmp/.pcx/.tga, by default LEVEL's name with
// "-preview.png", scaled down by N (default 4). Then the bot races the
// leprechaun on it, and so does a naive player who holds right and jumps
// whenever he can, and one who stands still; the results are given in logic
// steps. Then the newcomer, the casual and the skilled player models race it
// once for each of the seeds 1 to N (default 100): their win rate and median
// margin. The picture is raced in the place of level N of the campaign
// (--as-level, default 1): the newcomer knows the lessons of the levels
// before it. Last come the drop traps: the pirate is dropped with the view
// at every column, as the game puts him back after a fall, and each place
// where he falls out again within two seconds holding Right, nothing or
// Left is listed.
//
// With --curve it races the game's own four levels (map1.bmp to map4.bmp in
// DIR) with every player, prints the table of win rates and draws it as the
// difficulty curve into FILE, a PNG, and lists the four levels' drop traps.
// With --drops it lists only the drop traps, of LEVEL or else of the four
// levels. These end with status 1 when a level has one.
//
// It runs in the game directory DIR (default: the current one), which holds
// data.dat, anims.txt and the animations.
#include <allegro.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "files/LevelCode.h"
#include "files/LevelPicture.h"
#include "world/Levels.h"
#include "world/Map.h"
#include "helpers/standards.h"
#include "DropCheck.h"
#include "Race.h"
#include "StepRunner.h"
#include "shell/main.h"
#include "helpers/pngout.h"

namespace {

struct Options {
    std::string data = ".";
    std::string level;
    std::string preview;
    int scale = 4;
    bool play = true;
    int seeds = 100;
    int asLevel = 1;
    std::string curve;
    bool drops = false;
};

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
        else if (a == "--as-level" && i + 1 < argc)
            o.asLevel = std::atoi(argv[++i]);
        else if (a == "--curve" && i + 1 < argc)
            o.curve = argv[++i];
        else if (a == "--drops")
            o.drops = true;
        else if (a[0] != '-' && o.level.empty())
            o.level = a;
        else
            return false;
    }
    if (o.scale < 1 || o.seeds < 1 || o.asLevel < 1 || o.asLevel > 4)
        return false;
    if (o.drops) {
        o.level = absolute(o.level);
        return o.curve.empty();
    }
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
            } else if (code->role == CELL_ITEM && ++items > Map::LIVE_ITEMS) {
                if (dropped++ < listedProblems)
                    std::printf("item past the 99th: column %d, row %d: %s, dropped\n", c, r,
                                code->name);
            }
        }
    if (picture->w > Map::COLUMNS || picture->h > Map::ROWS)
        std::printf("picture is %d by %d: only %d by %d is read\n", picture->w, picture->h,
                    Map::COLUMNS, Map::ROWS);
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

// Win rates in percent, by player and level.
struct Curve {
    static const int LEVELS = LEVEL_COUNT;
    static const int PLAYERS = 6;
    int rate[PLAYERS][LEVELS];
    int median[PLAYERS][LEVELS];
};

const char* const playerNames[Curve::PLAYERS] = {"bot",    "naive",   "newcomer",
                                                 "casual", "skilled", "still"};
const RacePlayer curvePlayers[Curve::PLAYERS] = {PLAYER_BOT,    PLAYER_NAIVE,   PLAYER_NEWCOMER,
                                                 PLAYER_CASUAL, PLAYER_SKILLED, PLAYER_IDLE};

const LevelTarget* targetOf(RacePlayer player)
{
    for (int i = 0; i < levelTargetCount; i++)
        if (levelTargets[i].player == player)
            return &levelTargets[i];
    return nullptr;
}

// A rate against its target: "!" when it misses.
const char* verdict(RacePlayer player, int level, int rate)
{
    const LevelTarget* t = targetOf(player);
    if (!t)
        return " ";
    return rate >= t->least[level - 1] && rate <= t->most[level - 1] ? " " : "!";
}

Curve raceCurve(int seeds)
{
    Curve curve;
    std::printf("win rates in %% (bot, naive, still: one race; the others: %d seeds); "
                "! misses its target\n", seeds);
    std::printf("level");
    for (const char* name : playerNames)
        std::printf(" %9s", name);
    std::printf("   median margins: newcomer, casual, skilled\n");
    for (int level = 1; level <= Curve::LEVELS; level++) {
        std::printf("%5d", level);
        for (int p = 0; p < Curve::PLAYERS; p++) {
            RacePlayer player = curvePlayers[p];
            RaceStats s = raceSeeds(level, player, raceUsesSeeds(player) ? seeds : 1);
            curve.rate[p][level - 1] = 100 * s.wins / s.races;
            curve.median[p][level - 1] = s.medianMargin;
            std::printf(" %8d%s", curve.rate[p][level - 1],
                        verdict(player, level, curve.rate[p][level - 1]));
            std::fflush(stdout);
        }
        std::printf("   %+d, %+d, %+d\n", curve.median[2][level - 1], curve.median[3][level - 1],
                    curve.median[4][level - 1]);
    }
    std::printf("targets (least win rate, and the most where it is below 100):");
    for (int i = 0; i < levelTargetCount; i++) {
        const LevelTarget& t = levelTargets[i];
        for (int p = 0; p < Curve::PLAYERS; p++) {
            if (curvePlayers[p] != t.player)
                continue;
            std::printf(" %s %d/%d/%d/%d", playerNames[p], t.least[0], t.least[1], t.least[2],
                        t.least[3]);
            if (*std::min_element(t.most, t.most + Curve::LEVELS) < 100)
                std::printf(" (at most %d/%d/%d/%d)", t.most[0], t.most[1], t.most[2],
                            t.most[3]);
        }
    }
    std::printf("\n");
    return curve;
}

// Each player's mark: a shape of its own, so lines that lie on each other
// still show whose points they are.
void drawMark(BITMAP* chart, int shape, int x, int y, int colour)
{
    switch (shape) {
    case 0:
        circlefill(chart, x, y, 5, colour);
        break;
    case 1:
        rectfill(chart, x - 4, y - 4, x + 4, y + 4, colour);
        break;
    case 2:
        triangle(chart, x, y - 6, x - 6, y + 5, x + 6, y + 5, colour);
        break;
    case 3: {
        int points[8] = {x, y - 6, x + 6, y, x, y + 6, x - 6, y};
        polygon(chart, 4, points, colour);
        break;
    }
    case 4:
        circle(chart, x, y, 5, colour);
        circle(chart, x, y, 4, colour);
        break;
    default:
        for (int d = -1; d <= 1; d++) {
            line(chart, x - 5, y - 5 + d, x + 5, y + 5 + d, colour);
            line(chart, x - 5, y + 5 + d, x + 5, y - 5 + d, colour);
        }
    }
}

void dashedLine(BITMAP* chart, int x0, int y0, int x1, int y1, int colour)
{
    const int dash = 6;
    int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i < steps; i++)
        if ((i / dash) % 2 == 0)
            putpixel(chart, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, colour);
}

// Win rate against level, one line per player with its value at every
// point; each player's targets as a dashed line in its colour. Points that
// meet are spread a little sideways and their labels stacked apart.
bool drawCurve(const Curve& curve, const std::string& path)
{
    const int w = 820, h = 460, left = 70, right = 580, top = 50, bottom = 420;
    BITMAP* chart = create_bitmap(w, h);
    if (!chart)
        return false;
    int ink = makecol(26, 26, 42), grid = makecol(215, 215, 232);
    const int colours[Curve::PLAYERS] = {makecol(30, 150, 40),  makecol(130, 130, 130),
                                         makecol(40, 90, 220),  makecol(215, 130, 0),
                                         makecol(200, 0, 0),    makecol(120, 40, 150)};
    clear_to_color(chart, makecol(255, 255, 255));
    auto px = [&](int level, int p) {
        return left + 30 + (level - 1) * (right - left - 90) / (Curve::LEVELS - 1) +
               (p - Curve::PLAYERS / 2) * 4;
    };
    auto py = [&](int rate) { return bottom - rate * (bottom - top) / 100; };
    for (int rate = 0; rate <= 100; rate += 10) {
        hline(chart, left, py(rate), right, grid);
        textprintf_right_ex(chart, font, left - 6, py(rate) - 4, ink, -1, "%d%%", rate);
    }
    for (int level = 1; level <= Curve::LEVELS; level++)
        textprintf_centre_ex(chart, font, px(level, Curve::PLAYERS / 2), bottom + 12, ink, -1,
                             "level %d", level);
    rect(chart, left, top, right, bottom, ink);
    textprintf_centre_ex(chart, font, (left + right) / 2, 18, ink, -1,
                         "Ransom Run: win rate by level");
    for (int p = 0; p < Curve::PLAYERS; p++) {
        const LevelTarget* t = targetOf(curvePlayers[p]);
        if (!t || t->most[0] == 0 || t->least[0] == 100)
            continue;
        for (int level = 2; level <= Curve::LEVELS; level++)
            dashedLine(chart, px(level - 1, p), py(t->least[level - 2]), px(level, p),
                       py(t->least[level - 1]), colours[p]);
    }
    // Lines that lie on each other run side by side, two pixels apart.
    auto lineY = [&](int p, int level) { return py(curve.rate[p][level - 1]) + 2 * (p - 2); };
    for (int p = 0; p < Curve::PLAYERS; p++)
        for (int level = 1; level <= Curve::LEVELS; level++) {
            int x = px(level, p), y = lineY(p, level);
            if (level > 1) {
                int x0 = px(level - 1, p), y0 = lineY(p, level - 1);
                for (int d = -1; d <= 1; d++)
                    line(chart, x0, y0 + d, x, y + d, colours[p]);
            }
        }
    for (int level = 1; level <= Curve::LEVELS; level++) {
        // Labels right of the points, stacked from the top so none covers another.
        int order[Curve::PLAYERS];
        for (int p = 0; p < Curve::PLAYERS; p++)
            order[p] = p;
        std::sort(order, order + Curve::PLAYERS, [&](int a, int b) {
            return curve.rate[a][level - 1] > curve.rate[b][level - 1] ||
                   (curve.rate[a][level - 1] == curve.rate[b][level - 1] && a < b);
        });
        // Down from the top, then up from the bottom, at least a line apart.
        const int spacing = 11;
        int labelY[Curve::PLAYERS];
        for (int i = 0; i < Curve::PLAYERS; i++) {
            labelY[i] = py(curve.rate[order[i]][level - 1]) - 4;
            if (i > 0)
                labelY[i] = std::max(labelY[i], labelY[i - 1] + spacing);
        }
        for (int i = Curve::PLAYERS - 1; i >= 0; i--)
            labelY[i] = std::min(labelY[i], i + 1 < Curve::PLAYERS ? labelY[i + 1] - spacing
                                                                   : bottom - 10);
        for (int i = 0; i < Curve::PLAYERS; i++) {
            int p = order[i];
            drawMark(chart, p, px(level, p), lineY(p, level), colours[p]);
            textprintf_ex(chart, font, px(level, Curve::PLAYERS) + 10, labelY[i], colours[p],
                          makecol(255, 255, 255), "%d", curve.rate[p][level - 1]);
        }
    }
    for (int p = 0; p < Curve::PLAYERS; p++) {
        int y = top + 20 + 26 * p;
        hline(chart, right + 24, y, right + 54, colours[p]);
        drawMark(chart, p, right + 39, y, colours[p]);
        textprintf_ex(chart, font, right + 64, y - 4, ink, -1, "%s", playerNames[p]);
    }
    int y = top + 20 + 26 * Curve::PLAYERS;
    dashedLine(chart, right + 24, y, right + 54, y, ink);
    textprintf_ex(chart, font, right + 64, y - 4, ink, -1, "target: at least");
    bool ok = savePng(chart, path.c_str());
    destroy_bitmap(chart);
    if (ok)
        std::printf("chart: %s\n", path.c_str());
    return ok;
}

// One line per run of neighbouring columns that trap the same input, with
// the steps from the drop to the next fall. Answers the number of traps.
int reportDropTraps(const char* level, const std::vector<DropTrap>& traps)
{
    std::printf("drop traps on %s: %s\n", level, traps.empty() ? "none" : "");
    for (DropInput input : {DROP_HOLD_RIGHT, DROP_HOLD_NOTHING, DROP_HOLD_LEFT}) {
        std::vector<DropTrap> run;
        auto printRun = [&]() {
            if (run.empty())
                return;
            int least = run[0].steps, most = run[0].steps;
            for (const DropTrap& t : run) {
                least = std::min(least, t.steps);
                most = std::max(most, t.steps);
            }
            std::printf("  columns %d to %d, holding %s: falls again after %d to %d steps\n",
                        run.front().column, run.back().column, dropInputName(input), least,
                        most);
            run.clear();
        };
        for (const DropTrap& t : traps) {
            if (t.input != input)
                continue;
            if (!run.empty() && t.column != run.back().column + 1)
                printRun();
            run.push_back(t);
        }
        printRun();
    }
    std::fflush(stdout);
    return int(traps.size());
}

// The game's own levels.
int reportOwnDropTraps()
{
    int traps = 0;
    for (int level = 1; level <= LEVEL_COUNT; level++) {
        std::string name = "level " + std::to_string(level);
        traps += reportDropTraps(name.c_str(), findDropTraps(level));
    }
    return traps;
}

} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: levelcheck [--data DIR] [--preview FILE] [--scale N] "
                             "[--no-play] [--seeds N] [--as-level N] LEVEL\n"
                             "       levelcheck [--data DIR] [--seeds N] --curve FILE\n"
                             "       levelcheck [--data DIR] [--as-level N] --drops [LEVEL]\n");
        return 2;
    }
    // The game's code runs in the game's directory; its log there is the game's.
    setLogPath(nullptr);
    if (chdir(o.data.c_str()) != 0 || !runnerStartup("data.dat")) {
        std::fprintf(stderr, "levelcheck: no game data in %s\n", o.data.c_str());
        return 2;
    }
    if (o.drops && o.level.empty())
        return reportOwnDropTraps() > 0 ? 1 : 0;
    if (o.drops)
        return reportDropTraps(o.level.c_str(), findDropTraps(o.asLevel, o.level.c_str())) > 0;
    if (!o.curve.empty()) {
        if (!drawCurve(raceCurve(o.seeds), o.curve)) {
            std::fprintf(stderr, "levelcheck: cannot write %s\n", o.curve.c_str());
            return 1;
        }
        return reportOwnDropTraps() > 0 ? 1 : 0;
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
        const int n = o.asLevel;
        const char* level = o.level.c_str();
        reportRace("bot", raceLevel(n, PLAYER_BOT, level));
        reportRace("naive player", raceLevel(n, PLAYER_NAIVE, level));
        reportRace("standing still", raceLevel(n, PLAYER_IDLE, level));
        reportModel("newcomer", raceSeeds(n, PLAYER_NEWCOMER, o.seeds, level));
        reportModel("casual player", raceSeeds(n, PLAYER_CASUAL, o.seeds, level));
        reportModel("skilled player", raceSeeds(n, PLAYER_SKILLED, o.seeds, level));
        reportDropTraps(level, findDropTraps(n, level));
    }
    return 0;
}
END_OF_MAIN()
