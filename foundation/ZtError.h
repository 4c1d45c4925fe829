#ifndef ZT_ERROR_H
#define ZT_ERROR_H

// The error and warning chain: failures are values, not exceptions.
//
// A failing operation posts a message on a chain and returns false or null;
// its caller may post a more general message on top and return in turn. A
// chain is a stack of records, newest first; each record is an error or a
// warning with its text. An error is pending when the newest record is an
// error, so demoting that record to a warning lets a caller tolerate the
// failure while keeping the message.
//
// A chain owns its records and a record owns every older record behind it.
// Chains of any length are copied and freed without recursion. Reporting a
// chain prints it in one block, empties it and tells whether an error was
// pending. One chain, ztErrors, serves nearly all code; every thread has
// its own, so work done on a thread of its own collects its failures there
// and the thread that waits for it decides what becomes of them.
//
// A chain and its records belong to one thread at a time.

#include <cstdarg>
#include <cstdint>
#include <iosfwd>

#include "foundation/ZtStr.h"

#if defined(__GNUC__)
#define ZT_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define ZT_PRINTF_FORMAT(fmt, args)
#endif

class ZtErrorRecord {
  public:
    enum : uint8_t { Error = 0, Warning = 1 };

    // An error with a null text and no older record.
    ZtErrorRecord();
    // Takes ownership of next and everything behind it.
    ZtErrorRecord(uint8_t kind, const ZtStr& text, ZtErrorRecord* next = nullptr);
    // Copies kind and text and deep-copies the whole older chain.
    ZtErrorRecord(const ZtErrorRecord& other);
    ZtErrorRecord& operator=(const ZtErrorRecord& other);
    ~ZtErrorRecord();

    // Deletes every older record; this record becomes the last one.
    void deleteNext();

    bool isError() const { return kind_ == Error; }
    bool isWarning() const { return kind_ == Warning; }
    void setError() { kind_ = Error; }
    void setWarning() { kind_ = Warning; }
    uint8_t kind() const { return kind_; }

    bool hasNext() const { return next_ != nullptr; }
    ZtErrorRecord* next() { return next_; }
    const ZtErrorRecord* next() const { return next_; }

    ZtStr text() const { return text_; }
    void setText(const ZtStr& text) { text_ = text; }

    // The text becomes t, a line feed, then the old text.
    void prependText(const ZtStr& t);
    // The text becomes the old text, a line feed, then t.
    void appendText(const ZtStr& t);

  private:
    friend class ZtError;

    // A new chain holding copies of from and every record behind it.
    static ZtErrorRecord* copyChain(const ZtErrorRecord* from);

    uint8_t kind_;
    ZtStr text_;
    ZtErrorRecord* next_;
};

class ZtError {
  public:
    constexpr ZtError() noexcept : newest_(nullptr) {}
    // Deep copies: same kinds and texts in the same order.
    ZtError(const ZtError& other);
    ZtError& operator=(const ZtError& other);
    ~ZtError();

    // The chain is not empty and its newest record is an error.
    bool errorPending() const { return newest_ != nullptr && newest_->isError(); }
    // The chain is not empty and its newest record is a warning.
    bool warningPending() const { return newest_ != nullptr && newest_->isWarning(); }
    bool hasRecords() const { return newest_ != nullptr; }
    bool hasMessages() const { return hasRecords(); }
    // The newest record, or null when the chain is empty.
    ZtErrorRecord* newest() { return newest_; }
    const ZtErrorRecord* newest() const { return newest_; }

    // Formats through a 1024-byte buffer (longer output is cut at 1023
    // characters) and posts the text as the newest record. Posting an error
    // ends the process with abort() when ztAbortOnError is set.
    void postError(const char* format, ...) ZT_PRINTF_FORMAT(2, 3);
    void postErrorV(const char* format, va_list args) ZT_PRINTF_FORMAT(2, 0);
    void postWarning(const char* format, ...) ZT_PRINTF_FORMAT(2, 3);
    void postWarningV(const char* format, va_list args) ZT_PRINTF_FORMAT(2, 0);
    // Post a ready text; it is never read as a format.
    void postErrorText(const ZtStr& text);
    void postWarningText(const ZtStr& text);

    // Put the formatted text and a line feed in front of the newest text, or
    // a line feed and the formatted text behind it. On an empty chain the
    // text is posted as a new error, so that it is not lost.
    void prependText(const char* format, ...) ZT_PRINTF_FORMAT(2, 3);
    void appendText(const char* format, ...) ZT_PRINTF_FORMAT(2, 3);

    // Deletes every record; the chain is empty.
    void clear();
    void deleteRecords() { clear(); }

    // Prints the chain in the report form and empties it. Returns true when
    // the newest record was an error; an empty chain prints nothing and
    // returns false.
    bool report(std::ostream& os);
    bool reportToStderr();

  private:
    void post(uint8_t kind, const ZtStr& text);

    ZtErrorRecord* newest_;
};

// The chain of the calling thread, empty when the thread starts.
extern thread_local ZtError ztErrors;
// When set, every error posted on any chain ends the process with abort()
// right after the record has been linked in.
extern bool ztAbortOnError;

using ZtCancelHookFn = bool (*)(void* data);
// Asked by ZtCheckCanceled with ztCancelHookData; absent by default.
extern ZtCancelHookFn ztCancelHook;
extern void* ztCancelHookData;

// Posting on the process-wide chain.
void ZtPostError(const char* format, ...) ZT_PRINTF_FORMAT(1, 2);
void ZtPostErrorText(const ZtStr& text);
void ZtPostWarning(const char* format, ...) ZT_PRINTF_FORMAT(1, 2);
void ZtPostWarningText(const ZtStr& text);

// Posting on a given chain.
void ZtPostErrorTo(ZtError& chain, const char* format, ...) ZT_PRINTF_FORMAT(2, 3);
void ZtPostErrorTextTo(ZtError& chain, const ZtStr& text);
void ZtPostWarningTo(ZtError& chain, const char* format, ...) ZT_PRINTF_FORMAT(2, 3);
void ZtPostWarningTextTo(ZtError& chain, const ZtStr& text);

// An error is pending on the process-wide chain.
bool ZtErrorPending();
// Reports the process-wide chain to standard error and empties it; true when
// an error was reported.
bool ZtReportErrors();
// When an error is pending, posts the formatted text as a further error on
// top; then ZtReportErrors.
bool ZtReportErrorsWith(const char* format, ...) ZT_PRINTF_FORMAT(1, 2);

// True, after posting "Canceled.", when the cancel hook reports a
// cancellation; false without a hook.
bool ZtCheckCanceled();

// Prints the chain that starts at the record in the report form: a blank
// line, the prefix and the first text, every older text on its own line
// indented by the prefix's width, and a blank line after the block. Texts are
// wrapped at 70 columns with tab stops every 8.
std::ostream& operator<<(std::ostream& os, const ZtErrorRecord& record);
void ZtPrintErrorChain(std::ostream& os, const ZtErrorRecord& record, const char* prefix);
// One wrapped text, continuation lines indented under the text of an
// "ERROR: " (7 blanks) or "WARNING: " (9 blanks) prefix; no final line feed.
void ZtPrintWrappedErrorText(std::ostream& os, bool warning, const ZtStr& text);

// The formatted text through a 1024-byte buffer (cut at 1023 characters).
ZtStr ZtFormatErrorText(const char* format, va_list args) ZT_PRINTF_FORMAT(1, 0);

// The text broken into lines of at most width columns, breaking at the last
// blank, tab or line feed; a word longer than the width stays whole. Tabs
// advance to the next multiple of tabWidth; a multi-byte UTF-8 character
// counts as one column.
ZtStr ZtWordWrap(const ZtStr& text, int width, int tabWidth);

#endif
