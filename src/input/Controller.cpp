#include "input/Controller.h"

#include "input/KeyEvents.h"
#include "input/Pads.h"

static bool actionHeldAtLastStep[ACTION_COUNT];
static bool actionHeldAtThisStep[ACTION_COUNT];

void installInput()
{
    installKeyEvents();
    installPads();
}

// The pads and the bindings take the screen as it stands at the step's start.
static InputEvents padsWithTheScreen(const InputScreen& screen)
{
    static bool screenSeen = false;
    static int lastScreen = 0;
    // A pad's button held when the screen changes acts on the new one only
    // after it has been released.
    if (!screenSeen || screen.screen != lastScreen)
        padButtonsStale();
    screenSeen = true;
    lastScreen = screen.screen;
    bindingsPlace(screen.racing, screen.atAPrompt);
    InputEvents events;
    events.padPulledOutInLevel = padPulledOut() && screen.levelUnderWay;
    return events;
}

InputEvents controllerStep(const InputScreen& screen)
{
    padsStep();
    InputEvents events = padsWithTheScreen(screen);
    keyEventsStep();
    for (int a = 0; a < ACTION_COUNT; a++) {
        actionHeldAtLastStep[a] = actionHeldAtThisStep[a];
        actionHeldAtThisStep[a] = actionHeld(Action(a));
    }
    return events;
}

bool actionHeld(Action action)
{
    return bindingsHeld(action);
}

bool actionPressedAnew(Action action)
{
    return actionHeldAtThisStep[action] && !actionHeldAtLastStep[action];
}

int freshButton()
{
    return freshPadButton();
}

void holdBackPress(Binding binding)
{
    if (binding.kind == BINDING_KEY)
        holdBackKey(binding.code);
    else if (binding.kind == BINDING_BUTTON)
        padButtonsStale();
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

// At some moment since the last step all of the actions' keys were up, which
// clears a latch as a step at that moment would have; or a pad's button of
// one of them was let go and pressed again.
static bool releasedSinceLastStep(std::initializer_list<Action> actions)
{
    if (keysAllUpSinceLastStep([&](int scancode) { return boundTo(scancode, actions); }))
        return true;
    for (Action action : actions)
        if (bindingsPressedAgain(action))
            return true;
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
    if (latches[latch] && releasedSinceLastStep(actions))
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
