// The entry syntax shared by every text file format of the system.
//
// An entry is a tag with a one-line value ("NAME: value", a trailing
// backslash continuing the value on the next line) or a tag with a block of
// lines in braces ("SECTION {" ... "}"), whose text is itself read in the
// same syntax, usually through a ZtISStream over it. Lines whose first
// non-blank character is '#' are comments. ZtReadTag knows no keys: each
// reader loops over the entries and compares the tags itself.
//
// Syntax errors are posted on the process-wide chain. Names read from the
// input are posted as text, never used as a format.
#ifndef MORLOX_FOUNDATION_ZTREADTAG_H
#define MORLOX_FOUNDATION_ZTREADTAG_H

#include <iosfwd>

#include "foundation/ZtChunkBuffer.h"
#include "foundation/ZtStr.h"

// Reads the next entry. Returns true with tag and value set and *isValue
// telling a value entry (true) from a block entry (false); true with the
// stream at end of input when no entry is left (tag and value untouched);
// false after a syntax error was posted. isValue may be null.
//
// A block's value is its inner lines, each ending in a line feed, with their
// leading blanks removed, comment lines left empty, carriage returns before
// line ends dropped and inner closing lines written as "}"; lines after a
// line ending in a backslash are kept as written. The stream is left just
// behind the block's closing line.
//
// Callers loop: false is an error (add a message naming the section or
// file), true with in.eof() is the normal end, anything else is an entry.
bool ZtReadTag(std::istream& in, ZtStr& tag, ZtStr& value, bool* isValue);

// Hands out the characters of a stream one by one, reading it in pieces of
// at most 79 characters of a line, so that no line length limits a block.
// Every byte value, zero included, comes out as itself.
class ZtTagLineReader {
public:
    // Reads the first piece at once.
    explicit ZtTagLineReader(std::istream& in);

    // Reads the next piece of the current line (its line feed included when
    // the line ends within the piece) and starts the cursor on it.
    void fill();
    // The next character as 0-255; -1 at the end of input.
    int next();

    std::istream& in;
    char buffer[88];
    char* cursor;  // next character of buffer
    char* limit;   // end of the current piece
};

// From the character c, stores the characters as they are up to a carriage
// return, a line feed or the end of input and returns that (unstored) value.
// A backslash is stored; a line feed or carriage return right after it is
// stored too and the raw text goes on.
int ZtReadRawLine(int c, ZtTagLineReader& reader, ZtChunkBuffer& chunks);

// Skips blanks and tabs from c, then a '#' comment up to its line end, and
// returns the first character not skipped.
int ZtSkipBlanksAndComment(int c, ZtTagLineReader& reader);

#endif
