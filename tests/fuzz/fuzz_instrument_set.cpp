// Instrument sets: the first byte picks the form, the rest is the file. Even:
// a patch datafile, its index looked up as default_cfg inside it; odd: one
// Gravis patch, named by a small index beside it for a program and a drum.
// Whatever it holds, the walk answers without reading outside the file or
// allocating beyond the fuzzer's limit, and an intact answer names only
// instruments the tune asked for.
#include <allegro.h>

#include <cstdlib>
#include <string>

#include "files/InstrumentSetCheck.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    startHeadless();
    bool programs[128] = {}, drums[128] = {};
    programs[0] = programs[21] = drums[36] = drums[42] = true;
    InstrumentSet present;
    std::string index;
    if (data[0] % 2 == 0) {
        index = inputFile(data + 1, size - 1, ".dat") + "#default_cfg";
    } else {
        std::string patch = inputFile(data + 1, size - 1, ".pat");
        std::string text = "1 " + patch + "\n22 " + patch + "\n129 begin_multipatch\n36 " + patch
                           + "\nend_multipatch\n";
        index = inputFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), ".cfg");
    }
    const char* problem = instrumentSetProblemAt(index.c_str(), programs, drums, &present);
    if (!*problem) {
        for (int i = 0; i < 128; i++)
            if ((present.programs[i] && !programs[i]) || (present.drums[i] && !drums[i]))
                std::abort();
    }
    return 0;
}
