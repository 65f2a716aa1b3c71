// The player's hands read as the game's actions: every screen asks here
// whether an action is held or pressed anew at this step, and the latches
// that make a key act once per press live here too. The controller is told
// which screen is open and reports what its caller must act on; it reads and
// writes none of the game's state.
#ifndef CONTROLLER_H
#define CONTROLLER_H

#include <initializer_list>

#include "input/Actions.h"
#include "input/Bindings.h"

// Each screen's once-per-press latch.
enum Latch {
    LATCH_MAIN_MENU,
    LATCH_INGAME_MENU,
    LATCH_STORY,
    LATCH_VICTORY,  // starts set: the SPACE that won the last level is still down
    LATCH_LEVEL,    // P and Esc in a level
    LATCH_FULLSCREEN,
    LATCH_MUTE,
    LATCH_OPTIONS,
    LATCH_COUNT
};

// The screen the keys and pads act on, as it stood when the step began (a
// race won in this step shows its prompt to the next one, so the button that
// jumped over the line does not also go on).
struct InputScreen {
    int screen = 0;              // another number for every other screen
    bool racing = false;         // in a race, not in a menu over it
    bool atAPrompt = false;      // the story, a level's end, the victory
    bool levelUnderWay = false;  // from a level's start to its end screen
};

// What happened at the step that the caller acts on.
struct InputEvents {
    // A pad in use went away while a level was under way.
    bool padPulledOutInLevel = false;
};

// Hooks Allegro's keyboard callback and looks for pads; after
// install_keyboard.
void installInput();

// Once at the start of every logic step: the pads polled, the taps since the
// last step made visible for this one, and "pressed anew" worked out.
InputEvents controllerStep(const InputScreen& screen);

// Held through a binding, through a menu key (the arrows, Enter, Esc and
// Space work the menus whatever the player binds for the race) or through
// the pad's own layout.
bool actionHeld(Action action);
// Held at this step and not at the one before.
bool actionPressedAnew(Action action);

// True once per press of any of the actions: false and cleared while none is
// held; while one is held, true only at the first step that sees it.
bool latchedPress(Latch latch, std::initializer_list<Action> actions);
// Every latch as at the program's start.
void resetLatches();
// Every latch set: a key still down from another screen acts nowhere until
// it is released.
void setAllLatches();
// One latch set: a key still down as its screen comes up acts there only
// once it has been released and pressed again.
void setLatch(Latch latch);

// A pad's button held at this step that was up at the one before, or -1; for
// choosing a binding.
int freshButton();
// The press that chose a binding is the Options screen's alone: its key or
// button works no action until it has been let go.
void holdBackPress(Binding binding);

#endif
