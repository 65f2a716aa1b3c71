// Writes pad events into a fake pad's FIFO (see fakepad): `padsend FIFO
// button N 0|1`, `padsend FIFO axis N VALUE` (-32767 to 32767), or
// `padsend FIFO tap N MS`: button N pressed and released MS milliseconds
// later (0: both in one write), far within one logic step. Opening the FIFO
// waits until the game has the pad open, as after a plug-in.
#include <fcntl.h>
#include <linux/joystick.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

js_event padEvent(unsigned char type, int number, int value)
{
    js_event event = {};
    event.type = type;
    event.number = static_cast<unsigned char>(number);
    event.value = static_cast<short>(value);
    return event;
}

bool writeAll(int fd, const js_event* events, int count)
{
    ssize_t size = ssize_t(count * sizeof(js_event));
    return write(fd, events, size_t(size)) == size;
}

} // namespace

int main(int argc, char** argv)
{
    const char* kind = argc == 5 ? argv[2] : "";
    if (std::strcmp(kind, "button") && std::strcmp(kind, "axis") && std::strcmp(kind, "tap")) {
        std::fprintf(stderr, "usage: padsend FIFO button|axis|tap NUMBER VALUE|MS\n");
        return 2;
    }
    int fd = open(argv[1], O_WRONLY);
    if (fd < 0) {
        std::perror("padsend");
        return 1;
    }
    int number = std::atoi(argv[3]);
    int value = std::atoi(argv[4]);
    bool written;
    if (!std::strcmp(kind, "tap")) {
        js_event tap[2] = {padEvent(JS_EVENT_BUTTON, number, 1), padEvent(JS_EVENT_BUTTON, number, 0)};
        if (value > 0) {
            written = writeAll(fd, &tap[0], 1);
            usleep(useconds_t(value) * 1000);
            written = writeAll(fd, &tap[1], 1) && written;
        } else {
            written = writeAll(fd, tap, 2);
        }
    } else {
        unsigned char type = std::strcmp(kind, "button") ? JS_EVENT_AXIS : JS_EVENT_BUTTON;
        js_event event = padEvent(type, number, value);
        written = writeAll(fd, &event, 1);
    }
    close(fd);
    return written ? 0 : 1;
}
