// Records: the player's best finish time and best margin over the leprechaun
// for each level and game speed, and the furthest level reached, kept between
// runs in $XDG_DATA_HOME/ransomrun/records.cfg, an Allegro config file:
//
//   [progress]
//   reached = 3
//   [level1]
//   time_100 = 812      (logic steps from the go to the crossing)
//   margin_100 = 95     (the leprechaun's steps still to run then)
//
// The game's levels are sections level1 to level4; a level picture played
// with --level is picture_ and the hash of the file's bytes, so a picture
// keeps its records wherever it lies and a changed one starts afresh.
#ifndef RECORDS_H
#define RECORDS_H

#include <cstdint>
#include <map>
#include <string>
#include <utility>

// One level's bests at one game speed, in logic steps; 0 is "none yet".
struct LevelRecord {
    int timeSteps = 0;
    int marginSteps = 0;
};

// What a finished run beat.
struct RecordVerdict {
    bool newTime = false;
    bool newMargin = false;
};

class RecordBook {
public:
    // The bests of the level at that speed (zeros when there are none).
    LevelRecord find(const std::string& level, int speed) const;
    // A won run: kept where it beats the bests. A margin is only offered
    // with a won run, so it is at least 1.
    RecordVerdict offer(const std::string& level, int speed, int timeSteps, int marginSteps);
    // Both books' bests, and the further level reached.
    void merge(const RecordBook& other);

    int retReached() const { return reached; }
    void setReached(int level) { reached = level; }
    const std::map<std::pair<std::string, int>, LevelRecord>& retEntries() const { return entries; }

private:
    std::map<std::pair<std::string, int>, LevelRecord> entries;
    int reached = 1;
};

// Section names.
std::string gameLevelKey(int level);
std::string pictureLevelKey(uint64_t contentHash);
// FNV-1a, 64 bits: a level picture's identity, not a secret.
uint64_t contentHash(const std::string& bytes);
// The contentHash of every byte of the level file at path, however large.
// False when it cannot be read whole: a picture the game refuses has no
// records.
bool levelFileHash(const char* path, uint64_t* hash);

// The levels reached: winning a level opens the next one, up to the last.
int reachedAfterWin(int wonLevel, int reached, int levels);
// The level a start from the menu may choose: from 1 to the level reached.
int startableLevel(int chosen, int reached, int levels);

// Records from a file's text, read in one pass (lines end at LF, CRLF or
// CR). False, with the problem, when the text is damaged: not text, a line
// that is neither a section nor a key, or a known key with a value that is
// no record. Sections and keys the game does not know are passed over.
bool recordsFromText(const std::string& text, RecordBook* book, std::string* problem);
// The file's text for the book.
std::string recordsText(const RecordBook& book);

// The directory of the player's game data: $XDG_DATA_HOME/ransomrun, else
// ~/.local/share/ransomrun; empty when neither names an absolute path.
std::string gameDataDirectory();

// Reads path into book. A missing file gives an empty book. A damaged or
// oversized one is moved aside as path.bad (when it is a regular file); one
// that is there but cannot be read is left as it is. Then the book is
// empty, and problem names what was wrong and which was done: false.
bool loadRecords(const std::string& path, RecordBook* book, std::string* problem);

// A run's file kept with its record (its ghost): written with the records,
// under their lock, when the best time of its level and speed on the disk
// is still its own, so that the file beside a record is always that
// record's run.
struct RunFile {
    std::string level;
    int speed = 0;
    int timeSteps = 0;
    std::string path;
    std::string bytes;
    bool written = false;  // set by saveRecords
    std::string problem;   // why it was not written although it was the best
};

// Merges the file on disk into book (another copy of the game may have
// saved since), then writes book to a new file, synced and renamed over the
// old, and then run's file when it is still the best, under a lock that
// other copies wait for. A damaged file on disk is moved aside as in
// loadRecords and reported in damage. False, with the problem, when nothing
// could be written, and when the file on disk cannot be read: it is never
// replaced.
bool saveRecords(const std::string& path, RecordBook* book, std::string* problem,
                 std::string* damage, RunFile* run = nullptr);

#endif
