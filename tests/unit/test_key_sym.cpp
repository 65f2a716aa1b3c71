// The X key symbol of each of the game's keys, by which X is asked whether a
// key is still down.
#include <X11/keysym.h>
#include <allegro.h>
#include <gtest/gtest.h>

#include "input/KeyNames.h"
#include "input/KeySym.h"

namespace {

// X is asked whether a key switching the screen mode is still down by its
// symbol: the player's keys as X names them.
TEST(KeySymTest, KeysGoToTheirXSymbols)
{
    struct Case { int scancode; unsigned long symbol; };
    const Case cases[] = {
        {KEY_F11, XK_F11}, {KEY_F10, XK_F10}, {KEY_D, XK_d},         {KEY_7, XK_7},
        {KEY_ESC, XK_Escape}, {KEY_ENTER, XK_Return}, {KEY_SPACE, XK_space},
        {KEY_PGDN, XK_Next}, {KEY_5_PAD, XK_KP_5}, {KEY_PLUS_PAD, XK_KP_Add}, {KEY_LEFT, XK_Left},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xKeySym(c.scancode), c.symbol) << keyName(c.scancode);
    for (int k = 1; k < KEY_MAX; k++) {
        if (*keyName(k)) {
            EXPECT_NE(xKeySym(k), 0ul) << keyName(k);
        }
    }
}

} // namespace
