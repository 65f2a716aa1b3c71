/*
 * Reads and writes the player's settings through Allegro's config routines. Loading takes in the
 * raw file, parses it as the current config and hands the settings over only if every value
 * passes. Saving builds a new file, checks that it reached the disk and renames it over the old
 * one. Both work inside a pushed config state, so the config that was current before is back
 * afterwards, and failures return false with the reason in problem.
 */
#include "Settings.h"

#include <allegro.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// A whole number from lowest to highest, written in plain digits.
static bool wholeNumber(const char* text, int lowest, int highest, int* value)
{
    // Digits alone pass, so "", "-1" and "1.5" are refused, and the limit of six keeps atoi from
    // overflowing. A number out of range, such as 300 for 0 to 255, is refused too, but value
    // already holds it by then.
    if (!*text || std::strspn(text, "0123456789") != std::strlen(text) || std::strlen(text) > 6)
        return false;
    *value = std::atoi(text);
    return *value >= lowest && *value <= highest;
}

// One key of the current Allegro config: absent keeps the value.
static bool readNumber(const char* name, int lowest, int highest, int* value,
                       std::string* problem)
{
    const char* text = get_config_string(nullptr, name, nullptr);
    if (!text || wholeNumber(text, lowest, highest, value))
        return true;
    *problem = std::string(name) + " is '" + text + "', not " + std::to_string(lowest) + " to " +
               std::to_string(highest);
    return false;
}

static bool readSwitch(const char* name, bool* value, std::string* problem)
{
    // Starts from the present value, so an absent key leaves the switch as it is.
    int number = *value;
    if (!readNumber(name, 0, 1, &number, problem))
        return false;
    *value = number;
    return true;
}

static bool readLanguage(bool* french, std::string* problem)
{
    const char* text = get_config_string(nullptr, "language", nullptr);
    if (!text)
        return true;
    if (!std::strcmp(text, "en") || !std::strcmp(text, "fr")) {
        *french = !std::strcmp(text, "fr");
        return true;
    }
    *problem = std::string("language is '") + text + "', not en or fr";
    return false;
}

// Returns true whatever it finds, to fit the && chain in readCurrentConfig. Names and values are
// copied into strings because Allegro's own belong to the config state, which is popped soon
// after.
static bool readControls(std::vector<std::pair<std::string, std::string>>* controls)
{
    const char** names = nullptr;
    int count = list_config_entries("controls", &names);
    for (int i = 0; i < count; i++)
        controls->emplace_back(names[i], get_config_string("controls", names[i], ""));
    free_config_entries(&names);
    return true;
}

static bool readCurrentConfig(Settings* settings, std::string* problem)
{
    // The chain stops at the first bad value, so problem names that one and later keys stay
    // unread.
    return readLanguage(&settings->french, problem) &&
           readSwitch("fullscreen", &settings->fullscreen, problem) &&
           readNumber("music_volume", 0, 255, &settings->musicVolume, problem) &&
           readNumber("effects_volume", 0, 255, &settings->effectsVolume, problem) &&
           readSwitch("power_saving", &settings->powerSaving, problem) &&
           readControls(&settings->controls);
}

bool settingsFromText(const char* text, int length, Settings* settings, std::string* problem)
{
    *settings = Settings();
    // Allegro reads a config as text; a zero byte means the file is not one.
    if (std::memchr(text, 0, length)) {
        *problem = "it is not a text file";
        return false;
    }
    push_config_state();
    set_config_data(text, length);
    // A scratch copy: a bad value halfway through would otherwise leave the caller's settings half
    // filled instead of at the defaults.
    Settings read;
    bool sound = readCurrentConfig(&read, problem);
    pop_config_state();
    if (sound)
        *settings = read;
    return sound;
}

std::string settingsPath()
{
    // The XDG base directory rules: a relative XDG_CONFIG_HOME is ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return std::string(config) + "/ransomrun/settings.cfg";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config/ransomrun/settings.cfg";
    return "";
}

static const long largestSettingsFile = 1 << 16;

bool loadSettings(const std::string& path, Settings* settings, std::string* problem)
{
    *settings = Settings();
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        *problem = std::strerror(errno);
        return false;
    }
    static char text[largestSettingsFile];
    size_t length = std::fread(text, 1, sizeof text, file);
    bool readError = std::ferror(file);
    std::fclose(file);
    if (readError) {
        *problem = "it cannot be read";
        return false;
    }
    // A full buffer means 65536 bytes or more, so the text may be cut off; 65535 is the longest
    // accepted.
    if (length == sizeof text) {
        *problem = "it is far too long";
        return false;
    }
    return settingsFromText(text, int(length), settings, problem);
}

// Each directory of the path made where missing, as mkdir -p does.
static bool makeParents(const std::string& path)
{
    // The search starts at 1 to pass over the root slash: "/a/b/settings.cfg" makes "/a", then
    // "/a/b", and leaves the file name alone.
    for (size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        std::string parent = path.substr(0, slash);
        if (mkdir(parent.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    return true;
}

// An empty file counts as not written, and fsync waits until the data is on the disk.
static bool writtenToDisk(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    struct stat info;
    bool written = fstat(fd, &info) == 0 && info.st_size > 0 && fsync(fd) == 0;
    close(fd);
    return written;
}

bool saveSettings(const std::string& path, const Settings& settings, std::string* problem)
{
    std::string fresh = path + ".new";
    if (path.empty() || !makeParents(path)) {
        *problem = path.empty() ? "there is no HOME" : std::strerror(errno);
        return false;
    }
    // A leftover from an interrupted save would be loaded by set_config_file, and its keys carried
    // into the new file.
    std::remove(fresh.c_str());
    push_config_state();
    set_config_file(fresh.c_str());
    set_config_string(nullptr, "language", settings.french ? "fr" : "en");
    set_config_int(nullptr, "fullscreen", settings.fullscreen);
    set_config_int(nullptr, "music_volume", settings.musicVolume);
    set_config_int(nullptr, "effects_volume", settings.effectsVolume);
    set_config_int(nullptr, "power_saving", settings.powerSaving);
    for (const auto& control : settings.controls)
        set_config_string("controls", control.first.c_str(), control.second.c_str());
    // Must come before the pop, while the new file is still the current config.
    flush_config_file();
    pop_config_state();
    // Allegro does not report a failed write: the new file must be there,
    // on the disk, before it replaces the old one.
    if (!writtenToDisk(fresh)) {
        *problem = "the new file " + fresh + " could not be written";
        std::remove(fresh.c_str());
        return false;
    }
    // Both names lie in one directory, so the rename swaps the file in a single step; if it fails,
    // the old settings stay.
    if (std::rename(fresh.c_str(), path.c_str()) != 0) {
        *problem = std::strerror(errno);
        std::remove(fresh.c_str());
        return false;
    }
    return true;
}
