// The player's bindings of the actions to keys and pad buttons, beside the
// menus' own keys and the pad's fixed layout, and which of them works an
// action at this step.
#ifndef BINDINGS_H
#define BINDINGS_H

#include "input/Actions.h"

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

Binding keyBinding(int scancode);
Binding actionBinding(Action action, int slot);
void setActionBinding(Action action, int slot, Binding binding);
// The action other than except that uses the binding, or ACTION_COUNT: a
// player's binding, or a button of the pad's own layout.
Action bindingUser(Binding binding, Action except = ACTION_COUNT);
// Every action back to its default key alone.
void resetBindings();
bool bindingsAreDefault();

// Where the keys and buttons act at this step. In a race the menu keys are
// only what the player bound them to, and the pad's south button jumps; at a
// prompt (the story, a level's end, the victory) south goes on.
void bindingsPlace(bool racing, bool atAPrompt);

// Whether the key works the action at this step: a menu key in a menu, or a
// key the player bound to it.
bool keyWorks(int scancode, Action action);
// Held through a binding, through a menu key or through the pad's layout.
bool bindingsHeld(Action action);
// A pad's button of the action let go and pressed again since the last
// step, which held it at both.
bool bindingsPressedAgain(Action action);

#endif
