#include "helpers/SafeFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "helpers/RegularFile.h"

bool makeParentDirectories(const std::string& path)
{
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string parent = path.substr(0, slash);
        if (mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

static bool syncPath(const std::string& path, int flags)
{
    int fd = open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    bool synced = fsync(fd) == 0;
    close(fd);
    return synced;
}

static std::string directoryOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string linkTarget(const std::string& path)
{
    std::string target = path;
    // As many links as the system follows in one path.
    for (int hop = 0; hop < 40; hop++) {
        char named[4096];
        ssize_t length = readlink(target.c_str(), named, sizeof named);
        if (length <= 0 || length == ssize_t(sizeof named))
            break;
        std::string next(named, size_t(length));
        target = next[0] == '/' ? next : directoryOf(target) + "/" + next;
    }
    return target;
}

static bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            if (wrote == 0)
                errno = ENOSPC;
            return false;
        }
        done += size_t(wrote);
    }
    return true;
}

// The bytes in the new file fresh, each step checked: every write, the
// flush to the disk and the size the file has there.
static bool writeNewFile(const std::string& fresh, const std::string& bytes, mode_t mode,
                         std::string* problem)
{
    unlink(fresh.c_str());  // left by a crash of an earlier game with this process id
    int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        *problem = std::strerror(errno);
        return false;
    }
    if (mode)
        fchmod(fd, mode);
    struct stat info;
    bool written = writeAll(fd, bytes) && fsync(fd) == 0 && fstat(fd, &info) == 0;
    int error = errno;
    if (written && info.st_size != off_t(bytes.size())) {
        written = false;
        error = ENOSPC;
    }
    if (close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        *problem = "the new file " + fresh + " could not be written: " + std::strerror(error);
        unlink(fresh.c_str());
    }
    return written;
}

bool writeFileSafely(const std::string& path, const std::string& bytes, std::string* problem)
{
    if (bytes.empty()) {
        *problem = "there is nothing to write";
        return false;
    }
    if (!makeParentDirectories(path)) {
        *problem = std::strerror(errno);
        return false;
    }
    std::string target = linkTarget(path);
    struct stat old;
    mode_t mode = stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) ? old.st_mode & 07777 : 0;
    std::string fresh = target + ".new-" + std::to_string(getpid());
    if (!writeNewFile(fresh, bytes, mode, problem))
        return false;
    if (std::rename(fresh.c_str(), target.c_str()) != 0) {
        *problem = std::strerror(errno);
        unlink(fresh.c_str());
        return false;
    }
    // The rename itself reaches the disk with the directory.
    syncPath(directoryOf(target), O_RDONLY | O_DIRECTORY);
    return true;
}

ReadOutcome readWholeFile(const std::string& path, long maxBytes, std::string* bytes,
                          std::string* problem)
{
    FileState state;
    if (readRegularFile(path.c_str(), maxBytes, bytes, &state))
        return READ_DONE;
    switch (state) {
    case FILE_MISSING:
        if (errno == ENOENT || errno == ENOTDIR)
            return READ_MISSING;
        *problem = std::string("it cannot be opened: ") + std::strerror(errno);
        return READ_UNREADABLE;
    case FILE_SPECIAL:
        *problem = "it is not a regular file";
        return READ_REFUSED;
    case FILE_TOO_LARGE:
        *problem = "it is far too large";
        return READ_REFUSED;
    case FILE_REGULAR:
        break;
    }
    *problem = std::string("it cannot be read: ") + std::strerror(errno);
    return READ_UNREADABLE;
}

bool keepAside(const std::string& path)
{
    std::string target = linkTarget(path);
    return std::rename(target.c_str(), (target + ".bad").c_str()) == 0;
}

FileLock::FileLock(const std::string& lockPath) : fd(-1)
{
    int file = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat info;
    if (file < 0)
        return;
    if (fstat(file, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(file);
        return;
    }
    for (int attempt = 0; attempt < 200; attempt++) {
        if (flock(file, LOCK_EX | LOCK_NB) == 0) {
            fd = file;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(file);
}

FileLock::~FileLock()
{
    if (fd >= 0)
        close(fd);  // releases the lock
}
