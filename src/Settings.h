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
    // The [controls] section as written: each action's word and the names
    // of its bindings, read and checked by the input layer.
    std::vector<std::pair<std::string, std::string>> controls;
};

// Settings from the text of a settings file. A key left out keeps its
// default; a bad value makes the whole text count as damaged: false, with
// the defaults and the problem named. Allegro must be installed.
bool settingsFromText(const char* text, int length, Settings* settings, std::string* problem);

// The settings file's path from the environment; empty when neither
// XDG_CONFIG_HOME nor HOME names a directory.
std::string settingsPath();

// Reads the file; false with the defaults and the problem when it is missing,
// unreadable or damaged.
bool loadSettings(const std::string& path, Settings* settings, std::string* problem);

// Writes a new file beside the old one and renames it over it, so that a
// crash never leaves half a file. False with the problem when it cannot.
bool saveSettings(const std::string& path, const Settings& settings, std::string* problem);

#endif
