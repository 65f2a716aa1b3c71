/*
 * Shows the story one picture at a time and hands over to the race after the last. The step
 * changes the shared frame number and game state; drawing only reads the state it is given.
 */
#include "shell/StoryScreen.h"

#include "shell/Frame.h"
#include "shell/main.h"
#include "world/DataObjects.h"
#include "world/Phrases.h"
#include "world/Page.h"
#include "world/Palette.h"

const int STORY_PICTURES = 4;

void drawStory(BITMAP* page, const RaceState& race)
{
    clear_to_color(page, black());
    // A number outside the pictures leaves a black page with the prompt.
    if (race.storyFrame >= 0 && race.storyFrame < STORY_PICTURES) {
        BITMAP* picture = dataBitmap(BMP_STORY + race.storyFrame);
        blit(picture, page, 0, 0, (PAGE_W - picture->w) / 2, 5, PAGE_W, PAGE_H);
    }
    textCentre({page, nullptr}, FNT_SMALL, PAGE_CENTRE_X, 570, storyRed(),
               phrases[PHRASE_HIT_SPACE]);
}

void storyStep(const StepActions& actions)
{
    if (!actions.pressedOnce(LATCH_STORY, {ACTION_CONTINUE}))
        return;
    storyFrame++;
    // From the last picture, number 3, a press makes the number 4 and starts the race.
    if (storyFrame >= STORY_PICTURES)
        gameState = STATE_RACE;
}

void displayStory()
{
    drawStory(backgr, raceState());
    pageFlipping();
}

void moveStory()
{
    storyStep(playerActions());
}
