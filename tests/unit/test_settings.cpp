#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "Desktop.h"
#include "GameSpeed.h"
#include "Settings.h"

struct TextCase {
    const char* name;
    const char* text;
    bool sound;
    bool french;
    bool fullscreen;
    int musicVolume;
    int effectsVolume;
    bool powerSaving;
};

TEST(Settings, ReadFromTheTextOfTheFile)
{
    const TextCase cases[] = {
        {"empty: the defaults", "", true, false, false, 130, 200, false},
        {"every key", "language = fr\nfullscreen = 1\nmusic_volume = 0\neffects_volume = 255\n"
                      "power_saving = 1\n",
         true, true, true, 0, 255, true},
        {"some keys, the rest default", "language=fr\n", true, true, false, 130, 200, false},
        {"comments and unknown keys are passed over",
         "# kept by Ransom Run\nwindow_scale = 2\nmusic_volume = 12\n", true, false, false, 12,
         200, false},
        {"no final newline", "effects_volume = 7", true, false, false, 130, 7, false},
        {"a language we lack", "language = de\n", false, false, false, 130, 200, false},
        {"a volume too high", "music_volume = 256\n", false, false, false, 130, 200, false},
        {"a negative volume", "effects_volume = -1\n", false, false, false, 130, 200, false},
        {"a volume in words", "music_volume = loud\n", false, false, false, 130, 200, false},
        {"a volume with a tail", "music_volume = 12abc\n", false, false, false, 130, 200, false},
        {"a switch of 2", "fullscreen = 2\n", false, false, false, 130, 200, false},
        {"an empty value counts as left out", "power_saving =\n", true, false, false, 130, 200,
         false},
        {"a bad key spoils the good ones", "language = fr\nfullscreen = yes\n", false, false,
         false, 130, 200, false},
        {"cut off mid-value", "language = fr\nmusic_volume = 1", true, true, false, 1, 200,
         false},
        {"cut off mid-word", "language = f", false, false, false, 130, 200, false},
    };
    for (const TextCase& c : cases) {
        Settings s;
        s.musicVolume = -5;  // overwritten either way
        std::string problem;
        bool sound = settingsFromText(c.text, int(std::strlen(c.text)), &s, &problem);
        EXPECT_EQ(sound, c.sound) << c.name;
        EXPECT_EQ(sound, problem.empty()) << c.name << ": " << problem;
        EXPECT_EQ(s.french, c.french) << c.name;
        EXPECT_EQ(s.fullscreen, c.fullscreen) << c.name;
        EXPECT_EQ(s.musicVolume, c.musicVolume) << c.name;
        EXPECT_EQ(s.effectsVolume, c.effectsVolume) << c.name;
        EXPECT_EQ(s.powerSaving, c.powerSaving) << c.name;
    }
}

TEST(Settings, GameSpeedIsOneOfTheThreeSpeeds)
{
    struct Case { const char* text; bool sound; int speed; };
    const Case cases[] = {
        {"", true, 100},
        {"game_speed = 75\n", true, 75},
        {"game_speed = 50\n", true, 50},
        {"game_speed = 100\n", true, 100},
        {"game_speed = 60\n", false, 100},
        {"game_speed = 25\n", false, 100},
        {"game_speed = 150\n", false, 100},
        {"game_speed = slow\n", false, 100},
        {"language = fr\ngame_speed = 75%\n", false, 100},
    };
    for (const Case& c : cases) {
        Settings s;
        std::string problem;
        EXPECT_EQ(settingsFromText(c.text, int(std::strlen(c.text)), &s, &problem), c.sound)
            << c.text;
        EXPECT_EQ(s.gameSpeed, c.speed) << c.text;
        if (!c.sound) {
            EXPECT_NE(problem.find("game_speed is '"), std::string::npos) << problem;
        }
    }
}

TEST(Settings, AZeroByteMakesTheFileDamaged)
{
    const char text[] = "language = fr\n\0\x7f";
    Settings s;
    std::string problem;
    EXPECT_FALSE(settingsFromText(text, sizeof text - 1, &s, &problem));
    EXPECT_FALSE(s.french);
    EXPECT_EQ(problem, "it is not a text file");
}

// The path from the environment, restored afterwards.
class SettingsPath : public testing::Test {
protected:
    void SetUp() override
    {
        save("XDG_CONFIG_HOME", &config);
        save("HOME", &home);
    }
    void TearDown() override
    {
        restore("XDG_CONFIG_HOME", config);
        restore("HOME", home);
    }
    static void save(const char* name, std::string* value)
    {
        const char* v = std::getenv(name);
        *value = v ? v : std::string(1, '\0');
    }
    static void restore(const char* name, const std::string& value)
    {
        if (value == std::string(1, '\0'))
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }
    std::string config, home;
};

TEST_F(SettingsPath, FollowsTheXdgRules)
{
    struct Case { const char* name; const char* config; const char* home; const char* path; };
    const Case cases[] = {
        {"XDG_CONFIG_HOME", "/c", "/h", "/c/ransomrun/settings.cfg"},
        {"HOME's .config without it", nullptr, "/h", "/h/.config/ransomrun/settings.cfg"},
        {"an empty XDG_CONFIG_HOME", "", "/h", "/h/.config/ransomrun/settings.cfg"},
        {"a relative XDG_CONFIG_HOME", "conf", "/h", "/h/.config/ransomrun/settings.cfg"},
        {"neither", nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        restore("XDG_CONFIG_HOME", c.config ? c.config : std::string(1, '\0'));
        restore("HOME", c.home ? c.home : std::string(1, '\0'));
        EXPECT_EQ(settingsPath(), c.path) << c.name;
    }
}

class SettingsFile : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/ransom-settings.XXXXXX";
        dir = mkdtemp(pattern);
        path = dir + "/ransomrun/settings.cfg";
    }
    void TearDown() override
    {
        std::remove(path.c_str());
        std::remove((path + ".new").c_str());
        rmdir((dir + "/ransomrun").c_str());
        rmdir(dir.c_str());
    }
    std::string dir, path;
};

TEST_F(SettingsFile, SavedSettingsReadBackInANewDirectory)
{
    Settings chosen;
    chosen.french = true;
    chosen.fullscreen = true;
    chosen.musicVolume = 17;
    chosen.effectsVolume = 0;
    chosen.powerSaving = true;
    chosen.gameSpeed = 50;
    std::string problem;
    ASSERT_TRUE(saveSettings(path, chosen, &problem)) << problem;
    Settings read;
    ASSERT_TRUE(loadSettings(path, &read, &problem)) << problem;
    EXPECT_TRUE(read.french);
    EXPECT_TRUE(read.fullscreen);
    EXPECT_EQ(read.musicVolume, 17);
    EXPECT_EQ(read.effectsVolume, 0);
    EXPECT_TRUE(read.powerSaving);
    EXPECT_EQ(read.gameSpeed, 50);
    EXPECT_NE(access((path + ".new").c_str(), F_OK), 0) << "the new file is renamed over the old";
}

// A speed chosen in the game (the Options screen's row) holds at once and
// is kept in the file; one that is not offered changes nothing. Run in a
// child: reading the command line makes the game keep its settings.
static void chooseSpeedsAndExit(const std::string& dir, const std::string& path)
{
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    char name[] = "ransomrun";
    char* argv[] = {name, nullptr};
    int status = 0;
    startFromCommandLine(1, argv, &status);
    chooseGameSpeed(75);
    chooseGameSpeed(60);
    Settings read;
    std::string problem;
    bool kept = loadSettings(path, &read, &problem) && read.gameSpeed == 75;
    // The child has a scratch directory of its own to leave clean.
    std::remove(path.c_str());
    rmdir((dir + "/ransomrun").c_str());
    rmdir(dir.c_str());
    std::exit(kept && gameSpeed() == 75 ? 0 : 1);
}

TEST_F(SettingsFile, AGameSpeedChosenInTheGameIsKept)
{
    EXPECT_EXIT(chooseSpeedsAndExit(dir, path), testing::ExitedWithCode(0), "");
}

TEST_F(SettingsFile, ASaveReplacesADamagedFileWhole)
{
    mkdir((dir + "/ransomrun").c_str(), 0755);
    std::ofstream(path) << "language = de\nlost_key = 1\n";
    Settings read;
    std::string problem;
    EXPECT_FALSE(loadSettings(path, &read, &problem));
    EXPECT_NE(problem.find("language is 'de'"), std::string::npos) << problem;
    read.french = true;
    ASSERT_TRUE(saveSettings(path, read, &problem)) << problem;
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("lost_key"), std::string::npos);
    EXPECT_NE(text.find("language = fr"), std::string::npos);
}

TEST_F(SettingsFile, AMissingFileGivesTheDefaultsAndSaysSo)
{
    Settings read;
    read.musicVolume = 3;
    std::string problem;
    EXPECT_FALSE(loadSettings(path, &read, &problem));
    EXPECT_EQ(read.musicVolume, 130);
    EXPECT_FALSE(problem.empty());
}

TEST_F(SettingsFile, AnUnwritablePlaceIsReportedAndLeavesNothing)
{
    std::string blocked = dir + "/ransomrun";
    std::ofstream(blocked) << "a file where the directory should be";
    std::string problem;
    EXPECT_FALSE(saveSettings(blocked + "/settings.cfg", Settings(), &problem));
    EXPECT_FALSE(problem.empty());
    std::remove(blocked.c_str());
}
