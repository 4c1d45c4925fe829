/*
 * Keeps tags with their values in the order they were first added, and writes and reads them as
 * text. Each pair is a heap object owned through a list node; removal may leave a node linked but
 * marked deleted, so the walks step through Live or test the mark. A single set or get searches
 * the list, while merge, addMissing and parse first build a TagIndex over it. The text from
 * toString has the form parse reads. The optional functions work on pointers to list pointers and
 * create or delete the list itself as needed.
 */
#include "foundation/ZtTagValueList.h"

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "foundation/ZtError.h"
#include "foundation/ZtValueParsers.h"

namespace {

// The node's data is untyped; the cast holds because this code appends nothing but ZtTagValuePair
// objects.
ZtTagValuePair* PairOf(const ZtDLListNode* node)
{
    return static_cast<ZtTagValuePair*>(node->data);
}

// The next live node from node on (node itself included).
const ZtDLListNode* Live(const ZtDLListNode* node)
{
    while (node && node->deleted)
        node = node->next;
    return node;
}

bool StartsWith(const ZtStr& s, const char* prefix)
{
    // The length is tested before memcmp, which would otherwise read past a tag shorter than the
    // prefix.
    size_t n = std::strlen(prefix);
    return !s.isNull() && size_t(s.length()) >= n && std::memcmp(s.cStr(), prefix, n) == 0;
}

const char* const TagDelimiters = " \t\n\r";

// The first live node of each tag of a list, so that setting many pairs at
// once costs no search through the list for each of them. The null tag has
// a key of its own, apart from the empty one.
class TagIndex {
public:
    explicit TagIndex(const ZtDoubleLinkedList& pairs)
    {
        for (const ZtDLListNode* n = Live(pairs.head()); n; n = Live(n->next))
            nodes_.emplace(KeyOf(PairOf(n)->tag), const_cast<ZtDLListNode*>(n));
    }

    ZtDLListNode* find(const ZtStr& tag) const
    {
        auto it = nodes_.find(KeyOf(tag));
        return it == nodes_.end() ? nullptr : it->second;
    }

    void add(const ZtStr& tag, ZtDLListNode* node) { nodes_.emplace(KeyOf(tag), node); }

private:
    static std::string KeyOf(const ZtStr& tag)
    {
        if (tag.isNull())
            return std::string();
        // The mark keeps the keys apart: the null tag gives an empty key, the empty tag "=", and
        // "a" gives "=a".
        std::string key(1, '=');
        key += tag.cStr();  // as far as ZtStr equality compares
        return key;
    }

    std::unordered_map<std::string, ZtDLListNode*> nodes_;
};

// set() through an index of the list: values here are never null.
void SetIndexed(ZtDoubleLinkedList& pairs, TagIndex& index, const ZtStr& tag, const ZtStr& value)
{
    if (ZtDLListNode* node = index.find(tag)) {
        PairOf(node)->value = value;
        return;
    }
    // append puts the new node last, so tail() is the node to index, and add must follow at once.
    // Without it a tag occurring twice in one source would be appended twice.
    pairs.append(new ZtTagValuePair{tag, value});
    index.add(tag, pairs.tail());
}

}  // namespace

ZtTagValueList::ZtTagValueList(const ZtTagValueList& src)
{
    copyFrom(src, true);
}

ZtTagValueList::ZtTagValueList(const ZtTagValueList& src, bool keepTimecodes)
{
    copyFrom(src, keepTimecodes);
}

ZtTagValueList& ZtTagValueList::operator=(const ZtTagValueList& src)
{
    copyFrom(src, true);
    return *this;
}

ZtTagValueList::~ZtTagValueList()
{
    clear();
}

void ZtTagValueList::copyFrom(const ZtTagValueList& src, bool keepTimecodes)
{
    // Clearing first would otherwise destroy the source of a self-assignment.
    if (&src == this)
        return;
    clear();
    for (const ZtDLListNode* n = Live(src.pairs_.head()); n; n = Live(n->next)) {
        const ZtTagValuePair* pair = PairOf(n);
        if (keepTimecodes || !isTimecodeTag(pair->tag))
            appendCopy(*pair);
    }
}

void ZtTagValueList::clear()
{
    ZtDLListNode* node = pairs_.head();
    while (node) {
        // The successor is read before remove, after which the node may no longer be usable.
        // remove hands back the pair, which is deleted here; a node already marked had its pair
        // deleted at its own removal.
        ZtDLListNode* next = node->next;
        if (!node->deleted)
            delete static_cast<ZtTagValuePair*>(pairs_.remove(node));
        node = next;
    }
}

ZtDLListNode* ZtTagValueList::findNode(const ZtStr& tag) const
{
    // Tags compare as ZtStr does, so a null tag finds only a null tag, never an empty one.
    for (const ZtDLListNode* n = Live(pairs_.head()); n; n = Live(n->next))
        if (PairOf(n)->tag == tag)
            return const_cast<ZtDLListNode*>(n);
    return nullptr;
}

void ZtTagValueList::set(const ZtStr& tag, const ZtStr& value)
{
    ZtDLListNode* node = findNode(tag);
    // A null value means "remove". An existing pair keeps its place in the order when its value
    // changes, a new one goes to the end, and a null value for an unknown tag does nothing.
    if (node) {
        if (value.isNull())
            delete static_cast<ZtTagValuePair*>(pairs_.remove(node));
        else
            PairOf(node)->value = value;
        return;
    }
    if (!value.isNull())
        pairs_.append(new ZtTagValuePair{tag, value});
}

ZtStr ZtTagValueList::get(const ZtStr& tag) const
{
    const ZtDLListNode* node = findNode(tag);
    // A null result stands for a missing tag; a tag set to empty text returns a string that is not
    // null.
    return node ? PairOf(node)->value : ZtStr();
}

void ZtTagValueList::appendCopy(const ZtTagValuePair& pair)
{
    pairs_.append(new ZtTagValuePair{pair.tag, pair.value});
}

void ZtTagValueList::merge(const ZtTagValueList& src)
{
    if (&src == this)
        return;
    // One pass builds the index, so the cost grows with the sum of the two lengths, not their
    // product.
    TagIndex index(pairs_);
    for (const ZtDLListNode* n = Live(src.pairs_.head()); n; n = Live(n->next)) {
        const ZtTagValuePair* pair = PairOf(n);
        // A null value in src is passed over; unlike in set, it does not remove the tag here. When
        // src repeats a tag, its last value wins.
        if (!pair->value.isNull())
            SetIndexed(pairs_, index, pair->tag, pair->value);
    }
}

void ZtTagValueList::addMissing(const ZtTagValueList& src, bool includeTimecodes)
{
    if (&src == this)
        return;
    TagIndex index(pairs_);
    for (const ZtDLListNode* n = Live(src.pairs_.head()); n; n = Live(n->next)) {
        const ZtTagValuePair* pair = PairOf(n);
        if (!includeTimecodes && isTimecodeTag(pair->tag))
            continue;
        // SetIndexed adds each new tag to the index, so when src repeats a missing tag the first
        // non-null value stays: "1" then "2" leaves "1", where merge would leave "2".
        if (!index.find(pair->tag) && !pair->value.isNull())
            SetIndexed(pairs_, index, pair->tag, pair->value);
    }
}

bool ZtTagValueList::equal(const ZtTagValueList& other) const
{
    if (count() != other.count())
        return false;
    const ZtDLListNode* a = Live(pairs_.head());
    const ZtDLListNode* b = Live(other.pairs_.head());
    // Position counts: the same pairs in another order are not equal. A null value also differs
    // from an empty one.
    for (; a && b; a = Live(a->next), b = Live(b->next))
        if (PairOf(a)->tag != PairOf(b)->tag || PairOf(a)->value != PairOf(b)->value)
            return false;
    return !a && !b;
}

void ZtTagValueList::toString(ZtStr& out, bool colonTags) const
{
    // Built whole: a long tag or value is written out in full.
    std::string text;
    bool first = true;
    for (const ZtDLListNode* n = Live(pairs_.head()); n; n = Live(n->next)) {
        const ZtTagValuePair* pair = PairOf(n);
        if (!first)
            text += "  ";
        first = false;
        if (colonTags)
            text += ':';
        text.append(pair->tag.cStr(), size_t(pair->tag.length()));
        text += " \"";
        const char* v = pair->value.cStr();
        for (int i = 0, len = pair->value.length(); i < len; ++i) {
            // Both characters need the backslash, or a quote inside the value would look like its
            // end: the value a"b is written as "a\"b". Tags are written without quotes or escapes.
            if (v[i] == '\\' || v[i] == '"')
                text += '\\';
            text += v[i];
        }
        text += '"';
    }
    out = ZtStr(text.data(), int(text.size()));
}

ZtStr ZtTagValueList::asText(bool colonTags) const
{
    ZtStr out;
    toString(out, colonTags);
    return out;
}

bool ZtTagValueList::isReservedTag(const ZtStr& tag)
{
    if (!StartsWith(tag, "$$"))
        return false;
    const char* t = tag.cStr();
    // These are the characters of TagDelimiters: a reserved tag must be readable as one token.
    // "$$" by itself qualifies.
    for (int i = 0, len = tag.length(); i < len; ++i)
        if (t[i] == ' ' || t[i] == '\t' || t[i] == '\n' || t[i] == '\r')
            return false;
    return true;
}

bool ZtTagValueList::isTimecodeTag(const ZtStr& tag)
{
    return StartsWith(tag, "$$tc_");
}

// ---------------------------------------------------------------------------
// Optional lists

ZtStr ZtTagValueList::asTextOptional(const ZtTagValueList* const* p, bool colonTags)
{
    if (!p || !*p)
        return ZtStr("");
    return (*p)->asText(colonTags);
}

void ZtTagValueList::assignOptional(ZtTagValueList** dst, const ZtTagValueList* const* src,
                                    bool keepTimecodes)
{
    // Compares the places holding the pointers, not the lists. Two places holding the same list
    // are caught by the self test in copyFrom.
    if (!dst || static_cast<const void*>(dst) == static_cast<const void*>(src))
        return;
    // A missing source deletes the destination list, whereas mergeOptional and addMissingOptional
    // leave it as it is.
    if (!src || !*src) {
        delete *dst;
        *dst = nullptr;
        return;
    }
    if (!*dst)
        *dst = new ZtTagValueList(**src, keepTimecodes);
    else
        (*dst)->copyFrom(**src, keepTimecodes);
}

void ZtTagValueList::assignOptional(ZtTagValueList*& dst, const ZtTagValueList* src,
                                    bool keepTimecodes)
{
    // &src is the address of the parameter, so it never equals &dst; assigning a list to itself
    // relies on copyFrom.
    assignOptional(&dst, &src, keepTimecodes);
}

void ZtTagValueList::mergeOptional(ZtTagValueList** dst, const ZtTagValueList* const* src)
{
    if (!dst || !src || !*src)
        return;
    if (!*dst)
        *dst = new ZtTagValueList(**src);
    else
        (*dst)->merge(**src);
}

void ZtTagValueList::addMissingOptional(ZtTagValueList** dst, const ZtTagValueList* const* src,
                                        bool includeTimecodes)
{
    if (!dst || !src || !*src)
        return;
    if (!*dst)
        *dst = new ZtTagValueList(**src, includeTimecodes);
    else
        (*dst)->addMissing(**src, includeTimecodes);
}

bool ZtTagValueList::equalOptional(const ZtTagValueList* const* a, const ZtTagValueList* const* b)
{
    if (a == b)
        return true;
    const ZtTagValueList* la = a ? *a : nullptr;
    const ZtTagValueList* lb = b ? *b : nullptr;
    // A missing list equals only another missing one, not an existing list without pairs.
    if (!la || !lb)
        return !la && !lb;
    return la->equal(*lb);
}

// ---------------------------------------------------------------------------
// Reading the text form

bool ZtTagValueList::parse(ZtStr& text, ZtTagValueList** p, ZtError* chain, bool colonTags)
{
    ZtError& errors = chain ? *chain : ztErrors;
    // Built at the first complete pair, because the list may not exist before then. With a null p
    // the pairs are read and dropped.
    std::unique_ptr<TagIndex> index;
    bool stopped = false;
    bool failed = false;
    while (!text.isNull() && text.length() > 0) {
        text.trimLeft();
        // Blanks after the last pair end the text, they do not start a pair.
        if (text.length() == 0)
            break;
        if (colonTags) {
            if (text[0] != ':') {
                // In colon mode, text that does not start with ':' ends the list without failing
                // and stays in text for the caller.
                stopped = true;
                break;
            }
            text.erase(0, 1);
        }
        ZtStr tag;
        if (!ZtParseToken(text, TagDelimiters, tag, &errors)) {
            errors.postError("Unable to read tag.");
            stopped = failed = true;
            break;
        }
        // A quote here means a value stands where a tag belongs.
        if (tag[0] == '"') {
            errors.postError("Invalid tag: \"%s\"", tag.cStr());
            stopped = failed = true;
            break;
        }
        if (!text.isNull())
            text.trimLeft();
        if (text.isNull() || text.length() == 0) {
            // A plain tag must have a value, but a colon tag at the end of the text just ends the
            // list: :a "1" :b stores a, drops b and returns true.
            if (!colonTags) {
                errors.postError("No value exists for tag: \"%s\"", tag.cStr());
                failed = true;
            }
            stopped = true;
            break;
        }
        // A second colon tag directly after the first also ends the list. With :a :b "2" the tag a
        // is already consumed and dropped, and text is left at :b "2".
        if (colonTags && text[0] == ':') {
            stopped = true;
            break;
        }
        ZtStr value;
        bool ok = text[0] == '"' ? ZtParseDoubleQuoted(text, value, &errors)
                                 : ZtParseToken(text, TagDelimiters, value, &errors);
        if (!ok) {
            errors.postError("Unable to read value for tag \"%s\".", tag.cStr());
            stopped = failed = true;
            break;
        }
        if (p) {
            // Created only once a pair is complete, so text without pairs leaves a null *p null.
            if (!*p)
                *p = new ZtTagValueList;
            if (!index)
                index = std::make_unique<TagIndex>((*p)->pairs_);
            // Pairs are stored as they are read: those before an error stay in the list, and a
            // repeated tag takes the later value.
            SetIndexed((*p)->pairs_, *index, tag, value);
        }
    }
    // An ordinary stop in colon mode sets stopped too, but adds no message unless the chain
    // already has an error pending. Only failed decides the result.
    if (stopped && errors.errorPending())
        errors.postError("Unable to read tag value pair.");
    return !failed;
}

bool ZtTagValueList::parsePlain(ZtStr& text, ZtTagValueList** p, ZtError* chain)
{
    return parse(text, p, chain, false);
}

bool ZtTagValueList::parseColonTags(ZtStr& text, ZtTagValueList** p, ZtError* chain)
{
    return parse(text, p, chain, true);
}
