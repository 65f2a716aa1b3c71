#include "shell/QuitSignals.h"

#include <allegro.h>

#include <atomic>
#include <csignal>

// Set by Allegro's window thread or a signal handler, read by the main loop.
static std::atomic<bool> quitAsked{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");
static bool catching = false;

void requestQuit()
{
    quitAsked = true;
}

bool takeQuitRequest()
{
    return quitAsked.exchange(false);
}

bool quitPending()
{
    return quitAsked;
}

static void onSignal(int)
{
    requestQuit();
}

static const int quitSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT};

// Allegro puts handlers of its own in place when it starts (they shut the
// library down under the running game), so these go in again after it.
void catchQuitSignals()
{
    if (!catching)
        return;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : quitSignals)
        sigaction(signal, &action, nullptr);
}

void catchQuitSignalsFromNowOn()
{
    catching = true;
    catchQuitSignals();
}

// Allegro's X11 system driver puts its handlers in place first thing in
// allegro_init, before it opens the display (which a stalled X server makes
// last), and they abort the game while the display is locked. Through it the
// quit signals wait; they reach the game's own handlers once those are back.
void initAllegroKeepingQuitSignals()
{
    sigset_t held, before;
    sigemptyset(&held);
    for (int signal : quitSignals)
        sigaddset(&held, signal);
    pthread_sigmask(SIG_BLOCK, &held, &before);
    allegro_init();
    catchQuitSignals();
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
}
