// The player's settings, kept between runs in an Allegro config file:
// $XDG_CONFIG_HOME/ransomrun/settings.cfg, keys without a section.
#ifndef SETTINGS_H
#define SETTINGS_H

#include <set>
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
    SETTING_CONTROLS = 1u << 8,  // the [controls] section: every entry the settings hold
};

// What a save writes: the keys, and the entries of [controls] by their
// words, each merged into the file on its own.
struct SettingChanges {
    SettingChanges(unsigned keys = 0) : keys(keys) {}
    bool controlChanged(const std::string& word) const;
    void add(const SettingChanges& more);

    unsigned keys;                 // SettingKey bits
    std::set<std::string> controls;
    // [controls] written whole: every entry the settings hold, no other (a
    // damaged section that was not used is mended so).
    bool wholeControls = false;
};

// The keys whose values differ between before and after.
unsigned changedSettingKeys(const Settings& before, const Settings& after);
// The keys and the controls whose values differ between before and after.
SettingChanges changedSettings(const Settings& before, const Settings& after);

// Settings from the text of a settings file, read in one pass (lines end at
// LF, CRLF or CR). A key left out keeps its default; a bad value makes the
// whole text count as damaged: false, with the defaults and the problem
// named.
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

// The file's text after a save of the changes: onDisk (null when there is
// no file) with those keys and controls set to settings' values, in place,
// a key whose value is damaged set to settings' value too, and every other
// line (comments, other keys and controls, sections, line ends) as it was.
// Lines added take the file's line end. A new file holds every key and
// control.
std::string mergedSettingsText(const std::string* onDisk, const Settings& settings,
                               const SettingChanges& changes);

// Merges the changes into the file as it is on disk now, and writes the
// result whole or not at all (writeFileSafely: through a symbolic link to
// the file it names). A file that exists but cannot be read is never
// replaced. False with the problem when nothing was saved. The path is bytes.
bool saveSettings(const std::string& path, const Settings& settings,
                  const SettingChanges& changes, std::string* problem);

#endif
