// The body hierarchy alone: body nodes without elements, indexed by body id
// and linked parent to child. A model hands one out on request and the
// model-file layer loads one from a file.
//
// The tree owns its nodes. Slot i holds the node whose id is i, or null.
// After a successful fill every node from slot 1 on is linked to the node
// in the slot of its parent id and stands among that parent's children, in
// slot order; the root in slot 0 is not linked. A fill that cannot link a
// node posts the reason and leaves the tree empty.
#ifndef MORLOX_MODEL_ZABODYTREE_H
#define MORLOX_MODEL_ZABODYTREE_H

#include <iosfwd>

#include "foundation/ZtArray.h"
#include "model/ZaBodyObj.h"

class ZaBodyTree
{
public:
    ZaBodyTree() : bodyCount(0) {}
    // A tree of copies of the nodes of an array indexed by id.
    explicit ZaBodyTree(const ZtArray<ZaBodyObj*>& source);
    ZaBodyTree(const ZaBodyTree&) = delete;
    ZaBodyTree& operator=(const ZaBodyTree&) = delete;
    ~ZaBodyTree();

    // Deletes every node and empties the array.
    void clear();
    // Replaces the content by copies of the source's nodes (no links, the
    // source's slots kept) and links them by parent id. The source may be
    // this tree's own array. False, with the error posted and the tree
    // empty, when a node's parent id is negative or names no node, or when
    // following the parents from a node never reaches the root (a loop).
    bool assign(const ZtArray<ZaBodyObj*>& source);

    // ZaBodyObj::print of every node in slot order.
    void print(std::ostream& out) const;
    // The body count becomes the number of filled slots.
    void countBodies();
    // The id is within the array and its slot holds a node.
    bool hasBody(int id) const;
    // The node of that id; the id must be within the array.
    ZaBodyObj* body(int id) const { return bodies[id]; }
    // The largest id from 1 up whose slot holds a node; 0 when there is none.
    int lastBodyId() const;

    ZtDArray<ZaBodyObj*> bodies;
    int bodyCount;

private:
    // Every node's parent chain ends at slot 0; posts the first node that
    // lies on a loop. The parent ids must name filled slots.
    bool reachesRoot() const;
};

#endif
