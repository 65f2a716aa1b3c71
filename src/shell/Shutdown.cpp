/*
 * Start-up failures are logged and printed first, then leave through the same quit as a normal
 * end, so a loaded datafile is released either way.
 */
#include "shell/Shutdown.h"

#include <allegro.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "helpers/standards.h"
#include "world/DataObjects.h"

void quit()
{
    toLog("Quitting");
    if (data)
        unload_datafile(data);
}

void startupFailure(const char* line, const char* reason)
{
    toLog(line);
    // Only the text before the first newline is printed, so "Error setting sound\n" and its reason
    // share one line.
    std::fprintf(stderr, "ransomrun: %.*s", int(std::strcspn(line, "\n")), line);
    std::fprintf(stderr, *reason ? " (%s)\n" : "\n", reason);
    quit();
    std::exit(EXIT_FAILURE);
}
