/*
 * Keeps the volumes apart from the mute flag, so unmuting brings back the last ones set. Setting
 * volumes or startMuted only stores values; applyVolumes must follow before they are heard.
 */
#include "shell/Volumes.h"

#include <allegro.h>

#include "shell/Settings.h"

namespace {

bool silenced = false;
// The settings' own until the player's are loaded.
int effectsVolume = Settings().effectsVolume;
int musicVolume = Settings().musicVolume;

} // namespace

void setVolumes(int effects, int music)
{
    effectsVolume = effects;
    musicVolume = music;
}

void startMuted(bool on)
{
    silenced = on;
}

void applyVolumes()
{
    if (silenced)
        set_volume(0, 0);
    else
        set_volume(effectsVolume, musicVolume);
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
