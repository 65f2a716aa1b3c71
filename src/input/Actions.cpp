/*
 * Expands ACTION_LIST into a constant table, which the functions index by action or search by
 * settings word.
 */
#include "input/Actions.h"

#include <allegro.h>

namespace {

struct ActionEntry {
    int defaultKey;
    const char* configName;
    const char* labels[2];
};

// The enum expands the same list, so row order matches the action values; ACTION_COUNT has no row
// and must not be used as an index.
#define ACTION_ENTRY(name, key, word, english, french) {key, word, {english, french}},
const ActionEntry actionEntries[ACTION_COUNT] = {ACTION_LIST(ACTION_ENTRY)};
#undef ACTION_ENTRY

} // namespace

int actionDefaultKey(Action action)
{
    return actionEntries[action].defaultKey;
}

const char* actionConfigName(Action action)
{
    return actionEntries[action].configName;
}

Action actionFromConfigName(const std::string& word)
{
    for (int a = 0; a < ACTION_COUNT; a++)
        if (word == actionEntries[a].configName)
            return Action(a);
    return ACTION_COUNT;
}

const char* actionLabel(Action action, int language)
{
    return actionEntries[action].labels[language];
}
