// The drop check over small levels: a floor without holes traps no drop,
// and a floor with a hole wider than the pirate traps the drops over it and
// beside it (he lands and runs or stands in the hole within two seconds),
// and none far from it. The game's levels laid out against drop traps trap
// none (the slow test, in a child over the built game's files); levels 1, 2
// and 4 still have theirs, which levelcheck --drops lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "DropCheck.h"
#include "flow_fixture.h"
#include "game_child.h"

namespace {

class DropCheckTest : public FlowTest {
protected:
    // A floor along the bottom row with sky from column holeFrom to holeTo,
    // the finish at the level's end; holeFrom past holeTo for none.
    std::vector<DropTrap> trapsOfFloor(int holeFrom, int holeTo)
    {
        TestLevel level;
        level.cloudRow(19, 0, 399);
        for (int c = holeFrom; c <= holeTo; c++)
            level.rows(19, {"."}, c);
        level.finishAt(399);
        std::string path = levels->path() + "/floor.bmp";
        level.save(path);
        return findDropTraps(1, path.c_str());
    }
};

bool trapped(const std::vector<DropTrap>& traps, int column, DropInput input)
{
    return std::any_of(traps.begin(), traps.end(), [&](const DropTrap& t) {
        return t.column == column && t.input == input;
    });
}

TEST_F(DropCheckTest, AFloorWithoutHolesTrapsNoDrop)
{
    EXPECT_TRUE(trapsOfFloor(1, 0).empty());
}

TEST_F(DropCheckTest, AHoleTrapsTheDropsOverItAndNoneFarFromIt)
{
    std::vector<DropTrap> traps = trapsOfFloor(100, 139);
    struct Case { int column; DropInput input; bool trap; };
    const Case cases[] = {
        {120, DROP_HOLD_NOTHING, true}, {120, DROP_HOLD_RIGHT, true},
        {120, DROP_HOLD_LEFT, true},    {95, DROP_HOLD_RIGHT, true},
        {145, DROP_HOLD_LEFT, true},    {95, DROP_HOLD_NOTHING, false},
        {20, DROP_HOLD_RIGHT, false},   {20, DROP_HOLD_NOTHING, false},
        {300, DROP_HOLD_LEFT, false},   {300, DROP_HOLD_NOTHING, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trapped(traps, c.column, c.input), c.trap)
            << "column " << c.column << ", holding " << dropInputName(c.input);
    for (const DropTrap& t : traps) {
        EXPECT_GT(t.steps, 0);
        EXPECT_LE(t.steps, dropGraceSteps);
    }
}

const int levelsLaidOutAgainstDropTraps[] = {3};

// One line per trap: level, column, input, steps.
void dropTrapsOfTheGamesLevels(FILE* out)
{
    for (int level : levelsLaidOutAgainstDropTraps)
        for (const DropTrap& t : findDropTraps(level))
            std::fprintf(out, "%d %d %d %d\n", level, t.column, int(t.input), t.steps);
}

} // namespace

TEST(DropCheckLevelsPlayableTest, NoDropOnTheLevelsLaidOutAgainstItFallsAgain)
{
    std::istringstream in(gameResultsFromChild(dropTrapsOfTheGamesLevels));
    int level, column, input, steps;
    while (in >> level >> column >> input >> steps)
        ADD_FAILURE() << "level " << level << ", column " << column << ", holding "
                      << dropInputName(DropInput(input)) << ": falls again after " << steps
                      << " steps";
}
