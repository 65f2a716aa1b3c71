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

bool replaceWithSynced(const std::string& fresh, const std::string& path, std::string* problem)
{
    struct stat info;
    if (stat(fresh.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size == 0
        || !syncPath(fresh, O_RDONLY)) {
        *problem = "the new file " + fresh + " could not be written";
        std::remove(fresh.c_str());
        return false;
    }
    if (std::rename(fresh.c_str(), path.c_str()) != 0) {
        *problem = std::strerror(errno);
        std::remove(fresh.c_str());
        return false;
    }
    // The rename itself reaches the disk with the directory.
    syncPath(directoryOf(path), O_RDONLY | O_DIRECTORY);
    return true;
}

bool writeFileSafely(const std::string& path, const std::string& bytes, std::string* problem)
{
    if (!makeParentDirectories(path)) {
        *problem = std::strerror(errno);
        return false;
    }
    std::string fresh = path + ".new";
    std::remove(fresh.c_str());
    FILE* file = std::fopen(fresh.c_str(), "wb");
    if (!file) {
        *problem = std::strerror(errno);
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    written = std::fclose(file) == 0 && written;
    if (!written) {
        *problem = "the new file " + fresh + " could not be written";
        std::remove(fresh.c_str());
        return false;
    }
    return replaceWithSynced(fresh, path, problem);
}

ReadOutcome readWholeFile(const std::string& path, long maxBytes, std::string* bytes,
                          std::string* problem)
{
    bytes->clear();
    switch (regularFileState(path.c_str(), maxBytes)) {
    case FILE_MISSING:
        return READ_MISSING;
    case FILE_SPECIAL:
        *problem = "it is not a regular file";
        return READ_REFUSED;
    case FILE_TOO_LARGE:
        *problem = "it is far too large";
        return READ_REFUSED;
    case FILE_REGULAR:
        break;
    }
    FILE* file = openRegularFile(path.c_str(), "rb", maxBytes);
    if (!file)
        return READ_MISSING;
    char chunk[4096];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && long(bytes->size()) <= maxBytes)
        bytes->append(chunk, got);
    bool failed = std::ferror(file) || long(bytes->size()) > maxBytes;
    std::fclose(file);
    if (failed) {
        *problem = "it cannot be read whole";
        return READ_REFUSED;
    }
    return READ_DONE;
}

bool keepAside(const std::string& path)
{
    return std::rename(path.c_str(), (path + ".bad").c_str()) == 0;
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
