// A game in a level with one pad plugged in as the joystick driver leaves it
// in joy[]: an 8-axis pad (left stick, a trigger with the right stick's x,
// the right stick's y with the other trigger, the d-pad; triggers rest at
// -128) and eleven buttons.
#ifndef PAD_FIXTURE_H
#define PAD_FIXTURE_H

#include <allegro.h>

#include <initializer_list>

#include "input/Controller.h"
#include "shell/OptionsScreen.h"
#include "input/Pads.h"
#include "StepRunner.h"
#include "flow_fixture.h"

class PadTest : public FlowTest {
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        resetBindings();
        closeOptionsScreen();
        resetLatches();
        plugIn();
    }
    void TearDown() override
    {
        num_joysticks = 0;
        padsFromDriver(false);
        FlowTest::TearDown();
    }
    // An 8-axis pad: left stick, a trigger with the right stick's x, the
    // right stick's y with the other trigger, the d-pad; triggers rest at -128.
    void plugIn()
    {
        num_joysticks = 1;
        joy[0] = JOYSTICK_INFO();
        joy[0].num_sticks = 4;
        joy[0].num_buttons = 11;
        for (int s = 0; s < 4; s++)
            joy[0].stick[s].num_axis = 2;
        joy[0].stick[1].axis[0].pos = -128;
        joy[0].stick[2].axis[1].pos = -128;
        padsFromDriver(false);
    }
    void step(std::initializer_list<int> buttons, int x = 0, int y = 0)
    {
        for (int b = 0; b < 11; b++)
            joy[0].button[b].b = 0;
        for (int b : buttons)
            joy[0].button[b].b = 1;
        joy[0].stick[0].axis[0].pos = x;
        joy[0].stick[0].axis[1].pos = y;
        runnerStep(false);
    }
    void tap(std::initializer_list<int> buttons, int x = 0, int y = 0)
    {
        step(buttons, x, y);
        step({});
    }
};

#endif
