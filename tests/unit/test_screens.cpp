// The screen table: each game state picks the screen that took its steps and
// drew its frames when the states were told apart one by one.
#include <gtest/gtest.h>

#include "shell/MainMenu.h"
#include "shell/RaceScreen.h"
#include "shell/Screens.h"
#include "shell/StoryScreen.h"
#include "shell/VictoryScreen.h"
#include "shell/main.h"

TEST(ScreensTest, EachGameStatePicksItsScreen)
{
    struct Case {
        int state;
        void (*step)(const StepActions&);
        void (*draw)(BITMAP*, const RaceState&);
    };
    const Case cases[] = {
        {STATE_MENU, mainMenuStep, drawMainMenu},
        {STATE_RACE, raceStep, drawRace},
        {STATE_WON, raceStep, drawRace},
        {STATE_LEP_FINISHED, raceStep, drawRace},
        {STATE_LOST, raceStep, drawRace},
        {STATE_STORY, storyStep, drawStory},
        // The victory texts lie over the last level's scene.
        {STATE_VICTORY, victoryStep, drawRace},
        // Any other state, the quit on its way out included, runs the race's.
        {STATE_QUIT, raceStep, drawRace},
        {STATE_VICTORY + 1, raceStep, drawRace},
    };
    for (const Case& c : cases) {
        const Screen& screen = screenFor(c.state);
        EXPECT_EQ(screen.step, c.step) << "state " << c.state;
        EXPECT_EQ(screen.draw, c.draw) << "state " << c.state;
    }
}
