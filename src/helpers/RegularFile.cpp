#include "helpers/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileState stateOf(const struct stat& info, long maxBytes)
{
    if (!S_ISREG(info.st_mode))
        return FILE_SPECIAL;
    return info.st_size > maxBytes ? FILE_TOO_LARGE : FILE_REGULAR;
}

// O_NONBLOCK keeps open from waiting for a FIFO's writer; the descriptor is
// examined before anything is read from it.
int openNonBlocking(const char* path)
{
    return open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

} // namespace

FileState regularFileState(const char* path, long maxBytes)
{
    if (!path)
        return FILE_MISSING;
    int fd = openNonBlocking(path);
    if (fd < 0)
        return FILE_MISSING;
    struct stat info;
    FileState state = fstat(fd, &info) == 0 ? stateOf(info, maxBytes) : FILE_MISSING;
    close(fd);
    return state;
}

FILE* openRegularFile(const char* path, const char* mode, long maxBytes)
{
    if (!path)
        return nullptr;
    int fd = openNonBlocking(path);
    if (fd < 0)
        return nullptr;
    struct stat info;
    int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &info) != 0 || stateOf(info, maxBytes) != FILE_REGULAR || flags < 0
        || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        close(fd);
        return nullptr;
    }
    FILE* file = fdopen(fd, mode);
    if (!file)
        close(fd);
    return file;
}

bool readRegularFile(const char* path, long maxBytes, std::string* bytes, FileState* state)
{
    bytes->clear();
    *state = FILE_MISSING;
    int fd = path ? openNonBlocking(path) : -1;
    if (fd < 0)
        return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || (*state = stateOf(info, maxBytes)) != FILE_REGULAR) {
        int error = errno;
        close(fd);
        errno = error;
        return false;
    }
    // A regular file never blocks; its size is a hint, one byte more shows
    // that it grew past the limit.
    bytes->resize(static_cast<size_t>(info.st_size) + 1);
    size_t got = 0;
    bool readOk = true;
    while (true) {
        if (got == bytes->size()) {
            if (got > static_cast<size_t>(maxBytes))
                break;
            bytes->resize(got * 2 > static_cast<size_t>(maxBytes) + 1 ? static_cast<size_t>(maxBytes) + 1 : got * 2);
        }
        ssize_t n = read(fd, &(*bytes)[got], bytes->size() - got);
        if (n == 0)
            break;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            readOk = false;
            break;
        }
        got += static_cast<size_t>(n);
    }
    int error = errno;
    close(fd);
    errno = error;
    if (!readOk) {
        bytes->clear();
        return false;
    }
    if (got > static_cast<size_t>(maxBytes)) {
        bytes->clear();
        *state = FILE_TOO_LARGE;
        return false;
    }
    bytes->resize(got);
    return true;
}

FILE* createRegularFile(const char* path, FileState* state)
{
    *state = FILE_SPECIAL;
    struct stat info;
    if (stat(path, &info) == 0 && !S_ISREG(info.st_mode))
        return nullptr;
    // A FIFO made meanwhile: without a reader, open answers ENXIO at once.
    int fd = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno != ENXIO)
            *state = FILE_MISSING;
        return nullptr;
    }
    int flags = fcntl(fd, F_GETFL);
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || flags < 0) {
        close(fd);
        return nullptr;
    }
    *state = FILE_MISSING;
    FILE* file = nullptr;
    if (ftruncate(fd, 0) == 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0)
        file = fdopen(fd, "w");
    if (!file) {
        int error = errno;
        close(fd);
        errno = error;
        return nullptr;
    }
    *state = FILE_REGULAR;
    return file;
}
