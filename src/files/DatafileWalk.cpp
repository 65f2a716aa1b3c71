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

} // namespace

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
    if (memory < 0) {
        memory = memfd_create("datafile", MFD_CLOEXEC);
        if (memory < 0)
            memory = unlinkedFile();
        if (memory < 0)
            return nullptr;
        if (!writeAll(memory, content.data(), content.size())) {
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
    return pack_fopen_chunk(file, FALSE);
}

PACKFILE* DatafileLevel::closeObject(PACKFILE* chunk)
{
    return pack_fclose_chunk(chunk);
}

DATAFILE* loadDatafileLevel(PACKFILE* file)
{
    for (int i = 0; i < MAX_DATAFILE_TYPES; i++) {
        if (_datafile_type[i].type == DAT_FILE && _datafile_type[i].load)
            return static_cast<DATAFILE*>(_datafile_type[i].load(file, 0));
    }
    return nullptr;
}
