/*
 * Exercises the settings on their way between text, file and a Settings value: parsing with
 * defaults and a stated problem, finding the path from the environment, and saving by merging into
 * what the file already holds. The tests of text alone call settingsFromText and
 * mergedSettingsText directly, while the file tests go through saveSettings and loadSettings in a
 * scratch directory made afresh for each test. A save takes the set of changed keys beside the
 * values, so many tests pass a full Settings with a single flag and then check which lines moved.
 * Changes to the environment or the user id are put back afterwards or made in a child process.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "shell/GameWindow.h"
#include "shell/SavedChoices.h"
#include "shell/GameSpeed.h"
#include "shell/Settings.h"
#include "game_child.h"

// Here sound means that the text is accepted as a whole; it has nothing to do with audio. The
// fields after it are what the Settings must hold afterwards, and in every refused row those are
// the defaults, even for keys whose own lines were good.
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

TEST(SettingsTest, ReadFromTheTextOfTheFile)
{
    // The volume limits are tried from both sides: 0 and 255 pass, -1 and 256 are refused. A cut
    // in the middle of a number cannot be noticed, so "music_volume = 1" is taken as 1, whereas
    // "language = f" is no known language and spoils the text.
    const TextCase cases[] = {
        {"empty: the defaults", "", true, false, false, 130, 200, false},
        {"every key", "language = fr\nfullscreen = 1\nmusic_volume = 0\neffects_volume = 255\n"
                      "power_saving = 1\n",
         true, true, true, 0, 255, true},
        {"some keys, the rest default", "language=fr\n", true, true, false, 130, 200, false},
        {"comments and unknown keys are passed over",
         "# kept by Ransom Run\nwindow_colour = 2\nmusic_volume = 12\n", true, false, false, 12,
         200, false},
        {"no final newline", "effects_volume = 7", true, false, false, 130, 7, false},
        {"names in any case, as Allegro read them", "Language = fr\nMUSIC_VOLUME = 3\n", true,
         true, false, 3, 200, false},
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
        // The length is passed separately and leaves out the terminating zero, which would
        // otherwise count as part of the text.
        bool sound = settingsFromText(c.text, int(std::strlen(c.text)), &s, &problem);
        EXPECT_EQ(sound, c.sound) << c.name;
        // The problem is filled in exactly when the text is refused, so a caller may show it
        // without a second test.
        EXPECT_EQ(sound, problem.empty()) << c.name << ": " << problem;
        EXPECT_EQ(s.french, c.french) << c.name;
        EXPECT_EQ(s.fullscreen, c.fullscreen) << c.name;
        EXPECT_EQ(s.musicVolume, c.musicVolume) << c.name;
        EXPECT_EQ(s.effectsVolume, c.effectsVolume) << c.name;
        EXPECT_EQ(s.powerSaving, c.powerSaving) << c.name;
    }
}

TEST(SettingsTest, WindowScale)
{
    // A refused scale falls back to 0, the same value as a file that asks for 0; the return value
    // alone tells "window_scale = 4" from "window_scale = 0".
    const struct {
        const char* text;
        bool sound;
        int scale;
    } cases[] = {
        {"", true, 0},  // the largest that suits the display
        {"window_scale = 0\n", true, 0},
        {"window_scale = 1\n", true, 1},
        {"window_scale = 3\n", true, 3},
        {"window_scale = 4\n", false, 0},
        {"window_scale = -1\n", false, 0},
        {"window_scale = two\n", false, 0},
    };
    for (const auto& c : cases) {
        Settings s;
        std::string problem;
        EXPECT_EQ(settingsFromText(c.text, int(std::strlen(c.text)), &s, &problem), c.sound)
            << c.text;
        EXPECT_EQ(s.windowScale, c.scale) << c.text;
    }
}

TEST(SettingsTest, GameSpeedIsOneOfTheThreeSpeeds)
{
    struct Case { const char* text; bool sound; int speed; };
    // The speeds form a list and not a range: 60 is refused although it lies between 50 and 75.
    // The last row shows that a number with a tail is refused too, so 75% does not pass as 75.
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
            // The opening quote belongs to the check: the message has to name the key and go on to
            // quote the value it found.
            EXPECT_NE(problem.find("game_speed is '"), std::string::npos) << problem;
        }
    }
}

TEST(SettingsTest, AZeroByteMakesTheFileDamaged)
{
    const char text[] = "language = fr\n\0\x7f";
    Settings s;
    std::string problem;
    // The size has to come from sizeof, because strlen would stop at the zero byte inside. The
    // array has 17 bytes; less its own terminator, 16 are passed: 14 for the language line, then
    // the zero and one more. With strlen only the 14 good ones would be seen and the text would be
    // accepted.
    EXPECT_FALSE(settingsFromText(text, sizeof text - 1, &s, &problem));
    EXPECT_FALSE(s.french);
    EXPECT_EQ(problem, "it is not a text file");
}

// The path from the environment, restored afterwards.
class SettingsPathTest : public testing::Test {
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
    // Unset and empty are different states, and the path rules are tested on both. A string of one
    // zero byte stands for unset; no environment value can contain that byte, so the mark cannot
    // be mistaken for a real value.
    static void save(const char* name, std::string* value)
    {
        const char* v = std::getenv(name);
        *value = v ? v : std::string(1, '\0');
    }
    // Serves the test body as well as TearDown: given the mark for unset it removes the variable,
    // given anything else, an empty string included, it sets it.
    static void restore(const char* name, const std::string& value)
    {
        if (value == std::string(1, '\0'))
            unsetenv(name);
        else
            setenv(name, value.c_str(), 1);
    }
    std::string config, home;
};

TEST_F(SettingsPathTest, FollowsTheXdgRules)
{
    // A null config or home means that the variable is not set, while "" means set but empty. Both
    // lead to the directory under HOME, as does a relative XDG_CONFIG_HOME. With neither variable
    // there is no path at all, and the result is empty.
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

// Gives each test a path whose ransomrun directory does not exist yet. A test that needs a file
// there beforehand makes the directory itself; the others leave that to saveSettings.
class SettingsFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the name it chose over the X's, so the pattern must be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/ransom-settings.XXXXXX";
        dir = mkdtemp(pattern);
        path = dir + "/ransomrun/settings.cfg";
    }
    // Works from the inside out, since rmdir removes only empty directories. A name that is not
    // there makes its call fail without harm, but a test that adds other files has to remove them
    // itself or the directories stay behind.
    void TearDown() override
    {
        std::remove(path.c_str());
        std::remove((path + ".new").c_str());
        rmdir((dir + "/ransomrun").c_str());
        rmdir(dir.c_str());
    }
    std::string dir, path;
};

// Returns the bytes as they are, carriage returns included, on which the line end test relies. A
// file that cannot be opened gives an empty string, so a missing file shows up as a difference in
// the text.
static std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// With all bits set it contains every SETTING_ flag, including one added later.
static const unsigned everyKey = ~0u;

TEST_F(SettingsFileTest, SavedSettingsReadBackInANewDirectory)
{
    Settings chosen;
    chosen.french = true;
    chosen.fullscreen = true;
    chosen.musicVolume = 17;
    chosen.effectsVolume = 0;
    chosen.powerSaving = true;
    chosen.windowScale = 2;
    chosen.gameSpeed = 50;
    std::string problem;
    // Only the language is flagged as changed, yet all the other chosen values must arrive as
    // well: where there is no file to merge into, every key is written.
    ASSERT_TRUE(saveSettings(path, chosen, SETTING_LANGUAGE, &problem)) << problem;
    Settings read;
    ASSERT_TRUE(loadSettings(path, &read, &problem)) << problem;
    EXPECT_TRUE(read.french);
    EXPECT_TRUE(read.fullscreen) << "a new file holds every key";
    EXPECT_EQ(read.musicVolume, 17);
    EXPECT_EQ(read.effectsVolume, 0);
    EXPECT_TRUE(read.powerSaving);
    EXPECT_EQ(read.windowScale, 2);
    EXPECT_EQ(read.gameSpeed, 50);
    // Compares the whole text, and so fixes the order and spelling of the keys too. The ghost line
    // was never set above and shows its default; a new key or a changed default has to be entered
    // here.
    EXPECT_EQ(fileText(path), "language = fr\nfullscreen = 1\nmusic_volume = 17\n"
                              "effects_volume = 0\npower_saving = 1\nwindow_scale = 2\nghost = 1\n"
                              "game_speed = 50\n");
    rmdir((dir + "/ransomrun").c_str());
    EXPECT_NE(rmdir((dir + "/ransomrun").c_str()), 0) << "no new file is left beside it";
}

TEST(SettingsMergeTest, ChangesOnlyTheKeysThisRunChanged)
{
    // These values differ from those in the files below, so each merged line shows whether it came
    // from the disk or from this run.
    Settings ours;
    ours.french = true;
    ours.fullscreen = false;
    ours.musicVolume = 40;
    struct Case {
        const char* name;
        const char* onDisk;  // null: no file
        unsigned changed;
        const char* merged;
    };
    // A line is rewritten for one of two reasons: its key is flagged as changed, or its value
    // cannot be used. In the mending row nothing is flagged, yet "loud" becomes our 40 while the
    // sound 7 stays. Keys count only before the first section, so the language under [joystick] is
    // left alone and ours goes in above that heading.
    const Case cases[] = {
        {"no file: every key", nullptr, SETTING_LANGUAGE,
         "language = fr\nfullscreen = 0\nmusic_volume = 40\neffects_volume = 200\n"
         "power_saving = 0\nwindow_scale = 0\nghost = 1\ngame_speed = 100\n"},
        {"another game's keys stay", "language = en\nfullscreen = 1\nmusic_volume = 9\n",
         SETTING_LANGUAGE, "language = fr\nfullscreen = 1\nmusic_volume = 9\n"},
        {"nothing changed: the file as it was", "fullscreen = 1\n", 0, "fullscreen = 1\n"},
        {"comments, unknown keys and spacing stay",
         "# mine\n  window_colour=2\nlanguage=en\n\nmusic_volume   =   9\n",
         SETTING_LANGUAGE | SETTING_FULLSCREEN,
         "# mine\n  window_colour=2\nlanguage = fr\n\nmusic_volume   =   9\nfullscreen = 0\n"},
        {"a missing key after a last line without newline", "music_volume = 9",
         SETTING_FULLSCREEN, "music_volume = 9\nfullscreen = 0\n"},
        {"a missing key goes before the first section",
         "music_volume = 9\n[joystick]\nlanguage = xx\n", SETTING_LANGUAGE,
         "music_volume = 9\nlanguage = fr\n[joystick]\nlanguage = xx\n"},
        {"a damaged value is mended", "music_volume = loud\neffects_volume = 7\n", 0,
         "music_volume = 40\neffects_volume = 7\n"},
        {"an empty value stays left out", "power_saving =\n", 0, "power_saving =\n"},
        {"every copy of a key", "language = en\nlanguage = en\n", SETTING_LANGUAGE,
         "language = fr\nlanguage = fr\n"},
        {"an empty file", "", SETTING_MUSIC_VOLUME, "music_volume = 40\n"},
        {"a commented key is a comment", "#language = en\n", SETTING_LANGUAGE,
         "#language = en\nlanguage = fr\n"},
    };
    for (const Case& c : cases) {
        std::string disk = c.onDisk ? c.onDisk : "";
        // A null pointer means no file and brings out all eight keys; a pointer to an empty string
        // means an empty file, which receives only the flagged key.
        EXPECT_EQ(mergedSettingsText(c.onDisk ? &disk : nullptr, ours, c.changed), c.merged)
            << c.name;
    }
}

// The controls merge entry by entry: a changed one in its place, one the
// file lacks at the end of its section, or in a section of its own; the
// others (another copy's) as they are. A section the game could not use is
// written whole once a binding changes.
TEST(SettingsMergeTest, ControlsMergeEntryByEntry)
{
    Settings ours;
    ours.controls = {{"jump", "W"}, {"left", "Left"}, {"right", "D"}};
    // The left binding is deliberately not among the changes: ours says Left and the file says A,
    // and the file's must survive the merge.
    SettingChanges jumpAndRight;
    jumpAndRight.controls = {"jump", "right"};
    SettingChanges whole = jumpAndRight;
    // The same two names are flagged, but now the section is replaced: the unknown fly entry goes,
    // and left takes our value although it was not named as changed.
    whole.wholeControls = true;
    struct Case {
        const char* name;
        const char* onDisk;
        const SettingChanges* changes;
        const char* merged;
    };
    // In the first row jump is rewritten where it stands, and right follows the last entry, ahead
    // of the blank line and the comment that lead to the next section. In the second row the new
    // section is set off from the keys by a blank line.
    const Case cases[] = {
        {"in place and at the end of the section",
         "[controls]\nleft = A\njump = Up\n\n# theirs\n[other]\n",
         &jumpAndRight, "[controls]\nleft = A\njump = W\nright = D\n\n# theirs\n[other]\n"},
        {"a section of their own", "music_volume = 3\n", &jumpAndRight,
         "music_volume = 3\n\n[controls]\njump = W\nright = D\n"},
        {"written whole", "[controls]\nleft = A\nfly = Q\n", &whole,
         "[controls]\nleft = Left\njump = W\nright = D\n"},
    };
    for (const Case& c : cases) {
        std::string disk = c.onDisk;
        EXPECT_EQ(mergedSettingsText(&disk, ours, *c.changes), c.merged) << c.name;
    }
    Settings before = ours;
    before.controls[2].second = "Right";
    // Bindings are reported by name and take no part in the key flags: the one binding that
    // differs gives the set {"right"}, and keys stays 0.
    SettingChanges found = changedSettings(before, ours);
    EXPECT_EQ(found.controls, std::set<std::string>{"right"});
    EXPECT_EQ(found.keys, 0u);
}

TEST(SettingsMergeTest, ChangedKeysAreTheOnesThatDiffer)
{
    Settings before, after;
    EXPECT_EQ(changedSettingKeys(before, after), 0u);
    after.french = true;
    after.effectsVolume = 3;
    EXPECT_EQ(changedSettingKeys(before, after), unsigned(SETTING_LANGUAGE | SETTING_EFFECTS_VOLUME));
}

// Two games started from the same file, each saving its own change: the
// second save keeps the first one's.
TEST_F(SettingsFileTest, TwoGamesSharingTheFileKeepBothChanges)
{
    Settings a, b;
    std::string problem;
    a.musicVolume = b.musicVolume = 90;
    ASSERT_TRUE(saveSettings(path, a, everyKey, &problem)) << problem;
    b.french = true;
    // Only the language is flagged. The volume and the full screen switch in b are those it
    // started with, and must not be written as if they had been chosen.
    ASSERT_TRUE(saveSettings(path, b, SETTING_LANGUAGE, &problem)) << problem;
    a.fullscreen = true;
    // By now a is out of date: it still has french false, while the file says fr. Flagging every
    // key here would undo the other game's choice, so the flags decide and not the values.
    ASSERT_TRUE(saveSettings(path, a, SETTING_FULLSCREEN, &problem)) << problem;
    Settings read;
    ASSERT_TRUE(loadSettings(path, &read, &problem)) << problem;
    EXPECT_TRUE(read.french);
    EXPECT_TRUE(read.fullscreen);
    EXPECT_EQ(read.musicVolume, 90);
}

// A speed chosen in the game (the Options screen's row) holds at once and
// is kept in the file; one that is not offered changes nothing. Run in a
// child: reading the command line makes the game keep its settings.
static bool chooseSpeeds(const std::string& dir, const std::string& path)
{
    // Must come before the command line is read, so that the game keeps its settings in the
    // scratch directory and not in the player's own.
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    char name[] = "ransomrun";
    char* argv[] = {name, nullptr};
    int status = 0;
    startFromCommandLine(1, argv, &status);
    chooseGameSpeed(75);
    chooseGameSpeed(60);
    Settings read;
    std::string problem;
    // Read back before the clean-up below removes the file. The value must be 75, which shows both
    // that the first choice was written and that the refused 60 did not replace it.
    bool kept = loadSettings(path, &read, &problem) && read.gameSpeed == 75;
    // The child has a scratch directory of its own to leave clean.
    std::remove(path.c_str());
    rmdir((dir + "/ransomrun").c_str());
    rmdir(dir.c_str());
    // The file and the running game are checked separately, as a choice could be kept in one and
    // lost in the other.
    return kept && gameSpeed() == 75;
}

TEST_F(SettingsFileTest, AGameSpeedChosenInTheGameIsKept)
{
    expectTrueInChild([&] { return chooseSpeeds(dir, path); });
}

// A file that is there but cannot be read is the player's, whatever it
// holds: loading gives the defaults and saving leaves it as it is.
TEST_F(SettingsFileTest, AFileThatCannotBeReadIsNeverReplaced)
{
    struct Case {
        const char* name;
        // Puts the obstacle at the settings path itself. The lambdas below capture nothing, which
        // is what lets them convert to plain function pointers.
        void (*make)(const std::string& path);
        const char* problem;
    };
    // The long file holds 1 << 17 = 131072 bytes of '#', a single comment line, so that its length
    // is the only thing to object to.
    const Case cases[] = {
        {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0644); }, "not a regular file"},
        {"a directory", [](const std::string& p) { mkdir(p.c_str(), 0755); },
         "not a regular file"},
        {"far too long",
         [](const std::string& p) { std::ofstream(p) << std::string(1 << 17, '#'); },
         "far too long"},
    };
    mkdir((dir + "/ransomrun").c_str(), 0755);
    for (const Case& c : cases) {
        c.make(path);
        struct stat before;
        // stat looks at the name without opening it. That matters for the FIFO, where an ordinary
        // open for reading waits until a writer comes; a load that did so would hang the test.
        ASSERT_EQ(stat(path.c_str(), &before), 0) << c.name;
        Settings read;
        std::string problem;
        EXPECT_FALSE(loadSettings(path, &read, &problem)) << c.name;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.name << ": " << problem;
        problem.clear();
        read.french = true;
        EXPECT_FALSE(saveSettings(path, read, SETTING_LANGUAGE, &problem)) << c.name;
        EXPECT_NE(problem.find("left as it is"), std::string::npos) << c.name << ": " << problem;
        struct stat after;
        ASSERT_EQ(stat(path.c_str(), &after), 0) << c.name;
        // A file swapped for a new one by renaming would have another inode, and one written in
        // place would as a rule have another size, so the two checks together cover both ways of
        // saving.
        EXPECT_EQ(after.st_ino, before.st_ino) << c.name;
        EXPECT_EQ(after.st_size, before.st_size) << c.name;
        // All cases use the same path, so each obstacle has to go before the next can be made, and
        // a directory needs rmdir.
        if (S_ISDIR(after.st_mode))
            rmdir(path.c_str());
        else
            std::remove(path.c_str());
    }
}

// Mode 000: root reads it anyway, so the check runs as nobody then.
TEST_F(SettingsFileTest, AFileWithoutReadPermissionIsNeverReplaced)
{
    mkdir((dir + "/ransomrun").c_str(), 0777);
    // mkdtemp makes its directory for the owner alone. Without this the child, once it runs as
    // another user, could not even reach the file, and the test would be about the directory
    // instead.
    chmod(dir.c_str(), 0777);
    const char kept[] = "music_volume = 12\neffects_volume = 34\n";
    std::ofstream(path) << kept;
    chmod(path.c_str(), 0);
    // A process that has given up root cannot take it back, so the change of user is made in a
    // child and the other tests keep their rights.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: after setuid the process is no longer root and may not change its
        // group.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(3);
        Settings read;
        read.musicVolume = 1;
        std::string problem;
        bool loaded = loadSettings(path, &read, &problem);
        read.french = true;
        bool saved = saveSettings(path, read, SETTING_LANGUAGE, &problem);
        // The exit code tells what went wrong: 3 the user could not be changed, 4 the file was
        // loaded, 5 it was saved, 6 the refused load did not put the volume back to 130. _exit
        // leaves without running the exit handlers inherited from the test program.
        _exit(loaded ? 4 : saved ? 5 : read.musicVolume != 130 ? 6 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    // The mode must be opened again before the text can be compared, unless the test runs as root.
    chmod(path.c_str(), 0644);
    EXPECT_EQ(fileText(path), kept);
}

// The path is bytes: a directory name that is not UTF-8 is a name like any.
TEST_F(SettingsFileTest, APathThatIsNotUtf8IsSavedAndRead)
{
    // The byte 0xff occurs nowhere in valid UTF-8, so code that converted or checked the path
    // would fail on this name.
    std::string odd = dir + "/caf\xe9\xff";
    std::string oddPath = odd + "/ransomrun/settings.cfg";
    Settings chosen;
    chosen.french = true;
    std::string problem;
    // Two directories are missing here, the odd one and the ransomrun inside it, and the save has
    // to make both.
    ASSERT_TRUE(saveSettings(oddPath, chosen, SETTING_LANGUAGE, &problem)) << problem;
    Settings read;
    ASSERT_TRUE(loadSettings(oddPath, &read, &problem)) << problem;
    EXPECT_TRUE(read.french);
    std::remove(oddPath.c_str());
    rmdir((odd + "/ransomrun").c_str());
    // TearDown knows nothing of this directory. As rmdir takes only an empty one, its success also
    // shows that the save left nothing else behind.
    EXPECT_EQ(rmdir(odd.c_str()), 0);
}

TEST_F(SettingsFileTest, ASaveMendsADamagedFileAndKeepsOtherKeys)
{
    mkdir((dir + "/ransomrun").c_str(), 0755);
    std::ofstream(path) << "language = de\nother_key = 1\n";
    Settings read;
    std::string problem;
    EXPECT_FALSE(loadSettings(path, &read, &problem));
    EXPECT_NE(problem.find("language is 'de'"), std::string::npos) << problem;
    read.fullscreen = true;
    ASSERT_TRUE(saveSettings(path, read, SETTING_FULLSCREEN, &problem)) << problem;
    // Only the full screen was flagged. The language is written because "de" could not be used,
    // and it becomes en since the failed load left the defaults in read; the unknown key keeps its
    // place.
    EXPECT_EQ(fileText(path), "language = en\nother_key = 1\nfullscreen = 1\n");
}

// LF, CRLF and CR line ends read alike, and a save keeps every line and
// writes its own with the file's line end.
TEST_F(SettingsFileTest, EveryKindOfLineEndIsReadAndMergedAlike)
{
    mkdir((dir + "/ransomrun").c_str(), 0755);
    for (const char* end : {"\n", "\r\n", "\r"}) {
        auto lines = [end](std::initializer_list<const char*> list) {
            std::string text;
            for (const char* line : list)
                text += std::string(line) + end;
            return text;
        };
        // Opening the stream empties the file, so each line end starts from these four lines and
        // not from the previous round's result.
        std::ofstream(path, std::ios::binary)
            << lines({"language = fr", "music_volume = 33", "[controls]", "jump = W"});
        Settings read;
        std::string problem;
        ASSERT_TRUE(loadSettings(path, &read, &problem)) << problem;
        EXPECT_TRUE(read.french);
        EXPECT_EQ(read.musicVolume, 33);
        ASSERT_EQ(read.controls.size(), 1u);
        // A carriage return left on the line would show here as part of the key's name.
        EXPECT_EQ(read.controls[0].second, "W");
        read.fullscreen = true;
        ASSERT_TRUE(saveSettings(path, read, SETTING_FULLSCREEN, &problem)) << problem;
        // The new key goes before [controls], for below that heading it would be taken as a
        // binding. On failure the message gives the code of the first character and the length: 10
        // 1 for LF, 13 2 for CRLF, 13 1 for CR.
        EXPECT_EQ(fileText(path), lines({"language = fr", "music_volume = 33", "fullscreen = 1",
                                         "[controls]", "jump = W"}))
            << "line end " << int(end[0]) << " " << std::strlen(end);
    }
}

// Many sections after the keys: every key is read, and the controls after
// them all.
TEST(SettingsTest, ManySectionsAreReadToTheLast)
{
    std::string text = "music_volume = 33\n";
    // The sections are empty and sit between the last key and the controls, so a limit on how many
    // are read would lose the jump binding.
    for (int i = 0; i < 10000; i++)
        text += "[s" + std::to_string(i) + "]\n";
    text += "[controls]\njump = W\n";
    Settings read;
    std::string problem;
    ASSERT_TRUE(settingsFromText(text.data(), int(text.size()), &read, &problem)) << problem;
    EXPECT_EQ(read.musicVolume, 33);
    ASSERT_EQ(read.controls.size(), 1u);
    EXPECT_EQ(read.controls[0].second, "W");
}

TEST_F(SettingsFileTest, ASavePreservesTheFileMode)
{
    mkdir((dir + "/ransomrun").c_str(), 0755);
    std::ofstream(path) << "language = en\n";
    // Set by chmod because the mode of a file made by a stream depends on the umask. 0600 is
    // narrower than the usual 0644, so a save that made a new file without carrying the mode over
    // would be noticed.
    chmod(path.c_str(), 0600);
    Settings chosen;
    chosen.french = true;
    std::string problem;
    ASSERT_TRUE(saveSettings(path, chosen, SETTING_LANGUAGE, &problem)) << problem;
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(SettingsFileTest, AMissingFileGivesTheDefaultsAndSaysSo)
{
    Settings read;
    // Any value other than the default will do: the 130 below then proves that the failed load
    // filled in the defaults and did not leave read untouched.
    read.musicVolume = 3;
    std::string problem;
    EXPECT_FALSE(loadSettings(path, &read, &problem));
    EXPECT_EQ(read.musicVolume, 130);
    EXPECT_FALSE(problem.empty());
}

TEST_F(SettingsFileTest, AnUnwritablePlaceIsReportedAndLeavesNothing)
{
    // An ordinary file in the directory's place stops root as well, which a missing write
    // permission would not.
    std::string blocked = dir + "/ransomrun";
    std::ofstream(blocked) << "a file where the directory should be";
    std::string problem;
    EXPECT_FALSE(saveSettings(blocked + "/settings.cfg", Settings(), everyKey, &problem));
    EXPECT_FALSE(problem.empty());
    // TearDown tries only rmdir on this name, which fails for a file, and the scratch directory
    // would then stay behind too.
    std::remove(blocked.c_str());
}
