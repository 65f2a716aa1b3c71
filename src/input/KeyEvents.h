// The keyboard between two logic steps. Allegro's input thread hands every
// press and release over as it comes; they queue here and are taken at the
// start of each step. A key read at a step is whatever Allegro's key array
// says, plus every press that began since the last step: a tap that starts
// and ends between two steps counts as held for that one step.
#ifndef KEYEVENTS_H
#define KEYEVENTS_H

#include <functional>

// Hooks Allegro's low-level keyboard callback; after install_keyboard.
void installKeyEvents();
// What that callback is given: a scancode pressed, or released with 0x80.
void inputKeyEvent(int event);

// Once at the start of every logic step: the events since the last step
// taken, and each key's state at this step worked out.
void keyEventsStep();

// Held at this step for the actions: not a key held back for the Options
// screen.
bool keyHeldForActions(int scancode);
// Held at this step and not at the one before.
bool keyPressedAnew(int scancode);
// A key held at this step that was up at the previous one, or -1; for
// choosing a binding.
int freshKey();
// The key that chose a binding: no action sees it until it has been let go.
void holdBackKey(int scancode);

// Replays the keys' events since the last step from their state then: true
// when at some moment every key that counts was up, false as well when none
// of them moved (they are as they were at the last step).
bool keysAllUpSinceLastStep(const std::function<bool(int scancode)>& counts);

#endif
