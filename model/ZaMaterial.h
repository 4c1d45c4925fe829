// Materials of the runtime model and the two fixed materials.
//
// A material is a named, numbered list of attributes (Za_MatAttr) with
// optional textures and a transparency flag. Polygons and meshes refer to it
// by id. The material owns its attributes: it deletes them when it is
// cleared or destroyed, and copies are made by each attribute's kind index.
//
// In the object-stream model file a material is the 'M' record: write puts
// out the letter and everything behind it, read starts after the letter,
// with version already set to the file's version.
#ifndef MORLOX_MODEL_ZAMATERIAL_H
#define MORLOX_MODEL_ZAMATERIAL_H

#include <cstdint>
#include <iosfwd>

#include "foundation/ZtArray.h"
#include "foundation/ZtList.h"
#include "foundation/ZtStr.h"
#include "model/ZaMatAttr.h"
#include "model/ZaTexture.h"

class ZaMaterial
{
public:
    static constexpr uint64_t kMarker = 0xff0972;

    ZaMaterial();
    ZaMaterial(const ZaMaterial& other);
    ZaMaterial& operator=(const ZaMaterial& other);
    ~ZaMaterial();

    // id 0, null name and no attributes; textures, version and the
    // transparency flag stay.
    void clear();

    // Appends a new attribute made from the given one by its kind index and
    // returns it. An attribute whose kind is outside 0 to 5, or whose kind
    // does not suit its branch (colour or scalar), adds nothing: the result
    // is then the last attribute, or null for an empty list.
    Za_MatAttr* addAttribute(const Za_MatAttr& attribute);

    // Each appends a fresh attribute (black, or 0) for the caller to fill.
    ZaMatEmissionAttr* newEmissionAttr();
    ZaMatAmbientAttr* newAmbientAttr();
    ZaMatDiffuseAttr* newDiffuseAttr();
    ZaMatSpecularAttr* newSpecularAttr();
    ZaMatShininessAttr* newShininessAttr();
    ZaMatAlphaAttr* newAlphaAttr();

    // Same transparency flag and the same attributes pairwise in list order
    // (kind and exact values). Names, ids, versions and textures are not
    // compared.
    bool attributesEqual(const ZaMaterial& other) const;

    bool write(std::ostream& out) const;
    bool read(std::istream& in);

    uint64_t marker;
    float version;
    int id;
    ZtStr name;
    ZtList<Za_MatAttr*> attributes;
    ZtDArray<ZaTexture> textures;
    bool transparent;

private:
    void copyFrom(const ZaMaterial& other);
};

// The first material of the list whose attributes equal the given one's and,
// when compareTextures is set, whose textures equal its textures pairwise;
// null when there is none.
ZaMaterial* ZaFindEqualMaterial(const ZtList<ZaMaterial*>& materials, const ZaMaterial& material,
                                bool compareTextures);

ZtStr ZaBoneMaterialName();
ZtStr ZaDefaultMaterialName();
// Append the fixed material's six attributes to the material, then set its
// id and name. The transparency flag is left alone.
void ZaMakeBoneMaterial(ZaMaterial& material, int id);
void ZaMakeDefaultMaterial(ZaMaterial& material, int id);

#endif
