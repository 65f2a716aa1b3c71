// Which screen the game is on, and where a race stands.
#ifndef GAMESTATE_H
#define GAMESTATE_H

// The values of gameState.
enum GameStateValue {
    STATE_QUIT = -1,
    STATE_MENU = 0,
    STATE_RACE = 1,          // race under way
    STATE_WON = 2,           // the pirate crossed the finish first
    STATE_LEP_FINISHED = 3,  // the leprechaun is home; the pirate still runs
    STATE_LOST = 4,          // the pirate crossed after the leprechaun
    STATE_STORY = 5,
    STATE_VICTORY = 6,       // the last level won
};

#endif
