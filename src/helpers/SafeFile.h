// SafeFile: the game's own files written so that a crash, a kill or a full
// disk at any moment leaves either the old file or the new one whole, and
// read without ever blocking on a FIFO or swallowing a device.
#ifndef SAFEFILE_H
#define SAFEFILE_H

#include <string>

// Each missing directory of path's parents made, as mkdir -p does.
bool makeParentDirectories(const std::string& path);

// bytes written to a new file beside path, each write checked, synced to
// the disk, its size checked, then renamed over path and the directory
// synced. Where path is a symbolic link, the file it names is written and
// the link stays. The new file takes the mode of the one it replaces. On
// failure (a full disk, nothing to write) nothing new is left, path is as it
// was, and problem says why.
bool writeFileSafely(const std::string& path, const std::string& bytes, std::string* problem);

// The file a path names, symbolic links followed (a relative link from its
// own directory); the path itself when it is no link. A link to nothing
// names the file it would make.
std::string linkTarget(const std::string& path);

enum ReadOutcome { READ_MISSING, READ_DONE, READ_REFUSED, READ_UNREADABLE };
// The whole of a regular file of at most maxBytes. READ_MISSING when nothing
// is there; READ_REFUSED, with the reason, for anything else that is not
// such a file (a FIFO, a directory, a file too large); READ_UNREADABLE, with
// the reason, for a file that is there but cannot be opened or read.
ReadOutcome readWholeFile(const std::string& path, long maxBytes, std::string* bytes,
                          std::string* problem);

// A damaged file moved aside to path + ".bad" (replacing an older one), so
// the next save starts afresh and the player can still look at it. Through
// a symbolic link, the file it names is moved and the link stays.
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
