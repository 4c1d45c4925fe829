// ZaUnlockedBodyMap: how the system variables of a frame move one body.
//
// A body map is the body's id, its transform list (which it owns: it
// deletes its transforms), three variable ids for a per-axis scale (0 =
// none) and named attributes whose values travel in the frames. Every body
// map the system builds or reads holds six transforms, one per degree of
// freedom, in canonical order (sortTransforms): the active transforms keep
// their order, and the unbound ones are put in by the order tx, ty, tz,
// rz, ry, rx, each behind the one before it (six unbound transforms give
// tx ty tz rz ry rx).
//
// The body-map text record, read by read and create, is the body id, six
// degree-of-freedom numbers in their order of application, and one entry
// per degree of freedom in the fixed order tx, ty, tz, rx, ry, rz: a
// variable id (0 or more) for a simple transform, or -(n + 1) followed by
// the constant and n pairs of variable id (1 or more) and coefficient for a
// combination of n terms. A failing read posts one message and leaves the
// transforms as they were.
//
// ZaExtBodyMap is the same map as a class of its own, for callers that
// build one on the stack. ZaBodyMapAttribute is one attribute; its value
// is a variable of the frame, or else a tag "body<id>.<name>" of the frame.
// ZaLockedBodyMapRef sees a body map through a set of locked variables.
#ifndef MORLOX_DOF_ZAUNLOCKEDBODYMAP_H
#define MORLOX_DOF_ZAUNLOCKEDBODYMAP_H

#include <cstdint>
#include <iosfwd>

#include "dof/ZaUnlockedTransform.h"
#include "dof/ZaUnlockedTransformList.h"
#include "foundation/ZtArray.h"
#include "foundation/ZtList.h"
#include "foundation/ZtStr.h"

class ZaFrame;

struct ZaBodyMapAttribute {
    // Value types; any other value is a real.
    enum : int { IntegerType = 3, FlagType = 4 };

    ZtStr name;
    // From 1: the value is that variable of the frame (when the frame has
    // it); otherwise it is the frame's tag named by tagName.
    std::int32_t sysVarId = 0;
    std::int32_t valueType = 0;

    ZaBodyMapAttribute() = default;
    ZaBodyMapAttribute(const ZtStr& name, int sysVarId, int valueType)
        : name(name), sysVarId(sysVarId), valueType(valueType) {}

    // "body<id>.<name>".
    ZtStr tagName(int bodyId) const;
    // Whether the value is kept in the frame's variable rather than a tag.
    bool storedInVariable(const ZaFrame& frame) const;
    // The value in the frame: the variable, or the tag when its whole text
    // is a finite number. False when the frame holds no such value.
    bool value(double& out, int bodyId, const ZaFrame& frame) const;
    // Stores the value where value reads it: in the variable as a float
    // (an integer type rounds half up, a flag is rounded and held to 0..1),
    // or else as the tag's text with 16 significant digits.
    void setValue(ZaFrame& frame, int bodyId, double v) const;
};

class ZaUnlockedBodyMap : public ZaUnlockedTransformList {
public:
    // No transforms, body id -1, no scale ids, no attributes.
    ZaUnlockedBodyMap();
    // The body id, then setDofs.
    ZaUnlockedBodyMap(int bodyId, const ZtList<int>& dofs, const ZtList<int>& ids);
    ZaUnlockedBodyMap(const ZaUnlockedBodyMap& other);
    ZaUnlockedBodyMap& operator=(const ZaUnlockedBodyMap& other);
    ~ZaUnlockedBodyMap() override;

    int bodyId() const { return bodyId_; }
    void setBodyId(int id) { bodyId_ = id; }
    // Scale-variable ids by axis 0 (x), 1 (y), 2 (z); another axis reads 0
    // and sets nothing.
    int scaleSysVarId(int axis) const;
    void setScaleSysVarId(int axis, int id);
    const ZtDArray<ZaBodyMapAttribute>& attributes() const { return attributes_; }
    ZtDArray<ZaBodyMapAttribute>& attributes() { return attributes_; }
    void addAttribute(const ZaBodyMapAttribute& attribute);

    // Deletes the transforms, then for each position i from 0 to 5 appends
    // newTransform(dofs[i], ids[dofs[i] - 1]): dofs gives the order of
    // application, ids the variable of each degree of freedom. A position
    // whose number is outside 1 to 6, or whose id the ids do not hold, is
    // skipped.
    void setDofs(const ZtList<int>& dofs, const ZtList<int>& ids);

    // A new ZaTranslation (d 1 to 3) or ZaRotation (4 to 6) on d's axis;
    // null for another d. The caller owns it.
    static ZaUnlockedTransform* newTransform(int d, int id);
    static ZaUnlockedTransform* newCombination(int d, const ZtArray<int>& ids,
                                               const ZtArray<float>& coefficients, float constant);

    // Each adds a new transform (nothing for a bad d).
    void appendTransform(int d, int id);
    void appendCombination(int d, const ZtArray<int>& ids, const ZtArray<float>& coefficients,
                           float constant);
    void appendCopy(const ZaUnlockedTransform& t);
    // At the position, moving the later ones back; appended when the
    // position is not inside the list.
    void insertTransform(int position, int d, int id);
    void insertCombination(int position, int d, const ZtArray<int>& ids,
                           const ZtArray<float>& coefficients, float constant);
    // A copy of t takes the position; the old transform is deleted. Nothing
    // when the position is not inside the list.
    void replaceTransform(int position, const ZaUnlockedTransform& t);
    // Inserts t right after the first transform with that channel index:
    // the map then owns t and true is returned. False, with t still the
    // caller's, when no transform has the channel.
    bool insertAfterChannel(int channel, ZaUnlockedTransform* t);
    // Deletes every transform, last first, and clears the scale ids.
    void deleteTransforms();

    // Canonical order: the active transforms in their order, with the first
    // unbound transform of each degree of freedom that has no active one
    // put in its place (tx in front, then ty after tx, tz after ty, rz
    // after tz, ry after rz, rx after ry). Whatever is left out is deleted.
    void sortTransforms();
    // Appends an unbound transform for each missing degree of freedom,
    // then sortTransforms.
    void completeDofs();
    // The axes (1 X, 2 Y, 3 Z) of the first three rotations for whose axis
    // an active rotation exists, in list order; the array is replaced.
    void activeRotationOrder(ZtArray<int>& out) const;

    bool usesSysVar(int id) const;
    // Every transform id i from 1 to newIds' count becomes newIds[i - 1];
    // other ids stay (0 stays 0).
    void renumberSysVars(const ZtArray<int>& newIds);

    // Equal transforms pairwise, and attributes pairwise equal in name,
    // variable id and type; neither the body id nor the scale ids count.
    bool equalsIgnoringId(const ZaUnlockedBodyMap& other) const;
    bool operator==(const ZaUnlockedBodyMap& other) const;
    bool operator!=(const ZaUnlockedBodyMap& other) const { return !(*this == other); }

    // The first attribute named so, in any case; position (when given) is
    // its index, or -1 with null returned.
    ZaBodyMapAttribute* findAttribute(const char* name, int* position = nullptr);
    const ZaBodyMapAttribute* findAttribute(const char* name, int* position = nullptr) const;
    // An attribute has a value type from 1 to 4.
    bool hasTypedAttributes() const;

    // Reads one body-map record (see the file comment). The body id is
    // stored as soon as it is read. On success the transforms of the record
    // replace the map's and are sorted; on failure one message is posted,
    // false returned, and the transforms stay as they were.
    bool read(std::istream& is);
    // A new map read from the stream; null (with the message posted) when
    // the read fails.
    static ZaUnlockedBodyMap* create(std::istream& is);

    // The body id, two blanks, then each transform's print form, with line
    // ends between transforms and none after the last.
    void print(std::ostream& os) const;

private:
    void insertAt(int position, ZaUnlockedTransform* t);
    void copyFieldsFrom(const ZaUnlockedBodyMap& other);

    std::int32_t bodyId_;
    std::int32_t scaleSysVarIds_[3];
    ZtDArray<ZaBodyMapAttribute> attributes_;
};

std::ostream& operator<<(std::ostream& os, const ZaUnlockedBodyMap& map);

class ZaExtBodyMap : public ZaUnlockedBodyMap {
public:
    ZaExtBodyMap() = default;
    ZaExtBodyMap(int bodyId, const ZtList<int>& dofs, const ZtList<int>& ids)
        : ZaUnlockedBodyMap(bodyId, dofs, ids) {}
    ZaExtBodyMap(const ZaUnlockedBodyMap& other) : ZaUnlockedBodyMap(other) {}
    ZaExtBodyMap(const ZaExtBodyMap& other) : ZaUnlockedBodyMap(other) {}
    ZaExtBodyMap& operator=(const ZaExtBodyMap& other)
    {
        ZaUnlockedBodyMap::operator=(other);
        return *this;
    }
    ~ZaExtBodyMap() override;
};

// A body map seen through a set of locked variables (may be null: nothing
// is locked). Neither is owned.
class ZaLockedBodyMapRef {
public:
    ZaLockedBodyMapRef(const ZaUnlockedBodyMap* map, const ZaLockedVariables* locked)
        : map(map), locked(locked) {}

    bool isLocked(int id) const { return locked != nullptr && locked->isLocked(id); }
    // Append the map's ids that are not locked, in order.
    void unlockedSysVarIds(ZtDArray<int>& out) const;
    // Append the first unlocked id of each transform whose effective kind
    // is a rotation (translation).
    void unlockedRotationSysVarIds(ZtDArray<int>& out) const;
    void unlockedTranslationSysVarIds(ZtDArray<int>& out) const;

    const ZaUnlockedBodyMap* map;
    const ZaLockedVariables* locked;
};

// Whether two references lock the same variables: all empty sets (none
// given, or holding no id) are the same whatever their flags; non-empty
// sets are the same when they hold the same ids with the same flag.
bool ZaSameLockedVariables(const ZaLockedBodyMapRef& a, const ZaLockedBodyMapRef& b);

#endif
