// The controller alone, without the game: what it reports to its caller.
#include <allegro.h>

#include <gtest/gtest.h>

#include "input/Controller.h"
#include "input/Pads.h"

namespace {

class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override { plugIn(); }
    void TearDown() override
    {
        num_joysticks = 0;
        padsFromDriver(false);
    }
    static void plugIn()
    {
        num_joysticks = 1;
        joy[0] = JOYSTICK_INFO();
        joy[0].num_buttons = 11;
        padsFromDriver(false);
    }
    static InputScreen screen(bool levelUnderWay)
    {
        InputScreen screen;
        screen.levelUnderWay = levelUnderWay;
        return screen;
    }
};

// A pad pulled out is told to the caller, who pauses the level; the
// controller writes nothing of the game's. Out of a level it is forgotten.
TEST_F(ControllerTest, APadPulledOutIsReportedOnlyWhileALevelIsUnderWay)
{
    for (bool underWay : {true, false}) {
        plugIn();
        EXPECT_FALSE(controllerStep(screen(underWay)).padPulledOutInLevel);
        num_joysticks = 0;
        EXPECT_EQ(controllerStep(screen(underWay)).padPulledOutInLevel, underWay) << underWay;
        EXPECT_FALSE(controllerStep(screen(true)).padPulledOutInLevel) << "reported once";
    }
}

} // namespace
