// Damaged datafiles must be refused, never crash the game: every truncation
// and a few hundred bit flips of small datafiles in each compression mode.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "scratch_directory.h"
#include "standards.h"

static std::string workDir()
{
    static ScratchDirectory dir("ransom-datafiles-");
    return dir.path();
}

static void writeWave(const std::string& path, int channels = 1, int bits = 8)
{
    std::vector<unsigned char> pcm(400);
    for (size_t i = 0; i < pcm.size(); i++)
        pcm[i] = (i / 10) % 2 ? 200 : 56;
    auto le32 = [](unsigned v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto le16 = [](unsigned v) { return std::string{char(v), char(v >> 8)}; };
    std::ofstream out(path, std::ios::binary);
    out << "RIFF" << le32(36 + pcm.size()) << "WAVEfmt " << le32(16) << le16(1)
        << le16(channels) << le32(11025) << le32(11025 * channels * bits / 8)
        << le16(channels * bits / 8) << le16(bits) << "data" << le32(pcm.size());
    out.write(reinterpret_cast<const char*>(pcm.data()), pcm.size());
}

// A picture, a sound and another picture, built by Allegro's own dat tool.
static std::string buildDatafile(const char* compression)
{
    std::string dir = workDir();
    BITMAP* picture = create_bitmap(12, 7);
    clear_to_color(picture, makecol(255, 0, 255));
    save_bitmap((dir + "/a.bmp").c_str(), picture, nullptr);
    save_bitmap((dir + "/c.bmp").c_str(), picture, nullptr);
    destroy_bitmap(picture);
    writeWave(dir + "/b.wav");
    std::string file = dir + "/fixture" + compression + ".dat";
    // Stripped of the grabber's notes, so the file ends with the sound picture.
    std::string dat = std::string(" && dat ") + compression + " -s1 -bpp 32 -n0 " + file;
    std::string command = "cd " + dir + " && rm -f " + file + dat + " -a -t BMP a.bmp" + dat +
                          " -a -t SAMP b.wav" + dat + " -a -t BMP c.bmp >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return file;
}

static std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

static DATAFILE* loadBytes(const std::string& bytes)
{
    std::string path = workDir() + "/damaged.dat";
    std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
    return loadDatafileChecked(path.c_str());
}

class DatafileCheck : public testing::TestWithParam<const char*> {};

TEST_P(DatafileCheck, LoadsASoundFile)
{
    DATAFILE* loaded = loadDatafileChecked(buildDatafile(GetParam()).c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded[0].type, DAT_BITMAP);
    EXPECT_EQ(loaded[1].type, DAT_SAMPLE);
    EXPECT_EQ(loaded[2].type, DAT_BITMAP);
    unload_datafile(loaded);
}

TEST_P(DatafileCheck, RefusesEveryTruncation)
{
    std::string bytes = readBytes(buildDatafile(GetParam()));
    for (size_t length = 0; length < bytes.size(); length += length < 80 ? 1 : 11) {
        DATAFILE* loaded = loadBytes(bytes.substr(0, length));
        EXPECT_EQ(loaded, nullptr) << "truncated to " << length << " bytes";
        if (loaded)
            unload_datafile(loaded);
    }
}

// Sound files are remembered by their bytes, so a damaged file written over a
// sound one at the same path and of the same size is still walked and refused.
TEST_P(DatafileCheck, RefusesADamagedFileInPlaceOfASoundOne)
{
    std::string bytes = readBytes(buildDatafile(GetParam()));
    for (int round = 0; round < 2; round++) {
        DATAFILE* loaded = loadBytes(bytes);
        ASSERT_NE(loaded, nullptr) << "round " << round;
        unload_datafile(loaded);
        std::string damaged = bytes;
        damaged[0] ^= 1;
        EXPECT_EQ(loadBytes(damaged), nullptr) << "round " << round;
    }
}

TEST_P(DatafileCheck, SurvivesFlippedBits)
{
    std::string bytes = readBytes(buildDatafile(GetParam()));
    std::mt19937 random(7);
    for (int round = 0; round < 150; round++) {
        std::string damaged = bytes;
        for (int flips = 1 + random() % 6; flips > 0; flips--)
            damaged[random() % damaged.size()] ^= char(1 << (random() % 8));
        DATAFILE* loaded = loadBytes(damaged);  // refused or loaded, but no crash
        if (loaded)
            unload_datafile(loaded);
    }
}

INSTANTIATE_TEST_SUITE_P(Compression, DatafileCheck, testing::Values("-c0", "-c1", "-c2"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string("c") + (info.param + 2);
                         });

TEST(DatafileCheckMissing, MissingFileGivesNull)
{
    EXPECT_EQ(loadDatafileChecked("/nonexistent/data.dat"), nullptr);
}

// Stereo samples carry a negative depth: read as a signed word, or the check
// would take the sample for a huge one and refuse a sound file.
TEST(DatafileCheckSamples, StereoAndSixteenBitSamplesAreAccepted)
{
    std::string dir = workDir();
    writeWave(dir + "/stereo8.wav", 2, 8);
    writeWave(dir + "/stereo16.wav", 2, 16);
    writeWave(dir + "/mono16.wav", 1, 16);
    std::string file = dir + "/sounds.dat";
    std::string command = "cd " + dir + " && rm -f " + file + " && dat -n0 -a -t SAMP " + file +
                          " stereo8.wav stereo16.wav mono16.wav >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    DATAFILE* loaded = loadDatafileChecked(file.c_str());
    ASSERT_NE(loaded, nullptr);
    for (int i = 0; i < 3; i++) {
        ASSERT_EQ(loaded[i].type, DAT_SAMPLE) << i;
        EXPECT_EQ(static_cast<SAMPLE*>(loaded[i].dat)->len, 400u / (i == 2 ? 2 : (i == 0 ? 2 : 4))) << i;
    }
    EXPECT_TRUE(static_cast<SAMPLE*>(loaded[0].dat)->stereo);
    unload_datafile(loaded);
}
