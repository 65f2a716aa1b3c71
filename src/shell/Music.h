// The game's music, data.dat's tune.
#ifndef MUSIC_H
#define MUSIC_H

// The music from its beginning, looping, where there is a MIDI driver.
void startMusic();

#endif
