#ifndef ZT_ENV_H
#define ZT_ENV_H

// The environment and the operating-system services around it.
//
// Configuration comes from environment variables only. Code that reads
// variables takes a ZtAbstractEnv, so that it can be handed the process
// environment (ZtSystemEnv) or a view that answers some names itself.
// Copies returned as char* are allocated with malloc and freed by the
// caller; a null pointer or a null string means the variable is undefined,
// an empty text that it is defined but empty.
//
// External programs are started from an argument vector, never through a
// shell command line, and are waited for: a program that cannot be started
// or does not end with status 0 has failed.

#include <sys/types.h>

#include "foundation/ZtStr.h"

// The environment interface. It owns nothing and is never deleted through
// this type.
class ZtAbstractEnv {
  public:
    // A malloc'd copy of the value, or null when the variable is undefined.
    virtual char* get(const char* name) const = 0;
    // Defines the variable, replacing any value it had.
    virtual void set(const char* name, const char* value) = 0;

  protected:
    ~ZtAbstractEnv() = default;
};

// The process environment; it has no state and is built where it is needed.
// A null value given to set removes the variable.
class ZtSystemEnv : public ZtAbstractEnv {
  public:
    char* get(const char* name) const override;
    void set(const char* name, const char* value) override;
};

// The process environment.
char* ZtGetEnvCopy(const char* name);
bool ZtIsEnvDefined(const char* name);
// A copy of the value; an undefined variable writes "Environment variable
// '<name>' not defined." to standard error and ends the process with status 1.
char* ZtGetEnvOrExit(const char* name);
void ZtSetEnv(const char* name, const char* value);
void ZtUnsetEnv(const char* name);
ZtStr ZtGetEnv(const char* name);
ZtStr ZtGetRequiredEnv(const char* name);

// Any environment; the required forms end the process as above.
ZtStr ZtGetEnv(const char* name, const ZtAbstractEnv& env);
ZtStr ZtGetRequiredEnv(const char* name, const ZtAbstractEnv& env);
char* ZtGetRequiredEnvCopy(const char* name, const ZtAbstractEnv& env);

// What the environment held when the process started, taken before main
// runs and kept to exit whatever the process later sets: the data directory
// under its two names (null when undefined) and the application-family name,
// "Undefined" until a program chooses one.
struct ZtEnvSnapshot {
    ZtStr vardoDataDir;
    ZtStr orvDataDir;
    ZtStr familyName;
};
ZtEnvSnapshot& ZtStartupEnv();

// Sets up the locale for collation, once per process: with a LANG that
// holds anything before its first '.', the whole locale becomes "POSIX" and
// LANG the name the C library reports for it; an undefined LANG is reported
// on standard error. Later calls do nothing.
void ZtSetupLocale();
// ZtSetupLocale, then the locale's collation of text against s; also the
// body of ZtStr::collate.
int ZtCollate(const char* text, const char* s);

// The first PATH entry (empty entries skipped, never the current directory)
// holding program as something that exists and may be executed; its path
// goes to *fullPath when fullPath is not null. False without PATH.
bool ZtFindOnPath(const char* program, ZtStr* fullPath);
// The first PATH directory holding program as a regular file with its
// owner-execute bit; the null string when there is none or no PATH.
ZtStr ZtFindExecutableOnPath(const ZtStr& program);

// Starts the program at path (no search, no shell) with the argument vector
// (argv[0] first, null-terminated) and the process environment. False when
// it cannot be started.
bool ZtStartProgram(const char* path, const char* const argv[], pid_t* pid);
// Waits for a started program; true when it ended with status 0. Its raw
// wait status goes to *status when status is not null.
bool ZtWaitForProgram(pid_t pid, int* status);

ZtStr ZtHostName();
// The login name and the full-name field of the effective user's password
// entry, each stored when its pointer is not null; false without an entry.
bool ZtUserNames(ZtStr* login, ZtStr* fullName);
// Whether a process with this id lives (signal 0 can be sent to it); false
// for ids below 1.
bool ZtProcessAlive(int pid);
int ZtProcessorCount();
// A malloc'd copy of the system's text for an error number.
char* ZtSystemErrorText(int errnum);
// "/var/tmp".
const char* ZtTempDir();

// Installs ZtSignalHandler for the fault signals (quit, illegal instruction,
// abort, floating-point exception, bus error, segmentation fault, kill) and,
// unless faultsOnly is set, also for hang-up, interrupt, broken pipe, alarm,
// terminate, both user signals, child status, continue, stop, terminal stop
// and background read and write. The system refuses kill and stop.
void ZtInstallSignalHandlers(bool faultsOnly);
// Writes "signal caught: " and the signal's name to standard error with
// write(), which may be used in a handler, and aborts the process.
void ZtSignalHandler(int sig);

// Runs a shell command in a new konsole (or, without one, rxvt) window that
// stays open until Enter is pressed, and waits for the window to close.
// title and name may be null. Posts "Unable to execute command ..." when the
// terminal cannot be started or fails, and names the supported terminals when
// neither is on PATH; true when the terminal ran and ended well.
bool ZtRunInTerminal(const char* command, const char* title, const char* name);

#endif
