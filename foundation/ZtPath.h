#ifndef ZT_PATH_H
#define ZT_PATH_H

// Path text: joining a directory and a name, taking a path apart into its
// directory, base name and extension, and making a path absolute and normal.
//
// The separator is '/'. ZtDirName and ZtBaseName also take '\' as a
// separator in a path that holds no '/'. A part that does not exist is the
// null string, which is not the empty string: the directory part of "mesh"
// is null, the base name of ".profile" is empty.

#include "foundation/ZtStr.h"

// The first character is '/' (false for a null or empty path).
bool ZtIsAbsolutePath(const ZtStr& path);

// dir, a '/' unless dir already ends in one, and name. A null or empty dir
// gives name alone, so that a relative name never turns into one under "/".
ZtStr ZtJoinPath(const ZtStr& dir, const ZtStr& name);
// ZtJoinPath(dir, base + "." + ext).
ZtStr ZtJoinPathExt(const ZtStr& dir, const ZtStr& base, const ZtStr& ext);

// The directory part: one trailing separator dropped, then everything before
// the last separator; "/" when that separator is the first character. Null
// for a null or empty path, for "/" and for a path without a separator.
ZtStr ZtDirName(const char* path);
ZtStr ZtDirName(const ZtStr& path);

// The part after the last separator, once one trailing separator has been
// dropped; a path without a separator left is returned as it was given.
// Null for a null or empty path.
ZtStr ZtBaseName(const char* path);
ZtStr ZtBaseName(const ZtStr& path);

// Sets every requested part (each pointer may be null): dir is ZtDirName;
// what follows it and its separator is split at its last '.' into base and
// ext. Without a '.' the rest is base (null when empty) and ext stays null.
void ZtSplitPath(const char* path, ZtStr* dir, ZtStr* base, ZtStr* ext);
void ZtSplitPath(const ZtStr& path, ZtStr* dir, ZtStr* base, ZtStr* ext);

// The absolute, normal form of path taken relative to the directory base, or
// to the current directory when base is null; a relative base is itself
// taken relative to the current directory. "." components and empty
// components vanish, ".." removes the component before it and stays at "/"
// when there is none. The result has no trailing '/' unless it is "/".
ZtStr ZtAbsolutePath(const char* path, const char* base = nullptr);
ZtStr ZtAbsolutePath(const ZtStr& path, const char* base = nullptr);

// The current working directory. When it cannot be read or is not absolute,
// writes a message to standard error and ends the process with status 1.
ZtStr ZtCurrentDir();

// The path of the running program from the link "/proc/self/exe"; when the
// link cannot be read, a message on standard error and the null string.
ZtStr ZtExecutablePath();

#endif
