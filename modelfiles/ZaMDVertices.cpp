/*
 * Manages a vertex set, its EFFECTS blocks and the FLEX and BLEND effects in them, and reads point
 * coordinates from a stream. Assignment clears the target and then deep-copies the lists; the copy
 * constructors go through assignment and the destructors through clear. ZaMDReadPoints calls
 * ZaMDReadPoint until it gives 0.
 */
#include "modelfiles/ZaMDVertices.h"

#include <algorithm>
#include <istream>
#include <vector>

#include "foundation/ZtError.h"
#include "foundation/ZtGrowArray.h"

ZtStr ZaMDApplyRename(const ZtStr& name, const ZaMDRenameMap& renames)
{
    // One lookup per name, with no chaining: with a to b and b to c in the map, a becomes b, not
    // c.
    auto found = renames.find(name);
    return found == renames.end() ? name : found->second;
}

ZtStr ZaMDVerticesName(const ZtStr& bodyName)
{
    return bodyName + "_vertices";
}

bool ZaMDFlexVEffects::hasDistinctVertices() const
{
    // Sorted rather than compared pairwise: skin weights run to many
    // thousands of vertices.
    std::vector<int> indices;
    indices.reserve(size_t(weights.count()));
    for (int i = 0; i < weights.count(); ++i) indices.push_back(weights[i].index);
    // Sorting brings equal indices together, so one look at neighbours is enough: 3, 1, 3 becomes
    // 1, 3, 3 and the result is false. An empty list counts as distinct.
    std::sort(indices.begin(), indices.end());
    return std::adjacent_find(indices.begin(), indices.end()) == indices.end();
}

ZaMDVEffects::ZaMDVEffects(const ZaMDVEffects& other)
{
    *this = other;
}

ZaMDVEffects& ZaMDVEffects::operator=(const ZaMDVEffects& other)
{
    // Without this test, clear would delete the effects that are about to be copied.
    if (this == &other) return *this;
    clear();
    flexEffects.appendCopies(other.flexEffects);
    blendEffects.appendCopies(other.blendEffects);
    return *this;
}

ZaMDVEffects::~ZaMDVEffects()
{
    clear();
}

void ZaMDVEffects::clear()
{
    ZtDeleteListElements(flexEffects);
    ZtDeleteListElements(blendEffects);
}

void ZaMDVEffects::addFlexEffect(const ZaMDFlexVEffects& effect)
{
    flexEffects.append(new ZaMDFlexVEffects(effect));
}

void ZaMDVEffects::addBlendEffect(const ZaMDBlendVEffects& effect)
{
    blendEffects.append(new ZaMDBlendVEffects(effect));
}

void ZaMDVEffects::renameBodies(const ZaMDRenameMap& renames)
{
    for (ZtList<ZaMDFlexVEffects*>::Range r(flexEffects); !r.atEnd(); r.next()) {
        if (*r) (*r)->body = ZaMDApplyRename((*r)->body, renames);
    }
}

ZaMDVertices::ZaMDVertices(const ZaMDVertices& other)
{
    *this = other;
}

ZaMDVertices& ZaMDVertices::operator=(const ZaMDVertices& other)
{
    if (this == &other) return *this;
    clear();
    name = other.name;
    coordinates = other.coordinates;
    effects.appendCopies(other.effects);
    return *this;
}

ZaMDVertices::~ZaMDVertices()
{
    clear();
}

void ZaMDVertices::clear()
{
    name.release();
    coordinates.resize(0);
    deleteEffects();
}

void ZaMDVertices::addEffects(const ZaMDVEffects& block)
{
    effects.append(new ZaMDVEffects(block));
}

void ZaMDVertices::deleteEffects()
{
    ZtDeleteListElements(effects);
}

int ZaMDReadPoint(std::istream& in, ZtPoint& point)
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    in >> x;
    // This comes before the fail test because running out of input sets both flags, and the normal
    // end of a point list must post no error.
    if (in.eof()) return 0;
    if (in.fail()) {
        ZtPostError("Error reading X coordinate.");
        return 0;
    }
    in >> y;
    if (in.fail()) {
        ZtPostError("Error reading Y coordinate.");
        return 0;
    }
    in >> z;
    if (in.fail()) {
        ZtPostError("Error reading Z coordinate.");
        return 0;
    }
    // The point is written only once all three numbers are read, so a failed read leaves it as it
    // was.
    point.x = float(x);
    point.y = float(y);
    point.z = float(z);
    return 1;
}

void ZaMDReadPoints(ZaMDVertices& vertices, std::istream& in)
{
    ZtGrowArray<ZtPoint> points;
    ZtPoint point;
    while (ZaMDReadPoint(in, point)) points.append(point);
    // An incomplete last point is dropped: 1 2 3 4 5 yields one point and an error for Z.
    int n = points.count();
    vertices.coordinates.resize(n);
    for (int i = 0; i < n; ++i) vertices.coordinates[i] = points[i];
}
