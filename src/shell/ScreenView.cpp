/*
 * Hands screen steps the input layer's functions, not sampled values.
 */
#include "shell/ScreenView.h"

#include "input/Controller.h"

StepActions playerActions()
{
    // Filled by position: held, then pressedOnce.
    return {actionHeld, latchedPress};
}
