#include "shell/Settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "shell/GameSpeed.h"
#include "helpers/ConfigText.h"
#include "helpers/RegularFile.h"
#include "helpers/SafeFile.h"

namespace {

// A whole number from lowest to highest, written in plain digits.
bool wholeNumber(const char* text, int lowest, int highest, int* value)
{
    if (!*text || std::strspn(text, "0123456789") != std::strlen(text) || std::strlen(text) > 6)
        return false;
    *value = std::atoi(text);
    return *value >= lowest && *value <= highest;
}

bool readSwitch(const char* text, bool* value)
{
    int number = 0;
    if (!wholeNumber(text, 0, 1, &number))
        return false;
    *value = number;
    return true;
}

// One row a key: its name, what it may hold, and how it is read and written.
struct KeyRow {
    const char* name;
    unsigned key;
    const char* allowed;
    bool (*read)(const char* text, Settings* settings);
    std::string (*write)(const Settings& settings);
};

const KeyRow keyRows[] = {
    {"language", SETTING_LANGUAGE, "en or fr",
     [](const char* text, Settings* s) {
         bool known = !std::strcmp(text, "en") || !std::strcmp(text, "fr");
         if (known)
             s->french = !std::strcmp(text, "fr");
         return known;
     },
     [](const Settings& s) { return std::string(s.french ? "fr" : "en"); }},
    {"fullscreen", SETTING_FULLSCREEN, "0 to 1",
     [](const char* text, Settings* s) { return readSwitch(text, &s->fullscreen); },
     [](const Settings& s) { return std::to_string(int(s.fullscreen)); }},
    {"music_volume", SETTING_MUSIC_VOLUME, "0 to 255",
     [](const char* text, Settings* s) { return wholeNumber(text, 0, 255, &s->musicVolume); },
     [](const Settings& s) { return std::to_string(s.musicVolume); }},
    {"effects_volume", SETTING_EFFECTS_VOLUME, "0 to 255",
     [](const char* text, Settings* s) { return wholeNumber(text, 0, 255, &s->effectsVolume); },
     [](const Settings& s) { return std::to_string(s.effectsVolume); }},
    {"power_saving", SETTING_POWER_SAVING, "0 to 1",
     [](const char* text, Settings* s) { return readSwitch(text, &s->powerSaving); },
     [](const Settings& s) { return std::to_string(int(s.powerSaving)); }},
    {"window_scale", SETTING_WINDOW_SCALE, "0 to 3",
     [](const char* text, Settings* s) { return wholeNumber(text, 0, 3, &s->windowScale); },
     [](const Settings& s) { return std::to_string(s.windowScale); }},
    {"ghost", SETTING_GHOST, "0 to 1",
     [](const char* text, Settings* s) { return readSwitch(text, &s->ghost); },
     [](const Settings& s) { return std::to_string(int(s.ghost)); }},
    {"game_speed", SETTING_GAME_SPEED, "100, 75 or 50",
     [](const char* text, Settings* s) {
         int percent = 0;
         bool offered = wholeNumber(text, 50, 100, &percent) && gameSpeedAllowed(percent);
         if (offered)
             s->gameSpeed = percent;
         return offered;
     },
     [](const Settings& s) { return std::to_string(s.gameSpeed); }},
};

// The row of a key, or null.
const KeyRow* rowNamed(const std::string& name)
{
    for (const KeyRow& row : keyRows)
        if (name == row.name)
            return &row;
    return nullptr;
}

// Every line read once: the keys before the first section, the first of a
// key twice counting (an empty value is left out); the entries of the
// [controls] sections, the first of each name counting. A bad value of a
// key makes the whole text damaged.
bool readLines(const std::vector<ConfigLine>& lines, Settings* settings, std::string* problem)
{
    unsigned seen = 0;
    std::set<std::string> controlsSeen;
    bool inSection = false, inControls = false;
    for (const ConfigLine& line : lines) {
        if (line.kind == ConfigLine::SECTION) {
            inSection = true;
            inControls = line.name == "controls";
        }
        if (line.kind != ConfigLine::ENTRY)
            continue;
        if (inControls && controlsSeen.insert(line.name).second)
            settings->controls.emplace_back(line.name, line.value);
        const KeyRow* row = inSection || line.value.empty() ? nullptr : rowNamed(line.name);
        if (!row || (seen & row->key))
            continue;
        seen |= row->key;
        if (!row->read(line.value.c_str(), settings)) {
            *problem = line.name + " is '" + line.value + "', not " + row->allowed;
            return false;
        }
    }
    return true;
}

const long largestSettingsFile = 1 << 16;

enum FileText { TEXT_NONE, TEXT_READ, TEXT_UNREADABLE };

// The file's whole text, read only when it is a regular file of a sane size
// (a FIFO would block for ever).
FileText readFileText(const std::string& path, std::string* text, std::string* problem)
{
    FileState state;
    if (readRegularFile(path.c_str(), largestSettingsFile - 1, text, &state))
        return TEXT_READ;
    switch (state) {
    case FILE_MISSING:
        *problem = errno == ENOENT ? std::strerror(errno)
                                   : std::string("it cannot be opened: ") + std::strerror(errno);
        return errno == ENOENT ? TEXT_NONE : TEXT_UNREADABLE;
    case FILE_SPECIAL: *problem = "it is not a regular file"; break;
    case FILE_TOO_LARGE: *problem = "it is far too long"; break;
    case FILE_REGULAR: *problem = "it cannot be read"; break;
    }
    return TEXT_UNREADABLE;
}

std::string keyLine(const KeyRow& row, const Settings& settings, const std::string& end)
{
    return std::string(row.name) + " = " + row.write(settings) + end;
}

// The settings' own value of a control, or null.
const std::string* controlValue(const Settings& settings, const std::string& word)
{
    for (const auto& control : settings.controls)
        if (control.first == word)
            return &control.second;
    return nullptr;
}

// Two games saving at once take turns: each holds the directory's lock
// from reading the file to renaming the new one over it. A lock held for
// long (a stuck game) is waited on for a second, then gone without.
class DirectoryLock {
public:
    explicit DirectoryLock(const std::string& dir)
        : fd(open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        for (int i = 0; fd >= 0 && i < 100 && flock(fd, LOCK_EX | LOCK_NB) != 0; i++)
            usleep(10000);
    }
    ~DirectoryLock()
    {
        if (fd >= 0)
            close(fd);  // releases the lock
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

private:
    int fd;
};

} // namespace

bool SettingChanges::controlChanged(const std::string& word) const
{
    return wholeControls || (keys & SETTING_CONTROLS) || controls.count(word);
}

void SettingChanges::add(const SettingChanges& more)
{
    keys |= more.keys;
    wholeControls = wholeControls || more.wholeControls;
    controls.insert(more.controls.begin(), more.controls.end());
}

unsigned changedSettingKeys(const Settings& before, const Settings& after)
{
    unsigned changed = 0;
    for (const KeyRow& row : keyRows) {
        if (row.write(before) != row.write(after))
            changed |= row.key;
    }
    if (before.controls != after.controls)
        changed |= SETTING_CONTROLS;
    return changed;
}

SettingChanges changedSettings(const Settings& before, const Settings& after)
{
    SettingChanges changes(changedSettingKeys(before, after) & ~unsigned(SETTING_CONTROLS));
    for (const auto& control : after.controls) {
        const std::string* old = controlValue(before, control.first);
        if (!old || *old != control.second)
            changes.controls.insert(control.first);
    }
    return changes;
}

bool settingsFromText(const char* text, int length, Settings* settings, std::string* problem)
{
    *settings = Settings();
    // A config file is text; a zero byte means the file is not one.
    if (std::memchr(text, 0, length)) {
        *problem = "it is not a text file";
        return false;
    }
    Settings read;
    if (!readLines(configLines(std::string(text, size_t(length))), &read, problem))
        return false;
    *settings = read;
    return true;
}

std::string configDirectory()
{
    // The XDG base directory rules: a relative XDG_CONFIG_HOME is ignored.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return config;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config";
    return "";
}

std::string settingsPath()
{
    std::string config = configDirectory();
    return config.empty() ? "" : config + "/ransomrun/settings.cfg";
}

bool loadSettings(const std::string& path, Settings* settings, std::string* problem)
{
    *settings = Settings();
    std::string text;
    if (readFileText(path, &text, problem) != TEXT_READ)
        return false;
    return settingsFromText(text.data(), int(text.size()), settings, problem);
}

namespace {

// The merge, line by line: the file's own lines as they are, the changed
// keys and controls in place of theirs, and those the file lacks added
// where they belong, each with the file's line end.
class Merge {
public:
    Merge(const std::string& text, const Settings& settings, const SettingChanges& changes)
        : text(text), settings(settings), changes(changes), end(lineEndOf(text))
    {
    }

    std::string run()
    {
        for (const ConfigLine& line : configLines(text)) {
            if (line.kind == ConfigLine::SECTION)
                enterSection(line.name);
            if (line.kind == ConfigLine::ENTRY && replaced(line))
                continue;
            keep(line);
        }
        enterSection("");
        addMissingControls(true);
        return merged;
    }

private:
    void keep(const ConfigLine& line)
    {
        // Blank lines and comments at the end of [controls] stay after
        // what is added to it.
        std::string own = text.substr(line.start, line.length);
        if (inControls && line.kind == ConfigLine::NOTE)
            pending += own;
        else
            add(pending + own);
        if (line.kind != ConfigLine::NOTE)
            pending.clear();
    }

    // Lines added after a last line without its end give it one.
    void add(const std::string& lines)
    {
        if (!merged.empty() && merged.back() != '\n' && merged.back() != '\r')
            merged += end;
        merged += lines;
    }

    void enterSection(const std::string& name)
    {
        if (!inSection)
            addMissingKeys();
        if (inControls)
            addMissingControls(false);
        merged += pending;
        pending.clear();
        inSection = true;
        inControls = name == "controls";
    }

    bool replaced(const ConfigLine& line)
    {
        if (!inSection) {
            const KeyRow* row = rowNamed(line.name);
            Settings probe;
            bool damaged = row && !line.value.empty() && !row->read(line.value.c_str(), &probe);
            if (!row || (!(changes.keys & row->key) && !damaged))
                return false;
            add(pending + keyLine(*row, settings, end));
            keysWritten |= row->key;
        } else {
            const std::string* value = controlValue(settings, line.name);
            if (inControls && !value && changes.wholeControls)
                return true;  // an entry the game does not hold is left out
            if (!inControls || !value || !changes.controlChanged(line.name))
                return false;
            add(pending + line.name + " = " + *value + end);
            controlsWritten.insert(line.name);
        }
        pending.clear();
        return true;
    }

    void addMissingKeys()
    {
        for (const KeyRow& row : keyRows) {
            if ((changes.keys & row.key) && !(keysWritten & row.key)) {
                add(keyLine(row, settings, end));
                keysWritten |= row.key;
            }
        }
    }

    // The changed controls the file lacks, at the end of its first [controls]
    // section, or in a section of their own at the end.
    void addMissingControls(bool asSection)
    {
        std::string lines;
        for (const auto& control : settings.controls) {
            if (changes.controlChanged(control.first) && controlsWritten.insert(control.first).second)
                lines += control.first + " = " + control.second + end;
        }
        if (lines.empty())
            return;
        if (asSection)
            lines = (merged.empty() ? "" : end) + "[controls]" + end + lines;
        add(lines);
    }

    const std::string& text;
    const Settings& settings;
    const SettingChanges& changes;
    const std::string end;
    std::string merged, pending;
    bool inSection = false, inControls = false;
    unsigned keysWritten = 0;
    std::set<std::string> controlsWritten;
};

} // namespace

std::string mergedSettingsText(const std::string* onDisk, const Settings& settings,
                               const SettingChanges& changes)
{
    SettingChanges every(~0u);
    return Merge(onDisk ? *onDisk : std::string(), settings, onDisk ? changes : every).run();
}

bool saveSettings(const std::string& path, const Settings& settings,
                  const SettingChanges& changes, std::string* problem)
{
    if (path.empty()) {
        *problem = "there is no HOME";
        return false;
    }
    if (!makeParentDirectories(path)) {
        *problem = std::strerror(errno);
        return false;
    }
    DirectoryLock lock(path.substr(0, path.rfind('/')));
    std::string onDisk, why;
    FileText state = readFileText(path, &onDisk, &why);
    if (state == TEXT_UNREADABLE) {
        *problem = why + "; the file is left as it is";
        return false;
    }
    std::string merged = mergedSettingsText(state == TEXT_READ ? &onDisk : nullptr, settings,
                                            changes);
    // Nothing to change: the file stays as it is.
    if (state == TEXT_READ && merged == onDisk)
        return true;
    return writeFileSafely(path, merged, problem);
}
