// Allegro's joystick driver for Linux's joystick devices (/dev/input/js*),
// made here in place of the library's own: that one keeps only the last
// state of a button between two polls, so a press and its release that both
// come between two logic steps were lost. This one opens and reads the same
// devices the same way, but a button pressed at any moment since the last
// poll reads as held at this one, and as up at the next once it has gone up.
// The game still goes through install_joystick, poll_joystick and joy[].
#ifndef PADDRIVER_H
#define PADDRIVER_H

#include <string>

// install_joystick with this driver; 0 when a pad was found.
int installPadDriver();

// The device a pad is read from, as the driver looks for it: the config's
// joystick_device_N, else /dev/input/jsN, else /dev/jsN.
std::string padDevicePath(int pad);

// An event of a pad's device: a button pressed (1) or released (0), an axis
// moved (-32767 to 32767).
struct PadEvent {
    bool button;
    int number;
    int value;
};

// One poll of pad's events, as read from its device: buttons and axes into
// joy[pad]. The driver's poll hands over what it read; tests call it alone.
void padEventsPolled(int pad, const PadEvent* events, int count);

// True when a pad's device failed to read at the last poll (a pad pulled
// out, even one put back since: its old descriptor reads ENODEV for good).
bool padDeviceFailedAtLastPoll();

// True when the last poll read a press of a button that the poll before
// had as held: it was let go and pressed again in between.
bool buttonPressedAgainAtLastPoll(int pad, int button);

#endif
