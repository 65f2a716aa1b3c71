// RegularFile: the one way the game opens its data files. Only regular files
// are opened: a FIFO would block the game in open for ever, and a device such
// as /dev/zero would feed it bytes without end.
#ifndef REGULARFILE_H
#define REGULARFILE_H

#include <cstdio>
#include <string>

enum FileState { FILE_MISSING, FILE_SPECIAL, FILE_TOO_LARGE, FILE_REGULAR };

// What path names (links followed): nothing readable, something that is not
// a regular file, a regular file larger than maxBytes, or a regular file.
FileState regularFileState(const char* path, long maxBytes);

// The file opened for reading with fopen's mode, or null unless path names a
// readable regular file of at most maxBytes. Never blocks on a FIFO.
FILE* openRegularFile(const char* path, const char* mode, long maxBytes);

// The whole of the file at path read through the one descriptor that was
// examined, so what is read is what was checked: true when path names a
// regular file of at most maxBytes and every byte of it is in *bytes. Else
// *state says why: FILE_MISSING when it cannot be opened (errno set),
// FILE_SPECIAL, FILE_TOO_LARGE (also when it grew past maxBytes meanwhile),
// or FILE_REGULAR when a read failed (errno set).
bool readRegularFile(const char* path, long maxBytes, std::string* bytes, FileState* state);

// The file at path opened for writing from its start: made when missing,
// emptied when it is a regular file. Null when path names anything else (a
// FIFO is refused without waiting for a reader), with *state FILE_SPECIAL,
// or when it cannot be opened, with *state FILE_MISSING and errno set.
FILE* createRegularFile(const char* path, FileState* state);

#endif
