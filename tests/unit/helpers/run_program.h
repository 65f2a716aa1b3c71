// Other programs the tests run, started directly (no shell between, so no
// quoting of paths) with their output thrown away.
#ifndef RUN_PROGRAM_H
#define RUN_PROGRAM_H

#include <string>
#include <vector>

// Runs args[0], found on PATH, with the rest as its arguments. Its exit
// status, or -1 when it could not be started or died of a signal.
int runProgram(const std::vector<std::string>& args);

// Whether ImageMagick's convert is installed.
bool haveImageMagick();

// convert source, then the options as written on its command line, the
// last one glued to the output's path (as in "BMP3:" out). Its exit status.
int convertPicture(const std::string& source, const std::string& options, const std::string& out);

#endif
