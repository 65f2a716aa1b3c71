// Which monitor the full screen covers: the one the window is on, on
// displays of one, two and three monitors of different sizes and places.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "shell/Monitors.h"
#include "case_name.h"

namespace {

const std::vector<ScreenRect> SIDE_BY_SIDE = {{0, 0, 1920, 1080}, {1920, 0, 2560, 1440}};
// A laptop below and left of a large monitor, the primary (listed first)
// on the right.
const std::vector<ScreenRect> THREE = {{1280, 0, 3840, 2160}, {0, 1360, 1280, 800}, {5120, 0, 1920, 1080}};
// The display's own monitor spanning the two that a desktop names in it.
const std::vector<ScreenRect> NAMED_PARTS = {{0, 0, 1920, 1080}, {1920, 0, 1920, 1080}, {0, 0, 3840, 1080}};

struct MonitorCase {
    const char* name;
    const std::vector<ScreenRect>* monitors;
    ScreenRect window;
    int monitor;
};

std::ostream& operator<<(std::ostream& out, const MonitorCase& c) { return out << c.name; }

const MonitorCase CASES[] = {
    {"wholly_on_the_first", &SIDE_BY_SIDE, {100, 100, 800, 600}, 0},
    {"wholly_on_the_second", &SIDE_BY_SIDE, {2500, 200, 1600, 1200}, 1},
    {"straddling_more_on_the_first", &SIDE_BY_SIDE, {1500, 0, 800, 600}, 0},
    {"straddling_more_on_the_second", &SIDE_BY_SIDE, {1600, 0, 800, 600}, 1},
    {"half_and_half", &SIDE_BY_SIDE, {1520, 0, 800, 600}, 0},
    {"pointer_on_the_second", &SIDE_BY_SIDE, {1920, 540, 1, 1}, 1},
    {"off_every_monitor", &SIDE_BY_SIDE, {-900, -700, 800, 600}, 0},
    {"below_the_second_on_none", &SIDE_BY_SIDE, {2000, 1500, 800, 600}, 0},
    {"laptop_below_left", &THREE, {200, 1500, 800, 600}, 1},
    {"small_right_monitor", &THREE, {5300, 100, 800, 600}, 2},
    {"large_primary", &THREE, {3000, 900, 2400, 1800}, 0},
    {"left_part_of_a_named_display", &NAMED_PARTS, {300, 200, 800, 600}, 0},
    {"right_part_of_a_named_display", &NAMED_PARTS, {2500, 200, 800, 600}, 1},
};

class MonitorsOfWindowTest : public testing::TestWithParam<MonitorCase> {};

TEST_P(MonitorsOfWindowTest, TheOneShowingMostOfIt)
{
    const MonitorCase& c = GetParam();
    EXPECT_EQ(monitorOfWindow(*c.monitors, c.window), c.monitor);
}

INSTANTIATE_TEST_SUITE_P(Monitors, MonitorsOfWindowTest, testing::ValuesIn(CASES), CaseName());

TEST(MonitorsTest, NoMonitorsKnown)
{
    EXPECT_EQ(monitorOfWindow({}, {0, 0, 800, 600}), -1);
}

}  // namespace
