#include "standards.h"

#include <cmath>
#include <cstdio>

void toLog(const char* msg)
{
    // Opened once per run and never closed. Each line is flushed as it is
    // written, so a game that is killed leaves every line it wrote.
    static FILE* logFile = nullptr;
    static bool opened = false;
    if (!opened) {
        opened = true;
        logFile = std::fopen("log.txt", "wt");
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
