// What landings do to one cell of the level, by the rules the game and every
// plan share: a cloud bears the pirate for good, a crumbling cloud for two
// landings and is sky after them, sky and passable cells never.
#include <gtest/gtest.h>

#include <string>

#include "world/CellState.h"

namespace {

TEST(CellStateTest, LandingsBorneInARowAndWhatIsLeft)
{
    struct Case {
        const char* name;
        unsigned char shape, behaviour;
        const char* borne;  // one letter a landing: y borne, n not
        unsigned char shapeAfter;
        int lifeAfter;
    };
    const Case cases[] = {
        {"a cloud", SHAPE_CLOUD, BEHAVIOUR_SOLID, "yyyyy", SHAPE_CLOUD, CLOUD_LIFE},
        {"a crumbling cloud", SHAPE_CLOUD, BEHAVIOUR_CRUMBLING, "yynnn", SHAPE_SKY, 0},
        {"a passable cloud", SHAPE_CLOUD, BEHAVIOUR_PASSABLE, "nnnnn", SHAPE_CLOUD, CLOUD_LIFE},
        {"sky", SHAPE_SKY, BEHAVIOUR_SOLID, "nnnnn", SHAPE_SKY, CLOUD_LIFE},
    };
    for (const Case& c : cases) {
        CellState cell = makeCellState(c.shape, c.behaviour);
        std::string borne;
        for (int landing = 0; landing < 5; landing++)
            borne += landOn(cell) ? 'y' : 'n';
        EXPECT_EQ(borne, c.borne) << c.name;
        EXPECT_EQ(cell.shape, c.shapeAfter) << c.name;
        EXPECT_EQ(cell.life, c.lifeAfter) << c.name;
        EXPECT_EQ(cell.behavour, c.behaviour) << c.name;
    }
}

} // namespace
