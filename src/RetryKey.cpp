#include "RetryKey.h"

#include "Input.h"
#include "main.h"

// R acts only when pressed anew, so R held down from before the
// leprechaun's finish does not act.
void retryKeyStep()
{
    if (keyPressedAnew(KEY_R) && gameState == STATE_LEP_FINISHED && !ingameMenu)
        restartLevel();
}
