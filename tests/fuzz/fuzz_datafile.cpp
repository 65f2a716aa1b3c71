// Datafiles: whatever the bytes, the check refuses them or Allegro loads the
// very bytes that were walked, without reading outside what it allocated;
// the same bytes opened whole, and with a nested datafile looked up by name.
#include <allegro.h>

#include <string>

#include "files/DatafileCheck.h"
#include "fuzz_common.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    startHeadless();
    const std::string& path = inputFile(data, size, ".dat");
    for (const std::string& name : {path, path + "#FRAMES"}) {
        DATAFILE* loaded = loadDatafileChecked(name.c_str());
        if (loaded)
            unload_datafile(loaded);
    }
    return 0;
}
