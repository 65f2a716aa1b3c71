#include "input/Bindings.h"

#include <allegro.h>

#include "input/KeyEvents.h"
#include "input/Pads.h"

static Binding bindings[ACTION_COUNT][BINDINGS_PER_ACTION];

// The bindings start as the defaults without any call: the step runner and
// the tools play with them as they are.
static const bool bindingsStartAsDefaults = (resetBindings(), true);

// Where the pad's south button jumps, and where it goes on, as the screen
// stood when the step began. Outside a race the menu keys work (menuKeys).
static bool racing = false;
static bool atAPrompt = false;

void bindingsPlace(bool nowRacing, bool nowAtAPrompt)
{
    racing = nowRacing;
    atAPrompt = nowAtAPrompt;
}

Binding keyBinding(int scancode)
{
    Binding binding;
    binding.kind = BINDING_KEY;
    binding.code = scancode;
    return binding;
}

// ---------------------------------------------------------------------------
// The menus' own keys

// Beside the player's bindings: whatever the player binds for the race, the
// arrows, Enter, Esc and Space work every menu and prompt (everywhere but in
// a race), and there they stand for these actions alone.
struct MenuKey {
    int scancode;
    Action action;
};

static const MenuKey menuKeys[] = {
    {KEY_LEFT, ACTION_LEFT},       {KEY_RIGHT, ACTION_RIGHT}, {KEY_UP, ACTION_UP},
    {KEY_DOWN, ACTION_DOWN},       {KEY_ENTER, ACTION_CONFIRM}, {KEY_ESC, ACTION_MENU},
    {KEY_SPACE, ACTION_CONTINUE},
};

// The action a key stands for at this step as a menu key, or ACTION_COUNT.
static Action menuKeyAction(int scancode)
{
    if (racing)
        return ACTION_COUNT;
    for (const MenuKey& menuKey : menuKeys)
        if (menuKey.scancode == scancode)
            return menuKey.action;
    return ACTION_COUNT;
}

bool keyWorks(int scancode, Action action)
{
    Action menuAction = menuKeyAction(scancode);
    if (menuAction != ACTION_COUNT)
        return menuAction == action;
    for (const Binding& binding : bindings[action])
        if (binding.kind == BINDING_KEY && binding.code == scancode)
            return true;
    return false;
}

static bool bindingHeld(const Binding& binding, Action action)
{
    if (binding.kind == BINDING_BUTTON)
        return padButton(binding.code);
    return binding.kind == BINDING_KEY && keyWorks(binding.code, action) &&
           keyHeldForActions(binding.code);
}

static bool menuKeyHeld(Action action)
{
    for (const MenuKey& menuKey : menuKeys)
        if (menuKey.action == action && menuKeyAction(menuKey.scancode) == action &&
            keyHeldForActions(menuKey.scancode))
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// The pad's own layout

// Beside the player's bindings: stick and d-pad move, south (A) jumps in a
// race, chooses in a menu and goes on at a prompt, east (B) and Start are
// Esc, Select pauses, north (Y) opens the Options, west (X) tries a lost race
// again. A player's binding never takes one of these buttons from its action.
enum PadPlace { EVERYWHERE, IN_A_RACE, AT_A_PROMPT };

struct PadLayoutButton {
    int button;
    Action action;
    PadPlace place;
};

static const PadLayoutButton padLayoutButtons[] = {
    {PAD_SOUTH, ACTION_UP, IN_A_RACE},
    {PAD_SOUTH, ACTION_CONFIRM, EVERYWHERE},
    {PAD_SOUTH, ACTION_CONTINUE, AT_A_PROMPT},
    {PAD_EAST, ACTION_MENU, EVERYWHERE},
    {PAD_START, ACTION_MENU, EVERYWHERE},
    {PAD_SELECT, ACTION_PAUSE, EVERYWHERE},
    {PAD_NORTH, ACTION_OPTIONS, EVERYWHERE},
    {PAD_WEST, ACTION_RETRY, EVERYWHERE},
};

static bool padPlaceNow(PadPlace place)
{
    return place == EVERYWHERE || (place == IN_A_RACE && racing) ||
           (place == AT_A_PROMPT && atAPrompt);
}

static bool padLayoutHeld(Action action)
{
    switch (action) {
    case ACTION_LEFT: return padDirection(PAD_LEFT);
    case ACTION_RIGHT: return padDirection(PAD_RIGHT);
    case ACTION_DOWN: return padDirection(PAD_DOWN);
    case ACTION_UP:
        if (padDirection(PAD_UP))
            return true;
        break;
    default: break;
    }
    for (const PadLayoutButton& fixed : padLayoutButtons)
        if (fixed.action == action && padPlaceNow(fixed.place) && padButton(fixed.button))
            return true;
    return false;
}

bool bindingsHeld(Action action)
{
    for (const Binding& binding : bindings[action])
        if (bindingHeld(binding, action))
            return true;
    return menuKeyHeld(action) || (padPresent() && padLayoutHeld(action));
}

bool bindingsPressedAgain(Action action)
{
    for (const Binding& binding : bindings[action])
        if (binding.kind == BINDING_BUTTON && padButtonPressedAgain(binding.code))
            return true;
    for (const PadLayoutButton& fixed : padLayoutButtons)
        if (fixed.action == action && padPlaceNow(fixed.place) && padButtonPressedAgain(fixed.button))
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// The player's bindings

Binding actionBinding(Action action, int slot)
{
    return bindings[action][slot];
}

void setActionBinding(Action action, int slot, Binding binding)
{
    bindings[action][slot] = binding;
}

Action bindingUser(Binding binding, Action except)
{
    if (binding.kind == BINDING_NONE)
        return ACTION_COUNT;
    for (int a = 0; a < ACTION_COUNT; a++)
        for (const Binding& used : bindings[a])
            if (a != except && used == binding)
                return Action(a);
    if (binding.kind == BINDING_BUTTON)
        for (const PadLayoutButton& fixed : padLayoutButtons)
            if (fixed.button == binding.code && fixed.action != except)
                return fixed.action;
    return ACTION_COUNT;
}

void resetBindings()
{
    for (int a = 0; a < ACTION_COUNT; a++) {
        bindings[a][0] = keyBinding(actionDefaultKey(Action(a)));
        for (int slot = 1; slot < BINDINGS_PER_ACTION; slot++)
            bindings[a][slot] = Binding();
    }
}

bool bindingsAreDefault()
{
    for (int a = 0; a < ACTION_COUNT; a++) {
        if (!(bindings[a][0] == keyBinding(actionDefaultKey(Action(a)))))
            return false;
        for (int slot = 1; slot < BINDINGS_PER_ACTION; slot++)
            if (bindings[a][slot].kind != BINDING_NONE)
                return false;
    }
    return true;
}
