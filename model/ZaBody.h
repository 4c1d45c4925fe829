// The bodies of the runtime model.
//
// A ZaBody is a body node (ZaBodyObj) that also points at the elements that
// belong to it, in six pools: polygons, flexible polygons, textured
// polygons, triangle meshes, textured triangle meshes and bones. The model
// owns the bodies and, through its flat element lists, the elements: the
// pools only refer and never delete what they point to.
//
// Each element's body id is the id of the body whose pool lists it
// (ZaBody::setId keeps them equal).
#ifndef MORLOX_MODEL_ZABODY_H
#define MORLOX_MODEL_ZABODY_H

#include <vector>

#include "foundation/ZtList.h"
#include "model/ZaBodyObj.h"

class ZaBone;
class ZaFlexiblePolygon;
class ZaPolygon;
class ZaTexturedPolygon;
class ZaTexturedTriangleMesh;
class ZaTriangleMesh;
class ZaVertex;

// The element pointers of one kind of a body, in the order they were added.
//
// Besides its elements a pool has a number of slots: the places it reports
// as allocated. Adding to a pool whose slots are all in use first adds a
// step of empty slots; trimming cuts the slots to the count. The slots are
// a number kept beside the storage, which grows geometrically, so that
// trimming after every add costs nothing.
template <class T>
class ZaElementPool
{
public:
    explicit ZaElementPool(int step) : step_(step), slots_(0) {}

    int count() const { return int(elements_.size()); }
    int slots() const { return slots_; }
    int step() const { return step_; }
    bool isEmpty() const { return elements_.empty(); }
    T* operator[](int i) const { return elements_[std::size_t(i)]; }
    const std::vector<T*>& elements() const { return elements_; }

    void add(T* element)
    {
        if (count() == slots_)
            slots_ += step_;
        elements_.push_back(element);
    }
    // The slots grow by whole steps until they hold the new elements too.
    void append(const std::vector<T*>& more)
    {
        const int needed = count() + int(more.size());
        if (needed > slots_)
            slots_ += (needed - slots_ + step_ - 1) / step_ * step_;
        elements_.insert(elements_.end(), more.begin(), more.end());
    }
    void set(const std::vector<T*>& elements)
    {
        elements_ = elements;
        slots_ = count();
    }
    // The last element takes slot i; the slot count stays.
    void removeAt(int i)
    {
        elements_[std::size_t(i)] = elements_.back();
        elements_.pop_back();
    }
    // Removes the first slot holding the element; false when none does.
    bool remove(const T* element)
    {
        for (int i = 0; i < count(); ++i) {
            if (elements_[std::size_t(i)] == element) {
                removeAt(i);
                return true;
            }
        }
        return false;
    }
    // No elements and no slots.
    void clear()
    {
        std::vector<T*>().swap(elements_);
        slots_ = 0;
    }
    void trim() { slots_ = count(); }

private:
    std::vector<T*> elements_;
    int step_;
    int slots_;
};

class ZaBody : public ZaBodyObj
{
public:
    ZaBody();
    // The body node's part only: the copy has empty pools and no links.
    ZaBody(const ZaBody& other);
    ZaBody& operator=(const ZaBody&) = delete;
    ~ZaBody() override;

    ZaBody* parent() const override { return static_cast<ZaBody*>(parent_); }

    // No children and empty pools; no element is deleted.
    void clear();
    // The id, taken as parent id by every child and as body id by every
    // element (meshes also move their vertices' flex-to-body effects that
    // named the old id). Called through a ZaBodyObj it reaches only the
    // children.
    void setId(int id);

    void addPolygon(ZaPolygon* polygon) { polygons_.add(polygon); }
    void addFlexiblePolygon(ZaFlexiblePolygon* polygon) { flexiblePolygons_.add(polygon); }
    void addTexturedPolygon(ZaTexturedPolygon* polygon) { texturedPolygons_.add(polygon); }
    void addTriangleMesh(ZaTriangleMesh* mesh) { triangleMeshes_.add(mesh); }
    void addTexturedTriangleMesh(ZaTexturedTriangleMesh* mesh) { texturedTriangleMeshes_.add(mesh); }
    void addBone(ZaBone* bone) { bones_.add(bone); }

    void appendPolygons(const std::vector<ZaPolygon*>& more) { polygons_.append(more); }
    void appendTexturedPolygons(const std::vector<ZaTexturedPolygon*>& more)
    {
        texturedPolygons_.append(more);
    }
    void appendTriangleMeshes(const std::vector<ZaTriangleMesh*>& more) { triangleMeshes_.append(more); }
    void appendTexturedTriangleMeshes(const std::vector<ZaTexturedTriangleMesh*>& more)
    {
        texturedTriangleMeshes_.append(more);
    }

    void setPolygons(const std::vector<ZaPolygon*>& elements) { polygons_.set(elements); }
    void setFlexiblePolygons(const std::vector<ZaFlexiblePolygon*>& elements)
    {
        flexiblePolygons_.set(elements);
    }
    void setTexturedPolygons(const std::vector<ZaTexturedPolygon*>& elements)
    {
        texturedPolygons_.set(elements);
    }
    void setTriangleMeshes(const std::vector<ZaTriangleMesh*>& elements) { triangleMeshes_.set(elements); }
    void setTexturedTriangleMeshes(const std::vector<ZaTexturedTriangleMesh*>& elements)
    {
        texturedTriangleMeshes_.set(elements);
    }

    const ZaElementPool<ZaPolygon>& polygons() const { return polygons_; }
    const ZaElementPool<ZaFlexiblePolygon>& flexiblePolygons() const { return flexiblePolygons_; }
    const ZaElementPool<ZaTexturedPolygon>& texturedPolygons() const { return texturedPolygons_; }
    const ZaElementPool<ZaTriangleMesh>& triangleMeshes() const { return triangleMeshes_; }
    const ZaElementPool<ZaTexturedTriangleMesh>& texturedTriangleMeshes() const
    {
        return texturedTriangleMeshes_;
    }
    const ZaElementPool<ZaBone>& bones() const { return bones_; }

    // The pool's last element moves into slot i; nothing is deleted.
    void removePolygonAt(int i) { polygons_.removeAt(i); }
    void removeTexturedPolygonAt(int i) { texturedPolygons_.removeAt(i); }
    // The first slot holding the element, as the slot forms; an element
    // that is not in the pool changes nothing.
    void removePolygon(const ZaPolygon* polygon) { polygons_.remove(polygon); }
    void removeTexturedPolygon(const ZaTexturedPolygon* polygon) { texturedPolygons_.remove(polygon); }

    // The pool keeps no elements and no slots; nothing is deleted.
    void clearPolygons() { polygons_.clear(); }
    void clearFlexiblePolygons() { flexiblePolygons_.clear(); }
    void clearTexturedPolygons() { texturedPolygons_.clear(); }
    void clearTriangleMeshes() { triangleMeshes_.clear(); }
    void clearTexturedTriangleMeshes() { texturedTriangleMeshes_.clear(); }
    void clearBones() { bones_.clear(); }

    // Every pool's slots cut to its count.
    void trimPools();

    // Any polygon, flexible polygon, textured polygon or mesh; bones do not
    // count.
    bool hasGeometry() const;

    // The vertices of the polygons, textured polygons, triangle meshes and
    // textured triangle meshes, in that order: flex-to-body effects naming
    // the old id name the new one.
    void replaceFlex2BodyId(int oldId, int newId) const;
    // Appends each body id named by a flex-to-body effect of those vertices
    // that the list does not hold yet, in the order found.
    void collectFlex2BodyIds(ZtList<int>& ids) const;
    // Appends the address of every one of those vertices, in that order.
    void collectVertices(std::vector<ZaVertex*>& vertices) const;

    // The output gets this body's parent id, id, name and transform; the
    // scale is not copied.
    void copyToBodyObj(ZaBodyObj& out) const;

    // Called by the object-stream reader after each body it reads.
    void emptyHook() {}

private:
    ZaElementPool<ZaPolygon> polygons_;
    ZaElementPool<ZaFlexiblePolygon> flexiblePolygons_;
    ZaElementPool<ZaTexturedPolygon> texturedPolygons_;
    ZaElementPool<ZaTriangleMesh> triangleMeshes_;
    ZaElementPool<ZaTexturedTriangleMesh> texturedTriangleMeshes_;
    ZaElementPool<ZaBone> bones_;
};

#endif
