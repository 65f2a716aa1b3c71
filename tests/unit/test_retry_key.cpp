// R once the leprechaun is home: it restarts the level as the in-game menu's
// Restart Level does, once per press; and once the pirate has crossed after
// him, as SPACE does there. Over the fixture's flat level, where standing
// still lets the leprechaun finish first.
#include "flow_fixture.h"
#include "shell/RaceState.h"
#include "shell/RetryKey.h"

namespace {

// What a restart sets up, and what the step after it has done.
struct Snapshot {
    int state, level, countdown;
    bool paused, menu;
    float pirateX, pirateY, pirateVx, lepX, lepY, cameraX, scroll;

    bool operator==(const Snapshot& o) const
    {
        return state == o.state && level == o.level && countdown == o.countdown &&
               paused == o.paused && menu == o.menu && pirateX == o.pirateX &&
               pirateY == o.pirateY && pirateVx == o.pirateVx && lepX == o.lepX &&
               lepY == o.lepY && cameraX == o.cameraX && scroll == o.scroll;
    }
};

Snapshot snapshot()
{
    return {gameState, curLevel, countdown, paused, ingameMenu,
            testActor.retPos().retXAsPos(), testActor.retPos().retYAsPos(),
            testActor.retVel().retXAsPos(), lep.retX(), lep.retY(), sx, scrollSpeed};
}

} // namespace

class RetryKeyTest : public FlowTest {
protected:
    // Stands still from the go until the leprechaun is home.
    void letTheLeprechaunFinish()
    {
        countdown = 0;
        for (int step = 0; step < 3000 && gameState != STATE_LEP_FINISHED; step++)
            stepWith({});
        ASSERT_EQ(gameState, STATE_LEP_FINISHED);
    }
    bool restarted() { return gameState == STATE_RACE && countdown == countdownLength - 1; }
};

TEST_F(RetryKeyTest, RestartsTheLevelExactlyAsTheMenusRestartLevel)
{
    curLevel = 3;
    gameStart();
    letTheLeprechaunFinish();
    stepWith({});
    stepWith({KEY_R});
    Snapshot byKey = snapshot();

    gameStart();
    gameState = STATE_RACE;
    letTheLeprechaunFinish();
    chooseInGameMenuEntry(1);
    Snapshot byMenu = snapshot();

    EXPECT_TRUE(byKey == byMenu);
    EXPECT_EQ(byKey.level, 3);
    EXPECT_TRUE(restarted());
    EXPECT_FALSE(byKey.paused || byKey.menu);
}

TEST_F(RetryKeyTest, ActsOnceTheLeprechaunIsHomeAndAfterTheLostRaceAsSpaceDoes)
{
    struct Case { const char* name; int state; bool paused; bool menu; bool restarts; };
    const Case cases[] = {
        {"race under way", STATE_RACE, false, false, false},
        {"won", STATE_WON, false, false, false},
        {"leprechaun home", STATE_LEP_FINISHED, false, false, true},
        {"leprechaun home, paused", STATE_LEP_FINISHED, true, false, true},
        {"leprechaun home, menu up", STATE_LEP_FINISHED, true, true, false},
        {"lost", STATE_LOST, false, false, true},
        {"lost, paused", STATE_LOST, true, false, true},
        {"lost, menu up", STATE_LOST, true, true, true},
    };
    for (const Case& c : cases) {
        gameStart();
        countdown = 0;
        stepWith({KEY_RIGHT});
        stepWith({});
        gameState = c.state;
        paused = c.paused;
        ingameMenu = c.menu;
        stepWith({KEY_R});
        EXPECT_EQ(restarted(), c.restarts) << c.name;
        if (!c.restarts) {
            EXPECT_EQ(gameState, c.state) << c.name;
        }
        stepWith({});
    }
}

// The pirate crosses after the leprechaun: the lost race's "Hit Space"
// replaces the caption naming R, and R still tries again, as SPACE does there
// and exactly as the menu's Restart Level does.
TEST_F(RetryKeyTest, TriesAgainOnceThePirateHasCrossedTooLate)
{
    auto loseTheRace = [this]() {
        letTheLeprechaunFinish();
        for (int step = 0; step < 3000 && gameState != STATE_LOST; step++)
            stepWith({KEY_RIGHT});
        ASSERT_EQ(gameState, STATE_LOST);
        stepWith({});
    };
    curLevel = 2;
    gameStart();
    loseTheRace();
    stepWith({KEY_R});
    Snapshot byKey = snapshot();
    EXPECT_TRUE(restarted());

    gameStart();
    gameState = STATE_RACE;
    loseTheRace();
    chooseInGameMenuEntry(1);
    EXPECT_TRUE(byKey == snapshot());
    EXPECT_EQ(byKey.level, 2);
}

TEST_F(RetryKeyTest, RHeldSinceBeforeTheFinishMustBePressedAnew)
{
    countdown = 0;
    stepWith({KEY_R});
    gameState = STATE_LEP_FINISHED;
    stepWith({KEY_R});
    EXPECT_EQ(gameState, STATE_LEP_FINISHED) << "held since the race was on";
    stepWith({});
    stepWith({KEY_R});
    EXPECT_TRUE(restarted()) << "pressed anew";
}

// The key itself writes nothing: handed the race as the shell sees it and
// whether R was pressed anew, it asks for a restart or for nothing.
TEST(RetryKeyRequestTest, AsksForARestartOnlyInALostRaceOutsideTheMenu)
{
    struct Case { const char* name; int state; bool menu; bool pressed; RetryRequest wanted; };
    const Case cases[] = {
        {"main menu", STATE_MENU, false, true, RETRY_NOTHING},
        {"story", STATE_STORY, false, true, RETRY_NOTHING},
        {"race under way", STATE_RACE, false, true, RETRY_NOTHING},
        {"won", STATE_WON, false, true, RETRY_NOTHING},
        {"victory", STATE_VICTORY, false, true, RETRY_NOTHING},
        {"leprechaun home", STATE_LEP_FINISHED, false, true, RETRY_RESTART},
        {"leprechaun home, menu up", STATE_LEP_FINISHED, true, true, RETRY_NOTHING},
        {"lost", STATE_LOST, false, true, RETRY_RESTART},
        {"lost, menu up", STATE_LOST, true, true, RETRY_RESTART},
        {"lost, R not pressed anew", STATE_LOST, false, false, RETRY_NOTHING},
    };
    for (const Case& c : cases) {
        RaceState race;
        race.gameState = c.state;
        race.ingameMenu = c.menu;
        race.levelUnderWay = c.state >= STATE_RACE && c.state <= STATE_LOST;
        EXPECT_EQ(retryKeyRequest(race, c.pressed), c.wanted) << c.name;
    }
}
