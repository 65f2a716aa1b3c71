/*
 * Turns the resident page count from /proc/self/statm into megabytes: 256 pages of 4096 bytes make
 * 1.
 */
#include "resident_memory.h"

#include <cstdio>
#include <unistd.h>

double residentMb()
{
    long pages = 0, resident = -1;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return -1;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
        resident = -1;
    std::fclose(statm);
    return resident * (sysconf(_SC_PAGESIZE) / 1048576.0);
}
