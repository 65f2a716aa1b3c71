// Writes pad events into a fake pad's FIFO (see fakepad): `padsend FIFO
// button N 0|1` or `padsend FIFO axis N VALUE` (-32767 to 32767). Opening
// the FIFO waits until the game has the pad open, as after a plug-in.
#include <fcntl.h>
#include <linux/joystick.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc != 5 || (std::strcmp(argv[2], "button") && std::strcmp(argv[2], "axis"))) {
        std::fprintf(stderr, "usage: padsend FIFO button|axis NUMBER VALUE\n");
        return 2;
    }
    int fd = open(argv[1], O_WRONLY);
    if (fd < 0) {
        std::perror("padsend");
        return 1;
    }
    js_event event = {};
    event.type = std::strcmp(argv[2], "button") ? JS_EVENT_AXIS : JS_EVENT_BUTTON;
    event.number = static_cast<unsigned char>(std::atoi(argv[3]));
    event.value = static_cast<short>(std::atoi(argv[4]));
    bool written = write(fd, &event, sizeof event) == sizeof event;
    close(fd);
    return written ? 0 : 1;
}
