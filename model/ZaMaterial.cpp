/*
 * Builds, copies, compares and serialises materials. Nearly every attribute enters the list
 * through a small append helper, whether it comes from a copy, from the stream reader or from the
 * code that fills the two fixed materials. The kind index 0 to 5 of an attribute, not its C++
 * class, decides which class is created and which code stands in the file. Writing and reading
 * mirror each other: id and name on one line, then coded entries, then a 0 that ends the record.
 */
#include "model/ZaMaterial.h"

#include <iomanip>
#include <istream>
#include <ostream>
#include <vector>

#include "foundation/ZtError.h"

ZaMaterial::ZaMaterial() : marker(kMarker), version(0.0f), id(0), transparent(false) {}

// Delegating to the default constructor gives every member a value before copyFrom appends to the
// list. It also means the destructor runs, and frees the attributes already added, if copyFrom
// throws.
ZaMaterial::ZaMaterial(const ZaMaterial& other) : ZaMaterial()
{
    copyFrom(other);
}

ZaMaterial& ZaMaterial::operator=(const ZaMaterial& other)
{
    // Without this test, clear would delete the attributes that copyFrom is about to read.
    if (this == &other) return *this;
    // copyFrom appends to the list, so the old attributes have to go first or they would stand in
    // front of the copied ones.
    clear();
    copyFrom(other);
    return *this;
}

ZaMaterial::~ZaMaterial()
{
    ZtDeleteListElements(attributes);
    // A volatile store: the optimiser may not drop it as a store into a
    // dying object.
    *static_cast<volatile uint64_t*>(&marker) = 0;
}

// Replaces the plain members and the textures, but appends the attributes. Each one is cloned
// through addAttribute, so the two materials never share a pointer. Null entries and attributes
// that addAttribute does not accept are left out, which can make the copy's list shorter than the
// source's.
void ZaMaterial::copyFrom(const ZaMaterial& other)
{
    version = other.version;
    id = other.id;
    name = other.name;
    transparent = other.transparent;
    for (ZtList<Za_MatAttr*>::ConstRange r(other.attributes); !r.atEnd(); r.next())
        if (*r) addAttribute(**r);
    textures = other.textures;
}

void ZaMaterial::clear()
{
    id = 0;
    name.release();
    ZtDeleteListElements(attributes);
}

namespace {

Za_MatAttr* ZaLastAttribute(ZtList<Za_MatAttr*>& attributes)
{
    if (attributes.count() == 0) return nullptr;
    return *attributes[static_cast<int>(attributes.count()) - 1];
}

// Puts the new attribute into the list, which owns it from then on, and returns it with its own
// class, so that callers can fill in the fields without a cast.
template <class A>
A* ZaAppend(ZtList<Za_MatAttr*>& attributes, A* attribute)
{
    attributes.append(attribute);
    return attribute;
}

// Both tables are indexed by kind. The second gives the code in the file, which is kind + 1 except
// for alpha: kind 5 is written as 7. The switch in read holds the reverse mapping, so the two must
// change together.
const char* const kAttributeNames[6] = {"emission", "ambient", "diffuse",
                                        "specular", "shininess", "alpha"};
const int kAttributeTypeIds[6] = {1, 2, 3, 4, 5, 7};

}  // namespace

Za_MatAttr* ZaMaterial::addAttribute(const Za_MatAttr& attribute)
{
    const int k = attribute.kind;
    if (k >= 0 && k <= 3) {
        // The kind and the class are independent, so the cast checks that the object really
        // carries a colour. The source class need not match the result: a ZaMatEmissionAttr of
        // kind 2 yields a ZaMatDiffuseAttr. The reader depends on this.
        const Za_MatRGBAttr* colour = dynamic_cast<const Za_MatRGBAttr*>(&attribute);
        if (colour == nullptr) return ZaLastAttribute(attributes);
        const ZtFColor& c = *colour;
        switch (k) {
        case 0: return ZaAppend(attributes, new ZaMatEmissionAttr(k, c));
        case 1: return ZaAppend(attributes, new ZaMatAmbientAttr(k, c));
        case 2: return ZaAppend(attributes, new ZaMatDiffuseAttr(k, c));
        default: return ZaAppend(attributes, new ZaMatSpecularAttr(k, c));
        }
    }
    if (k == 4 || k == 5) {
        const Za_MatFAttr* scalar = dynamic_cast<const Za_MatFAttr*>(&attribute);
        if (scalar == nullptr) return ZaLastAttribute(attributes);
        if (k == 4) return ZaAppend(attributes, new ZaMatShininessAttr(k, scalar->value));
        return ZaAppend(attributes, new ZaMatAlphaAttr(k, scalar->value));
    }
    return ZaLastAttribute(attributes);
}

ZaMatEmissionAttr* ZaMaterial::newEmissionAttr()
{
    // The number passed here and in the next five methods is the kind index. It has to match the
    // class, because copying, comparing and writing go by the kind.
    return ZaAppend(attributes, new ZaMatEmissionAttr(0));
}

ZaMatAmbientAttr* ZaMaterial::newAmbientAttr()
{
    return ZaAppend(attributes, new ZaMatAmbientAttr(1));
}

ZaMatDiffuseAttr* ZaMaterial::newDiffuseAttr()
{
    return ZaAppend(attributes, new ZaMatDiffuseAttr(2));
}

ZaMatSpecularAttr* ZaMaterial::newSpecularAttr()
{
    return ZaAppend(attributes, new ZaMatSpecularAttr(3));
}

ZaMatShininessAttr* ZaMaterial::newShininessAttr()
{
    return ZaAppend(attributes, new ZaMatShininessAttr(4, 0.0f));
}

ZaMatAlphaAttr* ZaMaterial::newAlphaAttr()
{
    return ZaAppend(attributes, new ZaMatAlphaAttr(5, 0.0f));
}

bool ZaMaterial::attributesEqual(const ZaMaterial& other) const
{
    if (transparent != other.transparent) return false;
    if (attributes.count() != other.attributes.count()) return false;
    ZtList<Za_MatAttr*>::ConstRange a(attributes);
    ZtList<Za_MatAttr*>::ConstRange b(other.attributes);
    for (; !a.atEnd() && !b.atEnd(); a.next(), b.next()) {
        const Za_MatAttr* x = *a;
        const Za_MatAttr* y = *b;
        // Two nulls at the same position count as equal; a null against an attribute does not.
        if (x == nullptr || y == nullptr) {
            if (x != y) return false;
            continue;
        }
        // Once the kinds are known to be equal, testing the kind of x alone selects the right
        // branch for both.
        if (x->kind != y->kind) return false;
        if (x->kind >= 0 && x->kind <= 3) {
            const Za_MatRGBAttr* cx = dynamic_cast<const Za_MatRGBAttr*>(x);
            const Za_MatRGBAttr* cy = dynamic_cast<const Za_MatRGBAttr*>(y);
            if (cx == nullptr || cy == nullptr) return false;
            // Exact float comparison without tolerance: a colour holding a NaN is not even equal
            // to itself.
            if (!(cx->red == cy->red && cx->green == cy->green && cx->blue == cy->blue))
                return false;
        } else if (x->kind == 4 || x->kind == 5) {
            const Za_MatFAttr* fx = dynamic_cast<const Za_MatFAttr*>(x);
            const Za_MatFAttr* fy = dynamic_cast<const Za_MatFAttr*>(y);
            if (fx == nullptr || fy == nullptr) return false;
            if (!(fx->value == fy->value)) return false;
        }
    }
    return true;
}

ZaMaterial* ZaFindEqualMaterial(const ZtList<ZaMaterial*>& materials, const ZaMaterial& material,
                                bool compareTextures)
{
    for (ZtList<ZaMaterial*>::ConstRange r(materials); !r.atEnd(); r.next()) {
        ZaMaterial* candidate = *r;
        if (candidate == nullptr || !candidate->attributesEqual(material)) continue;
        if (compareTextures) {
            // Equal counts are checked first, so the index in the loop below is valid for both
            // arrays.
            if (candidate->textures.count() != material.textures.count()) continue;
            bool same = true;
            for (int i = 0; same && i < material.textures.count(); ++i)
                same = candidate->textures[i] == material.textures[i];
            if (!same) continue;
        }
        return candidate;
    }
    return nullptr;
}

// Posts an error and returns false at the first failure; what has already gone to the stream stays
// there. A material with id 3, name steel and one grey diffuse attribute gives "M   3  steel", "3
// 0.500000   0.500000   0.500000" and "0" on three lines.
bool ZaMaterial::write(std::ostream& out) const
{
    out << "M   " << id;
    if (!out) {
        ZtPostError("Unable to write id.");
        return false;
    }
    // The record is read line by line: a line feed in the name would end
    // the name line early and turn the rest into attribute codes.
    if (name.findChar('\n')) {
        ZtPostError("A material name holding a line feed cannot be written.");
        ZtPostError("Unable to write material name.");
        return false;
    }
    out << "  " << name.cStr() << '\n';
    // Pushes buffered output through, so that a failure of the underlying device shows in the
    // stream state tested next.
    out.flush();
    if (!out) {
        ZtPostError("Unable to write material name.");
        return false;
    }

    // Fixed notation stays set on the caller's stream after the return. With six decimals, values
    // below 0.0000005 in size are written as zero.
    out << std::fixed;
    for (ZtList<Za_MatAttr*>::ConstRange r(attributes); !r.atEnd(); r.next()) {
        const Za_MatAttr* attribute = *r;
        if (attribute == nullptr) continue;
        const int k = attribute->kind;
        const Za_MatRGBAttr* colour = nullptr;
        const Za_MatFAttr* scalar = nullptr;
        if (k >= 0 && k <= 3)
            colour = dynamic_cast<const Za_MatRGBAttr*>(attribute);
        else if (k == 4 || k == 5)
            scalar = dynamic_cast<const Za_MatFAttr*>(attribute);
        // Skips attributes with no file form. Past this line k lies in 0 to 5, which keeps the
        // table lookups in range.
        if (colour == nullptr && scalar == nullptr) continue;

        out << kAttributeTypeIds[k];
        if (!out) {
            ZtPostError("Unable to write %s attribute type.", kAttributeNames[k]);
            return false;
        }
        out << std::setprecision(6);
        if (colour)
            out << "   " << double(colour->red) << "   " << double(colour->green) << "   "
                << double(colour->blue) << '\n';
        else
            out << "   " << double(scalar->value) << '\n';
        if (!out) {
            ZtPostError("Unable to write %s attribute data.", kAttributeNames[k]);
            return false;
        }
    }

    for (int i = 0; i < textures.count(); ++i) {
        if (!textures[i].write(out)) {
            ZtPostError("Unable to write texture data.");
            return false;
        }
    }
    // Written only when set. The reader leaves the flag alone when there is no 101 entry, so an
    // opaque material relies on the flag being false beforehand.
    if (transparent) out << "101 1\n";
    out << "0\n";
    if (!out) {
        ZtPostError("Unable to write end of material record.");
        return false;
    }
    return true;
}

namespace {

// Fills rgb only when all three numbers were read; on failure the array stays untouched.
bool ZaReadColour(std::istream& in, float rgb[3])
{
    double r = 0.0, g = 0.0, b = 0.0;
    if (!(in >> r >> g >> b)) return false;
    rgb[0] = static_cast<float>(r);
    rgb[1] = static_cast<float>(g);
    rgb[2] = static_cast<float>(b);
    return true;
}

}  // namespace

// Adds to the attributes and textures already present instead of replacing them. On failure the
// material keeps what was read up to that point.
bool ZaMaterial::read(std::istream& in)
{
    if (!(in >> id)) {
        ZtPostError("Unable to read id.");
        return false;
    }
    ZtStr line;
    line.readLine(in);
    if (line.isNull()) {
        ZtPostError("Unable to read material name.");
        return false;
    }
    line.trimLeft();
    line.trimRight();
    line.removeWhitespace();
    // A name that is blank after trimming is replaced by one made from the id, so id 7 gives
    // "material_7".
    if (line.length() == 0) line.format("material_%d", id);
    name = line;

    // Textures are gathered and handed over once, so that the exact-size
    // array is not reallocated per texture; a texture whose read failed is
    // handed over too.
    std::vector<ZaTexture> read;
    // Every return below must call this first, or the textures gathered so far are lost. With 2
    // textures present and 3 read, the array grows to 5 and slots 2 to 4 are filled.
    auto handOver = [&]() {
        if (read.empty()) return;
        int first = textures.count();
        textures.resize(first + static_cast<int>(read.size()));
        for (size_t i = 0; i < read.size(); ++i) textures[first + static_cast<int>(i)] = read[i];
    };

    for (;;) {
        int code = 0;
        // The end of the stream before the closing 0 also counts as a failure.
        if (!(in >> code)) {
            ZtPostError("Unable to read material attribute type.");
            handOver();
            return false;
        }
        if (code == 0) break;
        switch (code) {
        case 1:
        case 2:
        case 3:
        case 4: {
            const int k = code - 1;
            float rgb[3];
            if (!ZaReadColour(in, rgb)) {
                ZtPostError("Unable to read material %s attribute.", kAttributeNames[k]);
                handOver();
                return false;
            }
            // Serves only as a carrier for the three values: addAttribute creates the class that
            // belongs to k.
            ZaMatEmissionAttr colour(k, rgb[0], rgb[1], rgb[2]);
            addAttribute(colour);
            break;
        }
        case 5:
        case 7: {
            const int k = code == 5 ? 4 : 5;
            double value = 0.0;
            if (!(in >> value)) {
                ZtPostError("Unable to read material %s attribute.", kAttributeNames[k]);
                handOver();
                return false;
            }
            ZaMatShininessAttr scalar(k, static_cast<float>(value));
            addAttribute(scalar);
            break;
        }
        case 100:
            // Compared as double: a version of 1.1f widens to about 1.10000002 and therefore
            // passes.
            if (double(version) < 1.1) {
                ZtPostError("The data file version (%.2f) does not support textures. Support for "
                            "textures began with version 1.10.",
                            double(version));
                handOver();
                return false;
            }
            // Added before it is read, so a texture that fails halfway is part of what handOver
            // passes on.
            read.emplace_back();
            if (!read.back().read(in)) {
                handOver();
                ZtPostError("Unable to read texture data.");
                return false;
            }
            break;
        case 101: {
            int flag = 0;
            if (!(in >> flag)) {
                ZtPostError("Unable to read material transparency.");
                handOver();
                return false;
            }
            transparent = flag != 0;
            break;
        }
        // The length of an unknown entry cannot be told, so there is no way to skip it and carry
        // on.
        default:
            ZtPostError("Unknown material attribute %d.", code);
            handOver();
            return false;
        }
    }
    handOver();
    return true;
}

ZtStr ZaBoneMaterialName()
{
    // The same literal is used in ZaMakeBoneMaterial; a lookup by this name finds the material
    // only while the two agree. The default material's name is paired in the same way.
    return ZtStr("bone_material");
}

ZtStr ZaDefaultMaterialName()
{
    return ZtStr("default_material");
}

namespace {

// Appends the attributes in kind order, 0 to 5. attributesEqual compares position by position, so
// another order would make the result differ from materials built earlier. Emission keeps its
// initial black, while diffuse and specular are greys made from one number each.
void ZaMakeFixedMaterial(ZaMaterial& material, int id, const char* name, const float ambient[3],
                         float diffuse, float specular, float shininess)
{
    material.newEmissionAttr();
    ZaMatAmbientAttr* a = material.newAmbientAttr();
    a->red = ambient[0];
    a->green = ambient[1];
    a->blue = ambient[2];
    ZaMatDiffuseAttr* d = material.newDiffuseAttr();
    d->red = d->green = d->blue = diffuse;
    ZaMatSpecularAttr* s = material.newSpecularAttr();
    s->red = s->green = s->blue = specular;
    material.newShininessAttr()->value = shininess;
    // A new alpha attribute starts at 0, so the 1 has to be set explicitly.
    material.newAlphaAttr()->value = 1.0f;
    material.id = id;
    material.name = name;
}

}  // namespace

void ZaMakeBoneMaterial(ZaMaterial& material, int id)
{
    const float ambient[3] = {0.7f, 0.7f, 0.7f};
    ZaMakeFixedMaterial(material, id, "bone_material", ambient, 0.7f, 0.0f, 30.0f);
}

void ZaMakeDefaultMaterial(ZaMaterial& material, int id)
{
    const float ambient[3] = {0.1402f, 0.1429f, 0.1429f};
    ZaMakeFixedMaterial(material, id, "default_material", ambient, 0.5f, 0.1959f, 60.0f);
}
