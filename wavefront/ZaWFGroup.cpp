/*
 * Finds, creates and compares named groups, and turns the text of a "g" line into group pointers.
 * ZaWFReadGroupNames reads the line, has it split, and passes each name to the table's findOrAdd,
 * which looks in the index first and only then creates a group through ZaWFNewGroup. The group
 * list and the table's index must stay in step, so add enters a new group in both.
 */
#include "wavefront/ZaWFGroup.h"

#include <new>

#include "foundation/ZtError.h"

ZaWFGroup* ZaWFFindGroup(const ZaWFGroupList& groups, const ZtStr& name)
{
    for (ZaWFGroup* g : groups)
        if (g != nullptr && g->name == name)
            return g;
    return nullptr;
}

ZaWFGroup* ZaWFNewGroup(ZaWFGroupList& groups, const ZtStr& name)
{
    ZaWFGroup* g = new (std::nothrow) ZaWFGroup(name);
    if (g == nullptr) {
        ZtPostError("Memory allocation error.");
        return nullptr;
    }
    groups.push_back(g);
    return g;
}

// Not symmetric when names repeat: with a = {x, x} and b = {x, y} the answer is true, with the two
// swapped it is false. A null entry in a also gives false.
bool ZaWFSameGroups(const ZaWFGroupList& a, const ZaWFGroupList& b)
{
    if (a.size() != b.size())
        return false;
    for (ZaWFGroup* g : a)
        if (g == nullptr || ZaWFFindGroup(b, g->name) == nullptr)
            return false;
    return true;
}

ZaWFGroupTable::ZaWFGroupTable(ZaWFGroupList& groups) : groups_(groups), nullNamed_(nullptr)
{
    for (ZaWFGroup* g : groups_) {
        if (g == nullptr)
            continue;
        if (g->name.isNull()) {
            if (nullNamed_ == nullptr)
                nullNamed_ = g;
        } else {
            byName_.emplace(g->name, g);  // keeps the first of a name
        }
    }
}

ZaWFGroup* ZaWFGroupTable::find(const ZtStr& name) const
{
    if (name.isNull())
        return nullNamed_;
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

ZaWFGroup* ZaWFGroupTable::findOrAdd(const ZtStr& name)
{
    ZaWFGroup* g = find(name);
    return g != nullptr ? g : add(name);
}

ZaWFGroup* ZaWFGroupTable::add(const ZtStr& name)
{
    ZaWFGroup* g = ZaWFNewGroup(groups_, name);
    if (g == nullptr)
        return nullptr;
    if (name.isNull()) {
        if (nullNamed_ == nullptr)
            nullNamed_ = g;
    } else {
        // emplace leaves an existing entry alone, so the earlier group of a repeated name remains
        // the one found.
        byName_.emplace(name, g);
    }
    return g;
}

std::vector<ZtStr> ZaWFSplitGroupNames(const ZtStr& line)
{
    std::vector<ZtStr> names;
    ZtStr text = line.isNull() ? ZtStr("") : line;
    text.trimRight();
    text.trimLeft(false);
    // Each pass erases at least one character, so the loop ends. "a  b" with two blanks gives "a",
    // an empty name and "b".
    while (text.length() > 0) {
        int blank = 0;
        if (text.findChar(' ', &blank)) {
            ZtStr name = text.left(blank);
            name.trimLeft(false);
            name.trimRight();
            // The count removed is the trimmed name's, so leading tabs before
            // a name shift the cut; names then come out as the statement
            // has always split them.
            text.erase(0, name.length() + 1);
            names.push_back(name);
        } else {
            names.push_back(text);
            break;
        }
    }
    return names;
}

void ZaWFReadGroupNames(std::istream& in, ZaWFGroupTable& groups, ZaWFGroupList& current)
{
    ZtStr line;
    line.readLine(in);
    current.clear();
    for (const ZtStr& name : ZaWFSplitGroupNames(line)) {
        ZaWFGroup* g = groups.findOrAdd(name);
        // Groups gathered before the failure stay in current.
        if (g == nullptr)
            return;
        current.push_back(g);
    }
}
