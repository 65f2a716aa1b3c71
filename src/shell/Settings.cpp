#include "shell/Settings.h"

#include <allegro.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "shell/GameSpeed.h"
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

// Every key of the current Allegro config; one that is absent (or empty,
// which Allegro reports as absent) keeps its value.
bool readCurrentConfig(Settings* settings, std::string* problem)
{
    for (const KeyRow& row : keyRows) {
        const char* text = get_config_string(nullptr, row.name, nullptr);
        if (text && !row.read(text, settings)) {
            *problem = std::string(row.name) + " is '" + text + "', not " + row.allowed;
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

std::string trimmed(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// The row of a "name = value" line outside any section, or null.
const KeyRow* rowOfLine(const std::string& line, std::string* value)
{
    size_t equals = line.find('=');
    if (equals == std::string::npos)
        return nullptr;
    std::string name = trimmed(line.substr(0, equals));
    for (const KeyRow& row : keyRows) {
        if (name == row.name) {
            *value = trimmed(line.substr(equals + 1));
            return &row;
        }
    }
    return nullptr;
}

// The [controls] section as written, checked by the input layer.
void readControls(std::vector<std::pair<std::string, std::string>>* controls)
{
    const char** names = nullptr;
    int count = list_config_entries("controls", &names);
    for (int i = 0; i < count; i++)
        controls->emplace_back(names[i], get_config_string("controls", names[i], ""));
    free_config_entries(&names);
}

std::string controlsSection(const Settings& settings)
{
    std::string section = "[controls]\n";
    for (const auto& control : settings.controls)
        section += control.first + " = " + control.second + "\n";
    return section;
}

std::string keyLine(const KeyRow& row, const Settings& settings)
{
    return std::string(row.name) + " = " + row.write(settings) + "\n";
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
    void syncDirectory() const
    {
        if (fd >= 0)
            fsync(fd);
    }

private:
    int fd;
};

bool writeAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += size_t(wrote);
    }
    return true;
}

// The text in a new file beside path, on the disk, with the mode of the file
// it replaces; false with the problem, and no new file left, when it cannot.
bool writeNewFile(const std::string& fresh, const std::string& text, const std::string& path,
                  std::string* problem)
{
    unlink(fresh.c_str());  // left by a crash of an earlier game with this process id
    int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        *problem = std::strerror(errno);
        return false;
    }
    struct stat old;
    if (stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        fchmod(fd, old.st_mode & 07777);
    bool written = writeAll(fd, text) && fsync(fd) == 0;
    int error = errno;
    written = close(fd) == 0 && written;
    if (!written) {
        *problem = "the new file " + fresh + " could not be written: " + std::strerror(error);
        unlink(fresh.c_str());
    }
    return written;
}

} // namespace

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
    Settings read;
    bool sound = readCurrentConfig(&read, problem);
    readControls(&read.controls);
    pop_config_state();
    if (sound)
        *settings = read;
    return sound;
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

std::string mergedSettingsText(const std::string* onDisk, const Settings& settings,
                               unsigned changed)
{
    if (!onDisk)
        changed = ~0u;
    std::string merged;
    unsigned written = 0;
    bool inSection = false;
    size_t start = 0;
    const std::string& text = onDisk ? *onDisk : std::string();
    auto addMissing = [&]() {
        if (!merged.empty() && merged.back() != '\n')
            merged += '\n';
        for (const KeyRow& row : keyRows) {
            if ((changed & row.key) && !(written & row.key))
                merged += keyLine(row, settings);
        }
        written = ~0u;
    };
    bool inControls = false;
    bool newControls = (changed & SETTING_CONTROLS) && !settings.controls.empty();
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(start, end - start);
        start = end;
        std::string head = trimmed(line);
        // Changed keys replace the whole [controls] section, written at the end.
        if (!head.empty() && head[0] == '[')
            inControls = head == "[controls]";
        if (inControls && newControls)
            continue;
        // The keys have no section; the first one ends where they may go.
        if (!inSection && !head.empty() && head[0] == '[') {
            addMissing();
            inSection = true;
        }
        std::string value;
        const KeyRow* row = inSection || head.empty() || head[0] == '#' ? nullptr
                                                                        : rowOfLine(line, &value);
        Settings probe;
        bool damaged = row && !value.empty() && !row->read(value.c_str(), &probe);
        if (row && ((changed & row->key) || damaged)) {
            merged += keyLine(*row, settings);
            written |= row->key;
        } else {
            merged += line;
        }
    }
    if (!inSection)
        addMissing();
    if (newControls) {
        if (!merged.empty() && merged.back() != '\n')
            merged += '\n';
        merged += "\n" + controlsSection(settings);
    }
    return merged;
}

bool saveSettings(const std::string& path, const Settings& settings, unsigned changed,
                  std::string* problem)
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
                                            changed);
    std::string fresh = path + ".new-" + std::to_string(getpid());
    if (!writeNewFile(fresh, merged, path, problem))
        return false;
    if (std::rename(fresh.c_str(), path.c_str()) != 0) {
        *problem = std::strerror(errno);
        unlink(fresh.c_str());
        return false;
    }
    lock.syncDirectory();
    return true;
}
