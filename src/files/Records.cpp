/*
 * Turns records text into a RecordBook and back, and guards the copy on disk against loss. Loading
 * passes the whole text through configText, then readLines hands its entries to RecordBook::offer,
 * which keeps the better of two values, so reading a file, merging books and finishing a run
 * follow one rule. Saving repeats that load under a lock, merges what it finds, writes the result,
 * and last writes the run's own file if its time still stands. A value of 0 means "no record"
 * throughout, and helpers that can fail return false with a reason in a problem string.
 */
#include "files/Records.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "helpers/ConfigText.h"
#include "helpers/RegularFile.h"
#include "helpers/SafeFile.h"

namespace {

// In bytes: 1048576, the size limit given to readWholeFile.
const long largestRecordsFile = 1 << 20;
const int longestRecord = 10000000;  // steps: more than three days
const char progressSection[] = "progress";
const uint64_t fnvStart = 14695981039346656037ull;

// Takes the hash so far, so a file hashed in chunks gives the same sum as its bytes hashed in one
// call.
uint64_t fnvMore(uint64_t hash, const char* bytes, size_t count)
{
    for (size_t i = 0; i < count; i++) {
        // Without the cast, a byte of 0x80 or more would be sign-extended where char is signed,
        // and change the upper 56 bits too.
        hash ^= static_cast<unsigned char>(bytes[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

// Smaller is better, but 0 stands for no time: it never wins as a candidate and loses to any
// positive one as best.
bool betterTime(int candidate, int best)
{
    return candidate > 0 && (best == 0 || candidate < best);
}

// Larger is better, so a margin of 0 cannot displace anything, as bests start at 0.
bool betterMargin(int candidate, int best)
{
    return candidate > best;
}

// Accepts digits alone: no sign, space or fraction. Nine digits at most keep atoi within int, as
// 999999999 is below 2147483647. The range is checked after *value is set, so use it only when
// this returns true.
bool wholeNumber(const char* text, int lowest, int highest, int* value)
{
    size_t length = std::strlen(text);
    if (length == 0 || length > 9 || std::strspn(text, "0123456789") != length)
        return false;
    *value = std::atoi(text);
    return *value >= lowest && *value <= highest;
}

// A picture name is 24 characters: the 8 of "picture_" and 16 lowercase hex digits, just what
// pictureLevelKey writes. "level" needs at least one digit after it.
bool levelSection(const char* name)
{
    if (!std::strncmp(name, "level", 5))
        return std::strlen(name) > 5 && std::strspn(name + 5, "0123456789") == std::strlen(name + 5);
    if (!std::strncmp(name, "picture_", 8))
        return std::strlen(name) == 24 && std::strspn(name + 8, "0123456789abcdef") == 16;
    return false;
}

// "time_100" gives the kind "time" and the speed 100.
bool recordKey(const std::string& key, std::string* kind, int* speed)
{
    // Splits at the last underscore, so "time_x_100" gives the kind "time_x", which is refused
    // below.
    size_t underscore = key.rfind('_');
    if (underscore == std::string::npos)
        return false;
    *kind = key.substr(0, underscore);
    return (*kind == "time" || *kind == "margin") &&
           wholeNumber(key.c_str() + underscore + 1, 1, 1000, speed);
}

// One entry of the file: the level reached, a record, or something the game
// does not know, passed over.
bool readEntry(const std::string& section, const ConfigLine& line, RecordBook* book,
               std::string* problem)
{
    if (section == progressSection) {
        int level = 1;
        if (line.name != "reached" || line.value.empty())
            return true;
        // The upper bound is wider than the game's levels; startableLevel brings the number down
        // to those that exist.
        if (!wholeNumber(line.value.c_str(), 1, 99, &level)) {
            *problem = "reached is '" + line.value + "', not a level";
            return false;
        }
        book->setReached(level);
        return true;
    }
    std::string kind;
    int speed, steps;
    if (!levelSection(section.c_str()) || !recordKey(line.name, &kind, &speed))
        return true;
    if (!wholeNumber(line.value.c_str(), 1, longestRecord, &steps)) {
        *problem = "[" + section + "] " + line.name + " is '" + line.value + "', not a record";
        return false;
    }
    // The 0 leaves the other best alone, so the time and margin lines of one speed fill the same
    // entry in either order.
    if (kind == "time")
        book->offer(section, speed, steps, 0);
    else
        book->offer(section, speed, 0, steps);
    return true;
}

// Every line read once; where a key comes twice in a section (or in two
// sections of one name), the first counts, as Allegro's reader took it.
bool readLines(const std::vector<ConfigLine>& lines, RecordBook* book, std::string* problem)
{
    std::set<std::pair<std::string, std::string>> seen;
    std::string section;
    for (const ConfigLine& line : lines) {
        if (line.kind == ConfigLine::SECTION)
            section = line.name;
        // insert reports false for a pair already seen, so a repeated key is skipped before its
        // value is checked, and a bad second value does not make the file damaged.
        if (line.kind != ConfigLine::ENTRY || !seen.insert({section, line.name}).second)
            continue;
        if (!readEntry(section, line, book, problem))
            return false;
    }
    return true;
}

// Allegro passes over lines it cannot read; a records file has none.
bool configLine(const std::string& line)
{
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] == '#')
        return true;
    if (line[start] == '[')
        return line.find(']', start) != std::string::npos;
    return line.find('=') != std::string::npos;
}

bool configText(const std::string& text, const std::vector<ConfigLine>& lines,
                std::string* problem)
{
    // Bytes from 0x80 up pass, so UTF-8 text in comments is accepted; control characters other
    // than tab, CR and LF are not.
    for (unsigned char c : text) {
        if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7f) {
            *problem = "it is not a text file";
            return false;
        }
    }
    for (size_t number = 0; number < lines.size(); number++) {
        const ConfigLine& line = lines[number];
        // The last line may be cut off: a save writes a new file whole, but
        // a file cut short by hand still reads as far as it goes.
        std::string own = text.substr(line.start, line.length);
        // For a line of nothing but line ends, find_last_not_of gives npos, and npos + 1 wraps to
        // 0, so the whole string is erased.
        own.erase(own.find_last_not_of("\r\n") + 1);
        if (line.ended && !configLine(own)) {
            *problem = "line " + std::to_string(number + 1) + " is not a record";
            return false;
        }
    }
    return true;
}

// FILE_READ covers a missing file too. Of the other three, only FILE_LEFT_ALONE makes saveRecords
// stop before writing.
enum FileOutcome { FILE_READ, FILE_SET_ASIDE, FILE_NOT_READ, FILE_LEFT_ALONE };

// Reads the file when it is there. A damaged or oversized file is moved
// aside, one that cannot be read is left as it is, and the problem says
// which.
FileOutcome readRecordsFile(const std::string& path, RecordBook* book, std::string* problem)
{
    std::string text;
    ReadOutcome outcome = readWholeFile(path, largestRecordsFile, &text, problem);
    if (outcome == READ_MISSING || (outcome == READ_DONE && recordsFromText(text, book, problem)))
        return FILE_READ;
    *book = RecordBook();
    if (outcome == READ_UNREADABLE) {
        *problem += "; it is left as it is and no records are saved over it";
        return FILE_LEFT_ALONE;
    }
    // Only a regular file is renamed; a directory or a device at this path stays where it is.
    struct stat info;
    bool regular = stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    if (regular && keepAside(path)) {
        *problem += "; it is kept as " + path + ".bad";
        return FILE_SET_ASIDE;
    }
    if (regular) {
        *problem += "; it could not be kept aside and is left as it is";
        return FILE_LEFT_ALONE;
    }
    return FILE_NOT_READ;
}

// Expects the book after the merge and the lock still held. If the run took 812 steps but another
// copy has saved 790, find gives 790 and nothing is written; that is no failure, so problem stays
// as it was.
bool writeRunFile(RunFile* run, const RecordBook& book)
{
    if (!run || book.find(run->level, run->speed).timeSteps != run->timeSteps)
        return false;
    run->written = writeFileSafely(run->path, run->bytes, &run->problem);
    // A ghost of another run must not stay beside this record.
    if (!run->written && std::remove(linkTarget(run->path).c_str()) == 0)
        run->problem += "; the older one is removed";
    return run->written;
}

} // namespace

// Looks up with find rather than [], which would add an empty entry for each level asked about.
LevelRecord RecordBook::find(const std::string& level, int speed) const
{
    auto found = entries.find({level, speed});
    return found == entries.end() ? LevelRecord() : found->second;
}

// Time and margin are judged apart, so the bests may come from different runs: with 812 and 95
// kept, a run of 790 and 60 leaves 790 and 95. The entry is created even when nothing is beaten;
// recordsText leaves out such empty ones.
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

// Zero-padded to 16 digits so levelSection knows it again; with the prefix and the final null it
// takes 25 of the 32 bytes.
std::string pictureLevelKey(uint64_t hash)
{
    char name[32];
    std::snprintf(name, sizeof name, "picture_%016llx", static_cast<unsigned long long>(hash));
    return name;
}

uint64_t contentHash(const std::string& bytes)
{
    return fnvMore(fnvStart, bytes.data(), bytes.size());
}

bool levelFileHash(const char* path, uint64_t* hash)
{
    FILE* file = openRegularFile(path, "rb", LONG_MAX);
    if (!file)
        return false;
    uint64_t sum = fnvStart;
    char chunk[1 << 16];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        sum = fnvMore(sum, chunk, got);
    // fread gives 0 both at the end and on an error, so ferror tells them apart, and must be asked
    // before fclose.
    bool whole = !std::ferror(file);
    std::fclose(file);
    if (whole)
        *hash = sum;
    return whole;
}

// With 4 levels, winning level 4 stays at 4, and winning level 1 again after reaching 3 keeps 3.
int reachedAfterWin(int wonLevel, int reached, int levels)
{
    int opened = wonLevel + 1 > levels ? levels : wonLevel + 1;
    return opened > reached ? opened : reached;
}

// With 4 levels and a reached of 99, choosing 7 gives 4. The lower bound comes last, so the answer
// is at least 1 whatever the arguments.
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
    // Filled apart from *book, so damage found halfway leaves the caller an empty book, not half
    // of one.
    std::vector<ConfigLine> lines = configLines(text);
    RecordBook read;
    if (!configText(text, lines, problem) || !readLines(lines, &read, problem))
        return false;
    *book = read;
    return true;
}

// The map sorts by level, then speed, so a level's entries come together and its section header is
// written once.
std::string recordsText(const RecordBook& book)
{
    std::string text = std::string("[") + progressSection + "]\nreached = " +
                       std::to_string(book.retReached()) + "\n";
    std::string section;
    for (const auto& entry : book.retEntries()) {
        const std::string& level = entry.first.first;
        std::string speed = std::to_string(entry.first.second);
        const LevelRecord& record = entry.second;
        // Skipped before the header is written, so a level without records gets no empty section.
        if (record.timeSteps <= 0 && record.marginSteps <= 0)
            continue;
        if (level != section)
            text += "\n[" + level + "]\n";
        section = level;
        if (record.timeSteps > 0)
            text += "time_" + speed + " = " + std::to_string(record.timeSteps) + "\n";
        if (record.marginSteps > 0)
            text += "margin_" + speed + " = " + std::to_string(record.marginSteps) + "\n";
    }
    return text;
}

std::string gameDataDirectory()
{
    // The XDG base directory rules: a relative XDG_DATA_HOME is ignored.
    const char* data = std::getenv("XDG_DATA_HOME");
    // Unset, empty and relative values all fail this test and fall through to HOME.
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
    return readRecordsFile(path, book, problem) == FILE_READ;
}

// The merge changes the caller's book, so afterwards it also holds the bests found on disk, even
// if the write then fails.
bool saveRecords(const std::string& path, RecordBook* book, std::string* problem,
                 std::string* damage, RunFile* run)
{
    // The directories must exist before the lock file can be made in them.
    if (path.empty() || !makeParentDirectories(path)) {
        *problem = path.empty() ? "there is no HOME" : std::strerror(errno);
        return false;
    }
    // Held until return, so reading, merging and writing are one step to other copies; otherwise
    // two could read the same old file and the later write would drop the earlier one's records.
    FileLock lock(path + ".lock");
    RecordBook onDisk;
    std::string why;
    FileOutcome outcome = readRecordsFile(path, &onDisk, &why);
    if (outcome == FILE_LEFT_ALONE) {
        *problem = why;
        return false;
    }
    // The save goes on: onDisk is empty here, so the merge changes nothing and the book is written
    // as it stands.
    if (outcome != FILE_READ)
        *damage = why;
    book->merge(onDisk);
    if (!writeFileSafely(path, recordsText(*book), problem))
        return false;
    // Comes after the records are safely written. Its result is not returned, since the records
    // are saved either way; run->written and run->problem tell the caller.
    writeRunFile(run, *book);
    return true;
}
