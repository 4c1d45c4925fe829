/*
 * Loads an OBJ mesh, then the material library it names. Control runs from load through
 * loadMaterialLibrary, which derives the directory, to readMaterialLibrary, which picks a path
 * using the materialLib left by the OBJ read. Failure travels through the pending error state.
 */
#include "wavefront/ZaWFSkinFile.h"

#include "foundation/ZtFile.h"
#include "foundation/ZtPath.h"

ZaWFSkinFile::ZaWFSkinFile(const ZaWFSkinFile& other) : ZaWFObjFile(other), library(other.library)
{
}

ZaWFSkinFile& ZaWFSkinFile::operator=(const ZaWFSkinFile& other)
{
  if (this == &other) return *this;
  ZaWFObjFile::operator=(other);
  library = other.library;
  // Set explicitly so relative map names resolve against the same directory as in other.
  library.baseDir = other.library.baseDir;
  return *this;
}

ZaWFSkinFile::~ZaWFSkinFile()
{
  library.clear();
}

bool ZaWFSkinFile::load(const char* path, bool skipNormals)
{
  read(path, skipNormals);
  if (!ZtErrorPending()) loadMaterialLibrary(path, ztErrors);
  return ZtErrorPending();
}

void ZaWFSkinFile::loadMaterialLibrary(const char* objPath, ZtError& chain)
{
  ZtStr dir = ZtDirName(objPath);
  if (dir.isNull()) dir = ".";
  readMaterialLibrary(dir, chain);
}

void ZaWFSkinFile::readMaterialLibrary(const ZtStr& objDir, ZtError& chain)
{
  library.clear();
  // Stays null on both early returns below; only a successful read sets it.
  library.baseDir = ZtStr();
  ZtStr absDir = ZtAbsolutePath(objDir.isNull() || objDir.length() == 0 ? ZtStr(".") : objDir);

  ZtStr path;
  // An empty "mtllib" names no file either.
  if (materialLib.isNull() || materialLib.length() == 0) {
    path = ZaWFDefaultMaterialLibPath();
    if (!ZtFileExists(path.cStr())) return;
  } else {
    // With "a.mtl" and directory "models", models/a.mtl is tried before a.mtl; if neither exists,
    // the first is kept, so the warning names it.
    ZtStr besideObj = ZtAbsolutePath(materialLib, absDir.cStr());
    if (ZtFileExists(besideObj.cStr()))
      path = besideObj;
    else if (ZtFileExists(materialLib.cStr()))
      path = materialLib;
    else
      path = besideObj;
  }

  library.read(path.cStr());
  if (ZtErrorPending()) {
    chain.postError("Unable to read material library '%s'.", path.cStr());
    chain.newest()->setWarning();
    library.clear();
    return;
  }
  library.baseDir = absDir;
}
