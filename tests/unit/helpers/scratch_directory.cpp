/*
 * Makes scratch directories and sees that they go away. Each new one is entered in a list with its
 * maker's process id; the destructor removes the directory and its entry, and an exit handler
 * removes what is left for objects whose destructors never ran. WorkingDirectory and the fixture
 * helpers build on these directories.
 */
#include "scratch_directory.h"

#include <ftw.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Directories made and not yet removed, each with the process that made it:
// a death test's child ends with exit, which skips the destructors of the
// objects on its stack, and a forked child must not remove its parent's.
std::vector<std::pair<std::string, pid_t>>& madeDirectories()
{
    // Allocated and never freed, so the list still exists when the exit handler and the
    // destructors of static objects use it.
    static auto* made = new std::vector<std::pair<std::string, pid_t>>;
    return *made;
}

int removeEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return std::remove(path);
}

// Removes the directory and all in it; links are removed, not followed.
void removeTree(const std::string& dir)
{
    // FTW_DEPTH visits a directory after its contents, since remove only takes an empty one;
    // FTW_PHYS keeps the walk out of linked directories, such as the game's own animations.
    nftw(dir.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
}

void removeLeftovers()
{
    for (const auto& made : madeDirectories())
        if (made.second == getpid())
            removeTree(made.first);
    madeDirectories().clear();
}

std::string freshDirectory(const char* prefix)
{
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp replaces the six X characters in place, so pattern ends up as the real path.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "XXXXXX";
    if (!mkdtemp(&pattern[0])) {
        std::perror(pattern.c_str());
        std::abort();
    }
    // A static initializer runs once, so the handler is registered with the first directory only.
    static bool atExit = std::atexit(removeLeftovers) == 0;
    (void)atExit;
    madeDirectories().emplace_back(pattern, getpid());
    return pattern;
}

} // namespace

ScratchDirectory::ScratchDirectory(const char* prefix, const char* sharedAs)
    : sharedAs(sharedAs), owned(true)
{
    // The variable being set means another object already made the directory: this one borrows it,
    // and its destructor leaves both directory and variable alone.
    const char* inherited = sharedAs ? std::getenv(sharedAs) : nullptr;
    if (inherited) {
        dir = inherited;
        owned = false;
        return;
    }
    dir = freshDirectory(prefix);
    if (sharedAs)
        setenv(sharedAs, dir.c_str(), 1);
}

ScratchDirectory::~ScratchDirectory()
{
    if (!owned)
        return;
    // Cleared so that the next object with this name makes a fresh directory instead of borrowing
    // a removed one.
    if (sharedAs)
        unsetenv(sharedAs);
    auto& made = madeDirectories();
    for (auto it = made.begin(); it != made.end(); ++it) {
        if (it->first == dir) {
            if (it->second == getpid())
                removeTree(dir);
            made.erase(it);
            break;
        }
    }
}

WorkingDirectory::WorkingDirectory(const std::string& dir)
{
    char here[PATH_MAX];
    if (getcwd(here, sizeof here))
        previous = here;
    if (chdir(dir.c_str()) != 0)
        std::abort();
}

WorkingDirectory::~WorkingDirectory()
{
    if (!previous.empty() && chdir(previous.c_str()) != 0)
        std::abort();
}

std::string fixturePath(const std::string& name)
{
    // Static, so all fixture files of the process share one directory, which lasts until exit.
    static ScratchDirectory dir("ransom-fixtures-");
    return dir.file(name);
}

void writeText(const std::string& path, const std::string& text)
{
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return;
    std::fputs(text.c_str(), file);
    std::fclose(file);
}

bool linkGameFiles(const std::string& dir)
{
    for (const char* name : {"data.dat", "map1.bmp", "map2.bmp", "map3.bmp", "map4.bmp", "anims.txt",
                             "animations"}) {
        std::string target = std::string(GAME_DATA_DIR) + "/" + name;
        // symlink fails when the name already exists, so dir must not hold these files yet; links
        // made before a failure stay.
        if (symlink(target.c_str(), (dir + "/" + name).c_str()) != 0)
            return false;
    }
    return true;
}
