// The program's entry: everything else lives in the core library.
#include <allegro.h>
#include "Desktop.h"
#include "main.h"

int main(int argc, char** argv)
{
    int status;
    if (!startFromCommandLine(argc, argv, &status))
        return status;
    return gameMain();
}
END_OF_MAIN()
