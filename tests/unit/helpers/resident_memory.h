// The test process's resident memory, for tests that show memory stays flat.
#ifndef RESIDENT_MEMORY_H
#define RESIDENT_MEMORY_H

// In megabytes, from /proc/self/statm; -1 when it cannot be read.
double residentMb();

#endif
