// The game's end: the datafile let go with the log's last line, and the way
// out when start-up (or a later change of screen mode) cannot go on.
#ifndef SHUTDOWN_H
#define SHUTDOWN_H

void quit();
// The line in the log and on stderr (with Allegro's reason if any), then quit
// and exit with a failure.
[[noreturn]] void startupFailure(const char* line, const char* reason = "");

#endif
