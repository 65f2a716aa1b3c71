#include "Desktop.h"

#include <atomic>

// Set by Allegro's window thread or a signal handler, read by the main loop.
static std::atomic<bool> quitAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void requestQuit()
{
    quitAsked = true;
}

bool takeQuitRequest()
{
    return quitAsked.exchange(false);
}
