// What the player hears: the effects' and the music's volumes of the
// settings, or silence while muted (M, or --mute for the run).
#ifndef VOLUMES_H
#define VOLUMES_H

// The volumes to hear, 0 to 255 each, from now on.
void setVolumes(int effects, int music);
// Muted from the start of the run, or not.
void startMuted(bool on);
// The volumes as they stand, or silence when muted.
void applyVolumes();
void switchMute();
bool muted();

#endif
