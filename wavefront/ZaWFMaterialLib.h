#ifndef ZA_WF_MATERIAL_LIB_H
#define ZA_WF_MATERIAL_LIB_H

// The materials of one Wavefront MTL file, with the reader and the writer of
// MTL text and the path of the default library.
//
// The library owns its materials: every entry of materials points to one
// (never null), in file order; names need not be unique. The file stamp
// holds the name of the file last read and its modification time then.
// baseDir is the absolute directory against which the skin import resolves
// relative map names; the skin file sets it after a good read, it is null
// until then and neither copying nor clear touches it.
//
// Of the MTL statements the reader keeps "newmtl", the colours "Ka", "Kd"
// and "Ks" (three numbers each), "Ns", "d", "map_Kd", "map_d" and "refl";
// "illum", "Tf", "Ni" and every other statement are skipped with their whole
// line, and so are the "spectral" and "xyz" colour forms. A statement that
// comes before the first "newmtl" is read and dropped. Failures are posted on
// the process-wide error chain; reading stops at the first one and keeps the
// materials read before it.

#include <iosfwd>

#include "foundation/ZtArray.h"
#include "foundation/ZtFile.h"
#include "foundation/ZtStr.h"
#include "wavefront/ZaWFMaterial.h"

class ZaWFMaterialLib : public ZtFileStamp {
 public:
  ZaWFMaterialLib() = default;
  // The same file name and modification time and a copy of every material;
  // the copy's baseDir stays null.
  ZaWFMaterialLib(const ZaWFMaterialLib& other);
  // Deletes the materials held, then takes over the file name, the
  // modification time and a copy of every material; baseDir is kept.
  ZaWFMaterialLib& operator=(const ZaWFMaterialLib& other);
  ~ZaWFMaterialLib();

  // The first material of that name in array order; null when none.
  ZaWFMaterial* find(const char* name) const;
  // File name null, modification time 0, every material deleted; baseDir
  // stays as it is.
  void clear();
  // Adds a copy of the material at the end.
  void append(const ZaWFMaterial& material);

  // Reads MTL text to the end of the stream, appending the materials in
  // file order behind those already held.
  void read(std::istream& in);
  // Checks, opens and reads the named file; "Unable to read \"%s\"." goes on
  // top of the reader's messages. Good or not, the file name and its
  // modification time are recorded.
  void read(const char* name);
  // Writes every material as MTL text. A material whose name would not read
  // back as the same name (null, empty, or holding white space) is refused
  // with "Invalid material name \"%s\"." and nothing more is written.
  void write(std::ostream& out) const;
  // Checks, creates and writes the named file. A failed write posts
  // "Unable to write '%s'." and leaves any earlier file as it was.
  void write(const char* name) const;

  ZtStr baseDir;
  ZtDArray<ZaWFMaterial*> materials;

 private:
  // The reader; false after it posted the failure that stopped it.
  bool readText(std::istream& in);
  // The writer; false after it posted why it stopped.
  bool writeText(std::ostream& out) const;
  void copyMaterialsFrom(const ZaWFMaterialLib& other);
};

// Reads the numbers of a colour statement ("ambient", "diffuse" or
// "specular" names the section in the messages). 1 when three numbers were
// read into red, green and blue; 0 otherwise, either silently for the
// "spectral" and "xyz" forms (whose words stay in the stream) or after
// posting why.
int ZaWFReadMtlColor(const char* section, std::istream& in, float* red, float* green, float* blue);

// The path of the default MTL library, whether or not a file exists there:
// the value of WF_MTL_LIB (QU_MTL_LIB in Quenta mode) when it holds a "/",
// else that value under HOME. Without the variable, "default.mtl" under HOME
// when that file exists, else "default.mtl" in the application base
// directory. An undefined HOME ends the process with its message.
ZtStr ZaWFDefaultMaterialLibPath();

#endif
