#include "helpers/standards.h"

#include "helpers/RegularFile.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

static std::string logPath = "log.txt";
static bool logWanted = true;

void setLogPath(const char* path)
{
    logWanted = path != nullptr;
    if (path)
        logPath = path;
}

static FILE* openLog()
{
    FileState state;
    FILE* file = createRegularFile(logPath.c_str(), &state);
    if (!file)
        std::fprintf(stderr, "ransomrun: no log is kept: %s %s\n", logPath.c_str(),
                     state == FILE_SPECIAL ? "is not a regular file"
                                           : (std::string("cannot be written: ") +
                                              std::strerror(errno)).c_str());
    return file;
}

void toLog(const char* msg)
{
    // Opened once per run and never closed. Each line is flushed as it is
    // written, so a game that is killed leaves every line it wrote.
    static FILE* logFile = nullptr;
    static bool opened = false;
    if (!logWanted)
        return;
    if (!opened) {
        opened = true;
        logFile = openLog();
    }
    if (logFile) {
        std::fprintf(logFile, "%s\n", msg);
        std::fflush(logFile);
    }
}

float abval(float value)
{
    return value < 0 ? -value : value;
}

float get_dist(float x1, float y1, float x2, float y2)
{
    float dx = x1 - x2;
    float dy = y1 - y2;
    return std::sqrt(dx * dx + dy * dy);
}
