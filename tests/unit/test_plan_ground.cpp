// The world the computer players plan in. A plan that presses the keys the
// game then gets foresees the pirate and the camera exactly, step by step,
// over the game's four levels with their gaps, crumbling clouds and items,
// until a fall ends it; and planning leaves the level as it was. The races
// run in a child process, as the model races do, so the real datafile stays
// out of the other tests; the child writes its findings to a file the test
// reads. The players' sight of the screen, each row going on past its right
// edge as it was last seen, is shown on a small level.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <memory>
#include <string>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include "Bot.h"
#include "PlanGround.h"
#include "StepRunner.h"
#include "level_fixture.h"
#include "shell/main.h"
#include "game_child.h"

namespace {

static_assert(std::is_trivially_copyable<PlanState>::value &&
                  std::is_trivially_copyable<LevelView>::value,
              "a plan's copies hold nothing of their own to release");

const int planEvery = 10;  // steps between two plans made
const int planLength = 45; // steps a plan is followed
const int runOut = 150;    // steps played on after the pirate's crossing

struct Pending {
    std::unique_ptr<LevelView> view;
    PlanState plan;
    int stepsLeft;
};

struct Findings {
    int foreseen = 0;  // plan steps held against the game
    int items = 0;     // of them, steps in which the plan took an item
    int worn = 0;      // steps of plans that had worn a crumbling cloud
    int falls = 0;     // plans ended by a fall the game caught in the same step
    int untouched = 1; // planning left the level's clouds and items alone
    std::string difference = "none";
};

// The pirate's movement and the camera as text: floats to nine digits, which
// tells any two apart.
std::string stateOf(const PirateBody& b, float camX, float camSpeed)
{
    char s[300];
    std::snprintf(s, sizeof s,
                  "pos %.9g %.9g vel %.9g %.9g ground %d jumping %d levels %d %d "
                  "max %.9g accel %.9g jump %.9g view %.9g %.9g",
                  b.pos.retXAsPos(), b.pos.retYAsPos(), b.vel.retXAsPos(), b.vel.retYAsPos(),
                  b.onGround, b.jumping, b.speedLevel, b.jumpLevel, b.atts.maxSpeed,
                  b.atts.accel, b.atts.jumpPower, camX, camSpeed);
    return s;
}


Pending planHere()
{
    Pending p;
    p.view.reset(new LevelView);
    float x = testActor.retPos().retXAsPos();
    p.view->readCells(curMap, int(x) / Map::CELL - 30, LevelView::WIDTH, false);
    p.view->readItems(curMap, x, 1500);
    p.plan = planStart(testActor, sx, scrollSpeed);
    p.stepsLeft = planLength;
    return p;
}

// The bot races the level; every few steps a plan starts from the game's
// state and follows the bot's keys alongside it. Once the pirate is across,
// the game takes no keys and he runs out until he falls.
// Follows the bot on a level, or with `still` a player who presses nothing
// and is pushed into the gaps.
void foresee(int level, Findings& f, bool still = false)
{
    std::srand(0);
    curLevel = level;
    gameStart();
    gameState = STATE_RACE;
    runnerHold({}, countdownLength + 1);
    Bot bot;
    std::vector<Pending> plans;
    int after = 0;
    for (int n = 0; after < runOut && n < 3000; n++) {
        unsigned long long before = levelPrint(curMap);
        BotKeys keys = {false, false, false};
        if (gameState == STATE_RACE && !still)
            keys = bot.move(testActor, curMap, sx, scrollSpeed);
        else
            after++;
        if (n % planEvery == 0)
            plans.push_back(planHere());
        int sideways = keys.left ? PLAN_LEFT : keys.right ? PLAN_RIGHT : PLAN_NO_ARROW;
        for (Pending& p : plans)
            f.items += planStep(p.plan, *p.view, sideways, keys.up) != 0;
        if (levelPrint(curMap) != before)
            f.untouched = 0;
        int fallsBefore = fallsCaught;
        runnerReleaseKeys();
        key[KEY_LEFT] = keys.left;
        key[KEY_RIGHT] = keys.right;
        key[KEY_UP] = keys.up;
        runnerStep();
        bool fell = fallsCaught > fallsBefore;
        std::string game = stateOf(testActor.retBody(), sx, scrollSpeed);
        for (Pending& p : plans) {
            f.foreseen++;
            f.worn += p.plan.wear.n > 0;
            std::string plan = stateOf(p.plan.body, p.plan.view.x, p.plan.view.speed);
            if (p.plan.fallen != fell || (!fell && plan != game)) {
                if (f.difference == "none")
                    f.difference = "level " + std::to_string(level) + ", step " +
                                   std::to_string(n) + ": game " + game + (fell ? " (fell)" : "") +
                                   ", plan " + plan + (p.plan.fallen ? " (fell)" : "");
                p.stepsLeft = 0;
            }
            f.falls += fell && p.plan.fallen;
            if (fell || --p.stepsLeft <= 0)
                p.stepsLeft = 0;
        }
        for (size_t i = plans.size(); i-- > 0;)
            if (plans[i].stepsLeft == 0)
                plans.erase(plans.begin() + long(i));
    }
    runnerReleaseKeys();
}

void foreseeEveryLevel(FILE* out)
{
    Findings f;
    for (int level = 1; level <= 4; level++)
        foresee(level, f);
    // The bot does not fall on the game's levels; standing still does.
    foresee(1, f, true);
    std::fprintf(out, "%d %d %d %d %d\n%s\n", f.foreseen, f.items, f.worn, f.falls, f.untouched,
                 f.difference.c_str());
}

} // namespace

TEST(PlanGroundTest, APlanFollowingTheGamesKeysForeseesThePirateAndTheCameraExactly)
{
    std::istringstream in(gameResultsFromChild(foreseeEveryLevel));
    Findings f;
    ASSERT_TRUE(in >> f.foreseen >> f.items >> f.worn >> f.falls >> f.untouched);
    in.ignore();
    std::getline(in, f.difference);
    std::printf("plan steps foreseen %d, with an item taken %d, on worn clouds %d, falls %d\n",
                f.foreseen, f.items, f.worn, f.falls);
    EXPECT_EQ(f.difference, "none");
    EXPECT_EQ(f.untouched, 1) << "planning changed the level";
    // The plans met what makes the step hard to copy.
    EXPECT_GT(f.foreseen, 5000);
    EXPECT_GT(f.items, 0) << "no plan took an item";
    EXPECT_GT(f.worn, 0) << "no plan wore a crumbling cloud";
    EXPECT_GT(f.falls, 0) << "no plan met a fall";
}

// A cloud at column 10, row 5, and one at column 3, row 8; the window reads
// columns 2 to 10.
TEST(PlanGroundTest, ASightGoesOnPastItsRightEdgeAsLastSeenAndIsSkyLeftOfIt)
{
    TestLevel picture;
    picture.rows(5, {"..........#",
                     "",
                     "",
                     "...#"});
    std::unique_ptr<Map> map(new Map);
    picture.load(*map);
    LevelView sight;
    sight.readCells(*map, 2, 9, true);
    Wear wear = Wear();
    EXPECT_GT(sight.lifeAt(wear, 10, 5), 0);
    EXPECT_GT(sight.lifeAt(wear, 11, 5), 0) << "just past the edge";
    EXPECT_GT(sight.lifeAt(wear, 399, 5), 0) << "at the level's end";
    EXPECT_EQ(sight.lifeAt(wear, 11, 8), 0) << "row 8 is sky at the edge";
    EXPECT_GT(sight.lifeAt(wear, 3, 8), 0);
    EXPECT_EQ(sight.lifeAt(wear, 1, 8), 0) << "left of the window";
    LevelView window;
    window.readCells(*map, 2, 9, false);
    EXPECT_GT(window.lifeAt(wear, 10, 5), 0);
    EXPECT_EQ(window.lifeAt(wear, 11, 5), 0) << "a window without sight beyond is sky there";
}

// A plan's two queries answer as the level's own, point for point and landing
// after landing, over a window that starts left of the level: clouds,
// crumbling clouds worn through, and items taken in slot order with decoys
// on the way.
TEST(PlanGroundTest, ItsQueriesAnswerAsTheLevelsOwn)
{
    TestLevel picture;
    picture.cloudRow(12, 0, 40);
    for (int column : {1, 2, 7, 8, 9, 20})
        picture.crumbling(column, 10);
    picture.crumbling(0, 0);
    std::unique_ptr<Map> map(new Map);
    picture.load(*map);
    const int kinds[] = {ITEM_DECOY, ITEM_SPEED_UP, ITEM_DECOY, ITEM_JUMP_DOWN, ITEM_SPEED_DOWN};
    for (int i = 0; i < 5; i++)
        map->addPowerup("", 100 + 40 * (i % 3), 200, kinds[i]);
    std::unique_ptr<LevelView> view(new LevelView);
    view->readCells(*map, -3, LevelView::WIDTH, false);
    view->readItems(*map, 0, 5000);
    PlanState plan = PlanState();
    PlanGround ground = {*view, plan};
    int landings = 0, worn = 0;
    for (int pass = 0; pass < 3; pass++)
        for (int x = -95; x < 30 * 45; x += 7)
            for (int y = -40; y < 400; y += 11) {
                bool bears = map->checkColWithPoint(x, y) != nullptr;
                ASSERT_EQ(bears, ground.checkColWithPoint(x, y)) << "pass " << pass << ", " << x
                                                                  << ", " << y;
                landings += bears;
            }
    for (int column : {1, 2, 7, 8, 9, 20}) {
        EXPECT_EQ(0, view->lifeAt(plan.wear, column, 10)) << "column " << column;
        worn += map->retTile(column, 10)->retLife() == 0;
    }
    EXPECT_EQ(6, worn);
    EXPECT_GT(landings, 1000);
    int taken = 0;
    for (int x = 0; x < 300; x += 5) {
        int kind = map->checkColWithPowerup(x, 150, 60, 60);
        ASSERT_EQ(kind, ground.checkColWithPowerup(x, 150, 60, 60)) << x;
        taken += kind != ITEM_DECOY;
    }
    EXPECT_EQ(3, taken);
}
