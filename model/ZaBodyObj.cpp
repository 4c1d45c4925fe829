/*
 * Keeps a body node's links to its parent and children, and turns the node into text and back.
 * Linking takes two calls, since addChild records only the downward link and setParent only the
 * upward one. write and read share one layout: name, id, parent name and parent id on a line each,
 * then four rows of three numbers. read restores ids but no pointers, so the nodes must be linked
 * by parent id afterwards.
 */
#include "model/ZaBodyObj.h"

#include <ios>
#include <istream>
#include <limits>
#include <ostream>

#include "foundation/ZtError.h"

namespace {

const char* NameOrNull(const ZtStr& name)
{
    return name.isNull() ? "NULL" : name.cStr();
}

// Discards the rest of the current line, line feed included, however long.
void SkipLine(std::istream& in)
{
    in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
}

} // namespace

ZaBodyObj::ZaBodyObj()
    : marker_(kMarker), id_(-1), parentId_(-1), scale_(1.0f), parent_(nullptr)
{
}

// children_ is not initialised from the other node, so the copy starts without children. The
// parent id is still taken over, which is what lets ZaBodyTree::assign link its copies among
// themselves.
ZaBodyObj::ZaBodyObj(const ZaBodyObj& other)
    : ZaGenericBody(),
      marker_(kMarker),
      id_(other.id_),
      parentId_(other.parentId_),
      name_(other.name_),
      transform_(other.transform_),
      scale_(other.scale_),
      parent_(nullptr)
{
}

ZaBodyObj::~ZaBodyObj()
{
    reset();
    children_.clear();
    name_.release();
    marker_ = 0;
}

void ZaBodyObj::setId(int id)
{
    id_ = id;
    for (int i = 0; i < children_.count(); ++i)
        children_[i]->setParentId(id);
}

void ZaBodyObj::addChild(ZaBodyObj* child)
{
    const int n = children_.count();
    children_.resize(n + 1);
    children_[n] = child;
}

void ZaBodyObj::removeChild(ZaBodyObj* child)
{
    const int n = children_.count();
    for (int i = 0; i < n; ++i) {
        if (children_[i] != child)
            continue;
        // With four children and the match at index 1, children 2 and 3 move to 1 and 2 before the
        // array is cut to three, so the order is kept.
        for (int j = i + 1; j < n; ++j)
            children_[j - 1] = children_[j];
        children_.resize(n - 1);
        return;
    }
}

void ZaBodyObj::reset()
{
    id_ = -1;
    parentId_ = -1;
    parent_ = nullptr;
    transform_ = ZtCoordSystem();
    scale_ = 1.0f;
}

bool ZaBodyObj::isDescendantOf(const ZaGenericBody* other) const
{
    if (other == nullptr || other == this || id_ == 0)
        return false;
    if (other->id() == 0)
        return true;
    // For the chain 5, 2, 0, asking body 5 about body 2 matches at the first step, while asking
    // about body 7 gives false at body 0.
    for (const ZaGenericBody* body = parent_; body != nullptr; body = body->parent()) {
        if (body == other)
            return true;
        if (body->id() == 0)
            return false;
    }
    return false;
}

bool ZaBodyObj::write(std::ostream& out) const
{
    out << "   X\n " << name_.cStr() << "\n " << id_ << '\n';
    if (!out) {
        ZtPostError("Unable to write name and id.");
        return false;
    }
    // A linked node writes its parent's current id, an unlinked one the parent id it stores. The
    // placeholder name keeps the line count the same, since read skips one line there.
    if (parent_ != nullptr) {
        out << ' ' << parent_->name().cStr() << '\n';
        if (!out) {
            ZtPostError("Unable to write parent name.");
            return false;
        }
        out << ' ' << parent_->id() << '\n';
        if (!out) {
            ZtPostError("Unable to write parent id.");
            return false;
        }
    } else {
        out << " <NOT_YET_ASSIGNED>\n " << parentId_ << '\n';
    }
    const std::streamsize precision = out.precision();
    out << std::fixed;
    out.precision(6);
    // A failed row ends the loop through this flag instead of returning, so that the stream's
    // precision is put back either way.
    bool written = true;
    for (int row = 0; row < 4 && written; ++row) {
        const float* m = transform_.m + 4 * row;
        out << "  " << double(m[0]) << "  " << double(m[1]) << "  " << double(m[2]) << '\n';
        if (!out) {
            ZtPostError("Unable to write transformation row %d.", row + 1);
            written = false;
        }
    }
    out.precision(precision);
    return written;
}

bool ZaBodyObj::read(std::istream& in)
{
    ZtStr line;
    line.readLine(in);
    if (line.isNull()) {
        ZtPostError("Unable to read name.");
        return false;
    }
    // The name is a whole line and may hold spaces; trimming takes off the blank that write puts
    // before it.
    line.trimLeft();
    line.trimRight();
    name_ = line;
    int value = 0;
    if (!(in >> value)) {
        ZtPostError("Unable to read id.");
        return false;
    }
    id_ = value;
    // The rest of the id line, then the parent name: bodies are linked by
    // parent id, so the name is not needed.
    SkipLine(in);
    SkipLine(in);
    if (!(in >> value)) {
        ZtPostError("Unable to read parent id.");
        return false;
    }
    parentId_ = value;
    // The record holds three of each row's four numbers; the fourth keeps its value from the
    // identity set here.
    transform_ = ZtCoordSystem();
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            double element = 0.0;
            if (!(in >> element)) {
                ZtPostError("Unable to read matrix.");
                return false;
            }
            transform_.m[4 * row + column] = float(element);
        }
    }
    return true;
}

void ZaBodyObj::print(std::ostream& out) const
{
    out << "---\nName:\t" << NameOrNull(name_) << '\n';
    out << "Id:\t" << id_ << '\n';
    out << "Parent Id:\t" << parentId_ << '\n';
    out << "Parent Name:\t" << (parent_ != nullptr ? NameOrNull(parent_->name()) : "[parent unassigned]")
        << '\n';
    out << "Num Children:\t" << children_.count() << '\n';
    for (int i = 0; i < children_.count(); ++i) {
        if (i > 0)
            out << ',';
        out << NameOrNull(children_[i]->name());
    }
    out << '\n';
    transform_.print(out);
    out << '\n';
}
