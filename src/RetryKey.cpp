#include "RetryKey.h"

#include "main.h"

// The latch follows R in every state of a level, so R held down from before
// the leprechaun's finish does not act: it must be pressed anew.
void retryKeyStep()
{
    static bool keyPressed = false;
    if (pressedAnew(KEY_R, keyPressed) && gameState == STATE_LEP_FINISHED && !ingameMenu)
        restartLevel();
}
