// ZtTagValueList: an ordered list of (tag, value) string pairs with a
// one-line text form, such as the annotations of a motion frame.
//
// The list owns its pairs, one heap ZtTagValuePair each, in insertion
// order. Tags are compared exactly. set keeps tags unique; the copying
// operations copy pairs as they stand. A null value is never stored (setting
// one removes the pair); the empty value is a value like any other.
//
// Tags beginning with "$$" are reserved for the system; those beginning with
// "$$tc_" carry named timecodes, and copies may keep or drop them.
//
// Most holders keep the list as an optional member: a pointer that is null
// while there are no pairs. The static ...Optional operations and the
// parsers take the address of such a pointer.
//
// Text form: pairs joined by two blanks, each the tag and a blank (after a
// colon in the colon form) and the value in double quotes, with backslashes
// and double quotes escaped by a backslash:  :a "1"  :b "x y"
#ifndef MORLOX_FOUNDATION_ZTTAGVALUELIST_H
#define MORLOX_FOUNDATION_ZTTAGVALUELIST_H

#include "foundation/ZtDoubleLinkedList.h"
#include "foundation/ZtStr.h"

class ZtError;

struct ZtTagValuePair {
    ZtStr tag;
    ZtStr value;
};

class ZtTagValueList {
public:
    ZtTagValueList() = default;
    // Copies every pair, timecode tags included.
    ZtTagValueList(const ZtTagValueList& src);
    ZtTagValueList(const ZtTagValueList& src, bool keepTimecodes);
    ZtTagValueList& operator=(const ZtTagValueList& src);
    ~ZtTagValueList();

    // Replaces the pairs by copies of those of src, leaving out the timecode
    // tags unless keepTimecodes is set. Copying a list onto itself does nothing.
    void copyFrom(const ZtTagValueList& src, bool keepTimecodes);
    void clear();
    // Gives the pair with the tag the value in place, or appends a new pair;
    // a null value removes the pair instead.
    void set(const ZtStr& tag, const ZtStr& value);
    // The value of the first pair with the tag; the null string when none.
    ZtStr get(const ZtStr& tag) const;
    // Appends a copy without looking for the tag.
    void appendCopy(const ZtTagValuePair& pair);
    // Sets every pair of src in order: its values win.
    void merge(const ZtTagValueList& src);
    // Sets the pairs of src whose tag has no value here.
    void addMissing(const ZtTagValueList& src, bool includeTimecodes);
    // The same pairs in the same order.
    bool equal(const ZtTagValueList& other) const;

    void toString(ZtStr& out, bool colonTags) const;
    ZtStr asText(bool colonTags) const;

    int count() const { return int(pairs_.count()); }
    // The pairs in order, each element a ZtTagValuePair*, for walking with
    // a ZtDLListReadCursor; the list keeps them.
    const ZtDoubleLinkedList& pairs() const { return pairs_; }

    // Begins with "$$" and holds no blank, tab, line feed or carriage return.
    static bool isReservedTag(const ZtStr& tag);
    // Begins with "$$tc_".
    static bool isTimecodeTag(const ZtStr& tag);

    // Optional lists, p being the address of the holder's pointer.
    static ZtStr asTextOptional(const ZtTagValueList* const* p, bool colonTags);
    static void assignOptional(ZtTagValueList** dst, const ZtTagValueList* const* src,
                               bool keepTimecodes);
    static void assignOptional(ZtTagValueList*& dst, const ZtTagValueList* src,
                               bool keepTimecodes);
    static void mergeOptional(ZtTagValueList** dst, const ZtTagValueList* const* src);
    static void addMissingOptional(ZtTagValueList** dst, const ZtTagValueList* const* src,
                                   bool includeTimecodes);
    static bool equalOptional(const ZtTagValueList* const* a, const ZtTagValueList* const* b);

    // Read pairs from the text into *p (created at the first pair), consuming
    // the text. The plain form is 'tag "value"' pairs; the colon form
    // ':tag "value"' pairs and ends quietly at text not beginning with ':'.
    // Values are quoted or single words. Messages go to chain (the
    // process-wide one when null); pairs read before a failure stay. Returns
    // false when the reading stopped at an error.
    static bool parsePlain(ZtStr& text, ZtTagValueList** p, ZtError* chain);
    static bool parseColonTags(ZtStr& text, ZtTagValueList** p, ZtError* chain);

private:
    ZtDLListNode* findNode(const ZtStr& tag) const;
    static bool parse(ZtStr& text, ZtTagValueList** p, ZtError* chain, bool colonTags);

    ZtDoubleLinkedList pairs_;
};

#endif
