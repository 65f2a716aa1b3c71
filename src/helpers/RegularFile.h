// RegularFile: the one way the game opens its data files. Only regular files
// are opened: a FIFO would block the game in open for ever, and a device such
// as /dev/zero would feed it bytes without end.
#ifndef REGULARFILE_H
#define REGULARFILE_H

#include <cstdio>

enum FileState { FILE_MISSING, FILE_SPECIAL, FILE_TOO_LARGE, FILE_REGULAR };

// What path names (links followed): nothing readable, something that is not
// a regular file, a regular file larger than maxBytes, or a regular file.
FileState regularFileState(const char* path, long maxBytes);

// The file opened for reading with fopen's mode, or null unless path names a
// readable regular file of at most maxBytes. Never blocks on a FIFO.
FILE* openRegularFile(const char* path, const char* mode, long maxBytes);

// The file at path opened for writing from its start: made when missing,
// emptied when it is a regular file. Null when path names anything else (a
// FIFO is refused without waiting for a reader), with *state FILE_SPECIAL,
// or when it cannot be opened, with *state FILE_MISSING and errno set.
FILE* createRegularFile(const char* path, FileState* state);

#endif
