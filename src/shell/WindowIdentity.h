// What the desktop learns about the game's window beyond what Allegro tells
// it: its name in UTF-8, the process behind it (for "force quit"), the
// machine it runs on and its icon in several sizes.
#ifndef WINDOWIDENTITY_H
#define WINDOWIDENTITY_H

// Sets _NET_WM_NAME, _NET_WM_PID, WM_CLIENT_MACHINE and _NET_WM_ICON on the
// game's windows; after every change of screen mode.
void announceWindow();

#endif
