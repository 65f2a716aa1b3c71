// The readable names of keys and pad buttons, as the Options screen shows
// them and the settings file keeps them.
#ifndef KEYNAMES_H
#define KEYNAMES_H

#include <string>

#include "input/Bindings.h"

// A key's readable name ("Left", "F11", "P"), or "" for none; the key of a
// name, or -1.
const char* keyName(int scancode);
int keyFromName(const char* name);
// A key the player may bind: its name reads back as it.
bool keyBindable(int scancode);
// "Left", "Button 3", or "" for none.
std::string bindingName(Binding binding);
// The binding of such a name; false for a name of nothing.
bool bindingFromName(const std::string& name, Binding* binding);

#endif
