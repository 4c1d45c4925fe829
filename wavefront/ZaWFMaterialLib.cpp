#include "wavefront/ZaWFMaterialLib.h"

#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>

#include "foundation/ZtAppDirs.h"
#include "foundation/ZtEnv.h"
#include "foundation/ZtError.h"
#include "foundation/ZtFStream.h"
#include "foundation/ZtPath.h"

namespace {

// The materials array grows by this many entries when it is full, and is
// cut to the materials read when reading ends: an array resize always
// reallocates to the exact count.
constexpr int kMaterialsGrowth = 25;
constexpr int kKeywordLength = 6;

enum Keyword {
  kNewmtl,
  kKa,
  kKd,
  kKs,
  kIllum,
  kNs,
  kD,
  kMapKd,
  kRefl,
  kTf,
  kNi,
  kMapD,
  kKeywordCount
};

const char* const kKeywords[kKeywordCount] = {
    "newmtl", "Ka", "Kd", "Ks", "illum", "Ns", "d", "map_Kd", "refl", "Tf", "Ni", "map_d"};

enum class ColorResult { Read, Skipped, Failed };

// The writer's six significant digits round the largest floats up to this.
constexpr double kLargestWrittenFloat = 3.40283e38;

// A double that a float holds. Larger numbers would become infinities that
// the writer could not write back; what the writer makes of the largest
// floats reads back as the largest float.
bool ToFloat(double value, float* out)
{
  if (!std::isfinite(value) || std::fabs(value) > kLargestWrittenFloat) return false;
  if (std::fabs(value) > double(FLT_MAX)) value = value < 0 ? -double(FLT_MAX) : double(FLT_MAX);
  *out = float(value);
  return true;
}

bool ReadFloat(std::istream& in, float* out)
{
  double value = 0.0;
  if (!(in >> value)) return false;
  return ToFloat(value, out);
}

// Drops the rest of the line, however long, with its line feed.
void SkipLine(std::istream& in)
{
  in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

ColorResult ReadColor(const char* section, std::istream& in, float* red, float* green, float* blue)
{
  ZtStr word;
  word.readWord(in);
  if (in.fail() || word.isNull()) {
    ZtPostError("Unable to read data from %s attribute section.", section);
    return ColorResult::Failed;
  }
  if (word.compareNoCase("spectral") == 0 || word.compareNoCase("xyz") == 0)
    return ColorResult::Skipped;
  double first = 0.0;
  float r = 0.0f;
  if (!word.toDouble(&first, false) || !ToFloat(first, &r)) {
    ZtPostError("Unknown keyword '%s' in the %s attribute section.", word.cStr(), section);
    return ColorResult::Failed;
  }
  float g = 0.0f;
  float b = 0.0f;
  if (!ReadFloat(in, &g) || !ReadFloat(in, &b)) {
    ZtPostError("Unable to read data from %s attribute section.", section);
    return ColorResult::Failed;
  }
  *red = r;
  *green = g;
  *blue = b;
  return ColorResult::Read;
}

bool ReadColorInto(const char* section, std::istream& in, ZtNullable<ZtFColor>& color)
{
  float r, g, b;
  switch (ReadColor(section, in, &r, &g, &b)) {
    case ColorResult::Read:
      color = ZtFColor(r, g, b);
      return true;
    case ColorResult::Skipped:
      return true;
    case ColorResult::Failed:
      break;
  }
  return false;
}

// One map option in front of the file name is understood; its numbers are
// dropped.
int MapOptionValueCount(const ZtStr& word)
{
  if (word == "-s") return 2;
  if (word == "-o") return 3;
  if (word == "-bm") return 1;
  if (word == "-mm") return 2;
  return 0;
}

bool ReadMap(std::istream& in, ZtStr& fileName)
{
  ZtStr word;
  word.readWord(in);
  if (in.fail()) return false;
  int values = MapOptionValueCount(word);
  if (values > 0) {
    for (int i = 0; i < values; ++i) {
      double ignored;
      if (!(in >> ignored)) return false;
    }
    word.readWord(in);
    if (in.fail()) return false;
  }
  fileName = word;
  return true;
}

// "refl" takes the rest of its line; the file name is what follows the last
// blank, the projection options in front of it are dropped.
bool ReadReflection(std::istream& in, ZtStr& fileName)
{
  ZtStr line;
  line.readLine(in);
  if (line.isNull() || in.bad()) {
    ZtPostError("Unable to read reflection attribute.");
    return false;
  }
  line.trimRight();
  int blank = 0;
  if (!line.findLastChar(' ', &blank)) {
    ZtPostError("Invalid reflection parameters.");
    return false;
  }
  fileName = line.dropLeft(blank + 1);
  return true;
}

// The next keyword: at most six characters, ended by white space (which
// stays in the stream). False at the end of input.
bool ReadKeyword(std::istream& in, char* keyword, int* length)
{
  *length = 0;
  while (*length < kKeywordLength) {
    int c = in.get();
    if (c == std::char_traits<char>::eof()) return false;
    if (std::isspace(static_cast<unsigned char>(c))) {
      in.unget();
      break;
    }
    keyword[(*length)++] = char(c);
  }
  return true;
}

// Compared whole: a zero byte in the text does not end the keyword.
int LookUpKeyword(const char* keyword, int length)
{
  if (length == 0) return -1;
  for (int i = 0; i < kKeywordCount; ++i) {
    if (std::strlen(kKeywords[i]) == size_t(length) &&
        std::memcmp(keyword, kKeywords[i], size_t(length)) == 0)
      return i;
  }
  return -1;
}

// A name that the reader gives back unchanged.
bool IsWritableWord(const ZtStr& word)
{
  if (word.isNull() || word.length() == 0) return false;
  for (int i = 0; i < word.length(); ++i) {
    if (std::isspace(static_cast<unsigned char>(word[i]))) return false;
  }
  return true;
}

// A map file name that would not be taken for an option.
bool IsWritableMapName(const ZtStr& word)
{
  return IsWritableWord(word) && MapOptionValueCount(word) == 0;
}

// The whole text, a zero byte in it included.
void WriteWord(std::ostream& out, const char* keyword, const ZtStr& word)
{
  out << keyword << ' ';
  out.write(word.cStr(), word.length());
  out << '\n';
}

void WriteColor(std::ostream& out, const char* keyword, const ZtFColor& color)
{
  out << keyword << ' ' << double(color.red) << ' ' << double(color.green) << ' '
      << double(color.blue) << '\n';
}

}  // namespace

int ZaWFReadMtlColor(const char* section, std::istream& in, float* red, float* green, float* blue)
{
  return ReadColor(section != nullptr ? section : "", in, red, green, blue) == ColorResult::Read ? 1 : 0;
}

ZaWFMaterialLib::ZaWFMaterialLib(const ZaWFMaterialLib& other) : ZtFileStamp(other)
{
  copyMaterialsFrom(other);
}

ZaWFMaterialLib& ZaWFMaterialLib::operator=(const ZaWFMaterialLib& other)
{
  if (this == &other) return *this;
  ZtDeleteElements(materials);
  name = other.name;
  modTime = other.modTime;
  copyMaterialsFrom(other);
  return *this;
}

ZaWFMaterialLib::~ZaWFMaterialLib()
{
  ZtDeleteElements(materials);
}

void ZaWFMaterialLib::copyMaterialsFrom(const ZaWFMaterialLib& other)
{
  materials.resize(other.materials.count());
  for (int i = 0; i < other.materials.count(); ++i)
    materials[i] = new ZaWFMaterial(*other.materials[i]);
}

ZaWFMaterial* ZaWFMaterialLib::find(const char* materialName) const
{
  for (int i = 0; i < materials.count(); ++i) {
    if (materials[i]->name == materialName) return materials[i];
  }
  return nullptr;
}

void ZaWFMaterialLib::clear()
{
  name = ZtStr();
  modTime = 0;
  ZtDeleteElements(materials);
}

void ZaWFMaterialLib::append(const ZaWFMaterial& material)
{
  ZaWFMaterial* copy = new ZaWFMaterial(material);
  int n = materials.count();
  materials.resize(n + 1);
  materials[n] = copy;
}

void ZaWFMaterialLib::read(std::istream& in)
{
  readText(in);
}

bool ZaWFMaterialLib::readText(std::istream& in)
{
  int n = materials.count();
  // Statements before the first material are read into this one and dropped.
  ZaWFMaterial scratch;
  ZaWFMaterial* current = &scratch;
  bool good = true;
  char keyword[kKeywordLength];
  int length = 0;
  while (good && ReadKeyword(in, keyword, &length)) {
    switch (LookUpKeyword(keyword, length)) {
      case kNewmtl: {
        ZtStr materialName;
        materialName.readWord(in);
        if (in.fail()) {
          ZtPostError("Unable to read material name.");
          good = false;
          break;
        }
        if (n == materials.count()) materials.resize(n + kMaterialsGrowth);
        current = new ZaWFMaterial;
        current->name = materialName;
        materials[n++] = current;
        break;
      }
      case kKa:
        good = ReadColorInto("ambient", in, current->ambient);
        break;
      case kKd:
        good = ReadColorInto("diffuse", in, current->diffuse);
        break;
      case kKs:
        good = ReadColorInto("specular", in, current->specular);
        break;
      case kNs: {
        float value;
        if (!ReadFloat(in, &value)) {
          ZtPostError("Unable to read shininess attribute.");
          good = false;
          break;
        }
        current->shininess = value;
        break;
      }
      case kD: {
        float value;
        if (!ReadFloat(in, &value)) {
          ZtPostError("Unable to read alpha attribute.");
          good = false;
          break;
        }
        current->alpha = value;
        break;
      }
      case kMapKd:
        if (!ReadMap(in, current->textureMap)) {
          ZtPostError("Unable to read texture attribute.");
          good = false;
        }
        break;
      case kMapD:
        if (!ReadMap(in, current->alphaMap)) {
          ZtPostError("Unable to read dissolve attribute.");
          good = false;
        }
        break;
      case kRefl:
        good = ReadReflection(in, current->reflectionMap);
        break;
      default:
        // "illum", "Tf", "Ni", comments, unknown statements and the line
        // feed a statement leaves behind.
        SkipLine(in);
        break;
    }
  }
  materials.resize(n);
  return good;
}

void ZaWFMaterialLib::read(const char* fileName)
{
  const char* path = fileName != nullptr ? fileName : "";
  if (!ZtCheckReadableFile(path, ztErrors)) return;
  std::ifstream in(path, std::ios::in | std::ios::binary);
  if (!in.is_open()) {
    ZtPostError("Unable to open \"%s\".", path);
  } else if (!readText(in) || in.bad()) {
    ZtPostError("Unable to read \"%s\".", path);
  }
  name = path;
  update(false);
}

void ZaWFMaterialLib::write(std::ostream& out) const
{
  writeText(out);
}

bool ZaWFMaterialLib::writeText(std::ostream& out) const
{
  for (int i = 0; i < materials.count(); ++i) {
    const ZaWFMaterial& m = *materials[i];
    if (!IsWritableWord(m.name)) {
      ZtPostError("Invalid material name \"%s\".", m.name.cStr());
      return false;
    }
    if (i > 0) out << '\n';
    WriteWord(out, "newmtl", m.name);
    if (!m.ambient.isNull()) WriteColor(out, "Ka", m.ambient.value());
    if (!m.diffuse.isNull()) WriteColor(out, "Kd", m.diffuse.value());
    if (!m.specular.isNull()) WriteColor(out, "Ks", m.specular.value());
    if (!m.shininess.isNull()) out << "Ns " << double(m.shininess.value()) << '\n';
    if (!m.alpha.isNull()) out << "d " << double(m.alpha.value()) << '\n';
    // Map names go out only in a form that reads back as the same name.
    if (IsWritableMapName(m.textureMap)) WriteWord(out, "map_Kd", m.textureMap);
    if (IsWritableMapName(m.alphaMap)) WriteWord(out, "map_d", m.alphaMap);
    if (IsWritableWord(m.reflectionMap)) WriteWord(out, "refl", m.reflectionMap);
  }
  return true;
}

void ZaWFMaterialLib::write(const char* fileName) const
{
  const char* path = fileName != nullptr ? fileName : "";
  if (!ZtCheckWritableFile(path, ztErrors)) return;
  ZtOFStream out(path);
  if (!out.is_open() || out.fail()) {
    ZtPostError("Unable to open '%s'.", path);
    return;
  }
  bool good = writeText(out) && out.good();
  if (good) {
    out.close();
    good = !out.fail();
  } else {
    out.discard();
  }
  if (!good) ZtPostError("Unable to write '%s'.", path);
}

ZtStr ZaWFDefaultMaterialLibPath()
{
  ZtStr value = ZtGetEnv(ZtMaterialLibraryVarName().cStr());
  if (value.isNull()) {
    ZtStr inHome = ZtGetRequiredEnv("HOME") + "/default.mtl";
    if (ZtFileExists(inHome.cStr())) return inHome;
    return ZtJoinPath(ZtAppBaseDir(), "default.mtl");
  }
  if (value.findChar('/')) return value;
  return ZtGetRequiredEnv("HOME") + "/" + value;
}
