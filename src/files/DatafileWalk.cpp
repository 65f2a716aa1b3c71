#include "files/DatafileWalk.h"

#include <allegro/internal/aintern.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string_view>

namespace {

// The whole of count bytes written to fd; false on failure.
bool writeAll(int fd, const char* bytes, size_t count)
{
    while (count > 0) {
        ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = ENOSPC;
        if (n <= 0)
            return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// Where memory files are not to be had (a kernel before 3.17, a sandbox
// that forbids them), a temporary file that no name leads to.
int unlinkedFile()
{
    FILE* file = std::tmpfile();
    if (!file)
        return -1;
    int fd = fcntl(fileno(file), F_DUPFD_CLOEXEC, 0);
    std::fclose(file);
    return fd;
}

// Allegro's LZSS: a ring buffer of 4096 bytes, written from 4096 - 18 on,
// matches of 3 to 18 bytes.
const int ringSize = 4096;
const int longestMatch = 18;
const int shortestMatch = 3;

// The next byte of a stream; false at its end.
struct StreamReader {
    const unsigned char* at;
    const unsigned char* end;

    bool next(int* value)
    {
        if (at == end)
            return false;
        *value = *at++;
        return true;
    }
};

// Allegro's pack_getc on a watched file: the byte, kept while the start is
// not yet full.
int watchedGetc(void* userdata)
{
    PACKFILE* file = static_cast<PACKFILE*>(userdata);
    auto* watch = reinterpret_cast<DatafileLevel::StreamWatch*>(const_cast<PACKFILE_VTABLE*>(file->vtable));
    int c = watch->plain->pf_getc(userdata);
    if (c != EOF && watch->taken < static_cast<int>(sizeof watch->start))
        watch->start[watch->taken++] = static_cast<unsigned char>(c);
    return c;
}

} // namespace

bool lzssReadsUnwritten(const unsigned char* stream, size_t size)
{
    // The ring is written in order from its first uncleared byte on: once
    // that many bytes are out, every byte of it has been written.
    const int firstUncleared = ringSize - longestMatch;
    StreamReader in{stream, stream + size};
    int written = 0;
    unsigned flags = 0;
    int c;
    while (written < longestMatch) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            if (!in.next(&c))
                return false;
            flags = static_cast<unsigned>(c) | 0xff00;
        }
        if (flags & 1) {
            if (!in.next(&c))
                return false;
            written++;
            continue;
        }
        int low, high;
        if (!in.next(&low) || !in.next(&high))
            return false;
        int from = low | (high & 0xf0) << 4;
        int length = (high & 0x0f) + shortestMatch;
        for (int k = 0; k < length && written < longestMatch; k++, written++) {
            int slot = (from + k) & (ringSize - 1);
            if (slot >= firstUncleared && slot - firstUncleared >= written)
                return true;
        }
    }
    return false;
}

DatafileBytes::~DatafileBytes()
{
    if (memory >= 0)
        close(memory);
}

bool DatafileBytes::read(const char* path, long maxBytes, FileState* state)
{
    if (memory >= 0)
        close(memory);
    memory = -1;
    return readRegularFile(path, maxBytes, &content, state);
}

// Allegro reads datafiles only through its PACKFILEs, and reads the chunks
// of objects only from PACKFILEs over a file descriptor: the bytes are put in
// an anonymous memory file once, and each open reads them from its start.
PACKFILE* DatafileBytes::open(const char* mode)
{
    copyFailure = 0;
    if (memory < 0) {
        memory = memfd_create("datafile", MFD_CLOEXEC);
        if (memory < 0)
            memory = unlinkedFile();
        if (memory < 0 || !writeAll(memory, content.data(), content.size())) {
            copyFailure = errno ? errno : EIO;
            if (memory >= 0)
                close(memory);
            memory = -1;
            return nullptr;
        }
    }
    if (lseek(memory, 0, SEEK_SET) != 0)
        return nullptr;
    int fd = fcntl(memory, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return nullptr;
    // _pack_fdopen is what pack_fopen does once it has opened the file; the
    // PACKFILE owns the descriptor and closes it.
    PACKFILE* file = _pack_fdopen(fd, mode);
    if (!file)
        close(fd);
    return file;
}

bool DatafileBytes::unpacksAlike() const
{
    const std::string packed = {char(F_PACK_MAGIC >> 24), char(F_PACK_MAGIC >> 16), char(F_PACK_MAGIC >> 8),
                                char(F_PACK_MAGIC)};
    if (content.compare(0, packed.size(), packed) != 0)
        return true;
    const auto* stream = reinterpret_cast<const unsigned char*>(content.data()) + packed.size();
    return !lzssReadsUnwritten(stream, content.size() - packed.size());
}

// The string hash of the library mixes every bit into the result.
uint64_t DatafileBytes::hash(const std::string& name) const
{
    uint64_t named = std::hash<std::string_view>()(name);
    uint64_t bytes = std::hash<std::string_view>()(content);
    return bytes ^ (named + 0x9e3779b97f4a7c15ULL + (bytes << 6) + (bytes >> 2));
}

DatafileLevel::DatafileLevel(PACKFILE* levelFile) : file(levelFile), objects(pack_mgetl(levelFile))
{
}

void DatafileLevel::next()
{
    recordType = pack_mgetl(file);
    property = recordType == DAT_PROPERTY;
    typeEnded = pack_feof(file) != 0;
    propertySize = 0;
    if (!property)
        return;
    if (typeEnded) {
        recordType = EOF;
        propertySize = EOF;
        return;
    }
    recordType = pack_mgetl(file);
    propertySize = pack_mgetl(file);
}

bool DatafileLevel::skipProperty()
{
    return pack_fseek(file, propertySize) == 0;
}

bool DatafileLevel::readText(std::string* text)
{
    text->assign(static_cast<size_t>(propertySize), '\0');
    return pack_fread(&(*text)[0], propertySize, file) == propertySize;
}

bool DatafileLevel::passObject(long maxSize)
{
    long stored = pack_mgetl(file);
    if (stored < 0 || stored > maxSize)
        return false;
    pack_fseek(file, stored + 4);  // and the size unpacked
    return true;
}

PACKFILE* DatafileLevel::openObject()
{
    PACKFILE* chunk = pack_fopen_chunk(file, FALSE);
    unpackedAlike = true;
    watching = chunk && (chunk->normal.flags & PACKFILE_FLAG_PACK);
    if (watching) {
        watch.plain = file->vtable;
        watch.table = *file->vtable;
        watch.table.pf_getc = watchedGetc;
        watch.taken = 0;
        file->vtable = &watch.table;
    }
    return chunk;
}

// Closing reads whatever is left of the chunk, so the watch ends after it.
PACKFILE* DatafileLevel::closeObject(PACKFILE* chunk)
{
    PACKFILE* parent = pack_fclose_chunk(chunk);
    if (watching) {
        file->vtable = watch.plain;
        watching = false;
        unpackedAlike = !lzssReadsUnwritten(watch.start, static_cast<size_t>(watch.taken));
    }
    return parent;
}

DATAFILE* loadDatafileLevel(PACKFILE* file)
{
    for (int i = 0; i < MAX_DATAFILE_TYPES; i++) {
        if (_datafile_type[i].type == DAT_FILE && _datafile_type[i].load)
            return static_cast<DATAFILE*>(_datafile_type[i].load(file, 0));
    }
    return nullptr;
}
