// SafeFile: the game's own files written so that a crash, a kill or a full
// disk at any moment leaves either the old file or the new one whole, and
// read without ever blocking on a FIFO or swallowing a device.
#ifndef SAFEFILE_H
#define SAFEFILE_H

#include <string>

// Each missing directory of path's parents made, as mkdir -p does.
bool makeParentDirectories(const std::string& path);

// fresh (a file written beside path) synced to the disk and renamed over
// path, then the directory synced. On failure fresh is removed, path is
// left as it was, and problem says why.
bool replaceWithSynced(const std::string& fresh, const std::string& path, std::string* problem);

// bytes written to path + ".new", then replaceWithSynced.
bool writeFileSafely(const std::string& path, const std::string& bytes, std::string* problem);

enum ReadOutcome { READ_MISSING, READ_DONE, READ_REFUSED };
// The whole of a regular file of at most maxBytes. READ_MISSING when nothing
// is there; READ_REFUSED, with the reason, for anything else that is not
// such a file (a FIFO, a directory, a file too large, a read error).
ReadOutcome readWholeFile(const std::string& path, long maxBytes, std::string* bytes,
                          std::string* problem);

// A damaged file moved aside to path + ".bad" (replacing an older one), so
// the next save starts afresh and the player can still look at it.
bool keepAside(const std::string& path);

// An exclusive lock on a lock file, held for the life of the object, so two
// copies of the game take turns reading, merging and writing. Gives up after
// about two seconds (a copy that hangs holding it must not stop the others):
// held() then says so and the caller goes on unlocked.
class FileLock {
public:
    explicit FileLock(const std::string& lockPath);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd >= 0; }

private:
    int fd;
};

#endif
