// The game started headless in a death test's child, over links to the built
// game's files in a scratch directory, with a results file that the test
// reads once the child has exited. Races and long plays run this way, so the
// real datafile and the levels' animations stay out of the other tests.
#ifndef GAME_CHILD_H
#define GAME_CHILD_H

#include <cstdio>
#include <string>

// The step runner started in dir and results opened for writing there; the
// child exits with status 2 when the game cannot start, 3 when the file
// cannot be made.
FILE* startGameInChild(const std::string& dir, const char* results);

#endif
