/*
 * Holds the effect list of a vertex and the vertex itself, with its stream reading and writing.
 * The list is a pointer array whose real size is recorded next to the count for which it was
 * noted, so each change of the count here also renews that record. The vertex adds the rules on
 * top: flex weights merge instead of piling up, flex2 weights are scaled down together, and
 * effects are deleted when the vertex is reset or destroyed. Reading builds each effect from its
 * stream code and passes it through the same merging calls; writing walks the list in order and
 * closes with -1.
 */
#include "model/ZaVertex.h"

#include <cstdlib>
#include <iostream>
#include <istream>
#include <ostream>

#include "foundation/ZtError.h"
#include "foundation/geometry/ZtPolygonGeometry.h"

// ---- ZaVertexEffects ----------------------------------------------------

ZaVertexEffects::ZaVertexEffects(const ZaVertexEffects& other)
    : ZtDArray<Za_VertexEffect*>(), capacity_(0), trackedCount_(0)
{
    // The base is built empty rather than copied, so the two lists never share effect pointers.
    // Null entries stay null at the same index, which keeps both counts equal.
    reserve(other.count());
    for (int i = 0; i < other.count(); ++i) append(other[i] ? other[i]->clone() : nullptr);
}

ZaVertexEffects& ZaVertexEffects::operator=(const ZaVertexEffects& other)
{
    // Without this test a self-assignment would delete the very effects that are about to be
    // cloned.
    if (this == &other) return *this;
    deleteEffects();
    count_ = 0;
    trackedCount_ = 0;
    reserve(other.count());
    for (int i = 0; i < other.count(); ++i) append(other[i] ? other[i]->clone() : nullptr);
    return *this;
}

ZaVertexEffects::~ZaVertexEffects() = default;

// The places of the block. Only this class keeps spare places; should the
// plain array's own resize have changed the block, the count no longer
// matches the one recorded here and the block is taken as exact.
int ZaVertexEffects::places() const
{
    if (data_ == nullptr) return 0;
    return count_ == trackedCount_ ? capacity_ : count_;
}

void ZaVertexEffects::reserve(int n)
{
    // Grows the block to exactly n places and does not shrink it. The places from count_ up to n
    // are left unset, so whoever raises count_ has to fill them first. Recording trackedCount_
    // here is what makes places() believe the new capacity_.
    if (n <= places()) return;
    std::size_t bytes = static_cast<std::size_t>(n) * sizeof(Za_VertexEffect*);
    void* block = data_ == nullptr ? std::malloc(bytes) : std::realloc(static_cast<void*>(data_), bytes);
    if (block == nullptr) ZtArrayAllocationFailure(n, bytes);
    data_ = static_cast<Za_VertexEffect**>(block);
    capacity_ = n;
    trackedCount_ = count_;
}

void ZaVertexEffects::append(Za_VertexEffect* effect)
{
    int have = places();
    // Blocks of 0 or 1 places go to 2, larger ones double: five appends to an empty list allocate
    // 2, then 4, then 8 places.
    if (count_ >= have) reserve(have < 2 ? 2 : have * 2);
    data_[count_++] = effect;
    trackedCount_ = count_;
}

void ZaVertexEffects::removeAt(int i)
{
    if (i < 0 || i >= count_) return;
    // The size has to be read before the count drops. With 4 places and 3 entries, places() gives
    // 4 here; after the decrement the counts would differ and it would answer 2, losing the spare
    // places.
    int keep = places();
    data_[i] = data_[count_ - 1];
    --count_;
    capacity_ = keep;
    trackedCount_ = count_;
}

void ZaVertexEffects::resize(int n)
{
    // The effects are not deleted on this path either; a caller that still needs them must hold
    // its own pointers.
    if (n <= 0) {
        ZtDArray<Za_VertexEffect*>::clear();
        capacity_ = 0;
        trackedCount_ = 0;
        return;
    }
    if (n > count_) {
        reserve(n);
        for (int i = count_; i < n; ++i) data_[i] = nullptr;
    } else {
        // Taken while count_ still has its old value, for the same reason as in removeAt.
        capacity_ = places();
    }
    count_ = n;
    trackedCount_ = n;
}

void ZaVertexEffects::deleteEffects()
{
    // Entries become null but the count stays, so the list still has its length afterwards and a
    // second pass would delete nothing twice. Callers set the count themselves.
    for (int i = 0; i < count_; ++i) {
        delete data_[i];
        data_[i] = nullptr;
    }
}

void ZaVertexEffects::clear()
{
    deleteEffects();
    ZtDArray<Za_VertexEffect*>::clear();
    capacity_ = 0;
    trackedCount_ = 0;
}

// ---- ZaVertex -------------------------------------------------------------

ZaVertex& ZaVertex::operator=(const ZaVertex& other)
{
    if (this == &other) return *this;
    setPosition(other);
    effects = other.effects;
    return *this;
}

ZaVertex::~ZaVertex()
{
    // The list's own destructor leaves the effects alone, so they have to be deleted here, before
    // the member goes.
    effects.clear();
}

void ZaVertex::setPosition(const ZtPoint& p)
{
    x = p.x;
    y = p.y;
    z = p.z;
}

void ZaVertex::transform(const ZtCoordSystem& c)
{
    const float* m = c.m;
    // The position is a row vector: m[12] to m[14] are added as the translation. All three results
    // are worked out before any is stored, because each of them needs the old x, y and z.
    float nx = x * m[0] + y * m[4] + z * m[8] + m[12];
    float ny = x * m[1] + y * m[5] + z * m[9] + m[13];
    float nz = x * m[2] + y * m[6] + z * m[10] + m[14];
    x = nx;
    y = ny;
    z = nz;
}

void ZaVertex::addEffect(Za_VertexEffect* effect)
{
    effects.append(effect);
}

void ZaVertex::removeEffect(Za_VertexEffect* effect)
{
    for (int i = 0; i < effects.count(); ++i) {
        if (effects[i] == effect) {
            // The last effect moves into this place, so the order of the list may change. Leaving
            // at once also means that only the first entry is unlisted if the same pointer was
            // added twice.
            effects.removeAt(i);
            return;
        }
    }
}

bool ZaVertex::addFlexEffect(ZaVertexFlexEffect* effect)
{
    for (int i = 0; i < effects.count(); ++i) {
        Za_VertexEffect* e = effects[i];
        if (e && e->type == Za_VertexEffect::Flex) {
            // The sum is not limited: weights 0.75 and 0.5 leave 1.25 in the listed effect. The
            // given effect is neither stored nor deleted, so on false the caller has to dispose of
            // it.
            static_cast<ZaVertexFlexEffect*>(e)->weight += effect->weight;
            return false;
        }
    }
    effects.append(effect);
    return true;
}

bool ZaVertex::addFlex2Effect(ZaVertexFlex2Effect* effect)
{
    for (int i = 0; i < effects.count(); ++i) {
        Za_VertexEffect* e = effects[i];
        if (e && e->type == Za_VertexEffect::Flex2) {
            ZaVertexFlex2Effect* f = static_cast<ZaVertexFlex2Effect*>(e);
            // Effects toward different bodies stay separate entries; just the body id decides, not
            // the weight.
            if (f->bodyId == effect->bodyId) {
                f->weight += effect->weight;
                return false;
            }
        }
    }
    effects.append(effect);
    return true;
}

namespace {

ZaVertexFlex2Effect* ZaAsFlex2(Za_VertexEffect* e)
{
    return e && e->type == Za_VertexEffect::Flex2 ? static_cast<ZaVertexFlex2Effect*>(e) : nullptr;
}

}  // namespace

void ZaVertex::normalizeFlex2Weights()
{
    float sum = 0.0f;
    for (int i = 0; i < effects.count(); ++i)
        if (const ZaVertexFlex2Effect* f = ZaAsFlex2(effects[i])) sum += f->weight;
    // Sums up to 1 are left as they are, and written this way the test also leaves when the sum is
    // not a number. Weights 0.75 and 0.75 sum to 1.5 and become about 0.5 each. Plain flex weights
    // take no part in the sum or the scaling.
    if (!(sum > 1.0f)) return;
    const float scale = 1.0f / sum;
    for (int i = 0; i < effects.count(); ++i)
        if (ZaVertexFlex2Effect* f = ZaAsFlex2(effects[i])) f->weight *= scale;
}

bool ZaVertex::hasDistinctFlex2Bodies() const
{
    // Vertices carry a handful of effects: a pairwise scan is the cheap way.
    for (int i = 0; i < effects.count(); ++i) {
        const ZaVertexFlex2Effect* a = ZaAsFlex2(effects[i]);
        if (a == nullptr) continue;
        // Starting behind i compares each pair once and keeps an effect from being matched with
        // itself. A vertex with no flex2 effect, or with one, therefore gives true.
        for (int j = i + 1; j < effects.count(); ++j) {
            const ZaVertexFlex2Effect* b = ZaAsFlex2(effects[j]);
            if (b && b->bodyId == a->bodyId) return false;
        }
    }
    return true;
}

void ZaVertex::replaceFlex2BodyId(int oldId, int newId)
{
    // Nothing is merged here: if the vertex already has a flex2 effect toward newId, it holds two
    // for that body afterwards and hasDistinctFlex2Bodies gives false.
    for (int i = 0; i < effects.count(); ++i)
        if (ZaVertexFlex2Effect* f = ZaAsFlex2(effects[i]))
            if (f->bodyId == oldId) f->bodyId = newId;
}

void ZaVertex::collectFlex2BodyIds(ZtList<int>& ids) const
{
    for (int i = 0; i < effects.count(); ++i)
        if (const ZaVertexFlex2Effect* f = ZaAsFlex2(effects[i]))
            if (ids.indexOf(f->bodyId) < 0) ids.append(f->bodyId);
}

void ZaVertex::reset()
{
    x = y = z = 0.0f;
    effects.clear();
}

bool ZaVertex::read(std::istream& in, int* mergeCount)
{
    // Read into locals first, so a failure here leaves the old position in place.
    double px = 0.0, py = 0.0, pz = 0.0;
    if (!(in >> px >> py >> pz)) {
        ZtPostError("Unable to read x,y and z.");
        return false;
    }
    x = static_cast<float>(px);
    y = static_cast<float>(py);
    z = static_cast<float>(pz);

    // Effects are added to those the vertex already lists; nothing is cleared first, so a caller
    // that reuses a vertex calls reset before. When a later effect fails, the position and the
    // effects read so far remain.
    for (;;) {
        int code = 0;
        if (!(in >> code)) {
            ZtPostError("Unable to read effect type.");
            return false;
        }
        if (code == -1) return true;

        Za_VertexEffect* effect = nullptr;
        const char* failure = nullptr;
        switch (code) {
        case ZaVertexMorphL1V2Effect::kStreamCode:
            effect = new ZaVertexMorphL1V2Effect;
            failure = "Unable to read morph effect.";
            break;
        case ZaVertexBulgeEffect::kStreamCode:
            effect = new ZaVertexBulgeEffect;
            failure = "Unable to read bulge effect.";
            break;
        case ZaVertexFlexEffect::kStreamCode:
            effect = new ZaVertexFlexEffect;
            failure = "Unable to read flex effect.";
            break;
        case ZaVertexFlex2Effect::kStreamCode:
            effect = new ZaVertexFlex2Effect;
            failure = "Unable to read flex2 effect.";
            break;
        default:
            ZtPostError("Unknown vertex effect type - %d.", code);
            return false;
        }
        // The effect's read has already posted which field failed; the message here adds the kind
        // of effect. The effect is not listed yet, so it must be deleted here.
        if (!effect->read(in)) {
            delete effect;
            ZtPostError("%s", failure);
            return false;
        }
        bool kept = true;
        if (effect->type == Za_VertexEffect::Flex)
            kept = addFlexEffect(static_cast<ZaVertexFlexEffect*>(effect));
        else if (effect->type == Za_VertexEffect::Flex2)
            kept = addFlex2Effect(static_cast<ZaVertexFlex2Effect*>(effect));
        else
            addEffect(effect);
        // Its weight now lives in the earlier effect, and the list did not take this one.
        if (!kept) {
            delete effect;
            if (mergeCount) ++*mergeCount;
        }
    }
}

namespace {

// Blend effects are dropped from the object stream. Besides the line on
// standard output the loss goes on the chain as a warning; a run of
// vertices repeats the same warning only once.
void ZaNoteDroppedBlendEffect()
{
    std::cout << "Unknown effect type\n";
    std::cout.flush();
    static const char* const text =
        "Blend effect not written: the object-stream vertex has no code for it.";
    const ZtErrorRecord* newest = ztErrors.newest();
    // Only the newest record is compared, so the warning appears again once another message has
    // come between.
    if (newest && newest->isWarning() && newest->text() == text) return;
    ZtPostWarning("%s", text);
}

}  // namespace

bool ZaVertex::write(std::ostream& out) const
{
    out << double(x) << "   " << double(y) << "   " << double(z) << "   ";
    if (!out) {
        ZtPostError("Unable to write x,y and z.");
        return false;
    }
    for (int i = 0; i < effects.count(); ++i) {
        const Za_VertexEffect* effect = effects[i];
        if (effect == nullptr) continue;
        // The code is looked up before anything is written, so a skipped effect leaves no stray
        // number in the stream.
        int code = Za_VertexEffect::streamCode(effect->type);
        if (code < 0) {
            ZaNoteDroppedBlendEffect();
            continue;
        }
        out << code << ' ';
        if (!effect->write(out)) {
            ZtPostError("Unable to write effect.");
            return false;
        }
        // Flex and flex2 data end right after their last number. Without this blank a weight 0.5
        // followed by code 3 would be read back as 0.53. A vertex at 1, 2, 3 with flex weight 0.5
        // ends in "2 0.5 -1".
        out << ' ';
    }
    out << "-1\n";
    out.flush();
    if (!out) {
        ZtPostError("Unable to write end of vertex.");
        return false;
    }
    return true;
}

ZtPoint ZaVertexPolygonNormal(const ZtArray<ZaVertex>& vertices)
{
    // ZtPolygonNormal takes plain points, so the positions are copied out; the effects have no
    // influence on the normal.
    ZtArray<ZtPoint> points(vertices.count());
    for (int i = 0; i < vertices.count(); ++i) {
        const ZaVertex& v = vertices[i];
        points[i] = ZtPoint(v.x, v.y, v.z);
    }
    ZtPoint normal;
    ZtPolygonNormal(normal, points);
    return normal;
}
