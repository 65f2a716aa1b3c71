// A gamepad for a machine without one, loaded into the game with LD_PRELOAD:
// opening /dev/input/js0 opens the FIFO that RANSOM_FAKE_PAD names instead
// (missing FIFO, missing pad), and the joystick ioctls on it answer as an
// 8-axis, 11-button pad would. What the test writes into the FIFO, as
// struct js_event records (padsend), is what the game reads from the pad.
// Once the FIFO it opened is removed (or replaced), reading it fails with
// ENODEV, as reading a pulled-out pad's device does.
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

const char* const padPath = "/dev/input/js0";
int padFd = -1;

const char* fifo()
{
    return getenv("RANSOM_FAKE_PAD");
}

bool isPad(const char* path)
{
    return path && fifo() && !std::strcmp(path, padPath);
}

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// open's third argument is there only when it creates a file.
mode_t modeArgument(int flags, va_list args)
{
    return (flags & O_CREAT) ? va_arg(args, mode_t) : 0;
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...)
{
    typedef int (*OpenFn)(const char*, int, ...);
    static OpenFn realOpen = real<OpenFn>("open");
    va_list args;
    va_start(args, flags);
    mode_t mode = modeArgument(flags, args);
    va_end(args);
    if (!isPad(path))
        return realOpen(path, flags, mode);
    int fd = realOpen(fifo(), flags, mode);
    if (fd >= 0)
        padFd = fd;
    return fd;
}

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    mode_t mode = modeArgument(flags, args);
    va_end(args);
    return open(path, flags, mode);
}

int access(const char* path, int how)
{
    typedef int (*AccessFn)(const char*, int);
    static AccessFn realAccess = real<AccessFn>("access");
    return realAccess(isPad(path) ? fifo() : path, how);
}

int close(int fd)
{
    typedef int (*CloseFn)(int);
    static CloseFn realClose = real<CloseFn>("close");
    if (fd == padFd)
        padFd = -1;
    return realClose(fd);
}

ssize_t read(int fd, void* buffer, size_t count)
{
    typedef ssize_t (*ReadFn)(int, void*, size_t);
    static ReadFn realRead = real<ReadFn>("read");
    if (fd == padFd && fd >= 0) {
        struct stat opened, named;
        if (fstat(fd, &opened) != 0 || stat(fifo(), &named) != 0 || opened.st_ino != named.st_ino ||
            opened.st_dev != named.st_dev) {
            errno = ENODEV;
            return -1;
        }
    }
    return realRead(fd, buffer, count);
}

int ioctl(int fd, unsigned long request, ...)
{
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    typedef int (*IoctlFn)(int, unsigned long, ...);
    static IoctlFn realIoctl = real<IoctlFn>("ioctl");
    if (fd != padFd || padFd < 0)
        return realIoctl(fd, request, argument);
    if (request == JSIOCGVERSION) {
        *static_cast<int*>(argument) = JS_VERSION;
        return 0;
    }
    if (request == JSIOCGAXES) {
        *static_cast<unsigned char*>(argument) = 8;
        return 0;
    }
    if (request == JSIOCGBUTTONS) {
        *static_cast<unsigned char*>(argument) = 11;
        return 0;
    }
    if (_IOC_TYPE(request) == 'j' && _IOC_NR(request) == 0x13) {  // JSIOCGNAME(len)
        std::strncpy(static_cast<char*>(argument), "Fake Pad", _IOC_SIZE(request));
        return int(std::strlen("Fake Pad"));
    }
    errno = EINVAL;
    return -1;
}

} // extern "C"
