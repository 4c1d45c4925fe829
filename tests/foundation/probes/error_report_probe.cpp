// Posts a chain on the process-wide chain and reports it to standard error
// the way the tool ends a stage: the exit status is 1 when an error was
// reported, 0 otherwise.
//
//   error_report_probe error     an error over a warning
//   error_report_probe warning   a warning over an error
//   error_report_probe empty     nothing posted
//   error_report_probe with      an error, reported with a further message
//   error_report_probe with-warning
//                                a warning, reported with a further message
//   error_report_probe twice     an error reported, then the empty chain again
//   error_report_probe abort     ztAbortOnError set: a warning, then an error
//   error_report_probe abort-local
//                                the same on a chain of its own

#include <csignal>
#include <cstring>
#include <unistd.h>

#include "foundation/ZtError.h"

namespace {

ZtError localChain;
ZtError* watched = &ztErrors;

// Shows that the record was linked in before the process aborted.
void onAbort(int)
{
    const ZtErrorRecord* r = watched->newest();
    if (r != nullptr && r->isError()) {
        const ZtStr text = r->text();
        const char head[] = "aborted with: ";
        (void)!write(2, head, sizeof head - 1);
        (void)!write(2, text.cStr(), static_cast<size_t>(text.length()));
        (void)!write(2, "\n", 1);
    }
    std::signal(SIGABRT, SIG_DFL);
    std::raise(SIGABRT);
}

}  // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(mode, "error") == 0) {
        ZtPostWarning("Material '%s' not found.", "skin");
        ZtPostError("Unable to read '%s'.", "a.obj");
    } else if (std::strcmp(mode, "warning") == 0) {
        ZtPostError("File does not exist.");
        ZtPostWarning("Skipping '%s'.", "a.obj");
    } else if (std::strcmp(mode, "with") == 0) {
        ZtPostError("File does not exist.");
        return ZtReportErrorsWith("Stage %d failed.", 2) ? 1 : 0;
    } else if (std::strcmp(mode, "with-warning") == 0) {
        ZtPostWarning("File does not exist.");
        return ZtReportErrorsWith("Stage %d failed.", 2) ? 1 : 0;
    } else if (std::strcmp(mode, "twice") == 0) {
        ZtPostError("File does not exist.");
        const bool first = ZtReportErrors();
        const bool second = ZtReportErrors();
        return first && !second && !ztErrors.hasRecords() ? 0 : 2;
    } else if (std::strcmp(mode, "abort") == 0) {
        std::signal(SIGABRT, onAbort);
        ztAbortOnError = true;
        ZtPostWarning("Still going.");
        ZtPostErrorTo(ztErrors, "Stopped at %d.", 7);
        return 3;  // not reached when the error aborts
    } else if (std::strcmp(mode, "abort-local") == 0) {
        std::signal(SIGABRT, onAbort);
        watched = &localChain;
        ztAbortOnError = true;
        localChain.postWarningText(ZtStr("Still going."));
        localChain.postErrorText(ZtStr("Stopped here."));
        return 3;
    }
    return ZtReportErrors() ? 1 : 0;
}
