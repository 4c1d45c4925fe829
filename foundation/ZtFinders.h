#ifndef ZT_FINDERS_H
#define ZT_FINDERS_H

// Finding installed things: Tcl scripts along a configurable search path,
// and companion applications in the installation, beside the running
// program and on PATH, with a launcher that starts one in the background.
//
// The script finder asks two collaborators, one for the running program's
// path and one for whether a file exists, so that a search can run against a
// prepared file system. A missing script or application is the null string;
// only the application finder and the launcher write to standard error, and
// nothing here posts on the error chain.

#include "foundation/ZtAppDirs.h"
#include "foundation/ZtArray.h"
#include "foundation/ZtStr.h"

class ZtTclScriptFinder {
  public:
    class ExecutableFinder {
      public:
        virtual ~ExecutableFinder() = default;
        virtual ZtStr executablePath() const = 0;
    };
    // ZtExecutablePath().
    class RealExecutableFinder : public ExecutableFinder {
      public:
        ZtStr executablePath() const override;
    };

    class ExistenceChecker {
      public:
        virtual ~ExistenceChecker() = default;
        virtual bool exists(const ZtStr& path) const = 0;
    };
    // ZtFileExists(path).
    class RealExistenceChecker : public ExistenceChecker {
      public:
        bool exists(const ZtStr& path) const override;
    };

    // Neither pointer is owned; both must outlive the finder.
    ZtTclScriptFinder(ZtDirSettings* settings, const ExecutableFinder* executableFinder, const ZtStr& subDir);

    // Also try the sub-directory in upper case.
    void setUpperCaseToo(bool on) { upperCaseToo_ = on; }
    bool upperCaseToo() const { return upperCaseToo_; }

    // The variable from the settings record's environment.
    ZtStr getEnv(const char* name) const;
    // VARDO_TCL, or "$VARDO_DATA_DIR/tcl:$VARDO_DIR/lib/tcl" when it is
    // undefined, split at ':' and expanded in a VirtualEnv over the settings;
    // the default is followed by lib/tcl beside the program's directory.
    ZtDArray<ZtStr> searchPath() const;
    // For each search directory d: d/subDir, d/SUBDIR (upper case too), d.
    ZtDArray<ZtStr> candidateDirs() const;
    ZtDArray<ZtStr> candidatePaths(const ZtStr& script) const;
    // The first candidate path the checker knows; the null string otherwise.
    ZtStr find(const ZtStr& script, const ExistenceChecker& checker) const;

  private:
    ZtStr subDir_;
    ZtDirSettings* settings_;
    const ExecutableFinder* executableFinder_;
    bool upperCaseToo_;
};

// A finder over the process's directories and the real file system.
ZtStr ZtFindTclScript(const ZtStr& script, const ZtStr& subDir, bool upperCaseToo);
// The non-empty pieces of the text between ':' characters, in order.
ZtDArray<ZtStr> ZtSplitSearchPath(const ZtStr& text);
// lib/tcl in the directory above the program's directory. For a null path
// "Could not get path of executable\n" goes to standard error and the
// program's directory counts as ".", giving "../lib/tcl".
ZtStr ZtExeRelativeTclDir(const ZtStr& exePath);
// lib/tcl under the base directory when that is a directory, else beside
// the running program; ends in '/'.
ZtStr ZtTclDir();
// tcllib under the base directory, ending in '/'.
ZtStr ZtTclLibDir();

// The base directory's "bin/".
ZtStr ZtAppBinDir();
// ZtAppBinDir() and the running program's directory (when known).
ZtDArray<ZtStr> ZtApplicationDirs();
// The first of ZtAppBinDir(), the running program's directory and the PATH
// directories that holds a file of that name. Otherwise "Couldn't find
// application <name>" and one "  looked in <dir>" line per directory tried
// go to standard error and the result is null. An undefined PATH ends the
// process (status 1) once that step is reached.
ZtStr ZtFindApplication(const ZtStr& name);
// That directory joined with the name, or null.
ZtStr ZtApplicationPath(const ZtStr& name);
// Starts the application named by the command line's first word (found as
// above) with the line's words as its arguments, in the background and in a
// session of its own, without a shell: quotes, ';' and '$' are plain
// characters of the words. A program that cannot be started writes
// "Couldn't execute <command line>" to standard error. True when it started.
bool ZtLaunchApplication(const ZtStr& commandLine);

#endif
