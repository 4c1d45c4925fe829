#include "modelfiles/ZaModelDataWriter.h"

#include <cstring>
#include <locale>
#include <memory>
#include <ostream>

#include "foundation/ZtAppDirs.h"
#include "foundation/ZtError.h"
#include "foundation/ZtFStream.h"
#include "foundation/ZtStrUtil.h"
#include "modelfiles/ZaMDNumberText.h"
#include "modelfiles/ZaModelDataCache.h"

namespace {

bool ZaMDFailed(const std::ostream& out)
{
    return out.fail() || out.bad();
}

// A text that must be present: a null one puts the stream into its bad
// state, so that the section fails instead of writing a line that cannot be
// read back. A line break inside a text would end its entry early and let
// the rest of the text pass for entries of its own, so such a text fails the
// same way, with its reason.
void ZaMDPut(std::ostream& out, const ZtStr& text)
{
    if (text.isNull()) {
        out.setstate(std::ios_base::badbit);
        return;
    }
    if (text.findChar('\n') || text.findChar('\r')) {
        ZtPostError("Name \"%s\" contains a line break.", text.cStr());
        out.setstate(std::ios_base::badbit);
        return;
    }
    out.write(text.cStr(), text.length());
}

// Numbers in the stream's default form: six significant digits, shortest.
void ZaMDPut(std::ostream& out, float value)
{
    out << double(value);
}

// True when the stream writes numbers in their default form, so that a line
// of them can be put together beside the stream and written in one go.
bool ZaMDPlainNumbers(const std::ostream& out)
{
    return out.flags() == (std::ios_base::dec | std::ios_base::skipws) && out.precision() == 6 &&
           out.width() == 0 && out.getloc() == std::locale::classic();
}

void ZaMDPutTriple(std::ostream& out, float a, float b, float c)
{
    ZaMDPut(out, a);
    out << ' ';
    ZaMDPut(out, b);
    out << ' ';
    ZaMDPut(out, c);
}

// The text of a long run of lines (coordinates, effects, index lists),
// gathered beside a plain stream and written in large pieces.
//
// The gathered text reaches the stream whenever a check point finds more
// than kSize - kRoom characters gathered, and at the end of the loop; a
// stream that fails is seen at the first check point after the piece it
// failed in, with everything before that point written in order. Since the
// stream takes nothing once it failed, the stream and the messages end up
// as they would with each line written and checked on its own. Text still
// gathered when a check point fails is dropped with the block.
class ZaMDBlock {
public:
    explicit ZaMDBlock(std::ostream& out) : out_(out), buffer_(new char[kSize]) {}
    ZaMDBlock(const ZaMDBlock&) = delete;
    ZaMDBlock& operator=(const ZaMDBlock&) = delete;

    void put(const char* text, int length)
    {
        while (length > 0) {
            if (used_ == kSize) send();
            int n = length < kSize - used_ ? length : kSize - used_;
            std::memcpy(buffer_.get() + used_, text, size_t(n));
            used_ += n;
            text += n;
            length -= n;
        }
    }
    void put(char c)
    {
        if (used_ == kSize) send();
        buffer_[used_++] = c;
    }
    void put(float value)
    {
        if (used_ + ZaMDFloatTextMax > kSize) send();
        used_ += ZaMDAnyFloatText(buffer_.get() + used_, value);
    }
    void put(int value)
    {
        if (used_ + ZaMDIntTextMax > kSize) send();
        used_ += ZaMDIntText(buffer_.get() + used_, value);
    }
    // Room for n characters at the returned place; end() takes what was
    // written there.
    char* room(int n)
    {
        if (used_ + n > kSize) send();
        return buffer_.get() + used_;
    }
    void end(const char* p) { used_ = int(p - buffer_.get()); }

    // A check point: false once the stream has failed.
    bool ok()
    {
        if (used_ > kSize - kRoom) send();
        return !ZaMDFailed(out_);
    }
    // Sends everything gathered.
    void send()
    {
        if (used_ > 0) out_.write(buffer_.get(), used_);
        used_ = 0;
    }
    bool sendOk()
    {
        send();
        return !ZaMDFailed(out_);
    }

    // The longest line the loops put together in room(): eight blanks, three
    // floats and an int with their blanks and the line feed.
    static constexpr int kLineMax = 8 + 3 * ZaMDFloatTextMax + ZaMDIntTextMax + 4;

private:
    static constexpr int kSize = 1 << 16;
    static constexpr int kRoom = 1 << 10;

    std::ostream& out_;
    int used_ = 0;
    std::unique_ptr<char[]> buffer_;
};

// Three floats with a blank between them at p; the end of the text.
inline char* ZaMDTripleText(char* p, float a, float b, float c)
{
    p += ZaMDAnyFloatText(p, a);
    *p++ = ' ';
    p += ZaMDAnyFloatText(p, b);
    *p++ = ' ';
    return p + ZaMDAnyFloatText(p, c);
}

// An entry of one text: the key, the text and the end of the line.
void ZaMDPutEntry(std::ostream& out, const char* key, const ZtStr& text)
{
    out << key;
    ZaMDPut(out, text);
    out << '\n';
}

void ZaMDPutColor(std::ostream& out, const char* key, const ZtNullable<ZaMDColor>& color)
{
    if (color.isNull()) return;
    out << key;
    ZaMDPutTriple(out, color.value().red, color.value().green, color.value().blue);
    out << '\n';
}

void ZaMDPutScalar(std::ostream& out, const char* key, const ZtNullable<float>& value)
{
    if (value.isNull()) return;
    out << key;
    ZaMDPut(out, value.value());
    out << '\n';
}

// A file name with the data directory contracted to its variable, so that
// the file stays valid when the data directory moves. A null name stays
// null and fails where it is written.
ZtStr ZaMDContracted(const ZtStr& name)
{
    if (name.isNull()) return name;
    return ZtContractedEnvVars(name, ZtDataDirVarName());
}

bool ZaMDFailWith(const char* message)
{
    ZtPostError("%s", message);
    return false;
}

// False, with the message posted, once the stream has failed.
bool ZaMDStreamOk(const std::ostream& out, const char* message = "Unable to write file.")
{
    if (!ZaMDFailed(out)) return true;
    return ZaMDFailWith(message);
}

// After a nested writer: when it left an error, add the section's message.
bool ZaMDNestedOk(const char* message)
{
    if (!ZtErrorPending()) return true;
    ZtPostError("%s", message);
    return false;
}

// Every record that is present, each followed by the check of its section.
template <class T>
bool ZaMDWriteEach(std::ostream& out, const ZtArray<T*>& records, const char* message)
{
    for (int i = 0; i < records.count(); ++i) {
        if (!records[i]) continue;
        records[i]->write(out);
        if (!ZaMDNestedOk(message)) return false;
    }
    return true;
}

template <class T>
bool ZaMDWriteEach(std::ostream& out, const ZtList<T*>& records, const char* message)
{
    for (typename ZtList<T*>::ConstRange r(records); !r.atEnd(); r.next()) {
        if (!*r) continue;
        (*r)->write(out);
        if (!ZaMDNestedOk(message)) return false;
    }
    return true;
}

// The corners of a sequence at p, each followed by a blank; the end of
// the text. Room for ZaMDIndexTextMax characters per corner.
char* ZaMDIndicesText(char* p, const int* indices, int count)
{
    for (int i = 0; i < count; ++i) {
        p += ZaMDIntText(p, indices[i]);
        *p++ = ' ';
    }
    return p;
}

char* ZaMDIndicesText(char* p, const ZaMDTVertexIndex* indices, int count)
{
    for (int i = 0; i < count; ++i) {
        p += ZaMDIntText(p, indices[i].vertex);
        *p++ = '/';
        p += ZaMDIntText(p, indices[i].textureCoordinate);
        *p++ = ' ';
    }
    return p;
}

constexpr int ZaMDIndexTextMax = 2 * ZaMDIntTextMax + 2;

// A failure inside the block leaves the rest of it unwritten without a
// message of its own; the material group reports it.
template <class I>
void ZaMDPutIndexBlock(std::ostream& out, const char* key, const ZaMDPackedIndexList<I>& list,
                       void (*writeOne)(std::ostream&, const I*, int))
{
    if (list.isEmpty()) return;
    out << "    " << key << " {\n";
    if (!ZaMDPlainNumbers(out)) {
        for (int k = 0; k < list.sequenceCount(); ++k) {
            int n = 0;
            const I* s = list.sequence(k, &n);
            out << "      ";
            writeOne(out, s, n);
            if (ZaMDFailed(out)) return;
            out << '\n';
        }
        out << "    }\n";
        return;
    }
    // Sequence by sequence, in slices that fit the block: "      ", the
    // corners with a blank between them, then the check, then the line feed.
    constexpr int kSlice = 256;
    ZaMDBlock block(out);
    for (int k = 0; k < list.sequenceCount(); ++k) {
        int n = 0;
        const I* s = list.sequence(k, &n);
        if (k > 0) block.put('\n');
        block.put("      ", 6);
        for (int from = 0; from < n; from += kSlice) {
            int count = n - from < kSlice ? n - from : kSlice;
            char* p = block.room(count * ZaMDIndexTextMax);
            char* e = ZaMDIndicesText(p, s + from, count);
            // No blank after the last corner of the sequence.
            block.end(from + count == n ? e - 1 : e);
        }
        if (!block.ok()) return;
    }
    block.put("\n    }\n", 7);
    block.send();
}

}  // namespace

void ZaMDWriteIndices(std::ostream& out, const int* indices, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0) out << ' ';
        out << indices[i];
    }
}

void ZaMDWriteTexturedIndices(std::ostream& out, const ZaMDTVertexIndex* indices, int count)
{
    for (int i = 0; i < count; ++i) {
        if (i > 0) out << ' ';
        out << indices[i].vertex << '/' << indices[i].textureCoordinate;
    }
}

void ZaModelData::writeUnits(std::ostream& out) const
{
    out << "UNITS {\n";
    out << "  LENGTH: ";
    ZaMDPut(out, lengthScale);
    out << ' ';
    ZaMDPut(out, lengthUnit);
    out << '\n';
    out << "  ANGLE: ";
    ZaMDPut(out, angleScale);
    out << ' ';
    ZaMDPut(out, angleUnit);
    out << '\n';
    out << "}\n";
}

void ZaMDCoordSystem::write(std::ostream& out) const
{
    out << "  COORDINATE_SYSTEM {\n";
    out << "    TRANSLATION: ";
    ZaMDPutTriple(out, translation.x, translation.y, translation.z);
    out << '\n';
    out << "    ROTATION: ";
    ZaMDPutTriple(out, rotation.x, rotation.y, rotation.z);
    if (!ZaMDStreamOk(out, "Error writing file.")) return;
    for (int i = 0; i < rotationOrder.count(); ++i) {
        switch (rotationOrder[i]) {
            case 1: out << " X"; break;
            case 2: out << " Y"; break;
            case 3: out << " Z"; break;
            default: break;
        }
    }
    out << "\n  }\n";
    ZaMDStreamOk(out, "Error writing file.");
}

void ZaMDBody::write(std::ostream& out) const
{
    out << "BODY {\n";
    ZaMDPutEntry(out, "  NAME: ", name);
    if (!id.isNull()) out << "  ID: " << id.value() << '\n';
    if (!ZaMDStreamOk(out)) return;
    coordinateSystem.write(out);
    if (!ZaMDNestedOk("Unable to write COORDINATE_SYSTEM section.")) return;
    out << "  PARENT_NAME: ";
    ZaMDPut(out, parentName);
    out << "\n}\n";
    ZaMDStreamOk(out);
}

void ZaMDTexture::write(std::ostream& out) const
{
    out << "  TEXTURE {\n";
    ZaMDPutEntry(out, "    NAME: ", ZaMDContracted(name));
    if (!alphaOverrideImage.isNull()) {
        ZaMDPutEntry(out, "    ALPHA_OVERRIDE_IMAGE: ", ZaMDContracted(alphaOverrideImage));
    }
    if (unit > 0) out << "    UNIT: " << unit << '\n';
    if (type == Environment2D)
        out << "    TYPE: 2D_ENV\n";
    else if (type == CubeEnvironment)
        out << "    TYPE: CUBE_ENV\n";
    out << "  }\n";
}

void ZaMDMaterial::write(std::ostream& out) const
{
    out << "MATERIAL {\n";
    ZaMDPutEntry(out, "  NAME: ", name);
    ZaMDPutColor(out, "  EMISSION: ", emission);
    ZaMDPutColor(out, "  AMBIENT: ", ambient);
    ZaMDPutColor(out, "  DIFFUSE: ", diffuse);
    ZaMDPutColor(out, "  SPECULAR: ", specular);
    ZaMDPutScalar(out, "  SHININESS: ", shininess);
    ZaMDPutScalar(out, "  ALPHA: ", alpha);
    for (int i = 0; i < textures.count(); ++i) textures[i].write(out);
    out << "}\n";
    ZaMDStreamOk(out);
}

void ZaMDSliderGroup::write(std::ostream& out) const
{
    out << "SLIDER_GROUP {\n";
    ZaMDPutEntry(out, "  NAME: ", name);
    out << "  SLIDERS {\n";
    for (int i = 0; i < sliders.count(); ++i) ZaMDPutEntry(out, "    ", sliders[i]);
    out << "  }\n";
    out << "}\n";
    ZaMDStreamOk(out);
}

void ZaMDBlendVEffects::write(std::ostream& out) const
{
    out << "    BLEND {\n";
    ZaMDPutEntry(out, "      SLIDER_GROUP: ", sliderGroup);
    ZaMDPutEntry(out, "      SLIDER_NAME: ", sliderName);
    out << "      VECTORS {\n";
    if (!ZaMDPlainNumbers(out)) {
        for (int i = 0; i < vectors.count(); ++i) {
            const Vector& v = vectors[i];
            out.write("        ", 8);
            out << double(v.dx);
            out.write(" ", 1);
            out << double(v.dy);
            out.write(" ", 1);
            out << double(v.dz);
            out.write(" ", 1);
            out << v.index;
            out.write("\n", 1);
            if (!ZaMDStreamOk(out)) return;
        }
    } else if (vectors.count() > 0) {
        ZaMDBlock block(out);
        for (int i = 0; i < vectors.count(); ++i) {
            const Vector& v = vectors[i];
            char* p = block.room(ZaMDBlock::kLineMax);
            std::memcpy(p, "        ", 8);
            p = ZaMDTripleText(p + 8, v.dx, v.dy, v.dz);
            *p++ = ' ';
            p += ZaMDIntText(p, v.index);
            *p++ = '\n';
            block.end(p);
            if (!block.ok()) {
                ZaMDFailWith("Unable to write file.");
                return;
            }
        }
        if (!block.sendOk()) {
            ZaMDFailWith("Unable to write file.");
            return;
        }
    }
    out << "      }\n";
    out << "    }\n";
    ZaMDStreamOk(out);
}

void ZaMDFlexVEffects::write(std::ostream& out) const
{
    out << "    FLEX {\n";
    out << "      BODY: ";
    ZaMDPut(out, body);
    out << '\n';
    out << "      WEIGHTS {\n";
    if (!ZaMDPlainNumbers(out)) {
        for (int i = 0; i < weights.count(); ++i) {
            out << "        ";
            ZaMDPut(out, weights[i].weight);
            out << ' ' << weights[i].index << '\n';
            if (!ZaMDStreamOk(out)) return;
        }
    } else if (weights.count() > 0) {
        ZaMDBlock block(out);
        for (int i = 0; i < weights.count(); ++i) {
            char* p = block.room(ZaMDBlock::kLineMax);
            std::memcpy(p, "        ", 8);
            p += 8;
            p += ZaMDAnyFloatText(p, weights[i].weight);
            *p++ = ' ';
            p += ZaMDIntText(p, weights[i].index);
            *p++ = '\n';
            block.end(p);
            if (!block.ok()) {
                ZaMDFailWith("Unable to write file.");
                return;
            }
        }
        if (!block.sendOk()) {
            ZaMDFailWith("Unable to write file.");
            return;
        }
    }
    out << "      }\n";
    out << "    }\n";
    ZaMDStreamOk(out);
}

void ZaMDVEffects::write(std::ostream& out) const
{
    if (!ZaMDWriteEach(out, blendEffects, "Unable to write BLEND effect.")) return;
    ZaMDWriteEach(out, flexEffects, "Unable to write FLEX effect.");
}

void ZaMDVertices::write(std::ostream& out) const
{
    out << "VERTICES {\n";
    if (!name.isNull()) {
        out << "  NAME: ";
        ZaMDPut(out, name);
        out << '\n';
    }
    if (coordinates.count() > 0) {
        out << "  COORDINATES {\n";
        if (!ZaMDPlainNumbers(out)) {
            for (int i = 0; i < coordinates.count(); ++i) {
                const ZtPoint& p = coordinates[i];
                out.write("    ", 4);
                out << double(p.x);
                out.write(" ", 1);
                out << double(p.y);
                out.write(" ", 1);
                out << double(p.z);
                if (!ZaMDStreamOk(out)) return;
                out << '\n';
            }
        } else {
            // The check of each line comes before its line feed.
            ZaMDBlock block(out);
            for (int i = 0; i < coordinates.count(); ++i) {
                const ZtPoint& c = coordinates[i];
                char* p = block.room(ZaMDBlock::kLineMax);
                if (i > 0) *p++ = '\n';
                std::memcpy(p, "    ", 4);
                block.end(ZaMDTripleText(p + 4, c.x, c.y, c.z));
                if (!block.ok()) {
                    ZaMDFailWith("Unable to write file.");
                    return;
                }
            }
            if (!block.sendOk()) {
                ZaMDFailWith("Unable to write file.");
                return;
            }
            out << '\n';
        }
        out << "  }\n";
    }
    if (!effects.isEmpty()) {
        out << "  EFFECTS {\n";
        if (!ZaMDWriteEach(out, effects, "Unable to write EFFECTS section.")) return;
        out << "  }\n";
    }
    out << "}\n";
    ZaMDStreamOk(out);
}

void ZaMDMaterialGroup::write(std::ostream& out, bool withBones) const
{
    out << "  MATERIAL_GROUP {\n";
    ZaMDPutEntry(out, "    MATERIAL: ", material);
    if (withBones && bones.count() > 0) {
        out << "    BONES {\n";
        for (int i = 0; i < bones.count(); ++i) {
            const ZaMDBone& b = bones[i];
            out << "      ";
            ZaMDPutTriple(out, b.x1, b.y1, b.z1);
            out << ' ';
            ZaMDPutTriple(out, b.x2, b.y2, b.z2);
            out << '\n';
        }
        out << "    }\n";
    }
    if (!ZaMDStreamOk(out)) return;
    ZaMDPutIndexBlock<int>(out, "POLYGONS", polygons, ZaMDWriteIndices);
    ZaMDPutIndexBlock<ZaMDTVertexIndex>(out, "TEXTURED_POLYGONS", texturedPolygons, ZaMDWriteTexturedIndices);
    ZaMDPutIndexBlock<int>(out, "TRIANGLE_STRIPS", triangleStrips, ZaMDWriteIndices);
    ZaMDPutIndexBlock<ZaMDTVertexIndex>(out, "TEXTURED_TRIANGLE_STRIPS", texturedTriangleStrips,
                                        ZaMDWriteTexturedIndices);
    if (!ZaMDStreamOk(out)) return;
    out << "  }\n";
    ZaMDStreamOk(out);
}

void ZaMDGeometry::write(std::ostream& out, bool withBones) const
{
    out << "GEOMETRY {\n";
    ZaMDPutEntry(out, "  BODY: ", body);
    if (!verticesName.isNull()) {
        ZaMDPutEntry(out, "  VERTICES: ", verticesName);
    }
    if (!ZaMDStreamOk(out)) return;
    if (textureCoordinates.count() > 0) {
        out << "  TEXTURE_COORDINATES {\n";
        if (!ZaMDPlainNumbers(out)) {
            for (int i = 0; i < textureCoordinates.count(); ++i) {
                out.write("    ", 4);
                out << double(textureCoordinates[i].u);
                out.write(" ", 1);
                out << double(textureCoordinates[i].v);
                out.write("\n", 1);
                if (!ZaMDStreamOk(out)) return;
            }
        } else {
            ZaMDBlock block(out);
            for (int i = 0; i < textureCoordinates.count(); ++i) {
                char* p = block.room(ZaMDBlock::kLineMax);
                std::memcpy(p, "    ", 4);
                p += 4;
                p += ZaMDAnyFloatText(p, textureCoordinates[i].u);
                *p++ = ' ';
                p += ZaMDAnyFloatText(p, textureCoordinates[i].v);
                *p++ = '\n';
                block.end(p);
                if (!block.ok()) {
                    ZaMDFailWith("Unable to write file.");
                    return;
                }
            }
            if (!block.sendOk()) {
                ZaMDFailWith("Unable to write file.");
                return;
            }
        }
        out << "  }\n";
    }
    for (ZtList<ZaMDMaterialGroup*>::ConstRange r(materialGroups); !r.atEnd(); r.next()) {
        const ZaMDMaterialGroup* group = *r;
        if (!group) continue;
        if (!withBones && !group->hasPrimitives()) continue;
        group->write(out, withBones);
        if (!ZaMDNestedOk("Unable to write MATERIAL_GROUP section.")) return;
    }
    out << "}\n";
    ZaMDStreamOk(out);
}

void ZaModelData::writeMeshes(std::ostream& out) const
{
    if (!ZaMDWriteEach(out, vertices, "Unable to write VERTICES section.")) return;
    for (int i = 0; i < geometries.count(); ++i) {
        const ZaMDGeometry* geometry = geometries[i];
        if (!geometry) continue;
        if (bodiesExternal && !geometry->hasPrimitives()) continue;
        geometry->write(out, !bodiesExternal);
        if (!ZaMDNestedOk("Unable to write GEOMETRY section.")) return;
    }
}

namespace {

void ZaMDPutInclude(std::ostream& out, const ZaMDInclude& include, const char* indent)
{
    out << indent << "INCLUDE {\n";
    out << indent;
    ZaMDPutEntry(out, "  FILE_NAME: ", ZaMDContracted(include.fileName));
    out << indent << "  BODY_ID_OFFSET: " << include.bodyIdOffset << '\n';
    out << indent;
    ZaMDPutEntry(out, "  BODY_NAME_SUFFIX: ", include.bodyNameSuffix);
    out << indent << "}\n";
}

}  // namespace

void ZaMDInclude::write(std::ostream& out) const
{
    ZaMDPutInclude(out, *this, "");
}

void ZaMDInclude::writeNested(std::ostream& out) const
{
    ZaMDPutInclude(out, *this, "  ");
}

void ZaWriteModelData(const ZaModelData& md, std::ostream& out)
{
    out << "Orv Graphic Model File\n";
    out << "v2.00\n";
    if (!ZaMDStreamOk(out)) return;
    if (md.bodiesExternal) out << "BODIES: EXTERNAL\n";
    if (md.materialsExternal) out << "MATERIALS: EXTERNAL\n";
    if (!md.combineVertexNormals) out << "COMBINE_VERTEX_NORMALS: false\n";
    md.writeUnits(out);
    if (!ZaMDStreamOk(out)) return;
    if (!md.bodiesExternal && !ZaMDWriteEach(out, md.bodies, "Unable to write BODY section.")) return;
    if (!md.materialsExternal && !ZaMDWriteEach(out, md.materials, "Unable to write MATERIAL section."))
        return;
    if (!ZaMDWriteEach(out, md.sliderGroups, "Unable to write SLIDER_GROUP section.")) return;
    md.writeMeshes(out);
    for (int i = 0; i < md.includes.count(); ++i) {
        if (md.includes[i]) md.includes[i]->write(out);
    }
    // The INCLUDE lines are not checked one by one; a stream that failed on
    // them must not pass for a written file.
    if (ZaMDFailed(out) && !ZtErrorPending()) ZaMDFailWith("Unable to write file.");
}

void ZaWriteModelDataFile(const ZaModelData& md, const char* fileName)
{
    const char* name = fileName ? fileName : "";
    // An older error would make every section report a failure of its own;
    // the file is not touched at all then.
    if (ZtErrorPending()) {
        ZtPostError("Unable to open '%s'.", name);
        return;
    }
    ZtCompOFStream out(name);
    if (out.fail() || ZtErrorPending()) {
        ZtPostError("Unable to open '%s'.", name);
        out.discard();
        return;
    }
    ZaWriteModelData(md, out);
    if (ZtErrorPending()) {
        out.discard();
        ZtPostError("Unable to write '%s'.", name);
        return;
    }
    // The file takes the place of the old one only here, after the last
    // byte (and, compressed, the program) came through.
    out.close();
    if (out.fail() || ZtErrorPending()) {
        ZtPostError("Unable to write '%s'.", name);
        return;
    }
    ZaCacheModelData(ZtStr(name), md);
}
