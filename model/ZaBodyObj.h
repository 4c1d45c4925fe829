// The body node of the articulated model.
//
// ZaGenericBody is the interface through which the rest of the system reads
// any body: name, ids, parent, children, transform and scale. ZaBodyObj is
// the node itself: what a body tree holds and what the object stream stores
// as its 'X' record. The runtime model's bodies (ZaBody) add their element
// pools to it.
//
// The parent and children pointers are links set when bodies are linked,
// never owners: destroying a node deletes none of them. Each child's parent
// id is the node's id (setId keeps it so).
#ifndef MORLOX_MODEL_ZABODYOBJ_H
#define MORLOX_MODEL_ZABODYOBJ_H

#include <cstdint>
#include <iosfwd>

#include "foundation/ZtArray.h"
#include "foundation/ZtStr.h"
#include "foundation/geometry/ZtCoordSystem.h"

class ZaGenericBody
{
public:
    virtual ~ZaGenericBody() = default;

    virtual const ZtStr& name() const = 0;
    // -1 when the body has no parent.
    virtual int parentId() const = 0;
    virtual int id() const = 0;
    // Null while the body is not linked.
    virtual ZaGenericBody* parent() const = 0;
    virtual int childCount() const = 0;
    // Child i, 0-based, without a bounds test.
    virtual ZaGenericBody* child(int i) const = 0;
    // The transform relative to the parent.
    virtual void getTransform(ZtCoordSystem& out) const = 0;
    virtual float scale() const = 0;
};

class ZaBodyObj : public ZaGenericBody
{
public:
    static constexpr uint64_t kMarker = 0x98ab12;

    // Id and parent id -1, a null name, the identity, scale 1, unlinked.
    ZaBodyObj();
    // Id, parent id, name, transform and scale; the copy is not linked.
    ZaBodyObj(const ZaBodyObj& other);
    ZaBodyObj& operator=(const ZaBodyObj&) = delete;
    ~ZaBodyObj() override;

    const ZtStr& name() const override { return name_; }
    int parentId() const override { return parentId_; }
    int id() const override { return id_; }
    ZaBodyObj* parent() const override { return parent_; }
    int childCount() const override { return children_.count(); }
    ZaBodyObj* child(int i) const override { return children_[i]; }
    void getTransform(ZtCoordSystem& out) const override { out = transform_; }
    float scale() const override { return scale_; }

    uint64_t marker() const { return marker_; }
    const ZtCoordSystem& transform() const { return transform_; }
    const ZtDArray<ZaBodyObj*>& children() const { return children_; }
    ZtDArray<ZaBodyObj*>& children() { return children_; }

    // The id, which every child takes as its parent id.
    void setId(int id);
    void setParentId(int parentId) { parentId_ = parentId; }
    void setName(const ZtStr& name) { name_ = name; }
    void setTransform(const ZtCoordSystem& transform) { transform_ = transform; }
    void setScale(float scale) { scale_ = scale; }
    void setParent(ZaBodyObj* parent) { parent_ = parent; }
    // Appends a link to the child; the child's own fields are not touched.
    void addChild(ZaBodyObj* child);
    // Removes the link; later children move down by one. A pointer that is
    // not a child changes nothing.
    void removeChild(ZaBodyObj* child);

    // Ids -1, unlinked from the parent, the identity, scale 1; the name and
    // the children stay.
    void reset();

    // False for this body itself and when this body is the root (id 0);
    // true when the other is the root; otherwise whether the other is met
    // walking up the parents before a body with id 0. A chain that ends
    // before the root gives false.
    bool isDescendantOf(const ZaGenericBody* other) const;

    // The 'X' record of the object stream. write posts the first failure
    // and stops; read starts after the record's letter line, posts the
    // first failure and keeps what it read before. Both return false after
    // a failure.
    bool write(std::ostream& out) const;
    bool read(std::istream& in);
    // A readable dump for diagnostics.
    void print(std::ostream& out) const;

protected:
    uint64_t marker_;
    int id_;
    int parentId_;
    ZtStr name_;
    ZtCoordSystem transform_;
    float scale_;
    ZaBodyObj* parent_;
    ZtDArray<ZaBodyObj*> children_;
};

#endif
