// R tries the level again once the leprechaun has the gold and the pirate
// still runs, as the in-game menu's Restart Level does, and once the pirate
// has crossed after him, as SPACE does there; in no other state.
#ifndef RETRYKEY_H
#define RETRYKEY_H

// Once per logic step of a level, before the level's own step.
void retryKeyStep();

#endif
