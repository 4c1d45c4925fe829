#include "model/ZaBodyTree.h"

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

void ZaBodyTree::print(std::ostream& out) const
{
    for (int i = 0; i < bodies.count(); ++i) {
        if (bodies[i] != nullptr)
            bodies[i]->print(out);
    }
}

void ZaBodyTree::countBodies()
{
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
