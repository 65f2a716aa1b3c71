#include "shell/RetryKey.h"

#include "input/Controller.h"

// R (or a pad's west button, X) acts only when pressed anew, so a key held
// down from before the leprechaun's finish does not act. While he is home
// the caption naming R is hidden under the menu, and R with it; once the
// race is lost, "Hit Space" shows under the menu too, and R acts as SPACE.
RetryRequest retryKeyRequest(const RaceState& race, bool pressedAnew)
{
    if (!pressedAnew)
        return RETRY_NOTHING;
    bool lepHome = race.gameState == STATE_LEP_FINISHED && !race.ingameMenu;
    return lepHome || race.gameState == STATE_LOST ? RETRY_RESTART : RETRY_NOTHING;
}
