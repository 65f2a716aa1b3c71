#include "shell/Input.h"

#include <allegro.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "shell/OptionsScreen.h"
#include "shell/Pads.h"
#include "shell/main.h"

// ---------------------------------------------------------------------------
// Key events between steps

// Allegro's input thread hands every key press and release to the callback;
// they queue here (one writer, the main loop the one reader) and are taken
// at the start of each logic step. A release is the scancode with 0x80 set.
static const unsigned EVENT_QUEUE = 512;
static std::atomic<unsigned char> eventQueue[EVENT_QUEUE];
static std::atomic<unsigned> eventsWritten{0};
static unsigned eventsRead = 0;

// The events taken at this step's start, and each key's real state at the
// previous step's start; the replay of one from the other tells whether a
// set of keys was all up at some moment between the two steps.
static unsigned char stepEvents[EVENT_QUEUE];
static int stepEventCount = 0;
static bool keyDownAtLastStep[KEY_MAX];
static bool keyDownAtThisStep[KEY_MAX];
// Presses taken at this step's start whose key was already up again.
static bool tappedThisStep[KEY_MAX];
static bool keyHeldAtLastStep[KEY_MAX];
static bool keyHeldAtThisStep[KEY_MAX];
static bool actionHeldAtLastStep[ACTION_COUNT];
static bool actionHeldAtThisStep[ACTION_COUNT];

// Called on Allegro's input thread. The keyboard's own repeats of a held key
// come as presses too; they are no new press.
void inputKeyEvent(int event)
{
    static bool down[KEY_MAX];
    int scancode = event & 0x7f;
    bool press = !(event & 0x80);
    if (scancode <= 0 || scancode >= KEY_MAX || down[scancode] == press)
        return;
    down[scancode] = press;
    unsigned written = eventsWritten.load(std::memory_order_relaxed);
    if (written - eventsRead >= EVENT_QUEUE)
        return;  // a step ago hundreds of keys went: the rest are dropped
    eventQueue[written % EVENT_QUEUE].store(static_cast<unsigned char>(event), std::memory_order_relaxed);
    eventsWritten.store(written + 1, std::memory_order_release);
}
END_OF_FUNCTION(inputKeyEvent)

void installInput()
{
    LOCK_VARIABLE(eventQueue);
    LOCK_VARIABLE(eventsWritten);
    LOCK_FUNCTION(inputKeyEvent);
    keyboard_lowlevel_callback = inputKeyEvent;
    installPads();
}

static void takeStepEvents()
{
    unsigned written = eventsWritten.load(std::memory_order_acquire);
    stepEventCount = 0;
    for (; eventsRead != written; eventsRead++)
        stepEvents[stepEventCount++] = eventQueue[eventsRead % EVENT_QUEUE].load(std::memory_order_relaxed);
}

// A key down in Allegro's array has been seen: its press is no tap.
static bool keyHeld(int scancode)
{
    if (key[scancode]) {
        tappedThisStep[scancode] = false;
        return true;
    }
    return tappedThisStep[scancode];
}

// Keys pressed to be bound on the Options screen: the screen's alone, no
// action sees them until they have been let go.
static bool heldBack[KEY_MAX];

static void releaseHeldBackKeys()
{
    for (int i = 0; i < stepEventCount; i++)
        if (stepEvents[i] & 0x80)
            heldBack[stepEvents[i] & 0x7f] = false;
    for (int k = 1; k < KEY_MAX; k++)
        heldBack[k] = heldBack[k] && key[k];
}

// A key held for the actions at this step.
static bool keyHeldForActions(int scancode)
{
    return !heldBack[scancode] && keyHeld(scancode);
}

// Where the pad's south button jumps, and where it goes on, as the screen
// stood when the step began: a race won in this step shows its prompt to the
// next one, so the button that jumped over the line does not also go on.
// Outside a race the menu keys work (menuKeys).
static bool racing = false;
static bool atAPrompt = false;

static void padsWithTheScreen()
{
    static int lastScreen = -100;
    int screen = gameState * 4 + ingameMenu * 2 + optionsScreenOpen();
    // A pad's button held when the screen changes acts on the new one only
    // after it has been released.
    if (screen != lastScreen)
        padButtonsStale();
    lastScreen = screen;
    bool levelDecided = (gameState == STATE_WON || gameState == STATE_LOST) && !ingameMenu;
    racing = (gameState == STATE_RACE || gameState == STATE_LEP_FINISHED) && !ingameMenu &&
             !optionsScreenOpen();
    atAPrompt = !optionsScreenOpen() &&
                (gameState == STATE_STORY || gameState == STATE_VICTORY || levelDecided);
    // A pad pulled out during a level pauses it, as losing the focus does.
    if (padPulledOut() && levelUnderWay())
        paused = true;
}

void inputStep()
{
    padsStep();
    padsWithTheScreen();
    takeStepEvents();
    releaseHeldBackKeys();
    for (int k = 1; k < KEY_MAX; k++)
        tappedThisStep[k] = false;
    for (int i = 0; i < stepEventCount; i++)
        if (!(stepEvents[i] & 0x80))
            tappedThisStep[stepEvents[i]] = true;
    for (int k = 1; k < KEY_MAX; k++) {
        tappedThisStep[k] = tappedThisStep[k] && !key[k];
        keyDownAtLastStep[k] = keyDownAtThisStep[k];
        keyDownAtThisStep[k] = key[k];
        keyHeldAtLastStep[k] = keyHeldAtThisStep[k];
        keyHeldAtThisStep[k] = keyHeld(k);
    }
    for (int a = 0; a < ACTION_COUNT; a++) {
        actionHeldAtLastStep[a] = actionHeldAtThisStep[a];
        actionHeldAtThisStep[a] = actionHeld(Action(a));
    }
}

bool keyPressedAnew(int scancode)
{
    return keyHeldAtThisStep[scancode] && !keyHeldAtLastStep[scancode];
}

int freshButton()
{
    return freshPadButton();
}

int freshKey()
{
    for (int k = 1; k < KEY_MAX; k++)
        if (keyHeldAtThisStep[k] && !keyHeldAtLastStep[k])
            return k;
    return -1;
}

// ---------------------------------------------------------------------------
// Bindings

static Binding keyBinding(int scancode)
{
    Binding binding;
    binding.kind = BINDING_KEY;
    binding.code = scancode;
    return binding;
}

// Every action's key as the game comes, in the order of Action.
static const int defaultKeys[ACTION_COUNT] = {
    KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_P, KEY_ESC, KEY_ENTER, KEY_SPACE,
    KEY_F11, KEY_M, KEY_O, KEY_R, KEY_G, KEY_F10, KEY_F12,
};

static Binding bindings[ACTION_COUNT][BINDINGS_PER_ACTION];

// The bindings start as the defaults without any call: the step runner and
// the tools play with them as they are.
static const bool bindingsStartAsDefaults = (resetBindings(), true);

// The menus' own keys, beside the player's bindings: whatever the player
// binds for the race, the arrows, Enter, Esc and Space work every menu and
// prompt (everywhere but in a race), and there they stand for these actions
// alone.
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

// Whether the key works the action at this step: a menu key in a menu, or
// a key the player bound to it.
static bool keyWorks(int scancode, Action action)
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

// The pad's own layout, beside the player's bindings: stick and d-pad move,
// south (A) jumps in a race, chooses in a menu and goes on at a prompt, east
// (B) and Start are Esc, Select pauses, north (Y) opens the Options, west (X)
// tries a lost race again. A player's binding never takes one of these
// buttons from its action.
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

bool actionHeld(Action action)
{
    for (const Binding& binding : bindings[action])
        if (bindingHeld(binding, action))
            return true;
    return menuKeyHeld(action) || (padPresent() && padLayoutHeld(action));
}

void holdBackPress(Binding binding)
{
    if (binding.kind == BINDING_KEY && binding.code > 0 && binding.code < KEY_MAX)
        heldBack[binding.code] = true;
    else if (binding.kind == BINDING_BUTTON)
        padButtonsStale();
}

bool actionPressedAnew(Action action)
{
    return actionHeldAtThisStep[action] && !actionHeldAtLastStep[action];
}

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
        bindings[a][0] = keyBinding(defaultKeys[a]);
        for (int slot = 1; slot < BINDINGS_PER_ACTION; slot++)
            bindings[a][slot] = Binding();
    }
}

bool bindingsAreDefault()
{
    for (int a = 0; a < ACTION_COUNT; a++) {
        if (!(bindings[a][0] == keyBinding(defaultKeys[a])))
            return false;
        for (int slot = 1; slot < BINDINGS_PER_ACTION; slot++)
            if (bindings[a][slot].kind != BINDING_NONE)
                return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Latches

static_assert(LATCH_VICTORY == 3, "the victory screen's latch starts set");
static bool latches[LATCH_COUNT] = {false, false, false, true};

static bool boundTo(int scancode, std::initializer_list<Action> actions)
{
    for (Action action : actions)
        if (keyWorks(scancode, action))
            return true;
    return false;
}

// Replays the keys' events since the last step from their state then: true
// when at some moment all of the actions' keys were up, which clears a latch
// as a step at that moment would have.
static bool allUpSinceLastStep(std::initializer_list<Action> actions)
{
    bool moved = false;
    for (int i = 0; i < stepEventCount && !moved; i++)
        moved = boundTo(stepEvents[i] & 0x7f, actions);
    if (!moved)
        return false;  // the keys as they were at the last step
    int down = 0;
    for (int k = 1; k < KEY_MAX; k++)
        down += keyDownAtLastStep[k] && boundTo(k, actions);
    if (down == 0)
        return true;
    bool keyDown[KEY_MAX];
    std::memcpy(keyDown, keyDownAtLastStep, sizeof keyDown);
    for (int i = 0; i < stepEventCount; i++) {
        int scancode = stepEvents[i] & 0x7f;
        bool press = !(stepEvents[i] & 0x80);
        if (!boundTo(scancode, actions) || keyDown[scancode] == press)
            continue;
        keyDown[scancode] = press;
        down += press ? 1 : -1;
        if (down == 0)
            return true;
    }
    return false;
}

// A pad's button of one of the actions let go and pressed again since the
// last step, which held it at both.
static bool padPressedAgain(std::initializer_list<Action> actions)
{
    for (Action action : actions) {
        for (const Binding& binding : bindings[action])
            if (binding.kind == BINDING_BUTTON && padButtonPressedAgain(binding.code))
                return true;
        for (const PadLayoutButton& fixed : padLayoutButtons)
            if (fixed.action == action && padPlaceNow(fixed.place) &&
                padButtonPressedAgain(fixed.button))
                return true;
    }
    return false;
}

bool latchedPress(Latch latch, std::initializer_list<Action> actions)
{
    bool anyHeld = false;
    for (Action action : actions)
        anyHeld = anyHeld || actionHeld(action);
    if (!anyHeld) {
        latches[latch] = false;
        return false;
    }
    if (latches[latch] && (allUpSinceLastStep(actions) || padPressedAgain(actions)))
        latches[latch] = false;
    if (latches[latch])
        return false;
    latches[latch] = true;
    return true;
}

void resetLatches()
{
    for (bool& latch : latches)
        latch = false;
    latches[LATCH_VICTORY] = true;
}

void setAllLatches()
{
    for (bool& latch : latches)
        latch = true;
}

void setLatch(Latch latch)
{
    latches[latch] = true;
}

// ---------------------------------------------------------------------------
// Names

struct KeyName {
    int scancode;
    const char* name;
};

static const KeyName keyNames[] = {
    {KEY_A, "A"}, {KEY_B, "B"}, {KEY_C, "C"}, {KEY_D, "D"}, {KEY_E, "E"}, {KEY_F, "F"},
    {KEY_G, "G"}, {KEY_H, "H"}, {KEY_I, "I"}, {KEY_J, "J"}, {KEY_K, "K"}, {KEY_L, "L"},
    {KEY_M, "M"}, {KEY_N, "N"}, {KEY_O, "O"}, {KEY_P, "P"}, {KEY_Q, "Q"}, {KEY_R, "R"},
    {KEY_S, "S"}, {KEY_T, "T"}, {KEY_U, "U"}, {KEY_V, "V"}, {KEY_W, "W"}, {KEY_X, "X"},
    {KEY_Y, "Y"}, {KEY_Z, "Z"},
    {KEY_0, "0"}, {KEY_1, "1"}, {KEY_2, "2"}, {KEY_3, "3"}, {KEY_4, "4"},
    {KEY_5, "5"}, {KEY_6, "6"}, {KEY_7, "7"}, {KEY_8, "8"}, {KEY_9, "9"},
    {KEY_0_PAD, "Pad 0"}, {KEY_1_PAD, "Pad 1"}, {KEY_2_PAD, "Pad 2"}, {KEY_3_PAD, "Pad 3"},
    {KEY_4_PAD, "Pad 4"}, {KEY_5_PAD, "Pad 5"}, {KEY_6_PAD, "Pad 6"}, {KEY_7_PAD, "Pad 7"},
    {KEY_8_PAD, "Pad 8"}, {KEY_9_PAD, "Pad 9"},
    {KEY_F1, "F1"}, {KEY_F2, "F2"}, {KEY_F3, "F3"}, {KEY_F4, "F4"}, {KEY_F5, "F5"},
    {KEY_F6, "F6"}, {KEY_F7, "F7"}, {KEY_F8, "F8"}, {KEY_F9, "F9"}, {KEY_F10, "F10"},
    {KEY_F11, "F11"}, {KEY_F12, "F12"},
    {KEY_ESC, "Esc"}, {KEY_TILDE, "Tilde"}, {KEY_MINUS, "Minus"}, {KEY_EQUALS, "Equals"},
    {KEY_BACKSPACE, "Backspace"}, {KEY_TAB, "Tab"}, {KEY_OPENBRACE, "Open Brace"},
    {KEY_CLOSEBRACE, "Close Brace"}, {KEY_ENTER, "Enter"}, {KEY_COLON, "Colon"},
    {KEY_QUOTE, "Quote"}, {KEY_BACKSLASH, "Backslash"}, {KEY_BACKSLASH2, "Backslash 2"},
    {KEY_COMMA, "Comma"}, {KEY_STOP, "Stop"}, {KEY_SLASH, "Slash"}, {KEY_SPACE, "Space"},
    {KEY_INSERT, "Insert"}, {KEY_DEL, "Delete"}, {KEY_HOME, "Home"}, {KEY_END, "End"},
    {KEY_PGUP, "Page Up"}, {KEY_PGDN, "Page Down"}, {KEY_LEFT, "Left"}, {KEY_RIGHT, "Right"},
    {KEY_UP, "Up"}, {KEY_DOWN, "Down"}, {KEY_SLASH_PAD, "Pad Slash"},
    {KEY_ASTERISK, "Pad Asterisk"}, {KEY_MINUS_PAD, "Pad Minus"}, {KEY_PLUS_PAD, "Pad Plus"},
    {KEY_DEL_PAD, "Pad Delete"}, {KEY_ENTER_PAD, "Pad Enter"}, {KEY_EQUALS_PAD, "Pad Equals"},
    {KEY_PRTSCR, "Print Screen"},
    {KEY_PAUSE, "Pause"}, {KEY_SEMICOLON, "Semicolon"}, {KEY_BACKQUOTE, "Backquote"},
    {KEY_LSHIFT, "Left Shift"}, {KEY_RSHIFT, "Right Shift"}, {KEY_LCONTROL, "Left Control"},
    {KEY_RCONTROL, "Right Control"}, {KEY_ALT, "Alt"}, {KEY_ALTGR, "AltGr"},
    {KEY_LWIN, "Left Windows"}, {KEY_RWIN, "Right Windows"}, {KEY_MENU, "Menu"},
    {KEY_SCRLOCK, "Scroll Lock"}, {KEY_NUMLOCK, "Num Lock"}, {KEY_CAPSLOCK, "Caps Lock"},
};

static const char* listedKeyName(int scancode)
{
    for (const KeyName& entry : keyNames)
        if (entry.scancode == scancode)
            return entry.name;
    return "";
}

// The keys the list does not name (those of other layouts, media keys) are
// handed by Allegro's X driver to its spare scancodes, and it names each as X
// does ("Henkan_Mode", "XF86AudioPlay"), the same at every start with the same
// keyboard. Its stand-ins for keys it has not met ("KEY95") name nothing.
static const char* driverKeyName(int scancode)
{
    if (!keyboard_driver || scancode <= 0 || scancode >= KEY_MAX)
        return "";
    const char* name = scancode_to_name(scancode);
    int number = 0;
    char rest = 0;
    if (!name || !std::strcmp(name, "(none)") || std::sscanf(name, "KEY%d%c", &number, &rest) == 1)
        return "";
    return name;
}

const char* keyName(int scancode)
{
    const char* name = listedKeyName(scancode);
    return *name ? name : driverKeyName(scancode);
}

int keyFromName(const char* name)
{
    for (const KeyName& entry : keyNames)
        if (!strcasecmp(entry.name, name))
            return entry.scancode;
    for (int k = 1; *name && k < KEY_MAX; k++)
        if (!*listedKeyName(k) && !std::strcmp(driverKeyName(k), name))
            return k;
    return -1;
}

// The settings file keeps a key by its name among others split at commas,
// each trimmed: a name that would not come back whole keeps nothing.
bool keyBindable(int scancode)
{
    std::string name = keyName(scancode);
    return !name.empty() && name.find(',') == std::string::npos &&
           name.find_first_of(" \t") != 0 && name.find_last_of(" \t") != name.size() - 1 &&
           keyFromName(name.c_str()) == scancode;
}

std::string bindingName(Binding binding)
{
    if (binding.kind == BINDING_KEY)
        return keyName(binding.code);
    if (binding.kind == BINDING_BUTTON)
        return "Button " + std::to_string(binding.code + 1);
    return "";
}

static const char* const actionConfigNames[ACTION_COUNT] = {
    "left", "right", "jump", "down", "pause", "menu",
    "confirm", "continue", "fullscreen", "mute", "options",
    "retry", "ghost", "window_scale", "screenshot",
};

const char* actionConfigName(Action action)
{
    return actionConfigNames[action];
}

std::string bindingsText(Action action)
{
    std::string text;
    for (const Binding& binding : bindings[action]) {
        std::string name = bindingName(binding);
        if (name.empty())
            continue;
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

static std::string trimmed(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

static bool buttonFromName(const std::string& name, Binding* binding)
{
    int number = 0;
    char rest = 0;
    if (std::sscanf(name.c_str(), "Button %d%c", &number, &rest) != 1 || number < 1 ||
        number > 32 || name != "Button " + std::to_string(number))
        return false;
    binding->kind = BINDING_BUTTON;
    binding->code = number - 1;
    return true;
}

static bool bindingFromName(const std::string& name, Binding* binding)
{
    if (buttonFromName(name, binding))
        return true;
    int scancode = keyFromName(name.c_str());
    if (scancode < 0)
        return false;
    *binding = keyBinding(scancode);
    return true;
}

bool setBindingsFromText(Action action, const std::string& text, std::string* problem)
{
    Binding read[BINDINGS_PER_ACTION];
    int count = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string name = trimmed(text.substr(start, comma == std::string::npos ? comma : comma - start));
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
        if (name.empty())
            continue;
        if (count == BINDINGS_PER_ACTION) {
            *problem = std::string(actionConfigName(action)) + " has more than two bindings";
            return false;
        }
        if (!bindingFromName(name, &read[count++])) {
            *problem = std::string(actionConfigName(action)) + ": unknown key '" + name + "'";
            return false;
        }
    }
    for (int slot = 0; slot < BINDINGS_PER_ACTION; slot++)
        bindings[action][slot] = read[slot];
    return true;
}

ControlTexts controlTexts()
{
    ControlTexts texts;
    for (int a = 0; a < ACTION_COUNT; a++)
        texts.emplace_back(actionConfigName(Action(a)), bindingsText(Action(a)));
    return texts;
}

static Action actionFromConfigName(const std::string& name)
{
    for (int a = 0; a < ACTION_COUNT; a++)
        if (name == actionConfigNames[a])
            return Action(a);
    return ACTION_COUNT;
}

static bool bindingsConflict(std::string* problem)
{
    for (int a = 0; a < ACTION_COUNT; a++)
        for (const Binding& binding : bindings[a]) {
            Action other = bindingUser(binding, Action(a));
            if (other != ACTION_COUNT) {
                *problem = bindingName(binding) + " is bound to both " + actionConfigName(Action(a)) +
                           " and " + actionConfigName(other);
                return true;
            }
        }
    return false;
}

// An action the section does not name (one the game gained after the file
// was written) keeps its default keys, but not one that a named action has:
// the player's own choice stands.
static void yieldToNamedActions(const bool named[ACTION_COUNT])
{
    for (int a = 0; a < ACTION_COUNT; a++) {
        if (named[a])
            continue;
        for (Binding& binding : bindings[a]) {
            Action user = bindingUser(binding, Action(a));
            if (user != ACTION_COUNT && named[user])
                binding = Binding();
        }
    }
}

bool applyControlTexts(const ControlTexts& texts, std::string* problem)
{
    resetBindings();
    bool named[ACTION_COUNT] = {};
    for (const auto& entry : texts) {
        Action action = actionFromConfigName(entry.first);
        bool known = action != ACTION_COUNT;
        if (!known)
            *problem = "unknown control '" + entry.first + "'";
        if (!known || !setBindingsFromText(action, entry.second, problem)) {
            resetBindings();
            return false;
        }
        named[action] = true;
    }
    yieldToNamedActions(named);
    if (bindingsConflict(problem)) {
        resetBindings();
        return false;
    }
    return true;
}
