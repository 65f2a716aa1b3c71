#include "input/KeyEvents.h"

#include <allegro.h>

#include <atomic>
#include <cstring>

// The queue: one writer (Allegro's input thread), the main loop the one
// reader. A release is the scancode with 0x80 set.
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
// Keys pressed to be bound on the Options screen: the screen's alone, no
// action sees them until they have been let go.
static bool heldBack[KEY_MAX];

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

void installKeyEvents()
{
    LOCK_VARIABLE(eventQueue);
    LOCK_VARIABLE(eventsWritten);
    LOCK_FUNCTION(inputKeyEvent);
    keyboard_lowlevel_callback = inputKeyEvent;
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

static void releaseHeldBackKeys()
{
    for (int i = 0; i < stepEventCount; i++)
        if (stepEvents[i] & 0x80)
            heldBack[stepEvents[i] & 0x7f] = false;
    for (int k = 1; k < KEY_MAX; k++)
        heldBack[k] = heldBack[k] && key[k];
}

void keyEventsStep()
{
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
}

bool keyHeldForActions(int scancode)
{
    return !heldBack[scancode] && keyHeld(scancode);
}

bool keyPressedAnew(int scancode)
{
    return keyHeldAtThisStep[scancode] && !keyHeldAtLastStep[scancode];
}

int freshKey()
{
    for (int k = 1; k < KEY_MAX; k++)
        if (keyHeldAtThisStep[k] && !keyHeldAtLastStep[k])
            return k;
    return -1;
}

void holdBackKey(int scancode)
{
    if (scancode > 0 && scancode < KEY_MAX)
        heldBack[scancode] = true;
}

bool keysAllUpSinceLastStep(const std::function<bool(int scancode)>& counts)
{
    bool moved = false;
    for (int i = 0; i < stepEventCount && !moved; i++)
        moved = counts(stepEvents[i] & 0x7f);
    if (!moved)
        return false;
    int down = 0;
    for (int k = 1; k < KEY_MAX; k++)
        down += keyDownAtLastStep[k] && counts(k);
    if (down == 0)
        return true;
    bool keyDown[KEY_MAX];
    std::memcpy(keyDown, keyDownAtLastStep, sizeof keyDown);
    for (int i = 0; i < stepEventCount; i++) {
        int scancode = stepEvents[i] & 0x7f;
        bool press = !(stepEvents[i] & 0x80);
        if (!counts(scancode) || keyDown[scancode] == press)
            continue;
        keyDown[scancode] = press;
        down += press ? 1 : -1;
        if (down == 0)
            return true;
    }
    return false;
}
