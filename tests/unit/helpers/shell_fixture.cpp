/*
 * Sets the shell's globals to known values and plays key presses by writing the key array and
 * calling inputStep() ahead of the logic, so that a press lasts one step.
 */
#include "shell_fixture.h"

#include "input/Controller.h"

static void releaseAllKeys()
{
    for (int k = 0; k < KEY_MAX; k++)
        key[k] = 0;
}

void releaseLatches()
{
    releaseAllKeys();
    resetLatches();
    // No key held at this step nor at the last: nothing is pressed anew.
    inputStep();
    inputStep();
}

void ShellTest::SetUp()
{
    // Pages made by one test are kept for the later ones.
    for (BITMAP*& p : page)
        if (!p)
            p = create_bitmap(800, 600);
    curPage = 0;
    backgr = page[0];
    data = fake.objects();
    initPhrases();
    gameState = STATE_MENU;
    selected = 0;
    curLevel = 1;
    releaseAllKeys();
}

void ShellTest::TearDown()
{
    releaseAllKeys();
    data = nullptr;
}

void ShellTest::pressFor(void (*logic)(), std::initializer_list<int> keys)
{
    for (int k : keys)
        key[k] = 1;
    inputStep();
    logic();
    releaseAllKeys();
    inputStep();
    logic();
}
