// The player's settings, kept between runs in an Allegro config file:
// $XDG_CONFIG_HOME/ransomrun/settings.cfg, keys without a section.
#ifndef SETTINGS_H
#define SETTINGS_H

#include <string>
#include <utility>
#include <vector>

struct Settings {
    bool french = false;      // language: en or fr
    bool fullscreen = false;  // fullscreen: 0 or 1
    int musicVolume = 130;    // music_volume: 0 to 255
    int effectsVolume = 200;  // effects_volume: 0 to 255
    bool powerSaving = false; // power_saving: 0 or 1
    int windowScale = 0;      // window_scale: 1 to 3, 0 the largest that suits the display
    bool ghost = true;        // ghost: 0 or 1, the best run shown in a level
    int gameSpeed = 100;      // game_speed: 100, 75 or 50
    // The [controls] section as written: each action's word and the names
    // of its bindings, read and checked by the input layer.
    std::vector<std::pair<std::string, std::string>> controls;
};

// The keys of the settings file, one bit each: a save writes only the keys
// its run changed, so that two games sharing the file keep each other's.
enum SettingKey : unsigned {
    SETTING_LANGUAGE = 1u << 0,
    SETTING_FULLSCREEN = 1u << 1,
    SETTING_MUSIC_VOLUME = 1u << 2,
    SETTING_EFFECTS_VOLUME = 1u << 3,
    SETTING_POWER_SAVING = 1u << 4,
    SETTING_WINDOW_SCALE = 1u << 5,
    SETTING_GHOST = 1u << 6,
    SETTING_GAME_SPEED = 1u << 7,
    SETTING_CONTROLS = 1u << 8,  // the [controls] section, as a whole
};

// The keys whose values differ between before and after.
unsigned changedSettingKeys(const Settings& before, const Settings& after);

// Settings from the text of a settings file. A key left out keeps its
// default; a bad value makes the whole text count as damaged: false, with
// the defaults and the problem named. Allegro must be installed.
bool settingsFromText(const char* text, int length, Settings* settings, std::string* problem);

// The player's configuration directory ($XDG_CONFIG_HOME, else
// ~/.config); empty when neither names an absolute directory.
std::string configDirectory();

// The settings file's path from the environment; empty when neither
// XDG_CONFIG_HOME nor HOME names a directory.
std::string settingsPath();

// Reads the file; false with the defaults and the problem when it is missing,
// unreadable, not a regular file (a FIFO is not waited on) or damaged.
bool loadSettings(const std::string& path, Settings* settings, std::string* problem);

// The file's text after a save of the keys in changed: onDisk (null when there
// is no file) with those keys set to settings' values, a key whose value is
// damaged set to settings' value too, and every other line (comments, other
// keys, sections) as it was. A new file holds every key.
std::string mergedSettingsText(const std::string* onDisk, const Settings& settings,
                               unsigned changed);

// Merges the keys in changed into the file as it is on disk now, writes the
// result to a new file beside it and renames that over it, so that a crash
// never leaves half a file. A file that exists but cannot be read is never
// replaced. False with the problem when nothing was saved. The path is bytes.
bool saveSettings(const std::string& path, const Settings& settings, unsigned changed,
                  std::string* problem);

#endif
