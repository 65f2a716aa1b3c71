// The player's hands: the keyboard read as the game's actions, through the
// player's own bindings. Every screen asks here whether an action is held,
// and the latches that make a key act once per press live here too.
//
// A key read between two logic steps is whatever Allegro's key array says,
// plus every press that began since the last step: a tap that starts and ends
// between two steps counts as held for that one step.
#ifndef INPUT_H
#define INPUT_H

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

enum Action {
    ACTION_LEFT,
    ACTION_RIGHT,
    ACTION_UP,          // jumps in a level
    ACTION_DOWN,
    ACTION_PAUSE,       // P
    ACTION_MENU,        // Esc: the in-game menu; back out of the Options screen
    ACTION_CONFIRM,     // Enter in the menus
    ACTION_CONTINUE,    // Space: the story, after a level, the victory screen
    ACTION_FULLSCREEN,  // F11
    ACTION_MUTE,        // M
    ACTION_OPTIONS,     // O: the Options screen
    ACTION_RETRY,       // R: the level again once the leprechaun has the gold
    ACTION_GHOST,       // G: the ghost of the best run shown or hidden
    ACTION_SCALE,       // F10: the window's next scale
    ACTION_PICTURE,     // F12: the screen saved as a picture
    ACTION_COUNT
};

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

// What a binding names: nothing, a key (an Allegro scancode), a pad's
// button (numbered from 0, named from 1).
enum BindingKind { BINDING_NONE, BINDING_KEY, BINDING_BUTTON };

struct Binding {
    BindingKind kind = BINDING_NONE;
    int code = 0;
    bool operator==(const Binding& other) const
    {
        return kind == other.kind && (kind == BINDING_NONE || code == other.code);
    }
};

const int BINDINGS_PER_ACTION = 2;

// Hooks Allegro's low-level keyboard callback; after install_keyboard.
void installInput();
// What that callback is given: a scancode pressed, or released with 0x80.
void inputKeyEvent(int event);

// Once at the start of every logic step: the taps since the last step become
// visible for this one, and "pressed anew" is worked out.
void inputStep();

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

// A key held at this step that was up at the previous one, or -1; for
// choosing a binding. The same for a pad's buttons.
int freshKey();
int freshButton();
bool keyPressedAnew(int scancode);
// The press that chose a binding is the Options screen's alone: its key or
// button works no action until it has been let go.
void holdBackPress(Binding binding);

// Bindings.
Binding actionBinding(Action action, int slot);
void setActionBinding(Action action, int slot, Binding binding);
// The action other than except that uses the binding, or ACTION_COUNT: a
// player's binding, or a button of the pad's own layout.
Action bindingUser(Binding binding, Action except = ACTION_COUNT);
void resetBindings();
bool bindingsAreDefault();

// Names. A key's readable name ("Left", "F11", "P"), or "" for none;
// scancode from a name, or -1.
const char* keyName(int scancode);
int keyFromName(const char* name);
// A key the player may bind: its name reads back as it.
bool keyBindable(int scancode);
std::string bindingName(Binding binding);
// The settings file's word for each action ("left", "jump", ...).
const char* actionConfigName(Action action);
// "Left, A" or "" for an action's bindings; and back. False (nothing
// changed) when a name is unknown or there are more than two.
std::string bindingsText(Action action);
bool setBindingsFromText(Action action, const std::string& text, std::string* problem);

// The settings file's [controls] section: every action's word and bindings.
// Applying it is all or nothing: an unknown word or key name, or a binding
// given to two actions, leaves the defaults and names the problem.
typedef std::vector<std::pair<std::string, std::string>> ControlTexts;
ControlTexts controlTexts();
bool applyControlTexts(const ControlTexts& texts, std::string* problem);

#endif
