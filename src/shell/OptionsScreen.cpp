/*
 * Runs the options panel, where keys and buttons are bound to actions and settings are changed,
 * and draws it over the menus. Each step goes through optionsStep: a closed screen may open, an
 * open one hands the step to takeKey while it waits for a key and to moveAround otherwise.
 * Settings are reached through a table of read and write functions, so moving, changing and
 * drawing treat them alike. The statics row, slot, waitingForKey and message carry the state
 * between steps; the drawing reads them and changes none.
 */
#include "shell/OptionsScreen.h"

#include <cstdio>
#include <string>

#include "shell/GameWindow.h"
#include "shell/SavedChoices.h"
#include "shell/GameSpeed.h"
#include "input/Controller.h"
#include "input/KeyEvents.h"
#include "input/KeyNames.h"
#include "shell/RaceGhost.h"
#include "shell/Settings.h"
#include "shell/Volumes.h"
#include "world/DataObjects.h"
#include "world/Page.h"
#include "world/Palette.h"
#include "world/Phrases.h"

// ---------------------------------------------------------------------------
// Texts

static const char* const optionsTexts[OPTIONS_TEXTS][2] = {
    {"Options", "Options"},
    {"%s: options and keys", "%s : options et touches"},
    {"Press a key or a pad's button (Esc cancels)", "Pressez une touche ou un bouton (Esc annule)"},
    {"%s is already used by %s", "%s sert deja a %s"},
    {"Reset to defaults", "Revenir aux touches d'origine"},
    {"Back", "Retour"},
    {"Off", "Non"},
    {"On", "Oui"},
    {"Up/Down: choose   Left/Right: change   Enter: set a key   Esc: back",
     "Haut/Bas : choisir  Gauche/Droite : changer  Entree : une touche  Esc : retour"},
    {"-", "-"},
    {"This key has no name the game can keep: choose another",
     "Cette touche n'a pas de nom que le jeu garde : une autre"},
};

// The column of the two-language tables, optionsTexts and the settings' labels: 1 while phrases
// points at the French table, else 0.
static int language()
{
    return phrases == french ? 1 : 0;
}

const char* optionsText(int number)
{
    return optionsTexts[number][language()];
}

// ---------------------------------------------------------------------------
// The settings' rows

static int musicVolume()
{
    return keptSettings().musicVolume;
}

// setVolumes takes both volumes, effects first, so the kept value of the other one is passed along
// unchanged.
static void setMusicVolume(int volume)
{
    keptSettings().musicVolume = volume;
    setVolumes(keptSettings().effectsVolume, volume);
    applyVolumes();
    keepChangedSettings();
}

static int effectsVolume()
{
    return keptSettings().effectsVolume;
}

static void setEffectsVolume(int volume)
{
    keptSettings().effectsVolume = volume;
    setVolumes(volume, keptSettings().musicVolume);
    applyVolumes();
    keepChangedSettings();
}

static int powerSavingOn()
{
    return powerSavingChosen();
}

static void setPowerSaving(int on)
{
    choosePowerSaving(on != 0);
}

static int fullscreenOn()
{
    return inFullscreen();
}

// Keeps what inFullscreen reports after the switch, not the value asked for; when the switch
// returns false nothing is stored.
static void setFullscreen(int on)
{
    if (switchScreenMode(on)) {
        keptSettings().fullscreen = inFullscreen();
        keepChangedSettings();
    }
}

static void setScale(int factor)
{
    setWindowScale(factor);
}

static int ghostOn()
{
    return ghostShown();
}

static void setGhost(int on)
{
    setGhostShown(on != 0);
    ghostSwitched();
}

// Each row holds its label in both languages, the read and write functions, the lowest and highest
// value, the step and whether it is an on/off switch. The volumes run from 0 to 255 in 17 steps of
// 15, the game speed through 50, 75 and 100.
static const SettingRow settingRows[] = {
    {{"Music volume", "Volume de la musique"}, musicVolume, setMusicVolume, 0, 255, 15, false},
    {{"Effects volume", "Volume des effets"}, effectsVolume, setEffectsVolume, 0, 255, 15, false},
    {{"Power saving", "Economie d'energie"}, powerSavingOn, setPowerSaving, 0, 1, 1, true},
    {{"Full screen", "Plein ecran"}, fullscreenOn, setFullscreen, 0, 1, 1, true},
    {{"Window scale", "Taille de la fenetre"}, windowScale, setScale, 1, 3, 1, false},
    {{"Game speed", "Vitesse du jeu"}, gameSpeed, chooseGameSpeed, 50, 100, 25, false},
    {{"Ghost", "Fantome"}, ghostOn, setGhost, 0, 1, 1, true},
};
static const int SETTING_ROWS = sizeof settingRows / sizeof settingRows[0];

// Rows from the top: every action, every setting, then reset and back.
static const int FIRST_SETTING_ROW = ACTION_COUNT;
// The row numbers build on each other, so a new entry in settingRows moves reset and back down by
// itself. With n actions and the seven settings, the settings are rows n to n + 6, reset is n + 7,
// back is n + 8 and ROWS is n + 9.
static const int RESET_ROW = FIRST_SETTING_ROW + SETTING_ROWS;
static const int BACK_ROW = RESET_ROW + 1;
static const int ROWS = BACK_ROW + 1;

// ---------------------------------------------------------------------------
// The screen's state

static bool screenOpen = false;
static int row = 0;
static int slot = 0;               // which of an action's two bindings
// Set only on an action's row, and row stands still while it is true; that is why optionsStep may
// cast row to an Action for takeKey.
static bool waitingForKey = false;
// The reason the last key was refused. It stays while the player moves around, until another key
// is asked for, the bindings are reset or the screen closes.
static std::string message;

bool optionsScreenWantsKey()
{
    return optionsScreenOpen() && waitingForKey;
}

bool optionsScreenOpen()
{
    return screenOpen;
}

// Keys still down when the screen goes act on the screen beneath only once
// they have been released and pressed again.
void closeOptionsScreen()
{
    screenOpen = false;
    waitingForKey = false;
    message.clear();
    setAllLatches();
}

// The main menu, or the in-game menu over a level under way; during a race without its menu the
// screen stays shut.
static bool mayOpen(const RaceState& race)
{
    bool levelMenu = race.levelUnderWay && race.ingameMenu;
    return race.gameState == STATE_MENU || levelMenu;
}

static void keepBindings()
{
    keepChangedSettings();
}

// One step of waiting for a key: a fresh key is taken before a fresh pad button. A refused one
// ends the wait too, with a message and the bindings unchanged, so the player has to confirm the
// row again for another try.
static void takeKey(Action action)
{
    // Tested before freshKey is asked, so Esc cancels and cannot be bound here.
    if (keyPressedAnew(KEY_ESC)) {
        waitingForKey = false;
        message.clear();
        return;
    }
    Binding chosen;
    chosen.kind = BINDING_KEY;
    chosen.code = freshKey();
    if (chosen.code < 0) {
        chosen.kind = BINDING_BUTTON;
        chosen.code = freshButton();
    }
    // Neither a key nor a button is new: waitingForKey stays true and the next step looks again.
    if (chosen.code < 0)
        return;
    waitingForKey = false;
    // Done ahead of the checks below, so a refused press is held back just as an accepted one is.
    holdBackPress(chosen);
    if (chosen.kind == BINDING_KEY && !keyBindable(chosen.code)) {
        message = optionsText(TEXT_NAMELESS);
        return;
    }
    // ACTION_COUNT, one past the last action, means that no other action uses the binding.
    Action user = bindingUser(chosen, action);
    if (user != ACTION_COUNT) {
        char line[200];
        std::snprintf(line, sizeof line, optionsText(TEXT_TAKEN), bindingName(chosen).c_str(),
                      actionLabel(user, language()));
        message = line;
        return;
    }
    message.clear();
    // The same key in the action's other slot moves here.
    for (int other = 0; other < BINDINGS_PER_ACTION; other++)
        if (actionBinding(action, other) == chosen)
            setActionBinding(action, other, Binding());
    // Has to come after the loop, which empties every slot holding this binding: choosing the key
    // the slot already has clears it there and puts it back here.
    setActionBinding(action, slot, chosen);
    keepBindings();
}

// An on/off setting flips whichever the direction; a number moves one step and is held within its
// limits. A volume of 250 raised by 15 gives 265 and becomes 255. At a limit the value is
// unchanged and write is not called, so nothing is applied or saved again.
static void changeSetting(const SettingRow& setting, int direction)
{
    int value = setting.read();
    int changed = setting.onOff ? !value : value + direction * setting.step;
    if (changed < setting.lowest)
        changed = setting.lowest;
    if (changed > setting.highest)
        changed = setting.highest;
    if (changed != value)
        setting.write(changed);
}

// ENTER on a setting does what RIGHT does: it flips a switch or raises a number by one step, with
// no wrap at the highest value.
static void choose()
{
    if (row < ACTION_COUNT) {
        waitingForKey = true;
        message.clear();
    } else if (row < RESET_ROW) {
        changeSetting(settingRows[row - FIRST_SETTING_ROW], 1);
    } else if (row == RESET_ROW) {
        resetBindings();
        message.clear();
        keepBindings();
    } else {
        closeOptionsScreen();
    }
}

// Closing is tested first and ends the step, so no move or change happens on a screen that has
// just gone.
static void moveAround()
{
    if (actionPressedAnew(ACTION_MENU) || actionPressedAnew(ACTION_OPTIONS)) {
        closeOptionsScreen();
        return;
    }
    // Adding ROWS before the remainder keeps it from going negative: UP from row 0 gives ROWS - 1,
    // the Back row.
    if (actionPressedAnew(ACTION_UP))
        row = (row + ROWS - 1) % ROWS;
    else if (actionPressedAnew(ACTION_DOWN))
        row = (row + 1) % ROWS;
    // LEFT wins over RIGHT. On an action's row they pick the first or second binding, on a
    // setting's row they change it, and on reset and back they do nothing.
    int direction = actionPressedAnew(ACTION_LEFT) ? -1 : actionPressedAnew(ACTION_RIGHT) ? 1 : 0;
    if (direction && row < ACTION_COUNT)
        slot = direction < 0 ? 0 : 1;
    else if (direction && row >= FIRST_SETTING_ROW && row < RESET_ROW)
        changeSetting(settingRows[row - FIRST_SETTING_ROW], direction);
    // Comes last, so it acts on the row and slot as this step's moves have left them.
    if (actionPressedAnew(ACTION_CONFIRM))
        choose();
}

// True when the screen took the step, which includes the steps that open and close it.
bool optionsStep(const RaceState& race)
{
    if (!screenOpen) {
        // The latch is asked before mayOpen, so it sees the key on each step while the screen is
        // closed, even where it may not open.
        if (!latchedPress(LATCH_OPTIONS, {ACTION_OPTIONS}) || !mayOpen(race))
            return false;
        screenOpen = true;
        row = 0;
        slot = 0;
        message.clear();
        return true;
    }
    if (waitingForKey)
        takeKey(Action(row));
    else
        moveAround();
    return true;
}

// ---------------------------------------------------------------------------
// Drawing

static const int PANEL_LEFT = 90;
static const int PANEL_RIGHT = 710;
static const int PANEL_TOP = 10;
static const int PANEL_BOTTOM = 590;
static const int FIRST_ROW_Y = 62;
static const int ROW_HEIGHT = 19;
static const int LABEL_X = 120;
// The frame drawn around a slot reaches from 6 pixels left of these to 130 right: 414 to 550 and
// 564 to 700, clear of each other and inside PANEL_RIGHT.
static const int SLOT_X[BINDINGS_PER_ACTION] = {420, 570};

// A background of -1 makes Allegro draw the letters alone, leaving the panel or menu visible
// between them.
static void text(BITMAP* bmp, int x, int y, int colour, const std::string& line)
{
    textout_ex(bmp, dataFont(FNT_SMALL), line.c_str(), x, y, colour, -1);
}

static std::string settingValue(const SettingRow& setting)
{
    int value = setting.read();
    if (setting.onOff)
        return optionsText(value ? TEXT_ON : TEXT_OFF);
    return std::to_string(value);
}

// The current row's label is red, but of its two bindings only the one in slot is red and framed;
// it shows a question mark while a key is awaited.
static void drawRow(BITMAP* bmp, int r, int y)
{
    int ink = black();
    int red = headlineRed();
    bool current = r == row;
    if (r < ACTION_COUNT) {
        text(bmp, LABEL_X, y, current ? red : ink, actionLabel(Action(r), language()));
        for (int s = 0; s < BINDINGS_PER_ACTION; s++) {
            std::string name = bindingName(actionBinding(Action(r), s));
            bool chosen = current && s == slot;
            if (chosen && waitingForKey)
                name = "?";
            else if (name.empty())
                name = optionsText(TEXT_NONE);
            if (chosen)
                rect(bmp, SLOT_X[s] - 6, y - 3, SLOT_X[s] + 130, y + ROW_HEIGHT - 5, red);
            text(bmp, SLOT_X[s], y, chosen ? red : ink, name);
        }
    } else if (r < RESET_ROW) {
        const SettingRow& setting = settingRows[r - FIRST_SETTING_ROW];
        text(bmp, LABEL_X, y, current ? red : ink, setting.label[language()]);
        std::string value = "< " + settingValue(setting) + " >";
        text(bmp, SLOT_X[0], y, current ? red : ink, value);
    } else {
        text(bmp, LABEL_X, y, current ? red : ink, optionsText(r == RESET_ROW ? TEXT_RESET : TEXT_BACK));
    }
}

static void drawScreen(BITMAP* bmp)
{
    rectfill(bmp, PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM, parchment());
    rect(bmp, PANEL_LEFT, PANEL_TOP, PANEL_RIGHT, PANEL_BOTTOM, panelBrown());
    drawCentred(bmp, dataFont(FNT_HEADLINE), PANEL_TOP + 8, black(), optionsText(TEXT_TITLE));
    for (int r = 0; r < ROWS; r++) {
        // Half a row, 9 pixels in whole numbers, sets the settings apart from the actions, and
        // another 9 sets reset and back apart from the settings.
        int gap = r >= FIRST_SETTING_ROW ? ROW_HEIGHT / 2 : 0;
        gap += r >= RESET_ROW ? ROW_HEIGHT / 2 : 0;
        drawRow(bmp, r, FIRST_ROW_Y + r * ROW_HEIGHT + gap);
    }
    // The gaps add up to 18 pixels, less than the spare row added here, so this line starts 20
    // pixels below the top of the Back row.
    int bottom = FIRST_ROW_Y + ROWS * ROW_HEIGHT + ROW_HEIGHT;
    if (waitingForKey)
        drawCentred(bmp, dataFont(FNT_SMALL), bottom, headlineRed(), optionsText(TEXT_PRESS_A_KEY));
    else if (!message.empty())
        drawCentred(bmp, dataFont(FNT_SMALL), bottom, warningOrange(), message.c_str());
    drawCentred(bmp, dataFont(FNT_SMALL), PANEL_BOTTOM - 26, noteGrey(), optionsText(TEXT_HELP));
}

// Where the menus leave room: under the main menu's last line, and below
// the in-game menu's entries, clear of "Paused" and the progress strip.
static void drawHint(BITMAP* bmp, int x, int y, bool centred)
{
    // The hint names the first binding, or the second when the first is empty; with neither there
    // is no key to name and no hint.
    std::string name = bindingName(actionBinding(ACTION_OPTIONS, 0));
    if (name.empty())
        name = bindingName(actionBinding(ACTION_OPTIONS, 1));
    if (name.empty())
        return;
    char line[120];
    std::snprintf(line, sizeof line, optionsText(TEXT_HINT), name.c_str());
    FONT* small = dataFont(FNT_SMALL);
    if (centred)
        textout_centre_ex(bmp, small, line, x, y, noteGrey(), -1);
    else
        textout_ex(bmp, small, line, x, y, noteGrey(), -1);
}

// An open screen hides the hint. Past the STATE_MENU test, mayOpen can hold only for the in-game
// menu, hence the centred place.
void drawOptionsOverlay(BITMAP* bmp, const RaceState& race)
{
    if (screenOpen)
        drawScreen(bmp);
    else if (race.gameState == STATE_MENU)
        drawHint(bmp, 30, 580, false);
    else if (mayOpen(race))
        drawHint(bmp, PAGE_CENTRE_X, 500, true);
}
