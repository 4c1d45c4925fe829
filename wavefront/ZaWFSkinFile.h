#ifndef ZA_WF_SKIN_FILE_H
#define ZA_WF_SKIN_FILE_H

// A skin: a Wavefront OBJ mesh together with the materials of its MTL
// library, so that an import finds every material a face names.
//
// The OBJ part is used as it is; library holds the materials of the one
// library that was read, its file name and modification time, and baseDir,
// the absolute directory of the OBJ file against which relative map names
// are resolved. An empty library (no file name, no materials, null baseDir)
// means that no library was read.
//
// The library an OBJ file names with "mtllib" is looked for in the OBJ
// file's directory first, then as written (relative to the current
// directory). Without "mtllib" the default library is read when a file
// exists there, and nothing is said when none does. A library that cannot
// be read leaves the skin without materials and is only a warning:
// "Unable to read material library '%s'." on top of the reader's messages.

#include "foundation/ZtError.h"
#include "foundation/ZtStr.h"
#include "wavefront/ZaWFMaterialLib.h"
#include "wavefront/ZaWFObjFile.h"

class ZaWFSkinFile : public ZaWFObjFile {
 public:
  ZaWFSkinFile() = default;
  // The OBJ part and the library are copied; the copy's library has no
  // base directory, so relative map names stay relative.
  ZaWFSkinFile(const ZaWFSkinFile& other);
  // The OBJ part and the whole library, base directory included.
  ZaWFSkinFile& operator=(const ZaWFSkinFile& other);
  ~ZaWFSkinFile();

  // Reads the OBJ file and then its material library; true when an error is
  // pending afterwards. After a failed OBJ read the library is not touched.
  bool load(const char* path, bool skipNormals);
  // Reads the library of the OBJ file at objPath (whose directory is "."
  // when the path has none).
  void loadMaterialLibrary(const char* objPath, ZtError& chain);
  // Chooses and reads the library for an OBJ file in directory objDir. The
  // library reader posts on ztErrors; the warning goes on chain, which is
  // ztErrors wherever the system calls this.
  void readMaterialLibrary(const ZtStr& objDir, ZtError& chain);

  ZaWFMaterialLib library;
};

#endif
