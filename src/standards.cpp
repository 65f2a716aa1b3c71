#include "standards.h"

#include <cmath>
#include <cstdio>

void toLog(const char* msg)
{
    // Opened once per run and never flushed or closed: the C runtime writes it
    // out when the process ends.
    static FILE* logFile = nullptr;
    static bool opened = false;
    if (!opened) {
        opened = true;
        logFile = std::fopen("log.txt", "wt");
    }
    if (logFile)
        std::fprintf(logFile, "%s\n", msg);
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
