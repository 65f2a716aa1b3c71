// What the fuzz targets share: Allegro started headless as the game's tests
// start it, and each input handed to the loaders as a file, since they read
// only files.
#ifndef FUZZ_COMMON_H
#define FUZZ_COMMON_H

#include <cstddef>
#include <cstdint>
#include <string>

// Starts Allegro without a display at 32 bits, once.
void startHeadless();

// Writes the input to this process's own file, ending in suffix; its path.
const std::string& inputFile(const uint8_t* data, size_t size, const char* suffix = "");

#endif
