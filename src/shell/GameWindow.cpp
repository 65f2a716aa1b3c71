#include "shell/GameWindow.h"

#include <allegro.h>
// Allegro's X11 driver: the window's name and class, and the icon hook.
#include <xalleg.h>
#include <X11/keysym.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "input/ControlTexts.h"
#include "input/Controller.h"
#include "input/KeySym.h"
#include "shell/Present.h"
#include "shell/QuitSignals.h"
#include "shell/SavedChoices.h"
#include "shell/ScreenMode.h"
#include "shell/Volumes.h"
#include "shell/WindowIdentity.h"
#include "shell/Frame.h"

// The icon, made from tools/install/icon.svg by the build.
#include "ransomrun_icon.xpm"

// Allegro's X11 driver gives each new window the XPM this points at.
extern "C" void* allegro_icon;

// Set by Allegro's window thread, read by the main loop.
static std::atomic<bool> focusLost{false};
// The player took the focus away since the last step.
static bool lostThisStep = false;
static bool fullscreen = false;
// The window's factor: 800 by 600 times this; 0 until the display is known.
static int scale = 0;
// Logic steps left in which a lost focus comes from the game's own change of
// screen mode (its old window going away), not from the player.
static int switchingSteps = 0;

static void complain(const std::string& line)
{
    std::fprintf(stderr, "ransomrun: %s\n", line.c_str());
}

// ---------------------------------------------------------------------------
// The window

static void onCloseButton()
{
    requestQuit();
}

static void onFocusLost()
{
    focusLost = true;
}

// Every mode change makes a new window, which gets these again. The full
// screen's own window is named too, so that tools find the game by its name.
static void windowManners()
{
    set_window_title("Ransom Run");
    if (_xwin.display && _xwin.fs_window != None) {
        XLOCK();
        XStoreName(_xwin.display, _xwin.fs_window, "Ransom Run");
        XUNLOCK();
    }
    set_close_button_callback(onCloseButton);
    set_display_switch_mode(SWITCH_BACKGROUND);
    set_display_switch_callback(SWITCH_OUT, onFocusLost);
    announceWindow();
}

// Allegro's own call names only its inner window; desktops look for the
// class on the window they manage.
static void nameWindowClass()
{
    xwin_set_window_name("ransomrun", "RansomRun");
    if (!_xwin.display || _xwin.wm_window == None)
        return;
    char name[] = "ransomrun";
    char group[] = "RansomRun";
    XClassHint hint = {name, group};
    XLOCK();
    XSetClassHint(_xwin.display, _xwin.wm_window, &hint);
    XUNLOCK();
}

static int setMode(bool full)
{
    nameWindowClass();
    allegro_icon = const_cast<char**>(ransomrun_icon);
    int result = setScreenMode(full, scale);
    if (result == 0)
        windowManners();
    catchQuitSignals();
    return result;
}

// Full screen, or false with the reason on stderr and no mode set.
static bool enterFullscreen()
{
    if (setMode(true) == 0)
        return true;
    complain(std::string("no full screen on this display (") + allegro_error +
             "); playing in a window");
    return false;
}

// The largest window that suits the display, unless the player chose one.
static void chooseScale()
{
    int w, h;
    if (scale == 0)
        scale = displaySize(&w, &h) ? fittingWindowScale(w, h) : 1;
}

int openGameWindow()
{
    catchQuitSignals();
    refuseUnplayableLevel();
    if (loadSavedChoices()) {
        fullscreen = startInFullscreen();
        scale = startWindowScale();
    }
    chooseScale();
    if (fullscreen) {
        if (enterFullscreen())
            return 0;
        fullscreen = false;
    }
    return setMode(false);
}

// The player switched with a key in the old window: the new one takes the
// keyboard over from it, wherever the pointer is.
static void keepKeyboard()
{
    switchingSteps = 10;
    if (fullscreen || !_xwin.display || _xwin.wm_window == None)
        return;
    XLOCK();
    XWindowAttributes attributes;
    if (XGetWindowAttributes(_xwin.display, _xwin.wm_window, &attributes) &&
        attributes.map_state == IsViewable)
        XSetInputFocus(_xwin.display, _xwin.wm_window, RevertToParent, CurrentTime);
    XUNLOCK();
}

// The window again after a mode that failed: the game cannot go on without.
static bool reopenWindow()
{
    if (setMode(false) == 0)
        return true;
    complain(std::string("the window cannot be opened again: ") + allegro_error);
    requestQuit();
    return false;
}

bool switchScreenMode(bool full)
{
    bool switched = full ? enterFullscreen() : setMode(false) == 0;
    if (!switched) {
        full = false;
        if (!reopenWindow())
            return false;
    }
    fullscreen = full;
    remakePages();
    keepKeyboard();
    return switched;
}

int windowScale()
{
    return scale;
}

bool setWindowScale(int factor)
{
    if (factor < 1 || factor > LARGEST_WINDOW_SCALE)
        return false;
    int previous = scale;
    scale = factor;
    if (!fullscreen && factor != previous) {
        if (setMode(false) != 0) {
            complain("no window of " + std::to_string(PAGE_W * factor) + " by " +
                     std::to_string(PAGE_H * factor) + " (" + allegro_error + ")");
            scale = previous;
            if (reopenWindow())
                remakePages();
            keepKeyboard();
            return false;
        }
        remakePages();
        keepKeyboard();
    }
    keepWindowScaleChoice(factor);
    return true;
}

bool inFullscreen()
{
    return fullscreen;
}

// Where the display's size is not known, every factor is offered.
static int nextScale()
{
    int w = PAGE_W * LARGEST_WINDOW_SCALE, h = PAGE_H * LARGEST_WINDOW_SCALE;
    displaySize(&w, &h);
    return nextWindowScale(scale, w, h);
}

void readWindowEvents()
{
    if (_xwin.display)
        _xwin_handle_input();
}

// A change of mode takes the focus from the old window, and Allegro then
// forgets every key held; the key that made the change, still held, would
// come back by the keyboard's repeat as a new press and switch again. While
// X itself says one of the action's keys is still down, it does not act;
// watching is cleared once they are up.
static bool stillHeldFromSwitch(Action action, bool& watching)
{
    if (!watching || !_xwin.display)
        return false;
    char keys[32];
    bool down = false;
    XLOCK();
    XQueryKeymap(_xwin.display, keys);
    for (int slot = 0; slot < BINDINGS_PER_ACTION; slot++) {
        Binding binding = actionBinding(action, slot);
        KeySym symbol = binding.kind == BINDING_KEY ? xKeySym(binding.code) : NoSymbol;
        KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(_xwin.display, symbol);
        down = down || (code && (keys[code / 8] & (1 << (code % 8))));
    }
    XUNLOCK();
    watching = down;
    return watching;
}

void desktopStep()
{
    static bool watchingF11 = false;
    static bool watchingF10 = false;
    bool f11StillHeld = stillHeldFromSwitch(ACTION_FULLSCREEN, watchingF11);
    bool f10StillHeld = stillHeldFromSwitch(ACTION_SCALE, watchingF10);
    if (latchedPress(LATCH_FULLSCREEN, {ACTION_FULLSCREEN}) && !f11StillHeld) {
        watchingF11 = true;
        if (switchScreenMode(!fullscreen))
            keepFullscreenChoice(fullscreen);
    }
    if (actionPressedAnew(ACTION_SCALE) && !f10StillHeld) {
        watchingF10 = true;
        setWindowScale(nextScale());
    }
    if (latchedPress(LATCH_MUTE, {ACTION_MUTE}))
        switchMute();
    lostThisStep = focusLost.exchange(false) && switchingSteps == 0;
    if (switchingSteps > 0)
        switchingSteps--;
}

bool focusLostThisStep()
{
    return lostThisStep;
}
