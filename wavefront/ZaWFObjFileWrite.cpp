// Copy, merge and OBJ text output of ZaWFObjFile.

#include <charconv>
#include <climits>
#include <cstdint>
#include <new>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/ZtError.h"
#include "foundation/ZtFStream.h"
#include "wavefront/ZaWFObjFile.h"

namespace {

// Maps the groups that records of a source object point at onto groups of
// the target object. Groups of the source's own list are bound before the
// records are copied; a pointer the source does not list (it should not
// happen) goes to the target's first group of its name, made when missing,
// so that no copied record keeps a pointer into another object.
class GroupRelinker {
 public:
  explicit GroupRelinker(ZaWFGroupList& target) : table_(target) {}

  ZaWFGroupTable& table() { return table_; }
  void bind(const ZaWFGroup* source, ZaWFGroup* target) { map_[source] = target; }

  // Replaces every group of the list; false (posted) when a group could not
  // be made.
  bool relink(ZaWFGroupList& list)
  {
    for (ZaWFGroup*& g : list) {
      if (g == nullptr)
        continue;
      auto it = map_.find(g);
      if (it != map_.end()) {
        g = it->second;
        continue;
      }
      ZaWFGroup* target = table_.findOrAdd(g->name);
      if (target == nullptr)
        return false;
      map_[g] = target;
      g = target;
    }
    return true;
  }

 private:
  ZaWFGroupTable table_;
  std::unordered_map<const ZaWFGroup*, ZaWFGroup*> map_;
};

ZaWFGroupList& GroupsOf(ZaWFVertex& r) { return r.groups; }
ZaWFGroupList& GroupsOf(ZaWFElement& r) { return r.groups; }
ZaWFGroupList& GroupsOf(ZaWFBSplineSurface& r) { return r.surface.groups; }
ZaWFGroupList& GroupsOf(ZaWFBezierCurve& r) { return r.curve.groups; }

// Appends a copy of every record of from to to, each linked to the target's
// groups and then handed to adjust. A null entry stays a null entry, so
// that the indices of the records after it still hold.
template <class T, class Adjust>
bool CopyRecords(const std::vector<T*>& from, std::vector<T*>& to, GroupRelinker& link,
                 Adjust adjust)
{
    to.reserve(to.size() + from.size());
    for (const T* record : from) {
        if (record == nullptr) {
            to.push_back(nullptr);
            continue;
        }
        T* copy = new (std::nothrow) T(*record);
        if (copy == nullptr) {
            ZtPostError("Memory allocation error.");
            return false;
        }
        if (!link.relink(GroupsOf(*copy))) {
            delete copy;
            return false;
        }
        adjust(*copy);
        to.push_back(copy);
    }
    return true;
}

template <class T>
bool CopyRecords(const std::vector<T*>& from, std::vector<T*>& to, GroupRelinker& link)
{
    return CopyRecords(from, to, link, [](T&) {});
}

// Moves the indices of appended records past the target's own. An entry
// below 1 is "no index given" for its corner and stays so; an index that
// would leave the int range (no such record exists anyway) stops at its top.
void ShiftIndices(ZtDArray<int>& indices, int by)
{
    if (by == 0)
        return;
    for (int i = 0; i < indices.count(); ++i) {
        if (indices[i] < 1)
            continue;
        int64_t shifted = int64_t(indices[i]) + by;
        indices[i] = shifted > INT_MAX ? INT_MAX : int(shifted);
    }
}

void ShiftElement(ZaWFElement& e, int v, int t, int n)
{
    ShiftIndices(e.vertexIndices, v);
    ShiftIndices(e.textureIndices, t);
    ShiftIndices(e.normalIndices, n);
}

// The deep copy behind the copy constructor and assignment; the target is
// cleared first. False (posted) when an allocation failed.
bool CopyObjFile(ZaWFObjFile& to, const ZaWFObjFile& from)
{
    to.clear();
    to.materialLib = from.materialLib;
    to.materialNames = from.materialNames;
    GroupRelinker link(to.groups);
    // The copy's groups mirror the source's list, namesakes included, and
    // every record keeps the very group it had.
    for (const ZaWFGroup* g : from.groups) {
        if (g == nullptr)
            continue;
        ZaWFGroup* copy = link.table().add(g->name);
        if (copy == nullptr)
            return false;
        link.bind(g, copy);
    }
    // Parameter vertices go along: "curv2" curves and special points index
    // them.
    return CopyRecords(from.vertices, to.vertices, link) &&
           CopyRecords(from.textureVertices, to.textureVertices, link) &&
           CopyRecords(from.normals, to.normals, link) &&
           CopyRecords(from.paramVertices, to.paramVertices, link) &&
           CopyRecords(from.elements, to.elements, link) &&
           CopyRecords(from.surfaces, to.surfaces, link) &&
           CopyRecords(from.curves, to.curves, link);
}

// OBJ text gathered in memory and handed to the stream in large pieces.
class ObjText {
 public:
  explicit ObjText(std::ostream& out) : out_(out) { buf_.reserve(kChunk + 1024); }
  ~ObjText() { flush(); }

  void text(const char* s) { buf_.append(s); }
  void text(const ZtStr& s) { buf_.append(s.cStr(), size_t(s.length())); }
  void ch(char c) { buf_.push_back(c); }
  void number(float value)
  {
    // Fixed notation, 6 digits after the point; independent of any locale.
    // The widest float needs 39 digits before the point.
    char tmp[64];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, double(value), std::chars_format::fixed, 6);
    buf_.append(tmp, size_t(r.ptr - tmp));
  }
  void integer(long long value)
  {
    char tmp[24];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, value);
    buf_.append(tmp, size_t(r.ptr - tmp));
  }
  void endLine()
  {
    buf_.push_back('\n');
    if (buf_.size() >= kChunk)
      flush();
  }
  void flush()
  {
    if (buf_.empty())
      return;
    out_.write(buf_.data(), std::streamsize(buf_.size()));
    buf_.clear();
  }

 private:
  static constexpr size_t kChunk = 64 * 1024;
  std::ostream& out_;
  std::string buf_;
};

void GroupLine(ObjText& t, const ZaWFGroupList& groups)
{
    t.ch('g');
    for (const ZaWFGroup* g : groups) {
        if (g == nullptr)
            continue;
        t.ch(' ');
        t.text(g->name);
    }
    t.endLine();
}

void CoordinateLine(ObjText& t, const char* keyword, const ZaWFVertex& v)
{
    t.text(keyword);
    t.number(v.x);
    t.ch(' ');
    t.number(v.y);
    t.ch(' ');
    t.number(v.z);
    t.endLine();
}

// A corner whose texture (or normal) entry is below 1 gave none: it is
// written without one, which reads back as the same element.
void ElementLine(ObjText& t, const ZaWFElement& e)
{
    // The kind starts the statement; without one the line would read back as
    // nothing at all.
    if (e.kind.length() > 0)
        t.text(e.kind);
    else
        t.ch('f');
    bool withTexture = e.textureIndices.count() > 0;
    bool withNormal = e.normalIndices.count() > 0;
    for (int k = 0; k < e.vertexCount && k < e.vertexIndices.count(); ++k) {
        t.ch(' ');
        t.integer(e.vertexIndices[k]);
        int texture = withTexture && k < e.textureIndices.count() ? e.textureIndices[k] : 0;
        int normal = withNormal && k < e.normalIndices.count() ? e.normalIndices[k] : 0;
        if (texture >= 1) {
            t.ch('/');
            t.integer(texture);
        }
        if (normal >= 1) {
            t.text(texture >= 1 ? "/" : "//");
            t.integer(normal);
        }
    }
    t.endLine();
}

const ZaWFVertex& VertexOrZero(const ZaWFVertex* v)
{
    // A null entry still holds its index: it is written as a vertex at the
    // origin without groups.
    static const ZaWFVertex zero;
    return v != nullptr ? *v : zero;
}

}  // namespace

ZaWFObjFile::ZaWFObjFile(const ZaWFObjFile& other) : marker(kMarker)
{
    CopyObjFile(*this, other);
}

ZaWFObjFile& ZaWFObjFile::operator=(const ZaWFObjFile& other)
{
    if (this != &other)
        CopyObjFile(*this, other);
    return *this;
}

void ZaWFObjFile::append(const ZaWFObjFile& other)
{
    if (&other == this) {
        // The lists would grow under the loops that read them.
        ZaWFObjFile copy;
        if (CopyObjFile(copy, *this))
            append(copy);
        return;
    }
    GroupRelinker link(groups);
    for (const ZaWFGroup* g : other.groups) {
        if (g == nullptr)
            continue;
        ZaWFGroup* own = link.table().findOrAdd(g->name);
        if (own == nullptr)
            return;
        link.bind(g, own);
    }

    std::set<ZtStr> known;
    for (int i = 0; i < materialNames.count(); ++i)
        known.insert(materialNames[i]);
    std::vector<ZtStr> added;
    for (int i = 0; i < other.materialNames.count(); ++i)
        if (known.insert(other.materialNames[i]).second)
            added.push_back(other.materialNames[i]);
    if (!added.empty()) {
        int old = materialNames.count();
        materialNames.resize(old + int(added.size()));
        for (size_t i = 0; i < added.size(); ++i)
            materialNames[old + int(i)] = added[i];
    }

    const int v = int(vertices.size());
    const int t = int(textureVertices.size());
    const int n = int(normals.size());
    const int p = int(paramVertices.size());
    // Parameter vertices are carried too: the appended "curv2" curves and
    // special points refer to them.
    bool ok = CopyRecords(other.vertices, vertices, link) &&
              CopyRecords(other.textureVertices, textureVertices, link) &&
              CopyRecords(other.normals, normals, link) &&
              CopyRecords(other.paramVertices, paramVertices, link);
    ok = ok && CopyRecords(other.elements, elements, link,
                           [=](ZaWFElement& e) { ShiftElement(e, v, t, n); });
    ok = ok && CopyRecords(other.surfaces, surfaces, link, [=](ZaWFBSplineSurface& s) {
        ShiftElement(s.surface, v, t, n);
        ShiftIndices(s.surface.specialPoints, p);
    });
    ok = ok && CopyRecords(other.curves, curves, link, [=](ZaWFBezierCurve& c) {
        int by = c.curve.isCurv2 ? p : v;
        ShiftIndices(c.curve.vertexIndices, by);
        ShiftIndices(c.curve.specialPoints, by);
    });
    // A failure is posted; what was appended before it stays.
    (void)ok;
}

void ZaWFWriteGroupLine(std::ostream& out, const ZaWFGroupList& groups)
{
    ObjText t(out);
    GroupLine(t, groups);
}

void ZaWFWriteVertex(const ZaWFVertex& vertex, std::ostream& out)
{
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(6);
    ObjText t(out);
    GroupLine(t, vertex.groups);
    CoordinateLine(t, "v ", vertex);
}

void ZaWFObjFile::write(std::ostream& out) const
{
    out.setf(std::ios::fixed, std::ios::floatfield);
    out.precision(6);
    ObjText t(out);
    t.text("# Wavefront object file\n#\n#\n\n");
    if (!materialLib.isNull()) {
        t.text("\nmtllib ");
        t.text(materialLib);
        t.endLine();
    }

    static const ZaWFGroupList noGroups;
    const ZaWFGroupList* lastGroups = &noGroups;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const ZaWFVertex& vertex = VertexOrZero(vertices[i]);
        if (i == 0 || !ZaWFSameGroups(vertex.groups, *lastGroups)) {
            GroupLine(t, vertex.groups);
            lastGroups = &vertex.groups;
        }
        CoordinateLine(t, "v ", vertex);
    }
    lastGroups = &noGroups;
    for (const ZaWFVertex* vt : textureVertices)
        CoordinateLine(t, "vt ", VertexOrZero(vt));
    for (const ZaWFVertex* vn : normals)
        CoordinateLine(t, "vn ", VertexOrZero(vn));

    t.text("# ");
    t.integer(static_cast<long long>(vertices.size()));
    t.text(" vertices\n");
    t.text("\n# 0 vertex parms\n");
    t.text("\n# ");
    t.integer(static_cast<long long>(textureVertices.size()));
    t.text(" texture vertices\n");
    t.text("\n# ");
    t.integer(static_cast<long long>(normals.size()));
    t.text(" normals\n\n");
    t.text("# default smoothing group\n");
    t.text("s 1\n\n");

    // A "usemtl" without a name would take the next line's keyword for one;
    // an element without a material therefore writes no "usemtl" and the last
    // material written stays in force.
    ZtStr lastMaterial;
    long long written = 0;
    for (const ZaWFElement* e : elements) {
        if (e == nullptr)
            continue;
        if (!e->material.isNull() && e->material != lastMaterial) {
            lastMaterial = e->material;
            t.text("usemtl ");
            t.text(lastMaterial);
            t.endLine();
        }
        if (!ZaWFSameGroups(e->groups, *lastGroups)) {
            lastGroups = &e->groups;
            GroupLine(t, e->groups);
        }
        ElementLine(t, *e);
        ++written;
    }
    t.text("# ");
    t.integer(written);
    t.text(" elements\n");
}

void ZaWFObjFile::write(const ZtStr& name) const
{
    const char* path = name.cStr();
    // An older error would make this write look failed; the file is not
    // touched then.
    if (ZtErrorPending()) {
        ZtPostError("Unable to open '%s'.", path);
        return;
    }
    ZtCompOFStream out(path);
    if (out.fail() || ZtErrorPending()) {
        out.discard();
        ZtPostError("Unable to open '%s'.", path);
        return;
    }
    write(out);
    out.flush();
    if (out.fail() || ZtErrorPending()) {
        out.discard();
        ZtPostError("Unable to write '%s'.", path);
        return;
    }
    // The file takes the place of an old one only here, after the last byte
    // (and, compressed, the program) came through.
    out.close();
    if (out.fail() || ZtErrorPending())
        ZtPostError("Unable to write '%s'.", path);
}
