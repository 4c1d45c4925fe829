/*
 * Decides the base and data directories on first request and remembers them, so later changes to
 * the variables no longer matter. The two overloads taking a settings record do the deciding; the
 * process-wide functions call them with the single record inside Process(), and the per-kind
 * directories are built from the data directory on each call. A default data directory depends on
 * the base directory, so the base directory and Quenta mode must be set before the first request
 * for either. A null string means undecided throughout.
 */
#include "foundation/ZtAppDirs.h"

#include <cstdlib>
#include <cstring>

#include "foundation/ZtPath.h"

namespace {

// settings points at the sibling members, so the object must stay where it is: a copy would still
// refer to the original's strings.
struct ProcessDirs {
    ProcessDirs()
        : vardoDataDir(ZtStartupEnv().vardoDataDir), orvDataDir(ZtStartupEnv().orvDataDir), quentaMode(false),
          settings{&vardoDataDir, &orvDataDir, &dataDirDefault, &baseDir, &env, &quentaMode, &defaultBaseDir}
    {
    }

    ZtStr vardoDataDir;
    ZtStr orvDataDir;
    ZtStr dataDirDefault;
    ZtStr baseDir;
    ZtStr defaultBaseDir;
    ZtSystemEnv env;
    bool quentaMode;
    ZtDirSettings settings;
};

ProcessDirs& Process()
{
    // Built on the first call, which lets code that runs during static initialisation use it; the
    // pointers in settings then stay valid until exit.
    static ProcessDirs dirs;
    return dirs;
}

ZtStr appName;

bool Defined(const char* name)
{
    return ZtIsEnvDefined(name);
}

ZtStr WithoutTrailingSlash(const ZtStr& text)
{
    int n = text.length();
    // A lone "/" is kept, as removing it would leave an empty path. One slash goes at most: "/a/"
    // becomes "/a".
    if (n > 1 && text.cStr()[n - 1] == '/')
        return ZtStr(text.cStr(), n - 1);
    return text;
}

ZtStr KindDir(const char* sub)
{
    return ZtDataDir() + sub + "/";
}

} // namespace

ZtDirSettings& ZtProcessDirSettings()
{
    return Process().settings;
}

ZtStr ZtWithTrailingSlash(const ZtStr& text)
{
    int n = text.length();
    if (n > 0 && text.cStr()[n - 1] == '/')
        return text;
    return ZtStr(text.cStr()) + "/";
}

ZtStr ZtAppBaseDir(ZtDirSettings& settings)
{
    // Once decided, the directory is returned without reading the environment again.
    if (!settings.baseDir->isNull())
        return *settings.baseDir;
    const ZtAbstractEnv& env = *settings.env;
    ZtStr dir = ZtGetEnv("VARDO_DIR", env);
    if (dir.isNull() && *settings.quentaMode)
        dir = ZtGetEnv("QU_DIR", env);
    if (dir.isNull())
        dir = ZtGetEnv("ORV_DIR", env);
    if (dir.isNull()) {
        if (settings.defaultBaseDir->isNull()) {
            // With HOME as "/home/u", top is "/home/u/" and the result, after the final slash is
            // added, "/home/u/Documents/vardo/".
            ZtStr home = ZtGetEnv("HOME", env);
            ZtStr top = home.isNull() ? ZtStr("/") : ZtWithTrailingSlash(home);
            *settings.defaultBaseDir = ZtJoinPath(ZtJoinPath(top, ZtStr("Documents")), ZtStr("vardo"));
        }
        dir = *settings.defaultBaseDir;
    }
    *settings.baseDir = ZtWithTrailingSlash(dir);
    return *settings.baseDir;
}

ZtStr ZtDataDir(ZtDirSettings& settings)
{
    // A pointer rather than a copy, so that the trailing slash added at the end is stored in the
    // setting itself.
    ZtStr* chosen = !settings.vardoDataDir->isNull() ? settings.vardoDataDir
                    : !settings.orvDataDir->isNull() ? settings.orvDataDir
                                                     : nullptr;
    if (chosen == nullptr) {
        if (settings.dataDirDefault->isNull())
            *settings.dataDirDefault =
                ZtJoinPath(ZtJoinPath(ZtAppBaseDir(settings), ZtStr("workspace")), ZtStr("default"));
        *settings.orvDataDir = *settings.dataDirDefault;
        ZtStr exported = WithoutTrailingSlash(*settings.dataDirDefault);
        settings.env->set("ORV_DATA_DIR", exported.cStr());
        settings.env->set("VARDO_DATA_DIR", exported.cStr());
        settings.env->set("QU_DATA_DIR", exported.cStr());
        chosen = settings.orvDataDir;
    }
    *chosen = ZtWithTrailingSlash(*chosen);
    return *chosen;
}

// The directory strings are temporaries that die with the return statement, so their text is
// handed out as a malloc'd copy. Asking for either name can decide the directory and, for the data
// directory, export the default.
char* VirtualEnv::get(const char* name) const
{
    if (name != nullptr && std::strcmp(name, "VARDO_DATA_DIR") == 0)
        return strdup(WithoutTrailingSlash(ZtDataDir(*settings_)).cStr());
    if (name != nullptr && std::strcmp(name, "VARDO_DIR") == 0)
        return strdup(WithoutTrailingSlash(ZtAppBaseDir(*settings_)).cStr());
    // The record's env must not be this same object, or the call would recurse without end.
    return settings_->env->get(name);
}

void VirtualEnv::set(const char*, const char*) {}

ZtStr ZtMaterialLibraryVarName()
{
    return ZtStr(ZtIsQuentaMode() ? "QU_MTL_LIB" : "WF_MTL_LIB");
}

ZtStr ZtDataDirVarName()
{
    if (ZtIsQuentaMode())
        return ZtQuDataDirVarName();
    // VARDO_DATA_DIR is named when it is defined and also when neither is; ORV_DATA_DIR only when
    // it alone is defined.
    if (Defined("VARDO_DATA_DIR"))
        return ZtVardoDataDirVarName();
    if (Defined("ORV_DATA_DIR"))
        return ZtOrvDataDirVarName();
    return ZtVardoDataDirVarName();
}

ZtStr ZtBaseDirVarName()
{
    if (ZtIsQuentaMode())
        return ZtQuDirVarName();
    if (Defined("ORV_DIR"))
        return ZtOrvDirVarName();
    return ZtVardoDirVarName();
}

ZtStr ZtQuDataDirVarName()
{
    return ZtStr("QU_DATA_DIR");
}

ZtStr ZtVardoDataDirVarName()
{
    return ZtStr("VARDO_DATA_DIR");
}

ZtStr ZtOrvDataDirVarName()
{
    return ZtStr("ORV_DATA_DIR");
}

ZtStr ZtVardoDirVarName()
{
    return ZtStr("VARDO_DIR");
}

ZtStr ZtQuDirVarName()
{
    return ZtStr("QU_DIR");
}

ZtStr ZtOrvDirVarName()
{
    return ZtStr("ORV_DIR");
}

bool ZtIsQuentaMode()
{
    return Process().quentaMode;
}

void ZtSetQuentaMode()
{
    // QU_DIR is consulted only while the base directory is undecided, so this has no effect on one
    // already chosen.
    Process().quentaMode = true;
    ZtFamilyName() = ZtStr("Quenta");
}

ZtStr& ZtFamilyName()
{
    return ZtStartupEnv().familyName;
}

void ZtSetFamilyName(const ZtStr& name)
{
    ZtFamilyName() = name;
}

ZtStr ZtAppName()
{
    return appName;
}

void ZtSetAppName(const ZtStr& name)
{
    appName = name;
}

ZtStr ZtAppBaseDir()
{
    return ZtAppBaseDir(ZtProcessDirSettings());
}

const char* ZtAppBaseDirText()
{
    // Called for its effect of deciding the directory; the text must come from the stored string,
    // as the returned copy is destroyed at once.
    ZtAppBaseDir();
    return Process().baseDir.cStr();
}

void ZtSetAppBaseDir(const char* dir)
{
    if (dir != nullptr)
        Process().baseDir = ZtWithTrailingSlash(ZtStr(dir));
}

void ZtSetAppBaseDir(const ZtStr& dir)
{
    if (!dir.isNull())
        Process().baseDir = ZtWithTrailingSlash(dir);
}

bool ZtAppDirVarDefined()
{
    return (ZtIsQuentaMode() && Defined("QU_DIR")) || Defined("VARDO_DIR") || Defined("ORV_DIR");
}

bool ZtAppBaseDirKnown()
{
    // Only looks, without deciding; any earlier ZtAppBaseDir call makes it true.
    return !Process().baseDir.isNull();
}

ZtStr ZtDataDir()
{
    return ZtDataDir(ZtProcessDirSettings());
}

void ZtSetDataDir(const ZtStr& dir)
{
    ProcessDirs& p = Process();
    // Writes the setting that ZtDataDir would pick: a new ORV value would stay hidden behind a
    // given VARDO one. Nothing is exported, and a null dir becomes "/".
    ZtStr& target = !p.vardoDataDir.isNull() ? p.vardoDataDir : p.orvDataDir;
    target = ZtWithTrailingSlash(dir);
}

bool ZtDataDirGiven()
{
    // Also true once ZtDataDir has stored its default in the ORV setting.
    return !Process().vardoDataDir.isNull() || !Process().orvDataDir.isNull();
}

// Each of these only builds a path and creates no directory. With the data directory "/w/", this
// one gives "/w/viewpoint/", and it follows a later ZtSetDataDir.
ZtStr ZtViewpointDir() { return KindDir("viewpoint"); }
ZtStr ZtMarkerDir() { return KindDir("marker"); }
ZtStr ZtCdfDir() { return KindDir("cdf"); }
ZtStr ZtFfdDir() { return KindDir("ffd"); }
ZtStr ZtCspDir() { return KindDir("csp"); }
ZtStr ZtSliderProjectDir() { return KindDir("sliderproject"); }
ZtStr ZtCharmapDir() { return KindDir("charmap"); }
ZtStr ZtThresholdsDir() { return KindDir("thresholds"); }
ZtStr ZtCameraDir() { return KindDir("camera"); }
ZtStr ZtAudioDir() { return KindDir("audio"); }
ZtStr ZtFlipbookDir() { return KindDir("flipbook"); }
ZtStr ZtMotionDir() { return KindDir("motion"); }
ZtStr ZtBvhDir() { return KindDir("bvh"); }
ZtStr ZtHtrDir() { return KindDir("htr"); }
ZtStr ZtScalingDir() { return KindDir("scaling"); }
ZtStr ZtDofDir() { return KindDir("dof"); }
ZtStr ZtModelDir() { return KindDir("model"); }
ZtStr ZtCalibDir() { return KindDir("calib"); }
ZtStr ZtSubjectDir() { return KindDir("subject"); }
ZtStr ZtProbSpecDir() { return KindDir("probspec"); }
ZtStr ZtCaptureDir() { return KindDir("capture"); }
ZtStr ZtAnimDir() { return KindDir("anim"); }
ZtStr ZtWorkspaceStateDir() { return KindDir(".workspace"); }

ZtStr ZtDirHistoryFile()
{
    return ZtWorkspaceStateDir() + "dir_history";
}

ZtStr ZtEnvOrDataSubDir(const char* var, const char* sub)
{
    ZtStr value = ZtGetEnv(var);
    // The data directory is requested only when the variable is undefined, so a defined one does
    // not cause a default to be chosen and exported.
    if (value.isNull())
        value = ZtDataDir() + sub;
    return ZtWithTrailingSlash(value);
}

ZtStr ZtConfigDir()
{
    return ZtEnvOrDataSubDir("V_CONFIG_DIR", "default");
}

ZtStr ZtVolumeDir()
{
    return ZtEnvOrDataSubDir("V_VOLUME_DIR", "volume");
}

void ZtSetEnvTrimmed(const char* name, const ZtStr& value)
{
    ZtSetEnv(name, WithoutTrailingSlash(value).cStr());
}

void ZtExportTrelvikDir()
{
    // The variable that supplies the value is left as it stands: "/t/" in VARDO_TRELVIK_DIR stays,
    // and ORV_TRELVIK_DIR becomes "/t", replacing what it held.
    ZtStr vardo = ZtGetEnv("VARDO_TRELVIK_DIR");
    if (!vardo.isNull()) {
        ZtSetEnvTrimmed("ORV_TRELVIK_DIR", vardo);
        return;
    }
    ZtStr orv = ZtGetEnv("ORV_TRELVIK_DIR");
    if (!orv.isNull()) {
        ZtSetEnvTrimmed("VARDO_TRELVIK_DIR", orv);
        return;
    }
    ZtStr dir = ZtJoinPath(ZtStr(ZtTempDir()), ZtStr("trelvik"));
    ZtSetEnvTrimmed("VARDO_TRELVIK_DIR", dir);
    ZtSetEnvTrimmed("ORV_TRELVIK_DIR", dir);
}
