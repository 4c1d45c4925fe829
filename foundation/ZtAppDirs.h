#ifndef ZT_APP_DIRS_H
#define ZT_APP_DIRS_H

// The directories a program built on the library works with: the
// application base directory (the installation), the data directory (the
// user's workspace) with one sub-directory per kind of file, the
// configuration and volume directories and the trelvik directory, all
// derived from environment variables.
//
// A decided directory is kept for the life of the process (only the setters
// change it) and always ends in '/'. The data-directory variables count as
// they were when the process started (ZtStartupEnv); a default data directory
// is exported to the environment so that child processes see the same one.
// Quenta mode, off unless a program turns it on, selects the QU variables.
// Everything here is single-threaded and never fails: every directory has a
// default.

#include "foundation/ZtEnv.h"
#include "foundation/ZtStr.h"

// The state the directory functions decide on. The process has one
// (ZtProcessDirSettings, over the process environment); a test or a view may
// build its own over strings and an environment of its own. Null strings
// mean "not decided" or "not given".
struct ZtDirSettings {
    ZtStr* vardoDataDir;    // VARDO_DATA_DIR as given, or a data directory set later
    ZtStr* orvDataDir;      // ORV_DATA_DIR as given; receives the default data directory
    ZtStr* dataDirDefault;  // workspace/default under the base directory, once computed
    ZtStr* baseDir;         // the decided base directory
    ZtAbstractEnv* env;     // where variables are read and exports go
    bool* quentaMode;
    ZtStr* defaultBaseDir;  // Documents/vardo under the home directory, once computed
};
ZtDirSettings& ZtProcessDirSettings();

// The base directory of a settings record: VARDO_DIR, else QU_DIR (Quenta
// mode only), else ORV_DIR, else "Documents/vardo" under HOME ("/" without
// HOME); a defined but empty variable counts and gives "/".
ZtStr ZtAppBaseDir(ZtDirSettings& settings);
// The data directory of a settings record: the given VARDO_DATA_DIR, else
// the given ORV_DATA_DIR, else "workspace/default" under the base directory,
// which is then kept as the ORV setting and exported (without its '/') as
// ORV_DATA_DIR, VARDO_DATA_DIR and QU_DATA_DIR.
ZtStr ZtDataDir(ZtDirSettings& settings);

// An environment in which VARDO_DATA_DIR and VARDO_DIR are the data and base
// directories of a settings record (without their trailing '/'); every other
// name comes from the record's environment. set does nothing.
class VirtualEnv : public ZtAbstractEnv {
  public:
    explicit VirtualEnv(ZtDirSettings* settings) : settings_(settings) {}
    char* get(const char* name) const override;
    void set(const char* name, const char* value) override;

  private:
    ZtDirSettings* settings_;
};

// Names of the variables, as the current mode and environment choose them.
ZtStr ZtMaterialLibraryVarName();  // QU_MTL_LIB in Quenta mode, else WF_MTL_LIB
ZtStr ZtDataDirVarName();          // QU_DATA_DIR, VARDO_DATA_DIR or ORV_DATA_DIR
ZtStr ZtBaseDirVarName();          // QU_DIR, ORV_DIR or VARDO_DIR
ZtStr ZtQuDataDirVarName();
ZtStr ZtVardoDataDirVarName();
ZtStr ZtOrvDataDirVarName();
ZtStr ZtVardoDirVarName();
ZtStr ZtQuDirVarName();
ZtStr ZtOrvDirVarName();

bool ZtIsQuentaMode();
// Turns Quenta mode on; the family name becomes "Quenta".
void ZtSetQuentaMode();
// "Undefined" until a program names its family.
ZtStr& ZtFamilyName();
void ZtSetFamilyName(const ZtStr& name);
ZtStr ZtAppName();
void ZtSetAppName(const ZtStr& name);

// The process's base directory; the text stays valid until it is set anew.
ZtStr ZtAppBaseDir();
const char* ZtAppBaseDirText();
// From now on the base directory is dir (with a '/' appended unless it ends
// in one); a null dir changes nothing.
void ZtSetAppBaseDir(const char* dir);
void ZtSetAppBaseDir(const ZtStr& dir);
// QU_DIR (in Quenta mode), VARDO_DIR or ORV_DIR is defined.
bool ZtAppDirVarDefined();
// A base directory has been decided or set.
bool ZtAppBaseDirKnown();

// The process's data directory, and its replacement: dir (with a '/')
// replaces the given VARDO_DATA_DIR when there was one, else the ORV one.
ZtStr ZtDataDir();
void ZtSetDataDir(const ZtStr& dir);
// Either data-directory setting holds a value.
bool ZtDataDirGiven();

// The data directory followed by the kind's sub-directory and '/'.
ZtStr ZtViewpointDir();
ZtStr ZtMarkerDir();
ZtStr ZtCdfDir();
ZtStr ZtFfdDir();
ZtStr ZtCspDir();
ZtStr ZtSliderProjectDir();
ZtStr ZtCharmapDir();
ZtStr ZtThresholdsDir();
ZtStr ZtCameraDir();
ZtStr ZtAudioDir();
ZtStr ZtFlipbookDir();
ZtStr ZtMotionDir();
ZtStr ZtBvhDir();
ZtStr ZtHtrDir();
ZtStr ZtScalingDir();
ZtStr ZtDofDir();
ZtStr ZtModelDir();
ZtStr ZtCalibDir();
ZtStr ZtSubjectDir();
ZtStr ZtProbSpecDir();
ZtStr ZtCaptureDir();
ZtStr ZtAnimDir();
ZtStr ZtWorkspaceStateDir();  // ".workspace"
// ZtWorkspaceStateDir() followed by "dir_history" (a file).
ZtStr ZtDirHistoryFile();

// The variable's value when it is defined, else the data directory followed
// by sub; with a '/' appended unless it ends in one.
ZtStr ZtEnvOrDataSubDir(const char* var, const char* sub);
ZtStr ZtConfigDir();  // V_CONFIG_DIR, else "default" under the data directory
ZtStr ZtVolumeDir();  // V_VOLUME_DIR, else "volume" under the data directory

// Makes VARDO_TRELVIK_DIR and ORV_TRELVIK_DIR agree: the one defined (VARDO
// first) is copied to the other; with neither, both become "/var/tmp/trelvik".
void ZtExportTrelvikDir();
// setenv of the value less one trailing '/' (a value "/" stays "/").
void ZtSetEnvTrimmed(const char* name, const ZtStr& value);

// The text with a '/' appended unless it ends in one ("/" for a null or
// empty text).
ZtStr ZtWithTrailingSlash(const ZtStr& text);

#endif
