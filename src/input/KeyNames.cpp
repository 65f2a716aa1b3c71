/*
 * Turns scancodes and bindings into readable names and those names back into what they came from.
 * The table of fixed names is asked first in both directions, and the keyboard driver's own names
 * fill in for the keys it leaves out. keyBindable runs a scancode through both directions to prove
 * that its name survives being saved. The binding functions build on the key functions and add the
 * "Button 3" form for pads.
 */
#include "input/KeyNames.h"

#include <allegro.h>

#include <cstdio>
#include <cstring>
#include <strings.h>

struct KeyName {
    int scancode;
    const char* name;
};

// The reverse search stops at the first match and ignores case, so two names differing only in
// case would hide the later key. Punctuation is spelled out: a key named "," would be refused by
// keyBindable.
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
    // Allegro can name a key only once a keyboard driver is installed, and only for scancodes from
    // 1 to KEY_MAX - 1.
    if (!keyboard_driver || scancode <= 0 || scancode >= KEY_MAX)
        return "";
    const char* name = scancode_to_name(scancode);
    int number = 0;
    char rest = 0;
    // The extra %c tells a bare number from a longer name: "KEY95" fills one item and is refused,
    // "KEY95x" fills two and is kept.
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
    // Case is ignored here but not for the driver's names below: "left" finds KEY_LEFT, while
    // "henkan_mode" does not find "Henkan_Mode".
    for (const KeyName& entry : keyNames)
        if (!strcasecmp(entry.name, name))
            return entry.scancode;
    // An empty name must not enter the loop, as it would equal the "" of the first unnamed key.
    // Listed keys are skipped because keyName never gives out their driver names. When two keys
    // share a driver name, the lower scancode gets it.
    for (int k = 1; *name && k < KEY_MAX; k++)
        if (!*listedKeyName(k) && !std::strcmp(driverKeyName(k), name))
            return k;
    return -1;
}

// The settings file keeps a key by its name among others split at commas,
// each trimmed: a name that would not come back whole keeps nothing.
bool keyBindable(int scancode)
{
    // Blanks inside a name are fine ("Page Up"), only those at its ends would be trimmed away. The
    // last test also refuses the higher of two scancodes that share a name.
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

static bool buttonFromName(const std::string& name, Binding* binding)
{
    int number = 0;
    char rest = 0;
    // sscanf passes over extra blanks and leading zeros, so the name is built again and compared:
    // "Button 03" reads as 3 but is not "Button 3". Numbers 1 to 32 become codes 0 to 31.
    if (std::sscanf(name.c_str(), "Button %d%c", &number, &rest) != 1 || number < 1 ||
        number > 32 || name != "Button " + std::to_string(number))
        return false;
    binding->kind = BINDING_BUTTON;
    binding->code = number - 1;
    return true;
}

bool bindingFromName(const std::string& name, Binding* binding)
{
    // The binding is written only on success, so a caller's old value survives an unknown name.
    if (buttonFromName(name, binding))
        return true;
    int scancode = keyFromName(name.c_str());
    if (scancode < 0)
        return false;
    *binding = keyBinding(scancode);
    return true;
}
