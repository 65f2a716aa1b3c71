#include "shell/RetryKey.h"

#include "shell/Input.h"
#include "shell/main.h"

// R (or a pad's west button, X) acts only when pressed anew, so a key held
// down from before the leprechaun's finish does not act.
void retryKeyStep()
{
    bool asked = actionPressedAnew(ACTION_RETRY);
    if (asked && gameState == STATE_LEP_FINISHED && !ingameMenu)
        restartLevel();
}
