/*
 * Loads OBJ text into the lists of ZaWFObjFile and provides the basic upkeep of those lists. A
 * named read clears the object, opens the stream and hands it to an ObjReader, whose run() takes
 * one statement after another. Each statement is first tried directly in the stream's buffer;
 * whatever that path declines is read through the stream, which is also where errors get posted.
 * Both paths share the current groups, the current material and the group state, so a change to
 * how one stores a vertex or an element must be made in the other too.
 */
#include "wavefront/ZaWFObjFile.h"

#include <cstring>
#include <new>
#include <set>

#include "foundation/ZtError.h"
#include "foundation/ZtFStream.h"
#include "foundation/ZtSStream.h"
#include "wavefront/ZaWFStatement.h"

namespace {

// run() creates the group under this name and isEmpty() discounts it by the same name, so both
// must use this constant.
const char* const kDefaultGroupName = "[ungrouped]";

// For lists that own their entries. The list is emptied as well, so a second call finds nothing to
// delete twice.
template <class List>
void DeleteAll(List& list)
{
    for (auto* p : list)
        delete p;  // a null entry is skipped by delete itself
    list.clear();
}

// When the current groups fall back to the default group.
enum class GroupState { VertexData, Elements, AfterUsemtl, AfterG };

// Serves a single read: groups, material and state start fresh with each instance. It holds
// references to the file object and the stream, so both must outlive it.
class ObjReader {
 public:
  // The buffer path needs a stream in plain decimal mode. With std::hex set, stream extraction
  // would take "10" as 16, and with no base flag at all "010" as 8.
  ObjReader(ZaWFObjFile& file, std::istream& in, bool skipNormals)
      : file_(file), in_(in), skipNormals_(skipNormals),
        direct_(ZaWFDirectRead(in) && (in.flags() & std::ios::basefield) == std::ios::dec),
        groups_(file.groups),
        defaultGroup_(nullptr), state_(GroupState::VertexData), kindF_("f"), kindL_("l")
  {
    // Names the object already holds count as known, so reading does not list them again.
    for (int i = 0; i < file_.materialNames.count(); ++i)
      knownMaterials_.insert(file_.materialNames[i]);
  }

  void run();

 private:
  bool statement(int index);
  bool parseStatement();
  const char* parseVertex(int index, const char* p, const char* end);
  const char* parseElement(int index, const char* p, const char* end);
  bool readVertex(std::vector<ZaWFVertex*>& list, const char* message, bool withGroups);
  bool readNormal();
  bool readParamVertex();
  bool readGroup();
  bool readElement(bool face);
  bool readMaterial();
  bool readMaterialLib();
  bool readFreeForm();
  // Replaces the whole list, so two current groups shrink to the single default group.
  void useDefaultGroup() { current_.assign(1, defaultGroup_); }
  void handOverMaterialNames();

  ZaWFObjFile& file_;
  std::istream& in_;
  bool skipNormals_;
  // Whether statements found whole in the stream's buffer may be parsed
  // there: what the number readers need to read from the buffer.
  bool direct_;
  ZaWFGroupTable groups_;
  // Null until run() creates it, which has to happen before the first statement.
  ZaWFGroup* defaultGroup_;
  // Copied into every vertex and element as it is stored; texture vertices and normals get no
  // groups.
  ZaWFGroupList current_;
  // Null until the first usemtl; elements read before that are given no material.
  ZtStr material_;
  // Only VertexData and Elements lead to each other, each time with a fall back to the default
  // group. Once a g or usemtl has set one of the other two states, no path leads back, so the
  // groups then hold until the next g.
  GroupState state_;
  // Shared by every element rather than one buffer each.
  ZtStr kindF_, kindL_;
  std::set<ZtStr> knownMaterials_;
  // New names gathered during the read and appended to materialNames once.
  std::vector<ZtStr> newMaterials_;
};

void ObjReader::run()
{
    defaultGroup_ = groups_.add(kDefaultGroupName);
    if (defaultGroup_ == nullptr)
        return;
    useDefaultGroup();
    char keyword[kZaWFKeywordSize];
    unsigned counter = 0;
    bool ok = true;
    for (;;) {
        // parseStatement() works on the buffer and never looks at the stream's flags, so good() is
        // asked first. When it returns false nothing has been consumed, and the stream path starts
        // at the same character.
        if (!direct_ || !in_.good() || !parseStatement()) {
            ZaWFReadKeyword(in_, keyword);
            // An empty keyword alone does not end the loop; the stream must have failed as well.
            if (keyword[0] == '\0' && in_.fail())
                break;
            if (!statement(ZaWFKeywordIndex(keyword))) {
                ok = false;
                break;
            }
        }
        // Asked after statements 50, 100, 150 and so on, whichever path read them.
        if (++counter % 50 == 0 && ZtCheckCanceled()) {
            ok = false;
            break;
        }
    }
    // Comes before the early return so that names read ahead of a failing statement or a cancel
    // are kept.
    handOverMaterialNames();
    if (!ok)
        return;
    if (in_.bad() || !in_.eof()) {
        // A broken stream is no end of input: what was read is incomplete.
        ZtPostError("Unable to read input.");
        return;
    }
    // The default group made above does not count as content, nor does a material library, so a
    // file of comments and mtllib lines ends here.
    if (file_.isEmpty())
        ZtPostError("No supported OBJ format keywords encountered.");
}

// Grows the array once for all new names: with 2 old and 3 new ones it is resized to 5 and entries
// 2 to 4 are filled.
void ObjReader::handOverMaterialNames()
{
    if (newMaterials_.empty())
        return;
    ZtDArray<ZtStr>& names = file_.materialNames;
    int old = names.count();
    names.resize(old + int(newMaterials_.size()));
    for (size_t i = 0; i < newMaterials_.size(); ++i)
        names[old + int(i)] = newMaterials_[i];
    newMaterials_.clear();
}

// Dispatches on a keyword the stream has already passed, so each reader starts behind it. False
// ends the whole read.
bool ObjReader::statement(int index)
{
    switch (index) {
    case kZaWFKeyV:
        // readVertex() also serves texture vertices and normals, so the group fall back for v is
        // done here, before it copies current_.
        if (state_ == GroupState::Elements) {
            useDefaultGroup();
            state_ = GroupState::VertexData;
        }
        return readVertex(file_.vertices, "Unable to read vertex.", true);
    case kZaWFKeyVt:
        return readVertex(file_.textureVertices, "Unable to read texture coordinate.", false);
    case kZaWFKeyVn:
        return readNormal();
    case kZaWFKeyVp:
        return readParamVertex();
    case kZaWFKeyG:
        return readGroup();
    case kZaWFKeyF:
    case kZaWFKeyFo:
        return readElement(true);
    case kZaWFKeyL:
        return readElement(false);
    case kZaWFKeyUsemtl:
        return readMaterial();
    case kZaWFKeyMtllib:
        return readMaterialLib();
    case kZaWFKeyCstype:
        return readFreeForm();
    // Met in this loop, these end the read. That includes the lines after a cstype whose type is
    // neither bspline nor bezier, as readFreeForm() leaves them unread.
    case kZaWFKeyDeg:
    case kZaWFKeySurf:
    case kZaWFKeyParm:
    case kZaWFKeyEnd:
    case kZaWFKeyStech:
    case kZaWFKeyCtech:
    case kZaWFKeyCurv:
    case kZaWFKeyCurv2:
    case kZaWFKeySp:
    case kZaWFKeyTrim:
        ZtPostError("Invalid keyword encountered.");
        return false;
    default:
        // Comments, smoothing groups, object names and whatever else this
        // reader does not store, and the end of a line already read.
        ZaWFSkipLine(in_);
        return true;
    }
}

// One statement parsed where the buffer holds it with its whole line,
// consuming what the stream reading of it would; false, with nothing
// consumed or changed, for whatever the stream reading has to decide: other
// statements, lines not yet in the buffer, and anything unusual or wrong.
bool ObjReader::parseStatement()
{
    std::streambuf& buffer = *in_.rdbuf();
    const char* p = ZaWFBufferedChars::next(buffer);
    const char* end = ZaWFBufferedChars::end(buffer);
    const char* lineFeed =
        p == nullptr ? nullptr : static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
    // A last line without a line feed also goes to the stream path.
    if (lineFeed == nullptr)
        return false;
    const char* lineEnd = lineFeed + 1;
    // The keyword as ZaWFReadKeyword reads it, where the character that ends
    // it is white space in every locale.
    char keyword[kZaWFKeywordSize];
    const char* q = p;
    int n = 0;
    // Cannot run past the line, because its line feed stops the scan. A longer word is cut at
    // kZaWFKeywordSize - 1 characters.
    for (; n < kZaWFKeywordSize - 1; ++n, ++q) {
        unsigned char c = static_cast<unsigned char>(*q);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            break;
        // Vertical tab and form feed are white space too, and the class of bytes above 0x7F
        // depends on the locale, so the stream path decides about them.
        if (c < 0x20 || c >= 0x7F)
            return false;
        keyword[n] = char(c);
    }
    keyword[n] = '\0';
    int index = ZaWFKeywordIndex(keyword);
    const char* done = nullptr;
    switch (index) {
    case kZaWFKeyV:
    case kZaWFKeyVt:
    case kZaWFKeyVn:
        // Gets the end of the buffer, not of the line; the parser itself reports where the
        // statement ends.
        done = parseVertex(index, q, end);
        break;
    case kZaWFKeyF:
    case kZaWFKeyFo:
    case kZaWFKeyL:
        done = parseElement(index, q, end);
        break;
    case kZaWFKeyComment:
    case kZaWFUnknownKeyword:
        done = lineEnd;
        break;
    // Groups, materials, free-form geometry and the other known keywords leave done null and so go
    // to statement().
    default:
        break;
    }
    if (done == nullptr)
        return false;
    // The only place that moves the buffer. The distance counts from the keyword's first
    // character, so everything before this point can be abandoned freely.
    ZaWFBufferedChars::advance(buffer, done - p);
    return true;
}

// Returns the position behind the statement, or null with nothing stored and no state changed, so
// that readVertex() or readNormal() can repeat the work and post the error.
const char* ObjReader::parseVertex(int index, const char* p, const char* end)
{
    float xyz[3] = {0, 0, 0};
    bool store = index != kZaWFKeyVn || !skipNormals_;
    // A skipped normal is still parsed, with null for the values, because its end has to be found.
    const char* done = ZaWFParseCoordinates(p, end, store ? xyz : nullptr);
    if (done == nullptr || !store)
        return done;
    ZaWFVertex* v = new (std::nothrow) ZaWFVertex(xyz[0], xyz[1], xyz[2]);
    if (v == nullptr)
        return nullptr;
    if (index == kZaWFKeyV) {
        // Must match the v case of statement(). It waits until parsing and allocation have
        // succeeded, since a null return may not leave a changed state behind.
        if (state_ == GroupState::Elements) {
            useDefaultGroup();
            state_ = GroupState::VertexData;
        }
        v->groups = current_;
        file_.vertices.push_back(v);
    } else {
        (index == kZaWFKeyVt ? file_.textureVertices : file_.normals).push_back(v);
    }
    return done;
}

// Buffer counterpart of readElement(), with the same null rule as parseVertex().
const char* ObjReader::parseElement(int index, const char* p, const char* end)
{
    ZaWFElement* e = new (std::nothrow) ZaWFElement;
    if (e == nullptr)
        return nullptr;
    int vertexCount = int(file_.vertices.size());
    const char* done = e->parseIndices(p, end, vertexCount, int(file_.textureVertices.size()),
                                       int(file_.normals.size()));
    bool face = index != kZaWFKeyL;
    // A face with an index beyond the vertices read so far is dropped silently here; readElement()
    // then reads it again and posts the message. Lines are not checked.
    if (done == nullptr || (face && e->firstVertexIndexAbove(vertexCount) != 0)) {
        delete e;
        return nullptr;
    }
    if (state_ == GroupState::VertexData) {
        useDefaultGroup();
        state_ = GroupState::Elements;
    }
    e->kind = face ? kindF_ : kindL_;
    e->groups = current_;
    if (!material_.isNull())
        e->material = material_;
    file_.elements.push_back(e);
    return done;
}

bool ObjReader::readVertex(std::vector<ZaWFVertex*>& list, const char* message, bool withGroups)
{
    ZaWFVertex* v = new (std::nothrow) ZaWFVertex;
    if (v == nullptr) {
        ZtPostError("Memory allocation error.");
        return false;
    }
    ZaWFReadCoordinates(*v, in_);
    // The coordinate reader reports failure only through the pending error, so an error left over
    // from before the read would make the first good vertex fail.
    if (ZtErrorPending()) {
        delete v;
        ZtPostError("%s", message);
        return false;
    }
    if (withGroups)
        v->groups = current_;
    list.push_back(v);
    return true;
}

bool ObjReader::readNormal()
{
    if (!skipNormals_)
        return readVertex(file_.normals, "Unable to read normal.", false);
    // The record must still be consumed, and a malformed one still ends the read even though its
    // values are dropped.
    ZaWFSkipCoordinates(in_);
    if (ZtErrorPending()) {
        ZtPostError("Unable to read normal.");
        return false;
    }
    return true;
}

bool ObjReader::readParamVertex()
{
    ZaWFParamVertex* v = new (std::nothrow) ZaWFParamVertex;
    if (v == nullptr) {
        ZtPostError("Memory allocation error.");
        return false;
    }
    ZaWFReadParamVertex(*v, in_);
    if (ZtErrorPending()) {
        delete v;
        ZtPostError("Unable to read parameter space vertex.");
        return false;
    }
    file_.paramVertices.push_back(v);
    return true;
}

bool ObjReader::readGroup()
{
    ZtStr line;
    line.readLine(in_);
    // The list is rebuilt from the names: "g a b" makes both groups current, while a line without
    // names falls back to the default group below.
    current_.clear();
    for (const ZtStr& name : ZaWFSplitGroupNames(line)) {
        ZaWFGroup* g = groups_.findOrAdd(name);
        if (g == nullptr)
            return false;
        current_.push_back(g);
    }
    if (current_.empty())
        useDefaultGroup();
    state_ = GroupState::AfterG;
    return true;
}

bool ObjReader::readElement(bool face)
{
    // Done before the indices are read, so the message about a bad index names the groups this
    // element would have had.
    if (state_ == GroupState::VertexData) {
        useDefaultGroup();
        state_ = GroupState::Elements;
    }
    ZaWFElement* e = new (std::nothrow) ZaWFElement;
    if (e == nullptr) {
        ZtPostError("Memory allocation error.");
        return false;
    }
    int vertexCount = int(file_.vertices.size());
    e->readIndices(in_, vertexCount, int(file_.textureVertices.size()), int(file_.normals.size()));
    if (ZtErrorPending()) {
        delete e;
        ZtPostError("Unable to read element.");
        return false;
    }
    if (face) {
        // Zero means no index is too high. The message gives the index less one, its place in the
        // vertex list: index 9 with 8 vertices read is reported as 8.
        if (int bad = e->firstVertexIndexAbove(vertexCount)) {
            delete e;
            ZtPostError("Element references coordinate index %d, which does not exist.", bad - 1);
            ZtOSStream text;
            text << "Unable to read face element from group";
            if (current_.size() > 1)
                text << 's';
            for (ZaWFGroup* g : current_) {
                text << ' ';
                if (g != nullptr)
                    g->name.print(text);
            }
            text << '.';
            // Group names come from the file and may contain a percent sign, so the finished text
            // is passed on as a string, not as a format.
            ZtPostErrorText(ZtStr(text.str()));
            return false;
        }
    }
    e->kind = face ? kindF_ : kindL_;
    e->groups = current_;
    if (!material_.isNull())
        e->material = material_;
    file_.elements.push_back(e);
    return true;
}

bool ObjReader::readMaterial()
{
    ZtStr name;
    if (!ZaWFReadMaterialName(in_, name))
        return false;
    material_ = name;
    // insert() reports true only for a name not seen before: red, blue, red adds two names, yet
    // each statement changes the current material.
    if (knownMaterials_.insert(name).second)
        newMaterials_.push_back(name);
    // From here on vertices and elements keep the current groups instead of falling back to the
    // default group.
    state_ = GroupState::AfterUsemtl;
    return true;
}

bool ObjReader::readMaterialLib()
{
    ZtStr line;
    line.readLine(in_);
    if (in_.fail() || in_.bad() || line.isNull()) {
        ZtPostError("Unable to read material library name.");
        return false;
    }
    line.trimRight();
    line.trimLeft(false);
    // The rest of the line is kept as one string, and a later mtllib replaces an earlier one.
    file_.materialLib = line;
    return true;
}

bool ObjReader::readFreeForm()
{
    ZtStr line;
    line.readLine(in_);
    if (in_.fail() || in_.bad() || line.isNull()) {
        ZtPostError("Unable to read cstype params.");
        return false;
    }
    const char* delimiters = " \t\n\r";
    ZtStr type = line.extractToken(delimiters);
    int rational = 0;
    // "rat" is an optional prefix: "rat bspline" gives rational 1 and type bspline, while "rat"
    // alone leaves a null type and nothing is stored.
    if (type == "rat") {
        rational = 1;
        type = line.isNull() ? ZtStr() : line.extractToken(delimiters);
    }
    int vertexCount = int(file_.vertices.size());
    int paramCount = int(file_.paramVertices.size());
    if (type == "bspline") {
        ZaWFBSplineSurface* s = new (std::nothrow) ZaWFBSplineSurface;
        if (s == nullptr) {
            ZtPostError("Memory allocation error.");
            return false;
        }
        // Reads on from the stream past the cstype line. The counts are those of the records
        // stored before the block.
        ZaWFReadBSplineBlock(*s, in_, groups_, current_, vertexCount,
                             int(file_.textureVertices.size()), int(file_.normals.size()),
                             paramCount);
        // The surface joins the list only after a clean read; until then this method owns it and
        // must delete it.
        if (ZtErrorPending()) {
            ZtPostError("Unable to read bspline.");
            delete s;
            return false;
        }
        s->rational = rational;
        file_.surfaces.push_back(s);
    } else if (type == "bezier") {
        ZaWFBezierCurve* c = new (std::nothrow) ZaWFBezierCurve;
        if (c == nullptr) {
            ZtPostError("Memory allocation error.");
            return false;
        }
        ZaWFReadBezierBlock(*c, in_, groups_, current_, vertexCount, paramCount);
        if (ZtErrorPending()) {
            ZtPostError("Unable to read bezier curve.");
            delete c;
            return false;
        }
        c->rational = rational;
        file_.curves.push_back(c);
    }
    // Other types are not stored; their statements then meet the loop.
    return true;
}

}  // namespace

ZaWFObjFile::~ZaWFObjFile()
{
    clear();
    // The constructors set kMarker; zero marks an object that has been destroyed.
    marker = 0;
}

void ZaWFObjFile::clear()
{
    materialLib = ZtStr();
    materialNames.clear();
    DeleteAll(vertices);
    DeleteAll(textureVertices);
    DeleteAll(normals);
    DeleteAll(paramVertices);
    DeleteAll(elements);
    DeleteAll(surfaces);
    DeleteAll(curves);
    // Groups go last, so no record still in a list points at a deleted group.
    DeleteAll(groups);
}

bool ZaWFObjFile::isEmpty() const
{
    if (!vertices.empty() || !textureVertices.empty() || !normals.empty() ||
        !paramVertices.empty() || !elements.empty() || !surfaces.empty() || !curves.empty())
        return false;
    // No groups at all is the state before a read; a lone default group is the state after a read
    // that stored nothing.
    if (groups.empty())
        return true;
    return groups.size() == 1 && groups[0] != nullptr && groups[0]->name == kDefaultGroupName;
}

void ZaWFObjFile::scale(float factor)
{
    if (factor == 1.0f)
        return;
    for (ZaWFVertex* v : vertices) {
        // A null entry only holds its index, so there is nothing to scale.
        if (v == nullptr)
            continue;
        v->x *= factor;
        v->y *= factor;
        v->z *= factor;
    }
}

ZaWFGroup* ZaWFObjFile::findGroup(const ZtStr& name) const
{
    return ZaWFFindGroup(groups, name);
}

ZaWFGroup* ZaWFObjFile::addGroup(const ZtStr& name)
{
    return ZaWFNewGroup(groups, name);
}

// Unlike the reader, this does not look for duplicates: adding a name twice lists it twice.
void ZaWFObjFile::addMaterialName(const ZtStr& name)
{
    int n = materialNames.count();
    materialNames.resize(n + 1);
    materialNames[n] = name;
}

namespace {

// The copy keeps the record's group pointers and indices as given, so the groups must belong to
// the receiving object and the indices must already fit its lists. On a failed allocation the list
// stays as it was.
template <class T>
void AppendCopy(std::vector<T*>& list, const T& record)
{
    T* copy = new (std::nothrow) T(record);
    if (copy == nullptr) {
        ZtPostError("Memory allocation error.");
        return;
    }
    list.push_back(copy);
}

}  // namespace

void ZaWFObjFile::addVertex(const ZaWFVertex& vertex) { AppendCopy(vertices, vertex); }
void ZaWFObjFile::addTextureVertex(const ZaWFVertex& vertex) { AppendCopy(textureVertices, vertex); }
void ZaWFObjFile::addNormal(const ZaWFVertex& vertex) { AppendCopy(normals, vertex); }
void ZaWFObjFile::addElement(const ZaWFElement& element) { AppendCopy(elements, element); }

void ZaWFObjFile::read(std::istream& in, bool skipNormals)
{
    ObjReader reader(*this, in, skipNormals);
    reader.run();
}

void ZaWFObjFile::read(const char* name, bool skipNormals)
{
    // Happens before the open, so a file that cannot be opened leaves an empty object, not the old
    // content.
    clear();
    const char* path = name != nullptr ? name : "";
    // The stream finds the name with ".gz" or ".Z" too, and posts why it
    // cannot open.
    ZtCompIFStream in(path, std::ios::in | std::ios::binary);
    // An error already pending also keeps the read from starting.
    if (in.good() && !ZtErrorPending()) {
        read(in, skipNormals);
        if (ZtErrorPending())
            ZtPostError("Unable to read '%s'.", path);
    }
    in.close();
}
