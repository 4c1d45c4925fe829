/*
 * Implements the part that element records share: arena allocation, copying, the corner index
 * arrays and the readers that fill them. Corners come either from a stream, character by
 * character, or from a line in memory; both ways gather them in a buffer and hand them over only
 * after the whole statement was accepted, so bad input leaves the element as it was. Relative
 * indices become absolute ones starting at 1, while the upper bound for vertices is a separate
 * check. The last functions read free-form bodies and the group and material lines of blocks.
 */
#include "wavefront/ZaWFElement.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "foundation/ZtError.h"
#include "wavefront/ZaWFStatement.h"
#include "wavefront/ZaWFVertex.h"

void* ZaWFElement::operator new(std::size_t size)
{
    // The arena reports exhaustion with null, which this form of new must turn into an exception.
    void* p = ZaWFRecordArena::allocate(size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* ZaWFElement::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return ZaWFRecordArena::allocate(size);
}

void ZaWFElement::operator delete(void* p, std::size_t size) noexcept
{
    ZaWFRecordArena::release(p, size);
}

// The language calls this form when a constructor throws after the nothrow new. It is given no
// size, so the arena receives 0.
void ZaWFElement::operator delete(void* p, const std::nothrow_t&) noexcept
{
    ZaWFRecordArena::release(p, 0);
}

// The marker is set afresh instead of being taken from the source; assignment leaves the target's
// marker alone.
ZaWFElement::ZaWFElement(const ZaWFElement& other)
    : marker(kMarker),
      kind(other.kind),
      material(other.material),
      vertexIndices(other.vertexIndices),
      normalIndices(other.normalIndices),
      textureIndices(other.textureIndices),
      groups(other.groups),
      vertexCount(other.vertexCount)
{
}

ZaWFElement& ZaWFElement::operator=(const ZaWFElement& other)
{
    if (this == &other)
        return *this;
    kind = other.kind;
    material = other.material;
    vertexIndices = other.vertexIndices;
    normalIndices = other.normalIndices;
    textureIndices = other.textureIndices;
    groups = other.groups;
    vertexCount = other.vertexCount;
    return *this;
}

// vertexCount is the position of the new entry, so it is raised only after the store.
void ZaWFElement::addVertexIndex(int index)
{
    vertexIndices.resize(vertexCount + 1);
    vertexIndices[vertexCount] = index;
    ++vertexCount;
}

// Applies to the corner added last, so addVertexIndex has to come first: after the third corner,
// entry 2 is set. Without a corner the call does nothing.
void ZaWFElement::setTextureIndex(int index)
{
    if (vertexCount < 1)
        return;
    textureIndices.resize(vertexCount);
    textureIndices[vertexCount - 1] = index;
}

void ZaWFElement::setNormalIndex(int index)
{
    if (vertexCount < 1)
        return;
    normalIndices.resize(vertexCount);
    normalIndices[vertexCount - 1] = index;
}

// Null entries in the group list are passed over.
bool ZaWFElement::inGroup(const ZtStr& name) const
{
    for (ZaWFGroup* g : groups)
        if (g != nullptr && g->name == name)
            return true;
    return false;
}

// Returns 0 when no index is too high, which cannot be mistaken for a hit as long as count is not
// negative. The loop is bounded by both vertexCount and the array, in case they differ.
int ZaWFElement::firstVertexIndexAbove(int count) const
{
    for (int i = 0; i < vertexCount && i < vertexIndices.count(); ++i)
        if (vertexIndices[i] > count)
            return vertexIndices[i];
    return 0;
}

namespace {

constexpr int kEof = std::char_traits<char>::eof();

bool IsDigit(int c) { return c >= '0' && c <= '9'; }
// isspace is undefined for negative values other than end of file, hence the cast.
bool IsSpace(int c) { return c != kEof && std::isspace(static_cast<unsigned char>(c)); }

// The corners of one statement, gathered before they are handed over once;
// kept between statements so that a read allocates only as its longest
// statement grows.
struct Corners {
    // Parallel arrays with one entry per corner in each; 0 in t or n means that the corner has no
    // such index. The flags tell whether the array holds any real index and is worth storing.
    std::vector<int> v, t, n;
    bool anyT = false, anyN = false;
};

// Accepts corners of the forms v, v/t, v//n and v/t/n up to the line feed or the end of input. On
// false an error ended the reading and out may hold some of the corners, so the caller must not
// use it.
bool ReadCorners(std::istream& in, int V, int T, int N, Corners& out)
{
    for (;;) {
        int c = ZaWFGetChar(in);
        if (c == kEof)
            return true;  // the last statement of a file needs no line feed
        if (c == '\n')
            return true;
        if (c == '-' || IsDigit(c)) {
            ZaWFUngetChar(in);
            int v = 0;
            if (!ZaWFReadInt(in, v)) {
                ZtPostError("Unable to read vertex index for element.");
                return false;
            }
            // Relative indices count back from the last vertex read: with V = 8, -1 gives 8, -8
            // gives 1 and -9 gives 0, which is rejected like a written 0. An index above V passes
            // here.
            int r = v < 0 ? v + V + 1 : v;
            if (r < 1) {
                ZtPostError("Invalid vertex index \"%d\".", v);
                return false;
            }
            out.v.push_back(r);
            out.t.push_back(0);
            out.n.push_back(0);
            c = ZaWFGetChar(in);
            if (c != '/') {
                if (c != kEof)
                    ZaWFUngetChar(in);
                continue;
            }
            c = ZaWFGetChar(in);
            // A slash must be followed directly by a number or a second slash, so "5/" before a
            // blank is an error.
            if (!(IsDigit(c) || c == '-' || c == '/')) {
                ZtPostError("Error reading element");
                return false;
            }
            if (c != '/') {
                ZaWFUngetChar(in);
                int t = 0;
                if (!ZaWFReadInt(in, t)) {
                    ZtPostError("Unable to read texture coordinate index for element.");
                    return false;
                }
                int rt = t < 0 ? t + T + 1 : t;
                if (rt < 1) {
                    ZtPostError("Invalid texture index \"%d\".", t);
                    return false;
                }
                out.t.back() = rt;
                out.anyT = true;
                c = ZaWFGetChar(in);
            }
            // For v//n this is the second slash, for v/t/n the one after the texture index.
            if (c == '/') {
                // Blanks before the number pass, as they do for the stream's
                // extraction, but the line feed ends the statement: a number
                // of the next line is never taken for this corner.
                int p = ZaWFPeekChar(in);
                while (p != kEof && p != '\n' && IsSpace(p)) {
                    ZaWFGetChar(in);
                    p = ZaWFPeekChar(in);
                }
                int nIndex = 0;
                if (p == kEof || p == '\n' || !ZaWFReadInt(in, nIndex)) {
                    ZtPostError("Unable to read normal coordinate index for element.");
                    return false;
                }
                int rn = nIndex < 0 ? nIndex + N + 1 : nIndex;
                if (rn < 1) {
                    ZtPostError("Invalid normal index \"%d\".", nIndex);
                    return false;
                }
                out.n.back() = rn;
                out.anyN = true;
            } else if (c != kEof) {
                // Given back so that the loop sees it, above all a line feed, which must still end
                // the statement.
                ZaWFUngetChar(in);
            }
            continue;
        }
        if (!ZaWFPassesBetweenEntries(in, c, " in element entry"))
            return false;
    }
}

// The corners of one line in memory, gathered on the stack: lines with more
// are left to the stream reading.
constexpr int kParsedCorners = 64;

// The arrays are not initialised; only the first count entries may be read.
struct ParsedCorners {
    int v[kParsedCorners], t[kParsedCorners], n[kParsedCorners];
    int count = 0;
    bool anyT = false, anyN = false;
};

// The entries of a line in memory, under the rules of ReadCorners for the
// characters it accepts; false at the first character or number it leaves
// to the stream reading.
bool ParseCorners(const char*& at, const char* end, int V, int T, int N, ParsedCorners& out)
{
    // Works on a copy, so the caller's position moves only when the whole line was accepted. The
    // text must contain a line feed before end, since that is what stops the loop.
    const char* p = at;
    for (;;) {
        char c = *p++;
        if (c == '\n') {
            at = p;
            return true;
        }
        if (c == '-' || IsDigit(c)) {
            int v = 0;
            // p already stands behind the first character, so the number starts one back.
            p = ZaWFParseInt(p - 1, end, v);
            if (p == nullptr)
                return false;
            int r = v < 0 ? v + V + 1 : v;
            // A 65th corner gives up the line, as does an index that resolves below 1.
            if (r < 1 || out.count == kParsedCorners)
                return false;
            int i = out.count++;
            out.v[i] = r;
            out.t[i] = 0;
            out.n[i] = 0;
            if (*p != '/')
                continue;
            c = *++p;
            if (c != '/') {
                if (!(IsDigit(c) || c == '-'))
                    return false;
                int t = 0;
                p = ZaWFParseInt(p, end, t);
                if (p == nullptr)
                    return false;
                int rt = t < 0 ? t + T + 1 : t;
                if (rt < 1)
                    return false;
                out.t[i] = rt;
                out.anyT = true;
                if (*p != '/')
                    continue;
            }
            // p is on the slash before the normal index in both forms: in "7//3" the texture part
            // was skipped, in "7/2/3" it stopped behind the 2.
            ++p;
            while (*p == ' ' || *p == '\t' || *p == '\r')
                ++p;
            int n = 0;
            p = ZaWFParseInt(p, end, n);
            if (p == nullptr)
                return false;
            int rn = n < 0 ? n + N + 1 : n;
            if (rn < 1)
                return false;
            out.n[i] = rn;
            out.anyN = true;
            continue;
        }
        if (c != ' ' && c != '\t' && c != '\r')
            return false;
    }
}

void HandOver(const int* from, int count, ZtDArray<int>& to)
{
    // Replaces the old contents. The copy is left out for zero entries, where the pointers may be
    // null and memcpy does not allow that.
    to.resize(count);
    if (count > 0)
        std::memcpy(to.data(), from, sizeof(int) * size_t(count));
}

// The gathering buffer of this thread, holding the element's own corners.
Corners& StartCorners(const ZaWFElement& e)
{
    // Clearing keeps the capacity for the next statement. The returned reference is good until the
    // next call on the same thread, which empties the buffer again.
    static thread_local Corners corners;
    corners.v.clear();
    corners.t.clear();
    corners.n.clear();
    // The flags start from what the element has, so its texture or normal indices survive a
    // statement that brings none.
    corners.anyT = !e.textureIndices.isEmpty();
    corners.anyN = !e.normalIndices.isEmpty();
    // The element's corners go in first, so that new ones are appended: two stored and three read
    // give five. Missing texture or normal indices are filled with 0 to keep the arrays parallel.
    for (int i = 0; i < e.vertexCount && i < e.vertexIndices.count(); ++i) {
        corners.v.push_back(e.vertexIndices[i]);
        corners.t.push_back(i < e.textureIndices.count() ? e.textureIndices[i] : 0);
        corners.n.push_back(i < e.normalIndices.count() ? e.normalIndices[i] : 0);
    }
    return corners;
}

// Stores the gathered corners as the complete new contents, with vertexCount following the array.
// Texture and normal arrays are either as long as the vertex array or empty.
void TakeCorners(const Corners& corners, ZaWFElement& e)
{
    HandOver(corners.v.data(), int(corners.v.size()), e.vertexIndices);
    e.vertexCount = int32_t(e.vertexIndices.count());
    if (corners.anyT)
        HandOver(corners.t.data(), int(corners.t.size()), e.textureIndices);
    else
        e.textureIndices.clear();
    if (corners.anyN)
        HandOver(corners.n.data(), int(corners.n.size()), e.normalIndices);
    else
        e.normalIndices.clear();
}

}  // namespace

void ZaWFElement::readIndices(std::istream& in, int vertexCountSoFar, int textureCount, int normalCount)
{
    Corners& corners = StartCorners(*this);
    if (!ReadCorners(in, vertexCountSoFar, textureCount, normalCount, corners))
        return;
    TakeCorners(corners, *this);
}

// Returns the position behind the line feed, or null when the line has to go through readIndices.
// Null posts no error here and leaves the element unchanged, so the same line can be read again
// from the stream.
const char* ZaWFElement::parseIndices(const char* p, const char* end, int vertexCountSoFar,
                                      int textureCount, int normalCount)
{
    // Corners of its own are the stream reading's to keep.
    if (vertexCount != 0 || !vertexIndices.isEmpty() || !textureIndices.isEmpty() ||
        !normalIndices.isEmpty())
        return nullptr;
    ParsedCorners corners;
    if (!ParseCorners(p, end, vertexCountSoFar, textureCount, normalCount, corners))
        return nullptr;
    HandOver(corners.v, corners.count, vertexIndices);
    vertexCount = int32_t(corners.count);
    if (corners.anyT)
        HandOver(corners.t, corners.count, textureIndices);
    if (corners.anyN)
        HandOver(corners.n, corners.count, normalIndices);
    return p;
}

bool ZaWFVertexIndicesExist(const ZaWFElement& element, int count)
{
    if (int bad = element.firstVertexIndexAbove(count)) {
        // The message counts from 0: index 9 among 8 vertices is reported as 8.
        ZtPostError("Element references coordinate index %d, which does not exist.", bad - 1);
        return false;
    }
    return true;
}

void ZaWFReadFreeformBody(std::istream& in, ZaWFElement& element, int pointBase, ZtDArray<int>& specialPoints,
                          bool trimAllowed,
                          bool (*takeParm)(ZaWFElement& element, char direction, const ZtDArray<float>& values))
{
    char keyword[kZaWFKeywordSize];
    for (;;) {
        ZaWFReadKeyword(in, keyword);
        // Input that stops without an "end" line finishes the body without an error here.
        if (keyword[0] == '\0' && in.eof())
            return;
        int index = ZaWFKeywordIndex(keyword);
        // Where trimming is not allowed, the keyword is treated as unknown and ends in the default
        // case.
        if (index == kZaWFKeyTrim && !trimAllowed)
            index = -1;
        switch (index) {
        case kZaWFKeyEnd:
            ZaWFSkipLine(in);
            return;
        case kZaWFKeySp:
            ZaWFReadPointList(in, pointBase, specialPoints);
            if (ZtErrorPending()) {
                ZtPostError("Unable to read special geometric points.");
                return;
            }
            break;
        case kZaWFKeyTrim:
            ZaWFSkipLine(in);
            break;
        case kZaWFKeyParm: {
            ZtStr direction;
            ZtDArray<float> values;
            ZaWFReadParm(in, direction, values);
            if (ZtErrorPending())
                return;
            // The callback decides which directions the element has and stores the values; its
            // false stops the body.
            if (!takeParm(element, direction.cStr()[0], values))
                return;
            break;
        }
        default:
            ZtPostError("Unexpected keyword \"%s\".", keyword);
            return;
        }
    }
}

// Handles the statements that may stand around the element in a block. False tells the block
// reader to stop. A material goes only into blockMaterial and reaches the element later, through
// ZaWFTakeBlockContext.
bool ZaWFReadBlockStatement(int keyIndex, const char* keyword, std::istream& in, ZaWFGroupTable& groups,
                            ZaWFGroupList& current, ZtStr& blockMaterial)
{
    switch (keyIndex) {
    case kZaWFKeyG:
        ZaWFReadGroupNames(in, groups, current);
        return true;
    case kZaWFKeyUsemtl:
        if (!ZaWFReadMaterialName(in, blockMaterial))
            return false;
        ZaWFSkipLine(in);
        return true;
    case kZaWFKeyStech:
    // These lines are accepted but nothing from them is stored.
    case kZaWFKeyCtech:
        ZaWFSkipLine(in);
        return true;
    default:
        ZtPostError("Unexpected keyword \"%s\" encountered.", keyword);
        return false;
    }
}

void ZaWFTakeBlockContext(ZaWFElement& element, const ZaWFGroupList& current, const ZtStr& blockMaterial)
{
    // An empty list or a null name means that the block set nothing, so the element keeps what it
    // has.
    if (!current.empty())
        element.groups = current;
    if (!blockMaterial.isNull())
        element.material = blockMaterial;
}
