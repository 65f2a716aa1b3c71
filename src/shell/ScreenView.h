// What a screen is handed: this step's actions, and the race to draw from.
#ifndef SCREENVIEW_H
#define SCREENVIEW_H

#include <allegro.h>

#include <initializer_list>

#include "input/Controller.h"
#include "shell/RaceState.h"

// This step's actions as a screen's step reads them: whether an action is
// held, and a press taken once through one of the screen's latches.
struct StepActions {
    bool (*held)(Action action);
    bool (*pressedOnce)(Latch latch, std::initializer_list<Action> actions);
};


struct Screen {
    void (*step)(const StepActions& actions);
    // The whole page; the frame unit then shows it.
    void (*draw)(BITMAP* page, const RaceState& race);
};

// The player's, read through the bindings.
StepActions playerActions();

#endif
