// Reading the player's files benchmark, headless: the time to read a
// records file and a settings file of many sections (each section a header
// and one key), at several sizes. A reader that takes time in proportion to
// the file's size shows about the same time per section at every size.
#include <allegro.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files/Records.h"
#include "shell/Settings.h"
#include "bench.h"

namespace {

// Sections named name and a number, or all named name when numbered is
// false, each with one key of its own.
std::string manySections(int sections, const char* name, bool numbered = true)
{
    std::string text;
    for (int i = 0; i < sections; i++)
        text += "[" + std::string(name) + (numbered ? std::to_string(i) : "") + "]\nx" +
                std::to_string(i) + " = 1\n";
    return text;
}

template <typename Read>
void measure(const char* what, const std::vector<int>& sizes, Read read)
{
    for (int sections : sizes) {
        std::vector<double> times;
        for (int run = 0; run < 3; run++) {
            double start = nowMs();
            read(sections);
            times.push_back(nowMs() - start);
        }
        double ms = median(times);
        printf("%-28s %6d sections %10.3f ms   %7.3f us a section\n", what, sections, ms,
               1000.0 * ms / sections);
    }
}

} // namespace

int main()
{
    install_allegro(SYSTEM_NONE, &errno, atexit);
    measure("records file", {1000, 2000, 4000, 10000}, [](int sections) {
        std::string text = manySections(sections, "level");
        RecordBook book;
        std::string problem;
        recordsFromText(text, &book, &problem);
    });
    measure("settings file", {1000, 2000, 4000, 10000, 40000}, [](int sections) {
        std::string text = manySections(sections, "s") + "[controls]\njump = W\n";
        Settings settings;
        std::string problem;
        settingsFromText(text.data(), int(text.size()), &settings, &problem);
    });
    measure("settings, [controls] each", {1000, 2000, 4000}, [](int sections) {
        std::string text = manySections(sections, "controls", false);
        Settings settings;
        std::string problem;
        settingsFromText(text.data(), int(text.size()), &settings, &problem);
    });
    return 0;
}
