// soundmatch RECORDING REFERENCE: both raw mono signed 16-bit sound at one
// rate. Prints the best normalised correlation of the reference anywhere in
// the recording (1 is a perfect match, music or silence stay far below) and
// the sample offset where it was found. The end-to-end tests use it to tell
// which of the game's sounds a recording holds, whatever plays under them.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

static std::vector<double> readRaw(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<double> samples;
    int16_t value;
    while (in.read(reinterpret_cast<char*>(&value), sizeof value))
        samples.push_back(value);
    return samples;
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: soundmatch RECORDING REFERENCE\n");
        return 2;
    }
    std::vector<double> recording = readRaw(argv[1]);
    std::vector<double> reference = readRaw(argv[2]);
    size_t n = reference.size();
    if (n == 0 || recording.size() < n) {
        std::printf("0 0\n");
        return 0;
    }
    double referenceEnergy = 0;
    for (double v : reference)
        referenceEnergy += v * v;
    double windowEnergy = 0;
    for (size_t i = 0; i < n; i++)
        windowEnergy += recording[i] * recording[i];

    double best = 0;
    size_t bestAt = 0;
    for (size_t start = 0; start + n <= recording.size(); start++) {
        if (start > 0) {
            double gone = recording[start - 1], come = recording[start + n - 1];
            windowEnergy += come * come - gone * gone;
        }
        if (windowEnergy <= 1e-9 * n)
            continue;
        double dot = 0;
        for (size_t i = 0; i < n; i++)
            dot += reference[i] * recording[start + i];
        double score = dot / std::sqrt(referenceEnergy * windowEnergy);
        if (score > best) {
            best = score;
            bestAt = start;
        }
    }
    std::printf("%.3f %zu\n", best, bestAt);
    return 0;
}
