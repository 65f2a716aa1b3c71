// DatafileCheck: load_datafile, but only after the whole file has been
// walked and found intact: Allegro's own loader trusts every count and size
// it reads and crashes on truncated or damaged files.
#ifndef DATAFILECHECK_H
#define DATAFILECHECK_H

struct DATAFILE;
DATAFILE* loadDatafileChecked(const char* path);

// Why the last loadDatafileChecked gave null, in words that follow the
// file's name ("the file is damaged at object 6"); "" after a load.
const char* datafileRefusal();

#endif
