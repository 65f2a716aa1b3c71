#include "shell/RetryKey.h"

#include "input/Controller.h"
#include "shell/main.h"

// R (or a pad's west button, X) acts only when pressed anew, so a key held
// down from before the leprechaun's finish does not act. While he is home
// the caption naming R is hidden under the menu, and R with it; once the
// race is lost, "Hit Space" shows under the menu too, and R acts as SPACE.
void retryKeyStep()
{
    if (!actionPressedAnew(ACTION_RETRY))
        return;
    bool lepHome = gameState == STATE_LEP_FINISHED && !ingameMenu;
    if (lepHome || gameState == STATE_LOST)
        restartLevel();
}
