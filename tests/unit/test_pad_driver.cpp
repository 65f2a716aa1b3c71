// Linux's joystick devices as the game's own driver reads them: a press let
// go within one poll is held for that poll alone, a press let go and made
// again between two polls is told apart, axes pair up as sticks, events past
// the pad's buttons and axes are left alone, and the device is looked for
// where the config names it, else in /dev/input, else in /dev.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "input/PadDriver.h"
#include "pad_fixture.h"

namespace {

// The events one poll of the driver reads, and the button as joy[] then
// says: a press let go within the poll counts for that poll alone.
using PadDriverEventsTest = PadTest;

TEST_F(PadDriverEventsTest, EveryPressIsHeldAtThePollThatReadIt)
{
    struct Case { const char* name; std::vector<std::vector<int>> polls; std::vector<int> held; };
    const Case cases[] = {
        {"pressed and let go at once", {{1, 0}, {}}, {1, 0}},
        {"held across polls", {{1}, {}, {0}}, {1, 1, 0}},
        {"two taps in one poll", {{1, 0, 1, 0}, {}}, {1, 0}},
        {"let go and pressed again", {{1}, {0, 1}, {}}, {1, 1, 1}},
        {"nothing", {{}, {0}}, {0, 0}},
    };
    for (const Case& c : cases) {
        for (size_t i = 0; i < c.polls.size(); i++) {
            std::vector<PadEvent> events;
            for (int value : c.polls[i])
                events.push_back(PadEvent{true, 4, value});
            padEventsPolled(0, events.data(), int(events.size()));
            EXPECT_EQ(joy[0].button[4].b, c.held[i]) << c.name << ", poll " << i;
        }
        PadEvent up = {true, 4, 0};
        padEventsPolled(0, &up, 1);
    }
}

TEST_F(PadDriverEventsTest, AxesComeInPairsAsSticks)
{
    PadEvent moved[] = {{false, 0, 32767}, {false, 7, -32767}};
    padEventsPolled(0, moved, 2);
    EXPECT_EQ(joy[0].stick[0].axis[0].pos, 127);
    EXPECT_EQ(joy[0].stick[3].axis[1].pos, -127);  // the d-pad's up
    EXPECT_TRUE(actionHeld(ACTION_RIGHT));
}

// A press that finds the button still held from the poll before was let go
// and pressed again in between: the screens' latches must see a new press.
TEST_F(PadDriverEventsTest, APressLetGoAndMadeAgainBetweenTwoPollsIsToldApart)
{
    struct Case { const char* name; std::vector<std::vector<int>> polls; bool again; };
    const Case cases[] = {
        {"let go and pressed again", {{1}, {0, 1}}, true},
        {"tapped at one poll, pressed at the next", {{1, 0}, {1}}, true},
        {"held on", {{1}, {}}, false},
        {"a new press", {{0}, {1}}, false},
    };
    for (const Case& c : cases) {
        for (const std::vector<int>& poll : c.polls) {
            std::vector<PadEvent> events;
            for (int value : poll)
                events.push_back(PadEvent{true, 4, value});
            padEventsPolled(0, events.data(), int(events.size()));
        }
        EXPECT_EQ(buttonPressedAgainAtLastPoll(0, 4), c.again) << c.name;
        PadEvent up = {true, 4, 0};
        padEventsPolled(0, &up, 1);
        padEventsPolled(0, nullptr, 0);
    }
}

// A device that reports more buttons or axes than the pad was found with
// changes nothing beyond them.
TEST_F(PadDriverEventsTest, EventsPastThePadsButtonsAndAxesAreLeftAlone)
{
    JOYSTICK_INFO before = joy[0];
    PadEvent odd[] = {{true, 11, 1}, {true, 200, 1}, {false, 8, 32767}, {false, 255, -32767}};
    padEventsPolled(0, odd, 4);
    for (int b = 0; b < MAX_JOYSTICK_BUTTONS; b++)
        EXPECT_EQ(joy[0].button[b].b, before.button[b].b) << "button " << b;
    for (int s = 0; s < MAX_JOYSTICK_STICKS; s++)
        for (int a = 0; a < MAX_JOYSTICK_AXIS; a++)
            EXPECT_EQ(joy[0].stick[s].axis[a].pos, before.stick[s].axis[a].pos) << s << "/" << a;
}

TEST(PadDriverTest, TheDeviceIsWhereTheConfigNamesItElseInDevInputElseInDev)
{
    for (int pad : {0, 1}) {
        std::string input = "/dev/input/js" + std::to_string(pad);
        std::string plain = "/dev/js" + std::to_string(pad);
        EXPECT_EQ(padDevicePath(pad), access(input.c_str(), F_OK) == 0 ? input : plain);
    }
    // A config of the test's own in memory, so no file is written at exit.
    push_config_state();
    set_config_data("", 0);
    set_config_string("joystick", "joystick_device", "/tmp/first-pad");
    set_config_string("joystick", "joystick_device_1", "/tmp/second-pad");
    EXPECT_EQ(padDevicePath(0), "/tmp/first-pad") << "the first pad's older name";
    EXPECT_EQ(padDevicePath(1), "/tmp/second-pad");
    set_config_string("joystick", "joystick_device_0", "/tmp/pad-zero");
    EXPECT_EQ(padDevicePath(0), "/tmp/pad-zero") << "its numbered name first";
    pop_config_state();
    EXPECT_NE(padDevicePath(1), "/tmp/second-pad");
}

} // namespace
