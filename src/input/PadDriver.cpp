/*
 * Reads Linux joystick devices into Allegro's joy[] without losing short presses. installPadDriver
 * makes Allegro choose this driver, whose padInit opens the devices and lays out their sticks and
 * buttons. Each poll then empties every device's queue through readEvents and gives the batch to
 * padEventsPolled, which updates joy[] and the record of repeated presses. The failure flag covers
 * all pads together and lasts until the next poll.
 */
#include "input/PadDriver.h"

#include <allegro.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

static const int TOTAL_AXES = MAX_JOYSTICK_STICKS * MAX_JOYSTICK_AXIS;
static const int JOY_TYPE_PADS = AL_ID('P', 'A', 'D', 'S');

static int padFd[MAX_JOYSTICKS];
// A device that failed to read (pulled out: ENODEV) at the last poll.
static bool deviceFailed = false;
// Each button's state as its device last gave it; joy[] may say held for
// one more poll.
static bool buttonDown[MAX_JOYSTICKS][MAX_JOYSTICK_BUTTONS];
static bool pressedAgain[MAX_JOYSTICKS][MAX_JOYSTICK_BUTTONS];

// A path from the config is returned without a look at the disk. The unnumbered setting counts for
// pad 0 alone. When neither device exists the answer is still a /dev/js path, which then fails to
// open.
std::string padDevicePath(int pad)
{
    std::string key = "joystick_device_" + std::to_string(pad);
    const char* path = get_config_string("joystick", key.c_str(), nullptr);
    if (!path && pad == 0)
        path = get_config_string("joystick", "joystick_device", nullptr);
    if (path)
        return path;
    std::string input = "/dev/input/js" + std::to_string(pad);
    return access(input.c_str(), F_OK) == 0 ? input : "/dev/js" + std::to_string(pad);
}

// Axes in pairs make the sticks; a last one alone is a throttle.
static void describePad(JOYSTICK_INFO& info, int axes, int buttons)
{
    if (axes > TOTAL_AXES)
        axes = TOTAL_AXES;
    if (buttons > MAX_JOYSTICK_BUTTONS)
        buttons = MAX_JOYSTICK_BUTTONS;
    info.flags = JOYFLAG_ANALOGUE;
    int s = 0;
    // Five axes make sticks of 2, 2 and 1, the last being the throttle.
    for (int a = 0; s < MAX_JOYSTICK_STICKS && a < axes; s++) {
        bool alone = a == axes - 1;
        info.stick[s].flags = JOYFLAG_ANALOGUE | (alone ? JOYFLAG_UNSIGNED : JOYFLAG_SIGNED);
        info.stick[s].num_axis = alone ? 1 : 2;
        a += info.stick[s].num_axis;
    }
    info.num_sticks = s;
    info.num_buttons = buttons;
}

static int padInit()
{
    // The search ends at the first device that does not open or answer, so pads are numbered
    // without gaps: with js0 and js2 present, only js0 is used.
    int pad = 0;
    for (; pad < MAX_JOYSTICKS; pad++) {
        // Without O_NONBLOCK a poll would wait for the next event once the queue is empty.
        padFd[pad] = open(padDevicePath(pad).c_str(), O_RDONLY | O_NONBLOCK);
        if (padFd[pad] < 0)
            break;
        unsigned version = 0;
        char axes = 0, buttons = 0;
        if (ioctl(padFd[pad], JSIOCGVERSION, &version) < 0) {
            close(padFd[pad]);
            break;
        }
        ioctl(padFd[pad], JSIOCGAXES, &axes);
        ioctl(padFd[pad], JSIOCGBUTTONS, &buttons);
        describePad(joy[pad], axes, buttons);
        // The driver can be installed again in the same run, and a button held at the last removal
        // must not still count as down.
        for (bool& down : buttonDown[pad])
            down = false;
    }
    num_joysticks = pad;
    return pad > 0 ? 0 : -1;
}

static void padExit()
{
    // This needs num_joysticks as padInit left it: set to zero before remove_joystick, it would
    // leave the devices open.
    for (int pad = 0; pad < num_joysticks; pad++)
        close(padFd[pad]);
}

// Turns the device's running axis number into a stick and its axis. With sticks of 2, 2 and 1,
// number 3 is the second axis of the second stick and 5 gives null.
static JOYSTICK_AXIS_INFO* axisNumbered(JOYSTICK_INFO& info, int number)
{
    for (int s = 0; s < info.num_sticks; s++) {
        if (number < info.stick[s].num_axis)
            return &info.stick[s].axis[number];
        number -= info.stick[s].num_axis;
    }
    return nullptr;
}

void padEventsPolled(int pad, const PadEvent* events, int count)
{
    JOYSTICK_INFO& info = joy[pad];
    bool pressed[MAX_JOYSTICK_BUTTONS] = {};
    bool again[MAX_JOYSTICK_BUTTONS] = {};
    for (int i = 0; i < count; i++) {
        const PadEvent& event = events[i];
        if (event.button) {
            if (event.number >= info.num_buttons)
                continue;
            buttonDown[pad][event.number] = event.value != 0;
            pressed[event.number] = pressed[event.number] || event.value != 0;
            // joy[] still holds the last poll's answer here, since it is rewritten only after the
            // loop. A press of a button it shows as held therefore means a release in between.
            again[event.number] = again[event.number] || (event.value && info.button[event.number].b);
        } else {
            JOYSTICK_AXIS_INFO* axis = axisNumbered(info, event.number);
            if (!axis)
                continue;
            // Full travel of 32767 becomes 127 and 16384 becomes 63. The digital flags need more
            // than a quarter of the travel.
            axis->pos = event.value * 127 / 32767;
            axis->d1 = event.value < -8192;
            axis->d2 = event.value > 8192;
        }
    }
    for (int b = 0; b < info.num_buttons; b++) {
        // Pressed and released in one batch, a button reads as held now through pressed[], and as
        // up at the next poll if nothing new comes.
        info.button[b].b = buttonDown[pad][b] || pressed[b];
        pressedAgain[pad][b] = again[b];
    }
}

bool padDeviceFailedAtLastPoll()
{
    return deviceFailed;
}

bool buttonPressedAgainAtLastPoll(int pad, int button)
{
    return pressedAgain[pad][button];
}

// Everything the device has queued since the last poll (its queue holds 64
// events; the first poll after opening also has the state it started in).
// A read that fails other than for want of events marks the device failed.
static int readEvents(int fd, PadEvent* events, int room)
{
    js_event got[64];
    int count = 0;
    ssize_t bytes;
    while (count < room && (bytes = read(fd, got, sizeof got)) != 0) {
        if (bytes < 0) {
            if (errno == EINTR)
                continue;
            if (errno != EAGAIN)
                deviceFailed = true;
            break;
        }
        int n = int(bytes / sizeof(js_event));
        for (int i = 0; i < n && count < room; i++) {
            // The starting state comes with an extra flag bit in the type, so the bits are tested
            // instead of comparing the whole value.
            if (!(got[i].type & (JS_EVENT_BUTTON | JS_EVENT_AXIS)))
                continue;
            events[count++] = {(got[i].type & JS_EVENT_BUTTON) != 0, got[i].number, got[i].value};
        }
    }
    return count;
}

static int padPoll()
{
    deviceFailed = false;
    for (int pad = 0; pad < num_joysticks; pad++) {
        PadEvent events[256];
        padEventsPolled(pad, events, readEvents(padFd[pad], events, 256));
    }
    return 0;
}

static int padNoData()
{
    return 0;
}

static const char* padNoCalibration(int)
{
    return nullptr;
}

static int padCannotCalibrate(int)
{
    return -1;
}

static JOYSTICK_DRIVER padDriver = {
    JOY_TYPE_PADS, "", "", "Linux joystick devices, every press kept",
    padInit, padExit, padPoll, padNoData, padNoData, padNoCalibration, padCannotCalibrate,
};

static _DRIVER_INFO padDriverList[] = {
    {JOY_TYPE_PADS, &padDriver, TRUE},
    {JOY_TYPE_NONE, &joystick_none, TRUE},
    {0, nullptr, 0},
};

static _DRIVER_INFO* padDrivers()
{
    return padDriverList;
}

// The X11 system driver hands install_joystick the library's own list, so
// this one is put in its place for the call.
int installPadDriver()
{
    // Needs Allegro's system driver in place already. The library's list is put back whether or
    // not a pad was found.
    _DRIVER_INFO* (*libraryDrivers)() = system_driver->joystick_drivers;
    system_driver->joystick_drivers = padDrivers;
    int result = install_joystick(JOY_TYPE_PADS);
    system_driver->joystick_drivers = libraryDrivers;
    return result;
}
