// The text form of a mapping, "Orv Graphic Mapping File" version 1.0.

#include <cstdio>
#include <cstring>
#include <ostream>

#include "dof/ZaMapping.h"
#include "foundation/ZtAppDirs.h"
#include "foundation/ZtError.h"
#include "foundation/ZtFStream.h"
#include "foundation/ZtFile.h"
#include "foundation/ZtStrUtil.h"

namespace {

bool HoldsLineBreak(const ZtStr& name) {
  return !name.isNull() && std::strpbrk(name.cStr(), "\r\n") != nullptr;
}

// A name that would break the lines of the file; the name goes into the
// message as an argument, never as a format.
bool RefuseName(const ZtStr& name, const char* what) {
  if (!HoldsLineBreak(name)) return false;
  ZtPostError("The %s \"%s\" holds a line break and cannot be written to a mapping file.", what,
              name.cStr());
  return true;
}

void WriteName(std::ostream& os, const ZtStr& name) {
  if (!name.isNull()) os << name.cStr();
}

// The body-map record has one place per degree of freedom: a body map that
// names one twice, or a transform outside the six, has no record form.
bool CheckBodyMap(const ZaUnlockedBodyMap& bodyMap) {
  bool seen[6] = {false, false, false, false, false, false};
  for (int t = 0; t < bodyMap.count(); ++t) {
    const ZaUnlockedTransform* transform = bodyMap[t];
    int d = transform ? transform->dofNumber() : 0;
    if (d < 1 || d > 6 || seen[d - 1]) {
      ZtPostError("The body map of body id %d does not hold one transform for each degree of freedom.",
                  bodyMap.bodyId());
      return false;
    }
    seen[d - 1] = true;
  }
  return true;
}

bool CheckNames(const ZaMapping& mapping) {
  for (const ZaBlendEffectMap& map : mapping.blendEffectMaps()) {
    if (RefuseName(map.sliderGroup, "slider group")) return false;
    for (const ZaBlendSlider& slider : map.sliders)
      if (RefuseName(slider.name, "slider")) return false;
  }
  for (ZtList<ZaMappingInclude*>::ConstRange r(mapping.includes()); !r.atEnd(); r.next())
    if (RefuseName((*r)->fileName, "include file name")) return false;
  return true;
}

}  // namespace

void ZaMapping::writeBodyMap(std::ostream& os, const ZaUnlockedBodyMap& bodyMap) {
  os << bodyMap.bodyId() << '\n';
  const ZaUnlockedTransform* slots[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  bool first = true;
  for (int t = 0; t < bodyMap.count(); ++t) {
    const ZaUnlockedTransform* transform = bodyMap[t];
    int d = transform->dofNumber();
    if (d < 1 || d > 6) continue;
    if (!first) os << ' ';
    os << d;
    first = false;
    slots[d - 1] = transform;
  }
  // A degree of freedom without a transform is written as an unbound one,
  // after the others, so that the record keeps its six places.
  for (int d = 1; d <= 6; ++d) {
    if (slots[d - 1]) continue;
    if (!first) os << ' ';
    os << d;
    first = false;
  }
  os << '\n';
  for (int d = 1; d <= 6; ++d) {
    const ZaUnlockedTransform* transform = slots[d - 1];
    if (!transform) {
      os << 0 << '\n';
      continue;
    }
    if (const ZaSysVarComb* comb = transform->sysVarComb()) {
      const ZtDArray<int>& ids = comb->termIds();
      const ZtDArray<float>& coefficients = comb->coefficients();
      os << -(ids.count() + 1) << ' ' << static_cast<double>(comb->constant()) << ' ';
      for (int k = 0; k < ids.count(); ++k)
        os << ids[k] << ' ' << static_cast<double>(coefficients[k]) << ' ';
      os << '\n';
    } else {
      ZtDArray<int> ids = transform->sysVarIds();
      os << (ids.isEmpty() ? 0 : ids[0]) << '\n';
    }
  }
}

bool ZaMapping::write(std::ostream& os) const {
  // Everything that cannot be written is refused before the first byte, so
  // that no half file is left behind.
  bool writable = CheckNames(*this);
  for (ZtList<ZaUnlockedBodyMap*>::ConstRange r(bodyMaps_); writable && !r.atEnd(); r.next())
    writable = CheckBodyMap(**r);
  if (!writable) {
    os.setstate(std::ios_base::failbit);
    return false;
  }

  char version[16];
  std::snprintf(version, sizeof version, "v%.1f", 1.0);
  os << fileId.cStr() << '\n' << version << '\n';
  os << variableCount_ << '\n' << bodyMaps_.count() << '\n';
  for (ZtList<ZaUnlockedBodyMap*>::ConstRange r(bodyMaps_); !r.atEnd(); r.next())
    writeBodyMap(os, **r);

  if (!textureIndexMaps_.isEmpty()) {
    os << "MATERIAL_TEXTURE_INDEX_MAPS {\n";
    for (ZtList<ZaMaterialTextureIndexMap>::ConstRange r(textureIndexMaps_); !r.atEnd(); r.next())
      os << "  " << r->materialId << ' ' << r->sysVarId << '\n';
    os << "}\n";
  }

  for (const ZaBlendEffectMap& map : blendEffectMaps_) {
    os << "BLEND_EFFECT_MAP {\n";
    os << "  SLIDER_GROUP: ";
    WriteName(os, map.sliderGroup);
    os << "\n  SLIDERS {\n";
    for (const ZaBlendSlider& slider : map.sliders) {
      os << "    ";
      WriteName(os, slider.name);
      os << ' ' << slider.sysVarId << '\n';
    }
    os << "  }\n}\n";
  }

  for (ZtList<ZaMappingInclude*>::ConstRange r(includes_); !r.atEnd(); r.next()) {
    const ZaMappingInclude& include = **r;
    ZtStr fileName = include.fileName;
    if (!fileName.isNull()) ZtContractEnvVars(fileName, ZtDataDirVarName());
    os << "INCLUDE {\n  FILE_NAME: ";
    WriteName(os, fileName);
    os << "\n  BODY_ID_OFFSET: " << include.bodyIdOffset << '\n';
    if (include.sysVarIdOffset != -1)
      os << "  SYSTEM_VARIABLE_ID_OFFSET: " << include.sysVarIdOffset << '\n';
    os << "}\n";
  }
  os.flush();
  return true;
}

std::ostream& operator<<(std::ostream& os, const ZaMapping& mapping) {
  mapping.write(os);
  return os;
}

bool ZaMapping::save(const char* path) const {
  if (!path || !ZtCheckWritableFile(path, ztErrors)) return false;
  ZtOFStream os(path);
  if (!os.is_open() || os.fail()) {
    ZtPostError("Unable to open '%s'.", path);
    return false;
  }
  // The stream writes through a temporary file: dropping it on failure
  // leaves whatever stood under the path untouched.
  if (!write(os) || !os.good()) {
    os.discard();
    ZtPostError("Unable to write '%s'.", path);
    return false;
  }
  os.close();
  if (os.fail()) {
    ZtPostError("Unable to write '%s'.", path);
    return false;
  }
  return true;
}
