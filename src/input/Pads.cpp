#include "input/Pads.h"

#include <allegro.h>
#include <unistd.h>

#include <cstdlib>

#include "input/PadDriver.h"

// Only a game with a window looks for pads; the tests set joy[] themselves.
static bool useDriver = false;
static bool installed = false;
static bool hadPad = false;
static bool pulledOut = false;
static int stepsToCheck = 0;
static const int CHECK_EVERY = 60;
// A quarter of an axis's travel (Allegro reads -128 to 127).
static const int DEAD_ZONE = 128 / 4;

static bool restsAway[MAX_JOYSTICK_STICKS][MAX_JOYSTICK_AXIS];
static bool heldNow[MAX_JOYSTICK_BUTTONS];
static bool heldBefore[MAX_JOYSTICK_BUTTONS];
static bool stale[MAX_JOYSTICK_BUTTONS];

// Axes away from the centre now are triggers at rest (or a stick held as the
// pad came): they do not count while the pad stays.
static void noteRestingAxes()
{
    for (int s = 0; s < MAX_JOYSTICK_STICKS; s++)
        for (int a = 0; a < MAX_JOYSTICK_AXIS; a++)
            restsAway[s][a] = num_joysticks > 0 && s < joy[0].num_sticks &&
                              a < joy[0].stick[s].num_axis &&
                              std::abs(joy[0].stick[s].axis[a].pos) > DEAD_ZONE;
}

static void lookForPads()
{
    if (installed)
        remove_joystick();
    installed = installPadDriver() == 0;
    if (installed && num_joysticks > 0)
        poll_joystick();
    noteRestingAxes();
    padButtonsStale();
}

void installPads()
{
    useDriver = true;
    lookForPads();
    hadPad = padPresent();
}

bool padPresent()
{
    return num_joysticks > 0;
}

void padsFromDriver(bool driver)
{
    useDriver = driver;
    hadPad = padPresent();
    noteRestingAxes();
}

// The pads closed: none until the next check finds them again.
static void dropPads()
{
    if (installed)
        remove_joystick();
    installed = false;
    num_joysticks = 0;
}

static void checkPads()
{
    if (!padPresent())
        lookForPads();
    else if (access(padDevicePath(0).c_str(), F_OK) != 0)
        dropPads();
}

void padsStep()
{
    if (useDriver) {
        if (--stepsToCheck <= 0) {
            stepsToCheck = CHECK_EVERY;
            checkPads();
        }
        if (installed && padPresent())
            poll_joystick();
        // A pad pulled out and put back between two checks is there by its
        // name, but its old device fails: it is closed and found anew.
        if (installed && padPresent() && padDeviceFailedAtLastPoll())
            dropPads();
    }
    if (hadPad && !padPresent())
        pulledOut = true;
    hadPad = padPresent();
    for (int b = 0; b < MAX_JOYSTICK_BUTTONS; b++) {
        heldBefore[b] = heldNow[b];
        heldNow[b] = padPresent() && b < joy[0].num_buttons && joy[0].button[b].b;
        if (!heldNow[b])
            stale[b] = false;
    }
}

bool padPulledOut()
{
    bool was = pulledOut;
    pulledOut = false;
    return was;
}

static int axisPos(int s, int a)
{
    if (s >= joy[0].num_sticks || a >= joy[0].stick[s].num_axis)
        return 0;
    // A trigger passes the middle on its way: it stays out until the pad
    // is found again.
    return restsAway[s][a] ? 0 : joy[0].stick[s].axis[a].pos;
}

bool padDirection(PadDirection direction)
{
    if (!padPresent())
        return false;
    int axis = direction == PAD_LEFT || direction == PAD_RIGHT ? 0 : 1;
    int sign = direction == PAD_LEFT || direction == PAD_UP ? -1 : 1;
    for (int s = 0; s < joy[0].num_sticks; s++)
        if (joy[0].stick[s].num_axis >= 2 && sign * axisPos(s, axis) > DEAD_ZONE)
            return true;
    return false;
}

bool padButton(int button)
{
    return button >= 0 && button < MAX_JOYSTICK_BUTTONS && heldNow[button] && !stale[button];
}

bool padButtonPressedAgain(int button)
{
    return padButton(button) && button < joy[0].num_buttons && buttonPressedAgainAtLastPoll(0, button);
}

int freshPadButton()
{
    for (int b = 0; b < MAX_JOYSTICK_BUTTONS; b++)
        if (heldNow[b] && !heldBefore[b] && !stale[b])
            return b;
    return -1;
}

// Called at the step that first sees the new screen: a button pressed just
// now is meant for it, one held since the step before is not.
void padButtonsStale()
{
    for (int b = 0; b < MAX_JOYSTICK_BUTTONS; b++)
        stale[b] = heldNow[b] && heldBefore[b];
}
