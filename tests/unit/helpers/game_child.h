// The game run in a child process: a death test's child, which is a fresh
// run of the test binary up to the test's call. Races and long plays run
// this way, so the real datafile and the levels' animations stay out of the
// other tests, and code that must have a process of its own (a start from
// the command line, a whole play-through) leaves the test's alone.
#ifndef GAME_CHILD_H
#define GAME_CHILD_H

#include <cstdio>
#include <functional>
#include <string>

// The game started headless in a scratch directory over links to the
// built game's files, where play runs and writes its results to out. The
// test expects the child to end with status 0 and gets the results' text.
std::string gameResultsFromChild(const std::function<void(FILE* out)>& play);

// Expects work, run in a child, to return true (what it prints on stderr
// shows when it does not).
void expectTrueInChild(const std::function<bool()>& work);

#endif
