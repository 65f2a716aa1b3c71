// The settings file's [controls] section: every action's word and the names
// of its bindings, read into the bindings and written from them.
#ifndef CONTROLTEXTS_H
#define CONTROLTEXTS_H

#include <string>
#include <utility>
#include <vector>

#include "input/Actions.h"

// "Left, A" or "" for an action's bindings; and back. False (nothing
// changed) when a name is unknown or there are more than two.
std::string bindingsText(Action action);
bool setBindingsFromText(Action action, const std::string& text, std::string* problem);

// Every action's word and bindings. Applying them is all or nothing: an
// unknown word or key name, or a binding given to two actions, leaves the
// defaults and names the problem.
typedef std::vector<std::pair<std::string, std::string>> ControlTexts;
ControlTexts controlTexts();
bool applyControlTexts(const ControlTexts& texts, std::string* problem);

#endif
