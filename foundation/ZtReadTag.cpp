/*
 * ZtReadTag reads one entry from a stream: a tag with a value after ':', or a tag with a block
 * between '{' and its matching '}'. Head lines and value continuations are read as whole lines; a
 * block body goes character by character through ZtTagLineReader, whose pieces stop at a line
 * feed. ReadBlockBody gathers the body in a ZtChunkBuffer, which insertChunks turns into a ZtStr
 * in one step. The reader is created only after the head line has been taken, because its
 * constructor already reads from the stream.
 */
#include "foundation/ZtReadTag.h"

#include <climits>
#include <cstring>
#include <istream>
#include <string>

#include "foundation/ZtError.h"

ZtStr& ZtStr::insertChunks(int pos, const ZtChunkBuffer& chunks)
{
    own();
    int64_t n = chunks.length();
    int len = length();
    // The sum is kept in 64 bits and leaves room for one byte after the text within int range.
    // When the chunks do not fit, the string keeps its text and nothing is reported.
    if (n <= 0 || n > int64_t(INT_MAX) - 1 - int64_t(start_) - len)
        return *this;
    chunks.copyTo(openGap(pos, uint64_t(n)));
    return *this;
}

// ---------------------------------------------------------------------------
// Reading a stream piece by piece

ZtTagLineReader::ZtTagLineReader(std::istream& stream) : in(stream), cursor(buffer), limit(buffer)
{
    fill();
}

void ZtTagLineReader::fill()
{
    // A piece holds at most 79 characters, its line feed counted: getline
    // stores at most 78 and may then take the line feed.
    constexpr int pieceMax = 79;
    cursor = buffer;
    limit = buffer;
    if (in.bad())
        return;
    in.getline(buffer, pieceMax, '\n');
    std::streamsize n = in.gcount();
    if (in.bad())
        return;
    // End of input is tested before failure, because an empty read at the end sets both flags. A
    // last line without a line feed is still delivered; with n at 0 the piece is empty.
    if (in.eof()) {
        limit = buffer + n;
        return;
    }
    if (in.fail()) {
        // A full piece without its line feed: the line goes on in the next.
        if (n == pieceMax - 1) {
            // getline sets the fail flag when the piece fills up; left set, it would make the next
            // getline read nothing.
            in.clear();
            limit = buffer + n;
        }
        return;
    }
    // getline counted the line feed it took but did not store it.
    limit = buffer + n - 1;
    *limit++ = '\n';
}

int ZtTagLineReader::next()
{
    if (cursor == limit) {
        // Characters still in the buffer are given out before the end is reported, and further
        // calls keep returning -1.
        if (in.eof() || in.bad())
            return -1;
        fill();
        if (cursor == limit)
            return -1;
    }
    // Going through unsigned char keeps a byte 0xFF at 255, distinct from the -1 that marks the
    // end.
    return static_cast<unsigned char>(*cursor++);
}

// Takes c as the first character, already read, and returns the line end or -1 without storing it.
// A backslash before a line end is stored with that line end, and reading goes on into the next
// line.
int ZtReadRawLine(int c, ZtTagLineReader& reader, ZtChunkBuffer& chunks)
{
    for (;;) {
        if (c == '\r' || c == '\n' || c == -1)
            return c;
        chunks.put(char(c));
        int after = reader.next();
        if (c == '\\' && (after == '\n' || after == '\r')) {
            chunks.put(char(after));
            after = reader.next();
        }
        c = after;
    }
}

// The comment text is dropped, but the line end or -1 that stops it is returned, so the caller
// still sees where the line finished.
int ZtSkipBlanksAndComment(int c, ZtTagLineReader& reader)
{
    while (c == ' ' || c == '\t')
        c = reader.next();
    if (c == '#') {
        do
            c = reader.next();
        while (c != '\r' && c != '\n' && c != -1);
    }
    return c;
}

// ---------------------------------------------------------------------------
// Entries

namespace {

// Spelled out instead of calling isspace, which depends on the locale and is undefined for
// negative char values.
bool IsWhite(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int FindByte(const ZtStr& s, char c)
{
    const void* hit = std::memchr(s.cStr(), c, size_t(s.length()));
    return hit ? int(static_cast<const char*>(hit) - s.cStr()) : -1;
}

ZtStr Trimmed(const char* p, int n)
{
    while (n > 0 && IsWhite(*p)) {
        ++p;
        --n;
    }
    while (n > 0 && IsWhite(p[n - 1]))
        --n;
    return ZtStr(p, n);
}

// The reader has seen everything it needs; a stream that ran into its end
// while looking must not make the caller take this entry for the end.
void ForgetEndOfInput(std::istream& in)
{
    // A broken stream keeps its flag, so the caller can still notice it.
    if (!in.bad())
        in.clear();
}

void PostEndOfFile(const ZtStr& tag)
{
    ZtPostErrorText(ZtStr("Hit end of file without reading '}' for tag ") + tag);
}

// The lines of a block after its head, up to the matching closing line.
bool ReadBlockBody(std::istream& in, const ZtStr& tag, ZtStr& value)
{
    ZtChunkBuffer chunks;
    ZtTagLineReader reader(in);
    // The head's '{' counts as the first level. After it, the lines "b {", "x", "}", "}" raise
    // depth to 2, then lower it to 1 and 0, and give the value "b {\nx\n}\n".
    int depth = 1;
    for (;;) {
        // Indentation and comments at the start of a line are lost, but the line feed is kept, so
        // a comment line becomes an empty one. A '}' closes a level only here, as the first
        // character after blanks; further on it is plain text.
        int c = ZtSkipBlanksAndComment(reader.next(), reader);
        if (c == '}') {
            c = ZtSkipBlanksAndComment(reader.next(), reader);
            if (c != '\r' && c != '\n' && c != -1) {
                ZtPostError("Invalid character ('%c') trailing '%c' for '%s'.", char(c), '}',
                            tag.cStr());
                return false;
            }
            // This comes before the test for -1, so the last '}' may end the input without a line
            // feed.
            if (--depth == 0) {
                // insertChunks would leave the text empty without a word, so the size is checked
                // here first.
                if (chunks.length() > int64_t(INT_MAX) - 1) {
                    ZtPostErrorText(ZtStr("Block too large for tag ") + tag);
                    return false;
                }
                ZtStr text("");
                text.insertChunks(0, chunks);
                value = text;
                return true;
            }
            chunks.put('}');
        } else {
            while (c != '\r' && c != '\n') {
                if (c == -1)
                    break;
                // A '{' opens a level only if blanks or a comment alone follow it on the line: "x
                // { y" opens none. The next character goes back through the loop, so "{{" at a
                // line end adds one level, by its second brace.
                if (c == '{') {
                    chunks.put('{');
                    c = reader.next();
                    while (c == ' ' || c == '\t') {
                        chunks.put(char(c));
                        c = reader.next();
                    }
                    if (c == '#')
                        c = ZtReadRawLine(c, reader, chunks);
                    if (c == '\r' || c == '\n')
                        ++depth;
                    continue;
                }
                if (c == '\\') {
                    chunks.put('\\');
                    c = reader.next();
                    if (c == '\r' || c == '\n') {
                        chunks.put(char(c));
                        // The continued line is copied raw: its braces do not count and its '#'
                        // starts no comment.
                        c = ZtReadRawLine(reader.next(), reader, chunks);
                    }
                    continue;
                }
                chunks.put(char(c));
                c = reader.next();
            }
        }
        if (c == -1) {
            PostEndOfFile(tag);
            return false;
        }
        // A '\r' is not stored; in "\r\n" the '\n' then comes as an empty line and supplies the
        // single line feed.
        if (c == '\n')
            chunks.put('\n');
    }
}

}  // namespace

bool ZtReadTag(std::istream& in, ZtStr& tag, ZtStr& value, bool* isValue)
{
    ZtStr line;
    for (;;) {
        line.readLine(in);
        if (line.isNull()) {
            // A stream that broke is no end of input: the caller must not
            // take what it read so far for the whole file.
            if (in.bad()) {
                ZtPostError("Error reading input stream.");
                return false;
            }
            // The end of input also returns true, with tag and value untouched, so the result
            // alone does not tell an entry from the end.
            return true;
        }
        line.trimLeft();
        if (isValue)
            *isValue = false;
        if (line.length() > 0 && line[0] != '#')
            break;
    }

    const char* text = line.cStr();
    int len = line.length();
    // The colon is looked for first, so "k: {" is a value entry with the value "{", not the head
    // of a block.
    int colon = FindByte(line, ':');
    if (colon >= 0) {
        tag = Trimmed(text, colon);
        std::string rest(text + colon + 1, size_t(len - colon - 1));
        // Continuation lines are gathered here and handed over once.
        ZtStr more;
        // Each round turns the final backslash into a line feed and appends the next line, whose
        // own end is then tested: "a: x\" followed by "y" gives "x\ny". If no line follows, the
        // entry still counts and the added line feed is trimmed.
        while (!rest.empty() && rest.back() == '\\') {
            rest.back() = '\n';
            more.readLine(in);
            if (more.isNull()) {
                ForgetEndOfInput(in);
                break;
            }
            rest.append(more.cStr(), size_t(more.length()));
        }
        value = Trimmed(rest.data(), int(rest.size()));
        if (isValue)
            *isValue = true;
        return true;
    }

    int brace = FindByte(line, '{');
    if (brace < 0) {
        ZtPostErrorText(ZtStr("No ':' or '{' following tag '") + line + "'.");
        return false;
    }
    tag = Trimmed(text, brace);
    int i = brace + 1;
    while (i < len && IsWhite(text[i]))
        ++i;
    if (i < len && text[i] != '#') {
        ZtPostError("Invalid characters trailing '{' for '%s'.", tag.cStr());
        return false;
    }
    // On failure tag is already set, but value keeps what it held.
    if (!ReadBlockBody(in, tag, value))
        return false;
    ForgetEndOfInput(in);
    return true;
}
