// Snapshot: F12 keeps the frame on show as a PNG, in the player's pictures
// directory (XDG_PICTURES_DIR) under Ransom Run/ when that directory exists, else in the
// game's data directory, named with the date, the time and the level. A
// notice confirms it for a second; notices are drawn over a finished frame
// only after any picture of it was taken, so no picture holds one.
#ifndef SNAPSHOT_H
#define SNAPSHOT_H

#include <allegro.h>

#include <ctime>
#include <string>

#include "shell/RaceState.h"

// Where pictures go: picturesDir/Ransom Run when picturesDir names an
// existing directory, else dataDir. Empty when neither is known.
std::string snapshotDirectory(const char* picturesDir, const std::string& dataDir);

// The player's pictures directory as xdg-user-dirs keeps it: fromEnvironment
// when it is an absolute path, else the XDG_PICTURES_DIR line of userDirs
// (the text of user-dirs.dirs: "$HOME/Pictures" or "/an/absolute/path").
// Empty when none is named, or when it is home itself (a folder switched off).
std::string picturesDirectory(const char* fromEnvironment, const std::string& userDirs,
                              const std::string& home);

// "ransomrun-2026-12-15-16-05-09-level2.png"; place is what is on screen.
std::string snapshotName(const std::tm& when, const std::string& place);

// Writes frame as a new PNG into dir (made when missing) under name, or under
// name with -2, -3, ... -99 when that is taken (by a file or a link, never
// written over or through). The path written, or empty.
std::string saveSnapshot(BITMAP* frame, const std::string& dir, const std::string& name);

// Once per logic step: F12 asks for a picture of the next frame; notices
// count down.
void snapshotStep();

// A line shown at the top of the screen for about a second.
void showNotice(const std::string& text);

// Called with each finished frame just before it is shown: takes the
// picture asked for (named by what race shows), then draws the notice on show.
void beforeFrameShown(BITMAP* frame, const RaceState& race);

#endif
