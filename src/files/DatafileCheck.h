// DatafileCheck: load_datafile, but only after the file has been walked and
// found intact: Allegro's own loader trusts every count and size it reads and
// crashes on truncated or damaged files. Every kind of object Allegro reads
// is walked (bitmaps, run-length and compiled sprites, samples, fonts of
// every layout, tunes, nested datafiles, blocks), and a "file.dat#NAME" path
// is looked up as Allegro looks it up. Only regular files are opened, each
// read once: Allegro loads the very bytes that were walked.
#ifndef DATAFILECHECK_H
#define DATAFILECHECK_H

struct DATAFILE;

// What a caller may take beyond an intact file, checked on the walk of the
// level it loads, before anything is loaded: bitmaps of at most maxSide by
// maxSide, and at most maxBytes in all, a bitmap at 4 bytes a pixel and any
// other object at its size.
struct DatafileLimits {
    long maxSide;
    long maxBytes;
};

DATAFILE* loadDatafileChecked(const char* path, const DatafileLimits* limits = nullptr);

// Why the last loadDatafileChecked gave null, in words that follow the
// file's name ("the file is damaged at object 6"); "" after a load.
const char* datafileRefusal();

#endif
