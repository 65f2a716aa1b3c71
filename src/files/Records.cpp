#include "files/Records.h"

#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "helpers/SafeFile.h"

namespace {

const long largestRecordsFile = 1 << 20;
const int longestRecord = 10000000;  // steps: more than three days
const char progressSection[] = "progress";

bool betterTime(int candidate, int best)
{
    return candidate > 0 && (best == 0 || candidate < best);
}

bool betterMargin(int candidate, int best)
{
    return candidate > best;
}

bool wholeNumber(const char* text, int lowest, int highest, int* value)
{
    size_t length = std::strlen(text);
    if (length == 0 || length > 9 || std::strspn(text, "0123456789") != length)
        return false;
    *value = std::atoi(text);
    return *value >= lowest && *value <= highest;
}

bool levelSection(const char* name)
{
    if (!std::strncmp(name, "level", 5))
        return std::strlen(name) > 5 && std::strspn(name + 5, "0123456789") == std::strlen(name + 5);
    if (!std::strncmp(name, "picture_", 8))
        return std::strlen(name) == 24 && std::strspn(name + 8, "0123456789abcdef") == 16;
    return false;
}

// Allegro names sections with their brackets.
std::string bare(const char* section)
{
    std::string name = section;
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    return name;
}

// "time_100" gives the kind "time" and the speed 100.
bool recordKey(const char* key, std::string* kind, int* speed)
{
    const char* underscore = std::strrchr(key, '_');
    if (!underscore)
        return false;
    *kind = std::string(key, underscore - key);
    return (*kind == "time" || *kind == "margin") && wholeNumber(underscore + 1, 1, 1000, speed);
}

bool readLevel(const std::string& section, RecordBook* book, std::string* problem)
{
    const char** keys = nullptr;
    int count = list_config_entries(section.c_str(), &keys);
    bool sound = true;
    for (int i = 0; i < count && sound; i++) {
        std::string kind;
        int speed;
        if (!recordKey(keys[i], &kind, &speed))
            continue;
        const char* text = get_config_string(section.c_str(), keys[i], "");
        int steps;
        if (!wholeNumber(text, 1, longestRecord, &steps)) {
            *problem = "[" + section + "] " + keys[i] + " is '" + text + "', not a record";
            sound = false;
        } else if (kind == "time") {
            book->offer(section, speed, steps, 0);
        } else {
            book->offer(section, speed, 0, steps);
        }
    }
    free_config_entries(&keys);
    return sound;
}

bool readCurrentConfig(RecordBook* book, std::string* problem)
{
    const char* reached = get_config_string(progressSection, "reached", nullptr);
    int level = 1;
    if (reached && !wholeNumber(reached, 1, 99, &level)) {
        *problem = std::string("reached is '") + reached + "', not a level";
        return false;
    }
    book->setReached(level);
    const char** sections = nullptr;
    int count = list_config_sections(&sections);
    bool sound = true;
    for (int i = 0; i < count && sound; i++) {
        std::string name = bare(sections[i]);
        if (levelSection(name.c_str()))
            sound = readLevel(name, book, problem);
    }
    free_config_entries(&sections);
    return sound;
}

void writeCurrentConfig(const RecordBook& book)
{
    set_config_int(progressSection, "reached", book.retReached());
    for (const auto& entry : book.retEntries()) {
        const std::string& level = entry.first.first;
        std::string speed = std::to_string(entry.first.second);
        if (entry.second.timeSteps > 0)
            set_config_int(level.c_str(), ("time_" + speed).c_str(), entry.second.timeSteps);
        if (entry.second.marginSteps > 0)
            set_config_int(level.c_str(), ("margin_" + speed).c_str(), entry.second.marginSteps);
    }
}

// Reads the file when it is there; damage is moved aside and reported.
bool readRecordsFile(const std::string& path, RecordBook* book, std::string* problem)
{
    std::string text;
    ReadOutcome outcome = readWholeFile(path, largestRecordsFile, &text, problem);
    if (outcome == READ_MISSING)
        return true;
    if (outcome == READ_DONE && recordsFromText(text, book, problem))
        return true;
    *book = RecordBook();
    if (outcome == READ_DONE && keepAside(path))
        *problem += "; it is kept as " + path + ".bad";
    return false;
}

// Allegro passes over lines it cannot read; a records file has none.
bool configLine(const std::string& line)
{
    size_t start = line.find_first_not_of(" \t\r");
    if (start == std::string::npos || line[start] == '#')
        return true;
    if (line[start] == '[')
        return line.find(']', start) != std::string::npos;
    return line.find('=') != std::string::npos;
}

bool configText(const std::string& text, std::string* problem)
{
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7f) {
            *problem = "it is not a text file";
            return false;
        }
    }
    size_t start = 0;
    for (int number = 1; start < text.size(); number++) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The last line may be cut off: a save writes a new file whole, but
        // a file cut short by hand still reads as far as it goes.
        if (!configLine(line) && end != std::string::npos) {
            *problem = "line " + std::to_string(number) + " is not a record";
            return false;
        }
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return true;
}

} // namespace

LevelRecord RecordBook::find(const std::string& level, int speed) const
{
    auto found = entries.find({level, speed});
    return found == entries.end() ? LevelRecord() : found->second;
}

RecordVerdict RecordBook::offer(const std::string& level, int speed, int timeSteps,
                                int marginSteps)
{
    RecordVerdict verdict;
    LevelRecord& best = entries[{level, speed}];
    verdict.newTime = betterTime(timeSteps, best.timeSteps);
    verdict.newMargin = betterMargin(marginSteps, best.marginSteps);
    if (verdict.newTime)
        best.timeSteps = timeSteps;
    if (verdict.newMargin)
        best.marginSteps = marginSteps;
    return verdict;
}

void RecordBook::merge(const RecordBook& other)
{
    for (const auto& entry : other.entries)
        offer(entry.first.first, entry.first.second, entry.second.timeSteps,
              entry.second.marginSteps);
    if (other.reached > reached)
        reached = other.reached;
}

std::string gameLevelKey(int level)
{
    return "level" + std::to_string(level);
}

std::string pictureLevelKey(uint64_t hash)
{
    char name[32];
    std::snprintf(name, sizeof name, "picture_%016llx", static_cast<unsigned long long>(hash));
    return name;
}

uint64_t contentHash(const std::string& bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return hash;
}

int reachedAfterWin(int wonLevel, int reached, int levels)
{
    int opened = wonLevel + 1 > levels ? levels : wonLevel + 1;
    return opened > reached ? opened : reached;
}

int startableLevel(int chosen, int reached, int levels)
{
    int highest = reached < levels ? reached : levels;
    if (chosen > highest)
        chosen = highest;
    return chosen < 1 ? 1 : chosen;
}

bool recordsFromText(const std::string& text, RecordBook* book, std::string* problem)
{
    *book = RecordBook();
    if (!configText(text, problem))
        return false;
    push_config_state();
    set_config_data(text.data(), int(text.size()));
    RecordBook read;
    bool sound = readCurrentConfig(&read, problem);
    pop_config_state();
    if (sound)
        *book = read;
    return sound;
}

std::string gameDataDirectory()
{
    // The XDG base directory rules: a relative XDG_DATA_HOME is ignored.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/')
        return std::string(data) + "/ransomrun";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.local/share/ransomrun";
    return "";
}

bool loadRecords(const std::string& path, RecordBook* book, std::string* problem)
{
    *book = RecordBook();
    return readRecordsFile(path, book, problem);
}

bool saveRecords(const std::string& path, RecordBook* book, std::string* problem,
                 std::string* damage)
{
    if (path.empty() || !makeParentDirectories(path)) {
        *problem = path.empty() ? "there is no HOME" : std::strerror(errno);
        return false;
    }
    FileLock lock(path + ".lock");
    RecordBook onDisk;
    if (!readRecordsFile(path, &onDisk, damage))
        onDisk = RecordBook();
    book->merge(onDisk);
    std::string fresh = path + ".new";
    std::remove(fresh.c_str());
    push_config_state();
    set_config_file(fresh.c_str());
    writeCurrentConfig(*book);
    flush_config_file();
    pop_config_state();
    // Allegro does not report a failed write: replaceWithSynced looks.
    return replaceWithSynced(fresh, path, problem);
}
