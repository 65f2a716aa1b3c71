/*
 * Sets up Allegro once per process and rewrites one file per suffix with each input, so a long run
 * leaves few files behind.
 */
#include "fuzz_common.h"

#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>

void startHeadless()
{
    if (system_driver)
        return;
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        std::abort();
    set_color_depth(32);
}

const std::string& inputFile(const uint8_t* data, size_t size, const char* suffix)
{
    // One file per suffix and process, so parallel fuzzing jobs keep apart.
    static std::map<std::string, std::string> paths;
    // References into a std::map survive later insertions, so a returned path stays valid; the
    // file's contents last until the next call with its suffix.
    std::string& path = paths[suffix];
    if (path.empty())
        path = "fuzz_input_" + std::to_string(getpid()) + suffix;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        std::abort();
    std::fclose(file);
    return path;
}
