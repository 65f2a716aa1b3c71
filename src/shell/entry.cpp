// The program's entry: everything else lives in the core library.
#include <allegro.h>
#include "shell/GameWindow.h"
#include "shell/SavedChoices.h"
#include "files/Records.h"
#include "shell/RaceRecords.h"
#include "shell/main.h"

int main(int argc, char** argv)
{
    int status;
    if (!startFromCommandLine(argc, argv, &status))
        return status;
    useRecordsFile(gameDataDirectory());
    return gameMain();
}
END_OF_MAIN()
