/*
 * Returns 0 at once; no game loop is run here.
 */
#include "main.h"

int gameMain()
{
    return 0;
}
