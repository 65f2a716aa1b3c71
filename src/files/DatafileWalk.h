// DatafileWalk: the layout of an Allegro 4 datafile, read in one place. A
// file is read whole once (DatafileBytes) and its bytes are opened as often
// as needed, a packed file unpacked by Allegro as it unpacks one it loads
// (Allegro's other files, such as instrument patches, are read so too);
// a level of objects is read record by record (DatafileLevel): the count,
// then properties and objects, each object's chunk passed over or opened;
// and Allegro's own reader makes the DATAFILE of a level from the same
// bytes (loadDatafileLevel), so what was checked is what is loaded.
//
// That holds only for bytes that unpack alike on every read. Allegro's
// unpacker clears all of its ring buffer but the last 18 bytes, where it
// starts writing: a compressed stream that copies one of those before
// writing it unpacks to whatever the memory held, so the walk and Allegro's
// loader may read different counts and types from it. Allegro's own packer
// never makes such a stream; the walkers refuse it (unpacksAlike,
// objectUnpacksAlike).
#ifndef DATAFILEWALK_H
#define DATAFILEWALK_H

#include <allegro.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "helpers/RegularFile.h"

class DatafileBytes
{
public:
    DatafileBytes() = default;
    ~DatafileBytes();
    DatafileBytes(const DatafileBytes&) = delete;
    DatafileBytes& operator=(const DatafileBytes&) = delete;

    // The regular file at path read whole; false with *state saying why
    // when it is none of at most maxBytes or cannot be read.
    bool read(const char* path, long maxBytes, FileState* state);
    // The bytes opened for reading from their start, as pack_fopen opens a
    // file in mode (F_READ_PACKED: unpacked when packed; F_READ: as they
    // are); null when they cannot be. One open at a time: close it before
    // the next.
    PACKFILE* open(const char* mode = F_READ_PACKED);
    // Why the last open failed to copy the bytes into memory (errno: the
    // file size limit, no descriptors left, ...), or 0.
    int copyError() const { return copyFailure; }
    // False when the bytes are a packed file whose stream reads the
    // unpacker's ring buffer where nothing was written yet.
    bool unpacksAlike() const;
    // The bytes and a name hashed together.
    uint64_t hash(const std::string& name) const;
    uint64_t size() const { return content.size(); }

private:
    std::string content;
    int memory = -1;  // the bytes in an anonymous memory file, made at the first open
    int copyFailure = 0;
};

// After the magic read, whether it is a datafile's.
inline bool datafileMagic(PACKFILE* file)
{
    return pack_mgetl(file) == DAT_MAGIC;
}

// One level of objects, read from its count on as Allegro reads it: every
// value is read as the reader reads it, a file that ends giving EOF (-1).
class DatafileLevel
{
public:
    explicit DatafileLevel(PACKFILE* file);  // reads the count
    DatafileLevel(const DatafileLevel&) = delete;
    DatafileLevel& operator=(const DatafileLevel&) = delete;

    long count() const { return objects; }
    bool atEnd() const { return pack_feof(file) != 0; }

    // The next record: a property (its type and size read; a property whose
    // type word ends the file has both at EOF) or an object (its type read).
    void next();
    bool isProperty() const { return property; }
    bool endedAtType() const { return typeEnded; }  // the file ended with the record's type
    long type() const { return recordType; }
    long size() const { return propertySize; }  // a property's

    // A property's body passed over; false when the file ends first.
    bool skipProperty();
    // A property's body read as text; false when the file ends first.
    bool readText(std::string* text);
    // An object's chunk passed over by its stored size, as Allegro's lookups
    // pass it; false when that size is below 0 or above maxSize.
    bool passObject(long maxSize);
    // An object's chunk opened as Allegro's loader opens it; closeObject
    // gives back the level's file (null when the chunk could not be closed).
    PACKFILE* openObject();
    PACKFILE* closeObject(PACKFILE* chunk);
    // False when the object last closed was compressed and its stream read
    // the unpacker's ring buffer where nothing was written yet.
    bool objectUnpacksAlike() const { return unpackedAlike; }
    PACKFILE* packfile() const { return file; }

    // The first bytes a compressed chunk takes from the level's file, caught
    // on their way to Allegro's unpacker (which reads them one by one with
    // pack_getc) by a table of the file's own functions with its getc
    // wrapped; the table comes first, so the wrapper finds the watch from
    // the file's table.
    struct StreamWatch {
        PACKFILE_VTABLE table;
        const PACKFILE_VTABLE* plain;
        unsigned char start[40];  // all that unpacks to the first 18 bytes
        int taken;
    };

private:
    PACKFILE* file;
    StreamWatch watch{};
    bool watching = false;
    bool unpackedAlike = true;
    long objects;
    bool property = false;
    bool typeEnded = false;
    long recordType = 0;
    long propertySize = 0;
};

// Whether an LZSS stream, unpacked as Allegro unpacks it, reads a byte of
// the ring buffer that nothing has written yet.
bool lzssReadsUnwritten(const unsigned char* stream, size_t size);

// Allegro's own reader of a level of objects, from its count: what
// load_datafile makes of a file after its magic, and of a nested datafile's
// chunk. Only for bytes found intact.
DATAFILE* loadDatafileLevel(PACKFILE* file);

#endif
