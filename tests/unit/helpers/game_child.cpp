#include "game_child.h"

#include <unistd.h>

#include <cstdlib>

#include "StepRunner.h"
#include "scratch_directory.h"

FILE* startGameInChild(const std::string& dir, const char* results)
{
    if (!linkGameFiles(dir) || chdir(dir.c_str()) != 0 || !runnerStartup("data.dat"))
        std::exit(2);
    FILE* out = std::fopen(results, "w");
    if (!out)
        std::exit(3);
    return out;
}
