#include "game_child.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "StepRunner.h"
#include "scratch_directory.h"

namespace {

// The step runner started in dir and results opened for writing there; the
// child exits with status 2 when the game cannot start, 3 when the file
// cannot be made.
FILE* startGameIn(const std::string& dir, const char* results)
{
    if (!linkGameFiles(dir) || chdir(dir.c_str()) != 0 || !runnerStartup("data.dat"))
        std::exit(2);
    FILE* out = std::fopen(results, "w");
    if (!out)
        std::exit(3);
    return out;
}

} // namespace

std::string gameResultsFromChild(const std::function<void(FILE* out)>& play)
{
    ScratchDirectory dir("ransom-game-", "RANSOM_GAME_CHILD_DIR");
    EXPECT_EXIT(
        {
            FILE* out = startGameIn(dir.path(), "results.txt");
            play(out);
            std::fclose(out);
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    std::ifstream in(dir.file("results.txt"));
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void expectTrueInChild(const std::function<bool()>& work)
{
    EXPECT_EXIT(std::exit(work() ? 0 : 1), testing::ExitedWithCode(0), "");
}
