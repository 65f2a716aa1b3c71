// R tries the level again once the leprechaun has the gold and the pirate
// still runs, as the in-game menu's Restart Level does, and once the pirate
// has crossed after him, as SPACE does there; in no other state.
#ifndef RETRYKEY_H
#define RETRYKEY_H

#include "shell/RaceState.h"

enum RetryRequest { RETRY_NOTHING, RETRY_RESTART };

// Once per logic step of a level, before the level's own step: what R,
// pressed anew in this step or not, asks of the race as it stands.
RetryRequest retryKeyRequest(const RaceState& race, bool pressedAnew);

#endif
