// The game shell: start-up, the main loop, game states, frames, menus and the
// phrase tables, as free functions working on the globals declared here.
#ifndef MAIN_H
#define MAIN_H

#include <allegro.h>
#include <atomic>

int gameMain();

#endif
