/*
 * Decides, before a tune is played, whether the instrument set it would use can be read whole, and
 * which of the tune's programs and drums that set gives a sound. tuneInstruments marks what the
 * tune asks for, readIndex turns the index into patch names for those alone, and walkDatafile or
 * walkPatchFiles runs walkPatch over each patch found. Results are strings: "" means nothing is
 * damaged, not that a set exists, which only the InstrumentSet filled in tells. Failure texts
 * share one static buffer, so a returned text lasts until the next failure.
 */
#include "files/InstrumentSetCheck.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/DatafileWalk.h"
#include "helpers/RegularFile.h"

namespace {

// The loader's limits: names are read into buffers of 512 bytes (looking an
// object up) and 1024 (its own scan), patch names kept to 31 bytes, at most
// 64 samples a patch; the synthesiser's table holds 128 programs and then
// 128 drums.
const long maxNameBytes = 511;
// Together with a closing NUL this makes 32 bytes; kept() cuts names to it so that they compare
// equal to the names the loader looks for.
const size_t keptNameBytes = 31;
const int maxLayers = 64;
// Counted from 1 as the index counts, so readIndex takes 1 off and the drums start at slot 128 of
// Wanted.
const int drumBlock = 129;
// 256 MiB, which still fits the int that Allegro seeks by.
const long maxChunkBytes = 1L << 28;
const long maxFileBytes = 1L << 30;
// A Gravis patch: its header before the sample count, the rest of it, and
// each sample's header.
const int patchIdBytes = 22;
// With the 22 bytes before, the count byte and the 40 bytes after it, the first sample's header
// starts at byte 22 + 176 + 1 + 40 = 239.
const int patchHeadBytes = 65 + 2 + 109;
const int patchTailBytes = 40;
const int sampleHeadBytes = 96;
// A mask: one of these bits set in a sample's mode byte is enough for its loop points to be
// checked.
const int loopModes = 4 | 8 | 16;

char problem[400];

// Returns the shared buffer, so a text longer than 399 bytes is cut and the next call overwrites
// this one. Callers tell failure from success by the first character, so what must not be empty.
const char* fail(const std::string& what)
{
    std::snprintf(problem, sizeof problem, "%s", what.c_str());
    return problem;
}

std::string quoted(const std::string& path)
{
    return "'" + path + "'";
}

// The extension is given without its dot, and case does not count: "SET.DAT" matches "dat".
bool hasExtension(const std::string& path, const char* extension)
{
    return ustricmp(get_extension(path.c_str()), extension) == 0;
}

// Allegro takes names as UTF-8 and sizes each character by its first byte.
bool validUtf8(const std::string& text)
{
    // The first byte gives the number of bytes that must follow, and each of those must have the
    // form 10xxxxxx. For 0xc3 0xa9, extra is 1 and i moves on by 2. First bytes 0x80 to 0xc1 and
    // 0xf5 upwards start no character and give -1.
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : c >= 0xc2 && c <= 0xdf ? 1 : c >= 0xe0 && c <= 0xef ? 2
                  : c >= 0xf0 && c <= 0xf4 ? 3 : -1;
        // The sign is tested first, since adding -1 to the unsigned i would wrap. The second test
        // refuses a character cut off by the end of the text, so the loop below stays inside it.
        if (extra < 0 || i + extra >= text.size())
            return false;
        for (int k = 1; k <= extra; k++)
            if ((static_cast<unsigned char>(text[i + k]) & 0xc0) != 0x80)
                return false;
        i += 1 + extra;
    }
    return true;
}

// What is at path, found without opening a FIFO.
enum Presence { ABSENT, SPECIAL, REGULAR };

// SPECIAL stands for whatever exists but is not reported as FILE_REGULAR under the size limit. The
// stat comes first so that a path that cannot be found is told apart from one that must be
// refused.
Presence presence(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return ABSENT;
    return regularFileState(path.c_str(), maxFileBytes) == FILE_REGULAR ? REGULAR : SPECIAL;
}

// ---- datafiles: the names Allegro reads on its way through them ----

// Passes over count bytes, no more than a chunk may hold (Allegro seeks by an
// int); false when the file ends first.
bool skipBytes(PACKFILE* file, long count)
{
    // Zero bytes are passed over with success and without touching the file; negative counts and
    // counts above the limit fail.
    if (count <= 0 || count > maxChunkBytes)
        return count == 0;
    // A seek can succeed beyond the end of a file, so it stops one byte short and the last byte is
    // really read. For a count of 96 it seeks 95 and reads 1; when the file holds only 95 more,
    // that read gives EOF.
    if (count > 1 && pack_fseek(file, count - 1) != 0)
        return false;
    return pack_getc(file) != EOF && !pack_ferror(file);
}

const char* const unpacksOtherBytes = "is packed so that each load unpacks other bytes";

// Why Allegro's lookup must not open the datafile, or "": every name
// property of its top level within the lookup's buffer, every size one the
// reader can skip, and a packed file that unpacks alike at every load. A file
// that is no datafile is given up at once by the reader, as here.
const char* datafileDamage(const std::string& path)
{
    // A file that cannot be read or opened counts as undamaged here, because there is nothing in
    // it to walk.
    DatafileBytes bytes;
    FileState state;
    PACKFILE* file = bytes.read(path.c_str(), maxFileBytes, &state) ? bytes.open() : nullptr;
    if (!file)
        return "";
    // Asked before the magic is read: if two loads could unpack different bytes, nothing found by
    // this walk would hold for Allegro's own reading.
    if (!bytes.unpacksAlike()) {
        pack_fclose(file);
        return "the whole file is packed so that each load unpacks other bytes";
    }
    bool safe = true;
    if (datafileMagic(file)) {
        DatafileLevel level(file);
        // The walk goes to the end of the file and does not stop at the level's object count, so
        // records beyond that count are checked too.
        while (safe && !level.atEnd()) {
            level.next();
            if (level.endedAtType())
                break;
            if (level.isProperty()) {
                // A name of 511 bytes leaves room for the closing NUL in the 512-byte lookup
                // buffer. Sizes are tested before skipProperty, which seeks by whatever size was
                // read.
                safe = level.size() >= 0 && (level.type() != DAT_NAME || level.size() <= maxNameBytes)
                       && level.size() <= maxChunkBytes;
                if (safe)
                    level.skipProperty();
            } else {
                safe = level.passObject(maxChunkBytes);
            }
        }
    }
    pack_fclose(file);
    return safe ? "" : "an object name is too long";
}

// A datafile the search may look into: "" when absent or safe to open.
const char* datafileProblem(const std::string& path)
{
    // Absence is no problem, since the search then simply moves on to its next place. The kind of
    // file is settled before datafileDamage reads anything from it.
    switch (presence(path)) {
    case ABSENT:
        return "";
    case SPECIAL:
        return fail("the instrument set " + quoted(path) + " is not a regular file");
    case REGULAR:
        break;
    }
    const char* damage = datafileDamage(path);
    if (*damage)
        return fail("the instrument set " + quoted(path) + " is damaged: " + damage);
    return "";
}

// ---- the index ----

struct Wanted {
    std::string names[256];  // 0-127 programs, 128-255 drums; "" for none
};

// A name as the loader keeps it: whole characters in 31 bytes.
std::string kept(const std::string& name)
{
    // Adds whole characters while they fit: after 30 one-byte characters, a two-byte one would end
    // at 32 and is dropped, leaving 30 bytes. The widths are right only for valid UTF-8, so
    // readIndex calls validUtf8 first.
    size_t end = 0;
    while (end < name.size()) {
        unsigned char c = static_cast<unsigned char>(name[end]);
        size_t width = c < 0x80 ? 1 : c < 0xe0 ? 2 : c < 0xf0 ? 3 : 4;
        if (end + width > keptNameBytes)
            break;
        end += width;
    }
    return name.substr(0, end);
}

// The minus sign is let through, so a negative number reaches the range test in readIndex and is
// dropped there. An empty word would pass as well, but strtok gives none.
bool allDigits(const std::string& word)
{
    return word.find_first_not_of("0123456789-") == std::string::npos;
}

// The index's lines as the loader reads them; "" or what is wrong.
const char* readIndex(PACKFILE* file, const std::string& where, const bool programs[128],
                      const bool drums[128], Wanted* wanted)
{
    // Returns at the first damage, with the names read so far left in wanted. Only slots the tune
    // asks for are filled, so a bad name on a line it does not need is no reason to refuse the
    // set. When two lines give the same slot, the later one wins.
    char line[1024];
    bool inDrums = false, overriding = false;
    long drumStart = 0;
    while (pack_fgets(line, sizeof line, file)) {
        std::vector<std::string> words;
        // A word that begins with # ends the line, and words after the sixteenth are dropped.
        // strtok cuts line in place, so the words are copied out before the next line is read.
        for (char* word = std::strtok(line, " \t="); word && words.size() < 16 && word[0] != '#';
             word = std::strtok(nullptr, " \t="))
            words.push_back(word);
        if (words.empty())
            continue;
        // Lines that do not start with a number, or have nothing after it, matter only when they
        // close a block: end_multipatch ends the drums and an override alike.
        if (!allDigits(words[0]) || words.size() < 2) {
            if (ustricmp(words[0].c_str(), "end_multipatch") == 0)
                inDrums = overriding = false;
            continue;
        }
        if (ustricmp(words[1].c_str(), "begin_multipatch") == 0) {
            drumStart = std::strtol(words[0].c_str(), nullptr, 10);
            // Any other start would move the slots: number goes up to 127, and with drumStart at
            // 128 the last slot is 255, the end of Wanted's array.
            if (drumStart != drumBlock)
                return fail("the instrument set " + where + " is damaged: its index numbers the drums "
                            + words[0] + ", not 129");
            drumStart--;
            inDrums = true;
        } else if (ustricmp(words[1].c_str(), "override_patch") == 0) {
            // Lines that follow are taken as no patch names until end_multipatch clears the flag.
            overriding = true;
        } else if (!overriding) {
            // Programs are numbered from 1 and drums from 0. "1 piano" outside the block gives
            // slot 0; "36 kick" inside it gives 36 + 128 = slot 164.
            long number = std::strtol(words[0].c_str(), nullptr, 10) - (inDrums ? 0 : 1);
            // The range is tested before number is used as an index into programs or drums.
            if (number < 0 || number >= 128 || !(inDrums ? drums : programs)[number])
                continue;
            if (!validUtf8(words[1]))
                return fail("the instrument set " + where + " is damaged: a patch name is not UTF-8");
            wanted->names[number + (inDrums ? drumStart : 0)] = kept(words[1]);
        }
    }
    return "";
}

// ---- one patch ----

enum PatchVerdict { PATCH_NONE, PATCH_SOUNDS, PATCH_DAMAGED };

// Least significant byte first: the bytes 0x2c 0x01 give 0x012c, which is 300.
long little(const unsigned char* bytes, int count)
{
    long value = 0;
    for (int i = count - 1; i >= 0; i--)
        value = value << 8 | bytes[i];
    return value;
}

// The patch as the loader reads it, sample by sample; why on damage.
PatchVerdict walkPatch(PACKFILE* file, std::string* why)
{
    unsigned char id[patchIdBytes];
    // The 22 bytes compared include both NULs, the one in the middle and the one that ends the
    // literal, so memcmp is needed where a string comparison would stop at the first.
    if (pack_fread(id, patchIdBytes, file) != patchIdBytes
        || std::memcmp(id, "GF1PATCH110\0ID#000002\0", patchIdBytes) != 0)
        return PATCH_NONE;  // the loader makes no instrument of it
    int samples;
    // The order follows the file: rest of the header, count byte, tail. samples is set only if the
    // first skip succeeds, and is used only when all three did.
    if (!skipBytes(file, patchHeadBytes) || (samples = pack_getc(file)) == EOF
        || !skipBytes(file, patchTailBytes)) {
        *why = "is cut short";
        return PATCH_DAMAGED;
    }
    // Samples past the 64th are neither read nor checked.
    if (samples > maxLayers)
        samples = maxLayers;
    for (int i = 0; i < samples; i++) {
        unsigned char head[sampleHeadBytes];
        if (pack_fread(head, sampleHeadBytes, file) != sampleHeadBytes) {
            *why = "holds fewer samples than it says";
            return PATCH_DAMAGED;
        }
        // Length and loop points are read as byte offsets, whatever the width of the wave.
        unsigned long length = little(head + 8, 4);
        unsigned long loopStart = little(head + 12, 4), loopEnd = little(head + 16, 4);
        long baseNote = little(head + 30, 4);
        int mode = head[55];
        bool wide = mode & 1;
        // A 16-bit wave must have an even size so that halving it below loses nothing and doubling
        // it again gives the exact bytes to skip.
        if (length == 0 || (wide && length % 2)) {
            *why = length == 0 ? "has a wave of no bytes" : "has a 16-bit wave of an odd size";
            return PATCH_DAMAGED;
        }
        if (baseNote == 0) {
            *why = "has a base note of 0";
            return PATCH_DAMAGED;
        }
        // From here on all three count samples and not bytes. A 16-bit wave of 1000 bytes has 500
        // samples: a loop end at byte 1000 becomes 500 and passes, one at 1002 becomes 501 and is
        // refused.
        if (wide) {
            length /= 2;
            loopStart /= 2;
            loopEnd /= 2;
        }
        // Loop points are compared only when a loop mode is set and the loop is not empty;
        // otherwise their values do not matter here.
        if ((mode & loopModes) && loopStart < loopEnd && loopEnd > length) {
            *why = "loops past the end of its wave";
            return PATCH_DAMAGED;
        }
        // Skips by bytes again. skipBytes also refuses waves above maxChunkBytes, so that case
        // gets the same message as a file that ends early.
        if (!skipBytes(file, static_cast<long>(wide ? 2 * length : length))) {
            *why = "has a wave longer than the patch";
            return PATCH_DAMAGED;
        }
    }
    // A patch with a count of 0 is intact but silent, and is treated like one that does not exist.
    return samples > 0 ? PATCH_SOUNDS : PATCH_NONE;
}

// The patches of the index found in a patch datafile, each walked once.
const char* walkDatafile(const std::string& path, Wanted* wanted, PatchVerdict verdicts[256])
{
    // Expects that datafileProblem has already accepted path, since the whole file's packing is
    // not tested again here. Each name found is cleared from wanted, so the caller passes a copy,
    // and slots never found keep the verdict the caller put there.
    DatafileBytes bytes;
    FileState state;
    PACKFILE* file = bytes.read(path.c_str(), maxFileBytes, &state) ? bytes.open() : nullptr;
    if (!file)
        return "";
    const char* result = "";
    std::string name;
    if (datafileMagic(file)) {
        DatafileLevel level(file);
        while (!*result && !level.atEnd()) {
            level.next();
            if (level.endedAtType())
                break;
            if (level.isProperty()) {
                long size = level.size();
                if (size < 0 || size > maxChunkBytes || (level.type() == DAT_NAME && size > maxNameBytes)) {
                    result = fail("the instrument set " + quoted(path) + " is damaged: an object name is too long");
                } else if (level.type() == DAT_NAME) {
                    std::string text;
                    level.readText(&text);
                    // Cut at the first NUL within the property. The name stays in force until the
                    // next name property, so it belongs to the objects that follow it.
                    name = text.c_str();
                } else {
                    level.skipProperty();
                }
                continue;
            }
            long type = level.type();
            int slot = 0;
            // Finds the first slot that still wants this name; 256 means none does. As found names
            // are cleared, a second patch object of the same name is passed over and the first one
            // decides.
            while (type == DAT_PATCH && slot < 256
                   && (wanted->names[slot].empty() || ustricmp(name.c_str(), wanted->names[slot].c_str()) != 0))
                slot++;
            if (type != DAT_PATCH || slot == 256) {
                if (!level.passObject(maxChunkBytes))
                    result = fail("the instrument set " + quoted(path) + " is damaged: an object's size is wrong");
                continue;
            }
            PACKFILE* chunk = level.openObject();
            if (!chunk) {
                result = fail("the instrument set " + quoted(path) + " is damaged at patch " + quoted(name));
                break;
            }
            std::string why;
            PatchVerdict verdict = walkPatch(chunk, &why);
            // Must come before objectUnpacksAlike is asked, because closing is what settles that
            // answer for the chunk.
            file = level.closeObject(chunk);
            // Overrules whatever walkPatch said: its findings hold only for the bytes unpacked
            // this once.
            if (!level.objectUnpacksAlike()) {
                verdict = PATCH_DAMAGED;
                why = unpacksOtherBytes;
            }
            if (verdict == PATCH_DAMAGED)
                result = fail("the instrument set " + quoted(path) + " is damaged: patch " + quoted(name) + " "
                              + why);
            // Several programs or drums may share a patch, and the object is met only once, so its
            // verdict is handed to the other slots now. Starting after slot is enough, since slot
            // was the first match. Its own name is cleared last because the loop compares against
            // it.
            for (int other = slot + 1; other < 256; other++) {
                if (ustricmp(wanted->names[other].c_str(), wanted->names[slot].c_str()) == 0) {
                    verdicts[other] = verdict;
                    wanted->names[other].clear();
                }
            }
            verdicts[slot] = verdict;
            wanted->names[slot].clear();
            // Without the level's file the walk cannot go on, so it ends with whatever result
            // there is.
            if (!file)
                return result;
        }
    }
    pack_fclose(file);
    return result;
}

// The patches of the index as Gravis files beside it, each walked once.
const char* walkPatchFiles(const std::string& folder, const Wanted& wanted, PatchVerdict verdicts[256])
{
    bool walked[256] = {};
    for (int slot = 0; slot < 256; slot++) {
        // An empty name means the tune or the index asks for nothing in this slot; a walked one
        // got its verdict from an earlier slot of the same name.
        if (wanted.names[slot].empty() || walked[slot])
            continue;
        std::string path = folder + wanted.names[slot];
        // A name without an extension gets the usual one: "piano" is looked for as "piano.pat",
        // while "piano.gus" is left alone.
        if (!*get_extension(path.c_str()))
            path += ".pat";
        Presence found = presence(path);
        if (found == SPECIAL)
            return fail("the instrument set's patch " + quoted(path) + " is not a regular file");
        PatchVerdict verdict = PATCH_NONE;
        DatafileBytes bytes;
        FileState state;
        // Opened with F_READ, so the bytes are walked as they are and nothing is unpacked. A
        // missing or unreadable file leaves PATCH_NONE, which makes the slot silent without
        // failing the set.
        PACKFILE* file = found == REGULAR && bytes.read(path.c_str(), maxFileBytes, &state) ? bytes.open(F_READ)
                                                                                          : nullptr;
        if (file) {
            std::string why;
            verdict = walkPatch(file, &why);
            pack_fclose(file);
            if (verdict == PATCH_DAMAGED)
                return fail("the instrument set's patch " + quoted(path) + " is damaged: it " + why);
        }
        // Starts at slot itself, so this one loop records the verdict for it and for later slots
        // that share the name.
        for (int other = slot; other < 256; other++) {
            if (ustricmp(wanted.names[other].c_str(), wanted.names[slot].c_str()) == 0) {
                verdicts[other] = verdict;
                walked[other] = true;
            }
        }
    }
    return "";
}

// The places the synthesiser's search may look into a datafile, in the
// order of Allegro's resource search for "patches.dat".
std::vector<std::string> searchedDatafiles()
{
    std::vector<std::string> files;
    const char* configured = get_config_string("sound", "patches", nullptr);
    std::string resource = configured ? configured : "";
    // A setting that ends in a slash names a folder, and then only patches.dat in that folder is
    // searched.
    if (!resource.empty() && !*get_filename(resource.c_str())) {
        files.push_back(resource + "patches.dat");
        return files;
    }
    // A setting with a slash, backslash or # is a full path. "a/set.dat#x" gives "a/set.dat",
    // "a/set.dat" gives itself, and "a/default.cfg" gives an empty list because no datafile is
    // involved.
    if (resource.find_first_of("\\/#") != std::string::npos) {
        size_t hash = resource.find('#');
        if (hash != std::string::npos)
            files.push_back(resource.substr(0, hash));
        else if (hasExtension(resource, "dat"))
            files.push_back(resource);
        return files;
    }
    // Otherwise each folder is tried with patches.dat, and with the setting too when it is a bare
    // .dat name. With ALLEGRO, ULTRADIR and HOME all set that makes 7 folders and up to 14 paths.
    std::vector<std::string> names = {"patches.dat"};
    if (hasExtension(resource, "dat"))
        names.push_back(resource);
    std::vector<std::string> folders;
    char executable[1024];
    // Cutting the string where the file name starts leaves the program's folder with its slash,
    // ready to have a name added.
    get_executable_name(executable, sizeof executable);
    *get_filename(executable) = '\0';
    folders.push_back(executable);
    for (const char* variable : {"ALLEGRO", "ULTRADIR"}) {
        const char* value = std::getenv(variable);
        // The test of *value keeps the index strlen - 1 from wrapping on an empty variable, which
        // then gives "/".
        if (value)
            folders.push_back(std::string(value) + (*value && value[std::strlen(value) - 1] == '/' ? "" : "/"));
    }
    const char* home = std::getenv("HOME");
    if (home)
        folders.push_back(std::string(home) + "/");
    for (const char* system : {"/etc/", "/usr/share/allegro/", "/usr/local/share/allegro/"})
        folders.push_back(system);
    for (const std::string& folder : folders)
        for (const std::string& name : names)
            files.push_back(folder + name);
    return files;
}

} // namespace

void tuneInstruments(const MIDI* tune, bool programs[128], bool drums[128])
{
    for (int i = 0; i < 128; i++)
        programs[i] = drums[i] = false;
    // Set without being asked for, so that a tune with no program change still wants the first
    // program.
    programs[0] = true;
    for (int t = 0; t < MIDI_TRACKS; t++) {
        const unsigned char* p = tune->track[t].data;
        if (!p)
            continue;
        const unsigned char* end = p + tune->track[t].len;
        // With no status seen yet, a track that opens with a byte below 0x80 falls to the default
        // case, and the number() call at the end of the loop takes that byte as the time before
        // the first event.
        unsigned char running = 0;
        // Reads a MIDI variable-length number, seven bits a byte, with the high bit set on all but
        // the last. The bytes 0x81 0x48 give 1 * 128 + 72 = 200. At the end of the track it
        // returns what it has.
        auto number = [&]() {
            long value = 0;
            while (p < end && (*p & 0x80))
                value = value << 7 | (*p++ & 0x7f);
            if (p < end)
                value = value << 7 | *p++;
            return value;
        };
        while (p < end) {
            unsigned char event = *p;
            if (event & 0x80) {
                p++;
                // System exclusive and meta events leave the running status alone, so data bytes
                // after them still belong to the last other event.
                if (event != 0xf0 && event != 0xf7 && event != 0xff)
                    running = event;
            } else {
                event = running;
            }
            switch (event >> 4) {
            case 0xc:
                if (p < end)
                    programs[*p & 0x7f] = true;
                // p may step past end on a cut-off event; that is why each read of *p in this
                // function stands behind a test of p < end.
                p++;
                break;
            case 0x9:
                // Channel 9, counted from 0, is the drum channel, where the note number picks the
                // drum and not a pitch.
                if ((event & 0x0f) == 9 && p < end)
                    drums[*p & 0x7f] = true;
                p += 2;
                break;
            case 0x8: case 0xa: case 0xb: case 0xe:
                p += 2;
                break;
            case 0xd:
                p++;
                break;
            case 0xf:
                // A meta event has a type byte ahead of its length; the two exclusive forms have
                // the length at once.
                if (event == 0xff)
                    p++;
                if (event == 0xf0 || event == 0xf7 || event == 0xff) {
                    long length = number();
                    // Compares with what is left of the track, so a length that runs too far ends
                    // the track and does not move p beyond it.
                    p = length < end - p ? p + length : end;
                } else {
                    p += event == 0xf2 ? 2 : event == 0xf3 ? 1 : 0;
                }
                break;
            default:
                break;
            }
            // The time before the next event; it is consumed here so that the loop starts again on
            // an event.
            if (p < end)
                number();
        }
    }
}

// Stops at the first refused datafile of the search. instrumentSetProblem does not make this test
// itself, so it has to be asked first if find_allegro_resource is not to open a datafile refused
// here.
const char* patchSearchProblem()
{
    for (const std::string& file : searchedDatafiles()) {
        const char* found = datafileProblem(file);
        if (*found)
            return found;
    }
    return "";
}

const char* instrumentSetProblemAt(const char* index, const bool programs[128], const bool drums[128],
                                   InstrumentSet* present)
{
    *present = InstrumentSet{};
    // present has been emptied by now, so a return before the end reports no instrument as
    // sounding. A # in index splits the datafile from the object inside it; without one, the
    // patches are looked for in the index's own folder.
    std::string path = index;
    size_t hash = path.find('#');
    std::string datafile = hash == std::string::npos ? "" : path.substr(0, hash);
    std::string folder = hash == std::string::npos ? path.substr(0, get_filename(index) - index) : "";
    std::string where = quoted(hash == std::string::npos ? path : datafile);
    if (hash != std::string::npos) {
        // Has to come before pack_fopen below, which makes Allegro's lookup walk this datafile.
        const char* problemFound = datafileProblem(datafile);
        if (*problemFound)
            return problemFound;
        if (presence(datafile) == ABSENT)
            return "";
    } else {
        Presence found = presence(path);
        if (found == SPECIAL)
            return fail("the instrument set " + where + " is not a regular file");
        if (found == ABSENT)
            return "";
    }
    // An index inside a datafile is opened by Allegro's lookup, whose names
    // were found safe above; one of its own is read once like the patches.
    DatafileBytes bytes;
    FileState state;
    PACKFILE* file = hash != std::string::npos ? pack_fopen(index, F_READ)
                   : bytes.read(index, maxFileBytes, &state) ? bytes.open(F_READ) : nullptr;
    if (!file)
        return "";
    static Wanted wanted;
    // The object is static, so names left from the previous call must be cleared first; it also
    // means two calls must not run at once.
    wanted = Wanted();
    const char* indexProblem = readIndex(file, where, programs, drums, &wanted);
    pack_fclose(file);
    if (*indexProblem)
        return indexProblem;
    PatchVerdict verdicts[256];
    // The walkers write only the slots whose patches they reach, so the rest need a value
    // beforehand.
    for (PatchVerdict& verdict : verdicts)
        verdict = PATCH_NONE;
    Wanted names = wanted;
    const char* walked = hash == std::string::npos ? walkPatchFiles(folder, names, verdicts)
                                                    : walkDatafile(datafile, &names, verdicts);
    if (*walked)
        return walked;
    // Only PATCH_SOUNDS counts as present: patches that are missing, not recognised or without
    // samples come out false. Slot 164 lands in drums[36].
    for (int i = 0; i < 128; i++) {
        present->programs[i] = verdicts[i] == PATCH_SOUNDS;
        present->drums[i] = verdicts[128 + i] == PATCH_SOUNDS;
    }
    return "";
}

const char* instrumentSetProblem(const MIDI* tune, InstrumentSet* present)
{
    bool programs[128], drums[128];
    tuneInstruments(tune, programs, drums);
    char index[1024];
    const char* configured = get_config_string("sound", "patches", nullptr);
    *present = InstrumentSet{};
    // Finding no set is no damage: the answer is "" with present left empty.
    if (find_allegro_resource(index, configured, nullptr, "patches.dat", "default.cfg", "ULTRADIR", "midi",
                              sizeof index) != 0)
        return "";
    return instrumentSetProblemAt(index, programs, drums, present);
}
