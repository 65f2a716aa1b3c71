#include "shell/SavedChoices.h"

#include <allegro.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/LevelPicture.h"
#include "shell/GameSpeed.h"
#include "input/ControlTexts.h"
#include "input/Controller.h"
#include "shell/Music.h"
#include "shell/CommandLine.h"
#include "shell/QuitSignals.h"
#include "shell/RaceGhost.h"
#include "shell/Settings.h"
#include "shell/Volumes.h"
#include "shell/LevelFlow.h"
#include "shell/Loop.h"
#include "world/Phrases.h"
#include "world/Map.h"

// What the player chose: the settings file as it is kept, and the command
// line's choices that win over it for this run only.
static bool settingsInUse = false;
static Settings kept;
// The settings as last loaded or saved, and the keys this run has changed:
// only those are saved, so another game's changes to the file stay.
static Settings keptBefore;
static SettingChanges keysChanged;
// The file's [controls] could not be used: once a binding changes, the
// section is written whole.
static bool controlsDamaged = false;
static CommandLine commandLine;
// The screen mode to start in.
static bool fullscreenAtStart = false;
static int scaleAtStart = 0;

// ---------------------------------------------------------------------------
// Command line and settings

static void complain(const std::string& line)
{
    std::fprintf(stderr, "ransomrun: %s\n", line.c_str());
}

static void keepSettings()
{
    static bool complained = false;
    kept.controls = controlTexts();
    SettingChanges changes = changedSettings(keptBefore, kept);
    changes.wholeControls = controlsDamaged && !changes.controls.empty();
    keysChanged.add(changes);
    keptBefore = kept;
    std::string problem;
    if (!saveSettings(settingsPath(), kept, keysChanged, &problem) && !complained) {
        complained = true;
        complain("settings not saved to " + settingsPath() + ": " + problem);
    }
}

bool startFromCommandLine(int argc, char** argv, int* status)
{
    commandLine = parseCommandLine(argc, argv);
    *status = 0;
    switch (commandLine.action) {
    case COMMAND_LINE_HELP:
        std::fputs(usageText, stdout);
        return false;
    case COMMAND_LINE_VERSION:
        std::puts("ransomrun " PROJECT_VERSION);
        return false;
    case COMMAND_LINE_BAD:
        complain(commandLine.problem);
        std::fputs(usageHint, stderr);
        *status = 2;
        return false;
    case COMMAND_LINE_PLAY:
        break;
    }
    settingsInUse = true;
    catchQuitSignalsFromNowOn();
    // Past a file size limit (ulimit -f) a write fails with EFBIG, which the
    // game reports, instead of the kernel's signal killing it.
    std::signal(SIGXFSZ, SIG_IGN);
    return true;
}

// Once Allegro is up: its config routines need it.
bool loadSavedChoices()
{
    if (!settingsInUse)
        return false;
    std::string path = settingsPath();
    std::string problem;
    if (path.empty())
        complain("no settings file: neither XDG_CONFIG_HOME nor HOME is set; the defaults are used");
    else if (!loadSettings(path, &kept, &problem))
        complain("settings file " + path + ": " + problem + "; the defaults are used");
    keptBefore = kept;
    fullscreenAtStart = commandLine.fullscreen == OPTION_UNSET ? kept.fullscreen : commandLine.fullscreen;
    scaleAtStart = commandLine.scale == OPTION_UNSET ? kept.windowScale : commandLine.scale;
    startMuted(commandLine.mute);
    setVolumes(kept.effectsVolume, kept.musicVolume);
    powerSaving = kept.powerSaving;
    startWithGhost(kept.ghost);
    setGameSpeed(commandLine.speed == OPTION_UNSET ? kept.gameSpeed : commandLine.speed);
    controlsDamaged = !applyControlTexts(kept.controls, &problem);
    if (controlsDamaged)
        complain("settings file " + path + ": " + problem + "; the default keys are used");
    // The keys as they now stand: a save writes them only once they change.
    kept.controls = controlTexts();
    keptBefore.controls = kept.controls;
    return true;
}

bool startInFullscreen()
{
    return fullscreenAtStart;
}

int startWindowScale()
{
    return scaleAtStart;
}

void keepFullscreenChoice(bool on)
{
    if (!settingsInUse)
        return;
    kept.fullscreen = on;
    keepSettings();
}

void keepWindowScaleChoice(int factor)
{
    if (!settingsInUse)
        return;
    kept.windowScale = factor;
    keepSettings();
}

// The command line's level picture must read as a level with a finish line:
// anything else is refused before a window opens, as a bad option is.
void refuseUnplayableLevel()
{
    if (!commandLine.level)
        return;
    const char* problem = levelPictureProblem(commandLine.level, Map::COLUMNS, Map::ROWS);
    if (!*problem)
        return;
    complain(std::string("cannot read the level picture '") + commandLine.level + "': " + problem);
    std::exit(2);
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
        startLevel(1);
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

void ghostSwitched()
{
    if (!settingsInUse)
        return;
    kept.ghost = ghostShown();
    keepSettings();
}

void chooseGameSpeed(int percent)
{
    if (!gameSpeedAllowed(percent))
        return;
    setGameSpeed(percent);
    if (!settingsInUse)
        return;
    kept.gameSpeed = percent;
    keepSettings();
}

bool powerSavingChosen()
{
    return powerSaving;
}

void choosePowerSaving(bool on)
{
    powerSaving = on;
    kept.powerSaving = on;
    keepChangedSettings();
}

Settings& keptSettings()
{
    return kept;
}

void keepChangedSettings()
{
    if (settingsInUse)
        keepSettings();
}

