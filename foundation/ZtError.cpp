/*
 * Failures are kept as linked records, newest first, and become wrapped text when they are
 * reported. The posting functions format their text or take a ready one, and all end in
 * ZtError::post, which links a new record in front of the chain and may abort. Copying goes
 * through copyChain and freeing through deleteNext, both plain loops. report prints the chain
 * through the record's operator<<, which wraps texts with wordWrapInto, and then empties it. The
 * free functions act on the calling thread's ztErrors or on a chain handed in.
 */
#include "foundation/ZtError.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

// The constexpr constructor makes the chain ready without any code having to run first, so
// constructors that run before main may post on it. Records still on it when a thread ends are
// freed by the destructor.
constinit thread_local ZtError ztErrors;
// One flag for the whole process, unlike the chain above; it is a plain variable without locking,
// so set it before other threads post.
bool ztAbortOnError = false;
ZtCancelHookFn ztCancelHook = nullptr;
void* ztCancelHookData = nullptr;

namespace {

const int kReportWidth = 70;
const int kReportTabWidth = 8;
const char* const kErrorPrefix = "ERROR: ";
const char* const kWarningPrefix = "WARNING: ";

// A record may carry a null text (the default record does); it prints and
// joins as an empty one.
void appendStr(std::string& out, const ZtStr& text)
{
    if (!text.isNull())
        out.append(text.cStr(), static_cast<size_t>(text.length()));
}

ZtStr toStr(const std::string& s)
{
    return ZtStr(s.data(), static_cast<int>(s.size()));
}

bool isBreak(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

// Breaks the n characters at t into lines; see ZtWordWrap. Every character is
// scanned at most twice: a line is ended at its last break, and only the
// characters behind that break are scanned again for the next line.
void wordWrapInto(std::string& out, const char* t, size_t n, int width, int tabWidth)
{
    // A zero would divide by zero at the tab step, and a negative width would move the column
    // backwards.
    if (tabWidth < 1)
        tabWidth = 1;
    size_t s = 0;  // start of the current line
    size_t p = 0;  // where the scan of the current line starts
    size_t b = 0;  // last break seen on the current line
    while (p < n) {
        long column = 0;
        bool ended = false;
        for (size_t i = p; i < n; ++i) {
            const char c = t[i];
            if (isBreak(c))
                b = i;
            if (c == '\t')
                column = (column / tabWidth + 1) * tabWidth;
            else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
                ++column;  // continuation bytes of UTF-8 take no column
            // At width 5, "ab cd ef" reaches column 6 at the second blank, which is already stored
            // in b, so the line becomes "ab cd" and the next one starts at "ef". While b equals s
            // no break is available and the scan runs on, so an overlong word ends its line at the
            // first break after it. A line feed right at s does not end a line but stays in the
            // text, which keeps the empty line in "a\n\nb".
            if ((c == '\n' || column > width) && b != s) {
                out.append(t + s, b - s);
                out.push_back('\n');
                p = b;
                // The blanks at the break and one line feed behind them are dropped, so that a
                // wrap just before an existing line feed does not add an empty line.
                while (p < n && (t[p] == ' ' || t[p] == '\t'))
                    ++p;
                if (p < n && t[p] == '\n')
                    ++p;
                s = b = p;
                ended = true;
                break;
            }
        }
        if (!ended)
            break;
    }
    if (s < n)
        out.append(t + s, n - s);
}

void writeBlanks(std::ostream& os, size_t count)
{
    static const char blanks[] = "                ";
    while (count > 0) {
        const size_t k = count < sizeof blanks - 1 ? count : sizeof blanks - 1;
        os.write(blanks, static_cast<std::streamsize>(k));
        count -= k;
    }
}

void printWrapped(std::ostream& os, bool warning, const ZtStr& text)
{
    if (text.isNull())
        return;
    std::string wrapped;
    // The width leaves out the prefix: a full line after "WARNING: " ends at column 79.
    wordWrapInto(wrapped, text.cStr(), static_cast<size_t>(text.length()), kReportWidth,
                 kReportTabWidth);
    const size_t indent = std::strlen(warning ? kWarningPrefix : kErrorPrefix);
    size_t from = 0;
    for (;;) {
        const size_t lf = wrapped.find('\n', from);
        if (lf == std::string::npos)
            break;
        os.write(wrapped.data() + from, static_cast<std::streamsize>(lf + 1 - from));
        writeBlanks(os, indent);
        from = lf + 1;
    }
    os.write(wrapped.data() + from, static_cast<std::streamsize>(wrapped.size() - from));
}

}  // namespace

// ---------------------------------------------------------------- records

ZtErrorRecord::ZtErrorRecord() : kind_(Error), text_(), next_(nullptr) {}

ZtErrorRecord::ZtErrorRecord(uint8_t kind, const ZtStr& text, ZtErrorRecord* next)
    : kind_(kind), text_(text), next_(next)
{
}

ZtErrorRecord::ZtErrorRecord(const ZtErrorRecord& other)
    : kind_(other.kind_), text_(other.text_), next_(copyChain(other.next_))
{
}

ZtErrorRecord& ZtErrorRecord::operator=(const ZtErrorRecord& other)
{
    if (&other == this)
        return *this;
    // Take everything from other before our older records go: other may be
    // one of them.
    const uint8_t kind = other.kind_;
    const ZtStr text = other.text_;
    // With records A, B and C in a chain, assigning B to A copies C here, then frees B and C, and
    // A ends up with B's kind and text in front of the copied C.
    ZtErrorRecord* copy = copyChain(other.next_);
    deleteNext();
    kind_ = kind;
    text_ = text;
    next_ = copy;
    return *this;
}

ZtErrorRecord::~ZtErrorRecord()
{
    deleteNext();
}

void ZtErrorRecord::deleteNext()
{
    // Unlink each record before deleting it, so that no destructor recurses
    // into a long chain.
    ZtErrorRecord* r = next_;
    next_ = nullptr;
    while (r != nullptr) {
        ZtErrorRecord* older = r->next_;
        r->next_ = nullptr;
        delete r;
        r = older;
    }
}

ZtErrorRecord* ZtErrorRecord::copyChain(const ZtErrorRecord* from)
{
    ZtErrorRecord* head = nullptr;
    // tail points at the link to fill next, so the copy keeps the order and an empty source gives
    // null.
    ZtErrorRecord** tail = &head;
    for (; from != nullptr; from = from->next_) {
        *tail = new ZtErrorRecord(from->kind_, from->text_, nullptr);
        tail = &(*tail)->next_;
    }
    return head;
}

namespace {

ZtStr joinLines(const ZtStr& first, const ZtStr& second)
{
    std::string joined;
    appendStr(joined, first);
    joined.push_back('\n');
    appendStr(joined, second);
    return toStr(joined);
}

}  // namespace

void ZtErrorRecord::prependText(const ZtStr& t)
{
    // A null text is replaced without a line feed; an empty but non-null one still gets it, so "a"
    // put in front of "" gives "a" and a line feed.
    text_ = text_.isNull() ? t : joinLines(t, text_);
}

void ZtErrorRecord::appendText(const ZtStr& t)
{
    text_ = text_.isNull() ? t : joinLines(text_, t);
}

// ----------------------------------------------------------------- chains

ZtError::ZtError(const ZtError& other) : newest_(ZtErrorRecord::copyChain(other.newest_)) {}

ZtError& ZtError::operator=(const ZtError& other)
{
    if (&other == this)
        return *this;
    // Copying before clearing keeps the old records if an allocation throws.
    ZtErrorRecord* copy = ZtErrorRecord::copyChain(other.newest_);
    clear();
    newest_ = copy;
    return *this;
}

ZtError::~ZtError()
{
    clear();
}

void ZtError::clear()
{
    // Deleting the newest record frees the rest, as its destructor loops over the older ones.
    ZtErrorRecord* r = newest_;
    newest_ = nullptr;
    delete r;
}

void ZtError::post(uint8_t kind, const ZtStr& text)
{
    newest_ = new ZtErrorRecord(kind, text, newest_);
    // The test comes after linking, so the message can be found in the chain when the aborted
    // process is examined.
    if (kind == ZtErrorRecord::Error && ztAbortOnError)
        std::abort();
}

void ZtError::postError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    postErrorV(format, args);
    va_end(args);
}

void ZtError::postErrorV(const char* format, va_list args)
{
    post(ZtErrorRecord::Error, ZtFormatErrorText(format, args));
}

void ZtError::postWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    postWarningV(format, args);
    va_end(args);
}

void ZtError::postWarningV(const char* format, va_list args)
{
    post(ZtErrorRecord::Warning, ZtFormatErrorText(format, args));
}

void ZtError::postErrorText(const ZtStr& text)
{
    post(ZtErrorRecord::Error, text);
}

void ZtError::postWarningText(const ZtStr& text)
{
    post(ZtErrorRecord::Warning, text);
}

namespace {

// On an empty chain the text becomes a new error, so that it is not lost.
void addToNewest(ZtError& chain, const ZtStr& text, void (ZtErrorRecord::*add)(const ZtStr&))
{
    // The newest record keeps its kind, so text added to a warning leaves it a warning. On an
    // empty chain this can abort like any other posted error.
    if (chain.newest() == nullptr)
        chain.postErrorText(text);
    else
        (chain.newest()->*add)(text);
}

}  // namespace

void ZtError::prependText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const ZtStr text = ZtFormatErrorText(format, args);
    va_end(args);
    addToNewest(*this, text, &ZtErrorRecord::prependText);
}

void ZtError::appendText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const ZtStr text = ZtFormatErrorText(format, args);
    va_end(args);
    addToNewest(*this, text, &ZtErrorRecord::appendText);
}

bool ZtError::report(std::ostream& os)
{
    if (newest_ == nullptr)
        return false;
    // Read before clear deletes the record. A warning on top of an error gives false, though both
    // are printed.
    const bool error = newest_->isError();
    os << *newest_;
    clear();
    return error;
}

bool ZtError::reportToStderr()
{
    return report(std::cerr);
}

// --------------------------------------------------- process-wide chain

void ZtPostError(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ztErrors.postErrorV(format, args);
    va_end(args);
}

void ZtPostErrorText(const ZtStr& text)
{
    ztErrors.postErrorText(text);
}

void ZtPostWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    ztErrors.postWarningV(format, args);
    va_end(args);
}

void ZtPostWarningText(const ZtStr& text)
{
    ztErrors.postWarningText(text);
}

void ZtPostErrorTo(ZtError& chain, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    chain.postErrorV(format, args);
    va_end(args);
}

void ZtPostErrorTextTo(ZtError& chain, const ZtStr& text)
{
    chain.postErrorText(text);
}

void ZtPostWarningTo(ZtError& chain, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    chain.postWarningV(format, args);
    va_end(args);
}

void ZtPostWarningTextTo(ZtError& chain, const ZtStr& text)
{
    chain.postWarningText(text);
}

bool ZtErrorPending()
{
    return ztErrors.errorPending();
}

bool ZtReportErrors()
{
    return ztErrors.reportToStderr();
}

bool ZtReportErrorsWith(const char* format, ...)
{
    // With a warning on top the text is left out; the chain is still printed and the result is
    // false.
    if (ztErrors.errorPending()) {
        va_list args;
        va_start(args, format);
        ztErrors.postErrorV(format, args);
        va_end(args);
    }
    return ZtReportErrors();
}

bool ZtCheckCanceled()
{
    if (ztCancelHook == nullptr || !ztCancelHook(ztCancelHookData))
        return false;
    ztErrors.postErrorText(ZtStr("Canceled."));
    return true;
}

// -------------------------------------------------------------- printing

std::ostream& operator<<(std::ostream& os, const ZtErrorRecord& record)
{
    ZtPrintErrorChain(os, record, record.isWarning() ? kWarningPrefix : kErrorPrefix);
    return os;
}

void ZtPrintErrorChain(std::ostream& os, const ZtErrorRecord& record, const char* prefix)
{
    if (prefix == nullptr)
        prefix = "";
    // The kind of the first record sets the indent of wrapped lines for the whole block, also for
    // older records of the other kind.
    const bool warning = record.isWarning();
    const size_t indent = std::strlen(prefix);
    // The first line feed ends a line still open on the stream, the second makes the blank line.
    os << '\n' << std::flush << '\n' << std::flush;
    os << prefix;
    printWrapped(os, warning, record.text());
    os << '\n';
    for (const ZtErrorRecord* r = record.next(); r != nullptr; r = r->next()) {
        writeBlanks(os, indent);
        printWrapped(os, warning, r->text());
        os << '\n';
    }
    os << '\n' << std::flush;
}

void ZtPrintWrappedErrorText(std::ostream& os, bool warning, const ZtStr& text)
{
    printWrapped(os, warning, text);
}

ZtStr ZtFormatErrorText(const char* format, va_list args)
{
    char buffer[1024];
    buffer[0] = '\0';
    // A null format or a failed conversion gives an empty text, so the caller still gets a record
    // posted.
    if (format != nullptr && std::vsnprintf(buffer, sizeof buffer, format, args) < 0)
        buffer[0] = '\0';
    return ZtStr(buffer);
}

ZtStr ZtWordWrap(const ZtStr& text, int width, int tabWidth)
{
    if (text.isNull())
        return ZtStr();
    std::string out;
    wordWrapInto(out, text.cStr(), static_cast<size_t>(text.length()), width, tabWidth);
    return toStr(out);
}
