// Vertices of the runtime model and their effect lists.
//
// A vertex is a position that may carry vertex effects (Za_VertexEffect).
// The vertex owns its effects: copying a vertex clones them, assigning or
// resetting deletes the old ones, and the destructor deletes them.
//
// In the object stream a vertex is x, y and z, then each effect's stream
// code and data, closed by -1 on the same line. Blend effects have no code
// there; writing a vertex that holds one leaves it out, says so on standard
// output and posts a warning.
#ifndef MORLOX_MODEL_ZAVERTEX_H
#define MORLOX_MODEL_ZAVERTEX_H

#include <iosfwd>

#include "foundation/ZtArray.h"
#include "foundation/ZtList.h"
#include "foundation/geometry/ZtCoordSystem.h"
#include "foundation/geometry/ZtPoint.h"
#include "model/ZaVertexEffect.h"

// The effect list of a vertex. Copying fills it with clones and assigning
// deletes its own effects first; clear deletes the effects it holds. The
// destructor frees only the pointer array: the vertex deletes the effects.
//
// Unlike a plain exact-size array the list keeps spare places, doubling
// when it runs out, so that appending effects one by one does not
// reallocate each time.
class ZaVertexEffects : public ZtDArray<Za_VertexEffect*>
{
public:
    ZaVertexEffects() : capacity_(0), trackedCount_(0) {}
    ZaVertexEffects(const ZaVertexEffects& other);
    ZaVertexEffects& operator=(const ZaVertexEffects& other);
    ~ZaVertexEffects() override;

    void append(Za_VertexEffect* effect);
    // The last entry takes the place of entry i; nothing is deleted.
    void removeAt(int i);
    // Deletes every effect (null entries are passed over) and empties.
    void clear();
    // Keeps the first n entries (n not above count) without deleting the
    // others, or grows with null entries.
    void resize(int n);
    // The places of the pointer block, spare ones included.
    int capacity() const { return places(); }

private:
    int places() const;
    void reserve(int n);
    void deleteEffects();

    int capacity_;
    int trackedCount_;
};

class ZaVertex : public ZtPoint
{
public:
    ZaVertex() = default;
    ZaVertex(float px, float py, float pz) : ZtPoint(px, py, pz) {}
    ZaVertex(const ZaVertex& other) = default;
    ZaVertex& operator=(const ZaVertex& other);
    virtual ~ZaVertex();

    void setPosition(const ZtPoint& p);
    // (x, y, z, 1) times m, without dividing by w; effects are untouched.
    void transform(const ZtCoordSystem& m);

    // The vertex owns the effect from then on.
    void addEffect(Za_VertexEffect* effect);
    // Unlists the effect without deleting it; an unlisted one changes nothing.
    void removeEffect(Za_VertexEffect* effect);
    // When the vertex already has a flex effect the weight is added to the
    // first one and false is returned: the caller keeps the given effect.
    bool addFlexEffect(ZaVertexFlexEffect* effect);
    // The same, merging into the first flex2 effect toward the same body.
    bool addFlex2Effect(ZaVertexFlex2Effect* effect);
    // Scales the flex2 weights to sum 1 when their sum is above 1.
    void normalizeFlex2Weights();
    bool hasDistinctFlex2Bodies() const;
    void replaceFlex2BodyId(int oldId, int newId);
    // Appends each flex2 body id that the list does not yet hold.
    void collectFlex2BodyIds(ZtList<int>& ids) const;
    // To the origin, every effect deleted.
    void reset();

    // mergeCount, when given, is raised for each flex or flex2 effect read
    // that merged into an earlier one.
    bool read(std::istream& in, int* mergeCount = nullptr);
    bool write(std::ostream& out) const;

    ZaVertexEffects effects;
};

// The normal that ZtPolygonNormal gives for the vertex positions in order.
ZtPoint ZaVertexPolygonNormal(const ZtArray<ZaVertex>& vertices);

#endif
