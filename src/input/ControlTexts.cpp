/*
 * Writes the bindings out as pairs of settings word and text, and reads such pairs back. Reading
 * starts from the defaults, lets each pair overwrite its action, drops default keys that a named
 * action has claimed, and last looks for a binding with two users. It works directly on the shared
 * bindings, so a failure resets them and whatever was bound before the call is lost.
 */
#include "input/ControlTexts.h"

#include "input/Bindings.h"
#include "input/KeyNames.h"

std::string bindingsText(Action action)
{
    std::string text;
    for (int slot = 0; slot < BINDINGS_PER_ACTION; slot++) {
        Binding binding = actionBinding(action, slot);
        std::string name = bindingName(binding);
        // Skipped before the comma is added, so a name in the second slot alone gets no leading
        // comma.
        if (name.empty())
            continue;
        text += (text.empty() ? "" : ", ") + name;
    }
    return text;
}

static std::string trimmed(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool setBindingsFromText(Action action, const std::string& text, std::string* problem)
{
    Binding read[BINDINGS_PER_ACTION];
    int count = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string name = trimmed(text.substr(start, comma == std::string::npos ? comma : comma - start));
        // Going past the end stops the loop. "Left, A" has 7 characters: start goes 0, 5, 8.
        start = comma == std::string::npos ? text.size() + 1 : comma + 1;
        if (name.empty())
            continue;
        // Empty names were skipped above, so "Left,,A" still counts as two.
        if (count == BINDINGS_PER_ACTION) {
            *problem = std::string(actionConfigName(action)) + " has more than two bindings";
            return false;
        }
        if (!bindingFromName(name, &read[count++])) {
            *problem = std::string(actionConfigName(action)) + ": unknown key '" + name + "'";
            return false;
        }
    }
    // Stored only once the whole text has been read. Slots without a name become empty, so an
    // empty text unbinds the action.
    for (int slot = 0; slot < BINDINGS_PER_ACTION; slot++)
        setActionBinding(action, slot, read[slot]);
    return true;
}

ControlTexts controlTexts()
{
    ControlTexts texts;
    for (int a = 0; a < ACTION_COUNT; a++)
        texts.emplace_back(actionConfigName(Action(a)), bindingsText(Action(a)));
    return texts;
}

static bool bindingsConflict(std::string* problem)
{
    for (int a = 0; a < ACTION_COUNT; a++)
        for (int slot = 0; slot < BINDINGS_PER_ACTION; slot++) {
            Binding binding = actionBinding(Action(a), slot);
            // Leaving out the action itself lets it hold the same key in both slots.
            Action other = bindingUser(binding, Action(a));
            if (other != ACTION_COUNT) {
                *problem = bindingName(binding) + " is bound to both " + actionConfigName(Action(a)) +
                           " and " + actionConfigName(other);
                return true;
            }
        }
    return false;
}

// An action the section does not name (one the game gained after the file
// was written) keeps its default keys, but not one that a named action has:
// the player's own choice stands.
static void yieldToNamedActions(const bool named[ACTION_COUNT])
{
    for (int a = 0; a < ACTION_COUNT; a++) {
        if (named[a])
            continue;
        for (int slot = 0; slot < BINDINGS_PER_ACTION; slot++) {
            // If the texts give M to "left" and don't name "mute", mute loses its default M.
            Action user = bindingUser(actionBinding(Action(a), slot), Action(a));
            if (user != ACTION_COUNT && named[user])
                setActionBinding(Action(a), slot, Binding());
        }
    }
}

bool applyControlTexts(const ControlTexts& texts, std::string* problem)
{
    resetBindings();
    bool named[ACTION_COUNT] = {};
    for (const auto& entry : texts) {
        Action action = actionFromConfigName(entry.first);
        bool known = action != ACTION_COUNT;
        if (!known)
            *problem = "unknown control '" + entry.first + "'";
        if (!known || !setBindingsFromText(action, entry.second, problem)) {
            resetBindings();
            return false;
        }
        named[action] = true;
    }
    // Must come before the conflict check, or a default key claimed by a named action would reject
    // all the texts.
    yieldToNamedActions(named);
    if (bindingsConflict(problem)) {
        resetBindings();
        return false;
    }
    return true;
}
