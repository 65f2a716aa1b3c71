/*
 * Finds the X key symbol of a scancode by way of its readable name, and sets how X reports a held
 * key. The name goes through a table of exceptions first, then through two spelling rules, and X
 * looks up the result.
 */
#include "input/KeySym.h"

#include <allegro.h>
#include <xalleg.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cctype>
#include <cstring>
#include <string>

#include "input/KeyNames.h"

// The keys whose readable names are not X's.
struct RenamedKey {
    const char* ours;
    const char* x;
};

// Names that the rules in xKeySym would not turn into X's spelling: "Pad Plus" would become
// "KP_Plus", where X says "KP_Add".
static const RenamedKey renamedKeys[] = {
    {"Esc", "Escape"},        {"Enter", "Return"},     {"Space", "space"},
    {"Page Up", "Prior"},     {"Page Down", "Next"},   {"Backspace", "BackSpace"},
    {"Pad Enter", "KP_Enter"}, {"Pad Plus", "KP_Add"}, {"Pad Minus", "KP_Subtract"},
    {"Pad Asterisk", "KP_Multiply"}, {"Pad Slash", "KP_Divide"}, {"Pad Delete", "KP_Delete"},
    {"Pad Equals", "KP_Equal"},
    {"Print Screen", "Print"}, {"Left Shift", "Shift_L"}, {"Right Shift", "Shift_R"},
    {"Left Control", "Control_L"}, {"Right Control", "Control_R"}, {"Alt", "Alt_L"},
    {"Scroll Lock", "Scroll_Lock"}, {"Num Lock", "Num_Lock"}, {"Caps Lock", "Caps_Lock"},
    {"AltGr", "ISO_Level3_Shift"}, {"Left Windows", "Super_L"}, {"Right Windows", "Super_R"},
    {"Minus", "minus"}, {"Equals", "equal"}, {"Open Brace", "bracketleft"},
    {"Close Brace", "bracketright"}, {"Colon", "semicolon"}, {"Semicolon", "semicolon"},
    {"Quote", "apostrophe"}, {"Backslash", "backslash"}, {"Backslash 2", "less"},
    {"Comma", "comma"}, {"Stop", "period"}, {"Slash", "slash"}, {"Tilde", "grave"},
    {"Backquote", "grave"},
};

unsigned long xKeySym(int scancode)
{
    std::string name = keyName(scancode);
    if (name.empty())
        return NoSymbol;
    for (const RenamedKey& key : renamedKeys)
        if (name == key.ours)
            return XStringToKeysym(key.x);
    if (name.size() == 1)  // letters are lower case to X
        name[0] = char(std::tolower(static_cast<unsigned char>(name[0])));
    else if (name.compare(0, 4, "Pad ") == 0)
        name = "KP_" + name.substr(4);
    // Names that X spells alike, such as "F5" or "Left", and the driver's own arrive here
    // unchanged; one unknown to X gives NoSymbol.
    return XStringToKeysym(name.c_str());
}

bool xRepeatsAsPresses()
{
    if (!_xwin.display)
        return false;
    Bool detectable = False;
    // Allegro's own X code uses the same display connection, so the call is made under its lock.
    XLOCK();
    XkbSetDetectableAutoRepeat(_xwin.display, True, &detectable);
    XUNLOCK();
    return detectable;
}
