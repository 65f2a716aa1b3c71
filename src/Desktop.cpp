#include "Desktop.h"

#include <allegro.h>
// Allegro's X11 driver: the window's name and class, and the icon hook.
#include <xalleg.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "LevelPicture.h"
#include "Map.h"
#include "Options.h"
#include "Settings.h"
#include "main.h"

// The icon, made from tools/install/icon.svg by the build.
#include "ransomrun_icon.xpm"

// Allegro's X11 driver gives each new window the XPM this points at.
extern "C" void* allegro_icon;

// Set by Allegro's window thread or a signal handler, read by the main loop.
static std::atomic<bool> quitAsked{false};
static std::atomic<bool> focusLost{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

// What the player chose: the settings file as it is kept, and the command
// line's choices that win over it for this run only.
static bool settingsInUse = false;
static Settings kept;
// The settings as last loaded or saved, and the keys this run has changed:
// only those are saved, so another game's changes to the file stay.
static Settings keptBefore;
static unsigned keysChanged = 0;
static Options commandLine;
static bool fullscreen = false;
static bool silenced = false;

void requestQuit()
{
    quitAsked = true;
}

bool takeQuitRequest()
{
    return quitAsked.exchange(false);
}

bool quitPending()
{
    return quitAsked;
}

// ---------------------------------------------------------------------------
// Command line and settings

static void complain(const std::string& line)
{
    std::fprintf(stderr, "ransomrun: %s\n", line.c_str());
}

static void keepSettings()
{
    static bool complained = false;
    keysChanged |= changedSettingKeys(keptBefore, kept);
    keptBefore = kept;
    std::string problem;
    if (!saveSettings(settingsPath(), kept, keysChanged, &problem) && !complained) {
        complained = true;
        complain("settings not saved to " + settingsPath() + ": " + problem);
    }
}

static void onSignal(int)
{
    requestQuit();
}

// A session logging out, Ctrl+C and a plain kill end the game as Quit does.
static void catchQuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

bool startFromCommandLine(int argc, char** argv, int* status)
{
    commandLine = parseOptions(argc, argv);
    *status = 0;
    switch (commandLine.action) {
    case OPTIONS_HELP:
        std::fputs(usageText, stdout);
        return false;
    case OPTIONS_VERSION:
        std::puts("ransomrun " PROJECT_VERSION);
        return false;
    case OPTIONS_BAD:
        complain(commandLine.problem);
        std::fputs(usageHint, stderr);
        *status = 2;
        return false;
    case OPTIONS_PLAY:
        break;
    }
    settingsInUse = true;
    catchQuitSignals();
    return true;
}

// Called once Allegro is up: its config routines need it.
static void loadKeptSettings()
{
    std::string path = settingsPath();
    std::string problem;
    if (path.empty())
        complain("no settings file: neither XDG_CONFIG_HOME nor HOME is set; the defaults are used");
    else if (!loadSettings(path, &kept, &problem))
        complain("settings file " + path + ": " + problem + "; the defaults are used");
    keptBefore = kept;
    fullscreen = commandLine.fullscreen == OPTION_UNSET ? kept.fullscreen : commandLine.fullscreen;
    silenced = commandLine.mute;
    powerSaving = kept.powerSaving;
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

// Every mode change makes a new window, which gets these again.
static void windowManners()
{
    set_window_title("Ransom Run");
    set_close_button_callback(onCloseButton);
    set_display_switch_mode(SWITCH_BACKGROUND);
    set_display_switch_callback(SWITCH_OUT, onFocusLost);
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
    int result = set_gfx_mode(full ? GFX_AUTODETECT_FULLSCREEN : GFX_AUTODETECT_WINDOWED,
                              800, 600, 0, 0);
    if (result == 0)
        windowManners();
    return result;
}

// Allegro's X11 full screen covers the screen as it is where the display
// cannot change its mode, even when that is smaller than the game.
static bool fullscreenFits(std::string* why)
{
    if (!_xwin.display || _xwin.fs_window == None)
        return true;
    Window root;
    int x, y;
    unsigned width = 0, height = 0, border, depth;
    XLOCK();
    Status known = XGetGeometry(_xwin.display, _xwin.fs_window, &root, &x, &y, &width, &height,
                                &border, &depth);
    XUNLOCK();
    if (!known || (width >= 800 && height >= 600))
        return true;
    *why = "the screen is only " + std::to_string(width) + " by " + std::to_string(height);
    return false;
}

// Full screen, or false with the reason on stderr and no mode set.
static bool enterFullscreen()
{
    std::string why;
    if (setMode(true) != 0)
        why = allegro_error;
    else if (fullscreenFits(&why))
        return true;
    complain("no 800 by 600 full screen on this display (" + why + "); playing in a window");
    return false;
}

// The command line's level picture must read as a level with a finish line:
// anything else is refused before a window opens, as a bad option is.
static void refuseUnplayableLevel()
{
    if (!commandLine.level)
        return;
    const char* problem = levelPictureProblem(commandLine.level, Map::COLUMNS, Map::ROWS);
    if (!*problem)
        return;
    complain(std::string("cannot read the level picture '") + commandLine.level + "': " + problem);
    std::exit(2);
}

int openGameWindow()
{
    refuseUnplayableLevel();
    if (settingsInUse)
        loadKeptSettings();
    if (fullscreen) {
        if (enterFullscreen())
            return 0;
        fullscreen = false;
    }
    int result = setMode(false);
    // Allegro sets handlers of its own while it starts.
    if (settingsInUse)
        catchQuitSignals();
    return result;
}

bool switchScreenMode(bool full)
{
    bool switched = full ? enterFullscreen() : setMode(false) == 0;
    if (!switched) {
        full = false;
        if (setMode(false) != 0) {
            complain(std::string("the window cannot be opened again: ") + allegro_error);
            requestQuit();
            return false;
        }
    }
    fullscreen = full;
    remakePages();
    return switched;
}

bool inFullscreen()
{
    return fullscreen;
}

// ---------------------------------------------------------------------------
// Sound

void applyVolumes()
{
    if (silenced)
        set_volume(0, 0);
    else
        set_volume(kept.effectsVolume, kept.musicVolume);
}

void switchMute()
{
    silenced = !silenced;
    applyVolumes();
}

bool muted()
{
    return silenced;
}

// ---------------------------------------------------------------------------
// Choices at start and during play

void applyStartChoices()
{
    bool french = commandLine.french == OPTION_UNSET ? kept.french : commandLine.french;
    if (french)
        switchLanguage();
    if (commandLine.level) {
        levelPicture = commandLine.level;
        curLevel = 1;
        gameStart();
        gameState = STATE_RACE;
        startMusic();
    }
}

void languageSwitched()
{
    if (!settingsInUse)
        return;
    kept.french = phrases == french;
    keepSettings();
}

static bool levelUnderWay()
{
    return gameState >= STATE_RACE && gameState <= STATE_LOST;
}

void desktopStep()
{
    static bool f11Pressed = false;
    static bool mPressed = false;
    if (pressedAnew(KEY_F11, f11Pressed) && switchScreenMode(!fullscreen)) {
        if (settingsInUse) {
            kept.fullscreen = fullscreen;
            keepSettings();
        }
    }
    if (pressedAnew(KEY_M, mPressed))
        switchMute();
    // As P would pause it; it stays paused until the player presses P.
    if (focusLost.exchange(false) && levelUnderWay() && !paused)
        paused = true;
}
