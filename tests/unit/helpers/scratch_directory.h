// Scratch directories for the tests' files: each is made fresh under $TMPDIR
// (or /tmp) and removed, with everything in it, when its object goes or when
// the process that made it exits, so a run leaves nothing behind.
#ifndef SCRATCH_DIRECTORY_H
#define SCRATCH_DIRECTORY_H

#include <sys/types.h>

#include <string>

class ScratchDirectory {
public:
    // A fresh directory named prefix and six random characters. A death
    // test's statement runs in a fresh run of the test binary (gtest's
    // threadsafe style), which makes its own directories; one it must share
    // with the test is handed down in the environment variable sharedAs: the
    // test makes it, the child uses it, and only the test removes it.
    explicit ScratchDirectory(const char* prefix, const char* sharedAs = nullptr);
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::string& path() const { return dir; }
    // The path of name inside the directory.
    std::string file(const std::string& name) const { return dir + "/" + name; }

private:
    std::string dir;
    const char* sharedAs;
    bool owned;
};

// Changes into a directory for the life of the object.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& dir);
    ~WorkingDirectory();

private:
    std::string previous;
};

// A file in the test process's own scratch directory, made on first use.
std::string fixturePath(const std::string& name);

void writeText(const std::string& path, const std::string& text);

// Links the built game's files into dir, so the game plays there and the log
// it writes stays out of the game's own directory. False when a link fails.
bool linkGameFiles(const std::string& dir);

#endif
