// The program's entry: everything else lives in the core library.
#include <allegro.h>
#include "main.h"

int main()
{
    return gameMain();
}
END_OF_MAIN()
