// Small helpers shared by every unit: the trace log and two numeric helpers.
#ifndef STANDARDS_H
#define STANDARDS_H

// Appends msg and a newline to log.txt, opened (and truncated) on first use.
// When log.txt cannot be opened, or is not a regular file (a FIFO would block
// the game), one line on stderr says so and the game runs on without a log.
void toLog(const char* msg);

// Where toLog writes: path, or nowhere when null; log.txt unless changed.
// Developer tools that run the game's code keep it off the game's own log.
void setLogPath(const char* path);

// The argument with its sign dropped; -0.0 and NaN come back unchanged.
float abval(float value);

// Distance between (x1, y1) and (x2, y2).
float get_dist(float x1, float y1, float x2, float y2);

#endif
