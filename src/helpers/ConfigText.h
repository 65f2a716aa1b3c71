// ConfigText: the text of a config file (the player's records and settings)
// split into its lines in one pass, each read as Allegro's config reader
// reads it, so files Allegro wrote or read before read the same. A line ends
// at LF, CRLF or CR. After leading blanks, a line's name runs to a blank, '='
// or '#'; a line without a name is blank or a comment. A name in brackets is
// a section; any other is an entry, whose value follows after blanks and
// '=' signs, trailing blanks cut off. Names are read in lower case (A to Z),
// as Allegro compared them without regard to case.
#ifndef CONFIGTEXT_H
#define CONFIGTEXT_H

#include <cstddef>
#include <string>
#include <vector>

struct ConfigLine {
    enum Kind { NOTE, SECTION, ENTRY };  // NOTE: a blank line or a comment
    Kind kind = NOTE;
    std::string name;   // an entry's key; a section's name without brackets
    std::string value;  // an entry's value
    size_t start = 0;   // the line's first byte in the text
    size_t length = 0;  // its bytes, its line end included
    bool ended = false; // it has a line end (the last line may not)
};

std::vector<ConfigLine> configLines(const std::string& text);

// The text's first line end, so that lines added to it match; LF when it
// has none.
std::string lineEndOf(const std::string& text);

#endif
