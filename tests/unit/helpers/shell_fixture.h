// Puts the game shell in a known state over memory pages and an in-memory
// datafile, with every key up.
#ifndef SHELL_FIXTURE_H
#define SHELL_FIXTURE_H

#include <gtest/gtest.h>

#include "fake_data.h"
#include "shell/Screens.h"
#include "shell/main.h"

// Every key up and every latch as at the program's start.
void releaseLatches();

class ShellTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Holds the keys down for one logic step of the given function, then
    // releases them for one more step.
    void pressFor(void (*logic)(), std::initializer_list<int> keys);
    int pixel(int x, int y) { return getpixel(backgr, x, y); }

    FakeData fake;
};

#endif
