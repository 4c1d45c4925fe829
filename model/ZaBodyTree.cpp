/*
 * Builds a linked hierarchy out of an array of nodes indexed by body id. assign copies the nodes,
 * checks that each parent id names a filled slot, then has reachesRoot rule out loops, and only
 * then sets the links. The order matters, because the later passes use parent ids as indices
 * without testing them again. Slot 0 is the root, so its own parent id is never looked at.
 */
#include "model/ZaBodyTree.h"

#include <vector>

#include "foundation/ZtError.h"

ZaBodyTree::ZaBodyTree(const ZtArray<ZaBodyObj*>& source) : bodyCount(0)
{
    assign(source);
}

ZaBodyTree::~ZaBodyTree()
{
    clear();
}

void ZaBodyTree::clear()
{
    ZtDeleteElements(bodies);
    bodyCount = 0;
}

bool ZaBodyTree::assign(const ZtArray<ZaBodyObj*>& source)
{
    // The copies are taken before the old nodes go, so that the source may
    // be this tree's own array.
    const int n = source.count();
    ZtDArray<ZaBodyObj*> copies(n);
    for (int i = 0; i < n; ++i)
        copies[i] = source[i] != nullptr ? new ZaBodyObj(*source[i]) : nullptr;
    clear();
    // From here the tree owns the copies, so the failure paths below can free them through
    // clear().
    bodies = copies;
    countBodies();

    // Each parent's child array is sized once, then filled in slot order.
    ZtDArray<int> childCounts(n);
    for (int i = 1; i < n; ++i) {
        ZaBodyObj* body = bodies[i];
        if (body == nullptr)
            continue;
        const int parentId = body->parentId();
        if (parentId < 0) {
            ZtPostError("Body %d has an invalid parent id.", body->id());
            clear();
            return false;
        }
        if (parentId >= n || bodies[parentId] == nullptr) {
            ZtPostError("Could not find parent body %d for child body %d.", parentId, body->id());
            clear();
            return false;
        }
        ++childCounts[parentId];
    }
    if (!reachesRoot()) {
        clear();
        return false;
    }
    // The counts first size the child arrays, then restart at 0 as fill positions. If bodies 1, 2
    // and 3 have parents 0, 0 and 1, the counts are 2, 1, 0, 0; body 0 receives 1 and 2, and body
    // 1 receives 3.
    for (int i = 0; i < n; ++i) {
        if (bodies[i] != nullptr)
            bodies[i]->children().resize(childCounts[i]);
        childCounts[i] = 0;
    }
    for (int i = 1; i < n; ++i) {
        ZaBodyObj* body = bodies[i];
        if (body == nullptr)
            continue;
        ZaBodyObj* parent = bodies[body->parentId()];
        body->setParent(parent);
        parent->children()[childCounts[body->parentId()]++] = body;
    }
    return true;
}

bool ZaBodyTree::reachesRoot() const
{
    // A walk up from each node stops at a node already known to reach the
    // root; meeting a node of the current walk again is a loop.
    enum : unsigned char { Unknown, OnWalk, Rooted };
    const int n = bodies.count();
    std::vector<unsigned char> state(std::size_t(n), Unknown);
    if (n > 0)
        state[0] = Rooted;
    std::vector<int> walk;
    for (int i = 1; i < n; ++i) {
        if (bodies[i] == nullptr)
            continue;
        walk.clear();
        int j = i;
        // If body 2 names 3 as parent and 3 names 2, the walk marks both and comes back to 2,
        // which is still OnWalk.
        while (state[std::size_t(j)] == Unknown) {
            state[std::size_t(j)] = OnWalk;
            walk.push_back(j);
            j = bodies[j]->parentId();
        }
        if (state[std::size_t(j)] == OnWalk) {
            ZtPostError("Body %d has an invalid parent id.", bodies[i]->id());
            return false;
        }
        // Promoting the whole walk leaves no OnWalk mark behind, so that such a mark can only come
        // from the current walk.
        for (int k : walk)
            state[std::size_t(k)] = Rooted;
    }
    return true;
}

void ZaBodyTree::print(std::ostream& out) const
{
    for (int i = 0; i < bodies.count(); ++i) {
        if (bodies[i] != nullptr)
            bodies[i]->print(out);
    }
}

void ZaBodyTree::countBodies()
{
    // bodies is public, so a change made directly to the array needs this recount to bring
    // bodyCount back in step.
    bodyCount = 0;
    for (int i = 0; i < bodies.count(); ++i) {
        if (bodies[i] != nullptr)
            ++bodyCount;
    }
}

bool ZaBodyTree::hasBody(int id) const
{
    return id >= 0 && id < bodies.count() && bodies[id] != nullptr;
}

int ZaBodyTree::lastBodyId() const
{
    for (int i = bodies.count() - 1; i >= 1; --i) {
        if (bodies[i] != nullptr)
            return i;
    }
    return 0;
}
