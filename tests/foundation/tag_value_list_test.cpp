// Guards the tag/value list: set replacing in place, removing only on a null
// value and storing empty values; copies that keep or drop the named
// timecodes; the one-line text form with its escapes read back to the same
// values; the messages of the pair reader; and the optional-list operations
// on a holder's pointer.
#include "foundation/ZtTagValueList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/ZtError.h"
#include "tests/support/ErrorTexts.h"

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Flattens a list into plain strings that can be compared with ==, keeping order and repeated
// tags. Nodes marked deleted can still be linked in the list, so they are skipped; otherwise
// removed pairs would show up in the results.
Pairs PairsOf(const ZtTagValueList& list)
{
    Pairs out;
    for (const ZtDLListNode* n = list.pairs().head(); n; n = n->next) {
        if (n->deleted)
            continue;
        const ZtTagValuePair* p = static_cast<const ZtTagValuePair*>(n->data);
        out.emplace_back(Text(p->tag), Text(p->value));
    }
    return out;
}

// Builds a list by appending, not with set(), so a tag given twice stays twice. The tests of
// repeated tags depend on that.
ZtTagValueList ListOf(const Pairs& pairs)
{
    ZtTagValueList list;
    for (const auto& [tag, value] : pairs)
        list.appendCopy(ZtTagValuePair{ZtStr(tag.c_str()), ZtStr(value.data(), int(value.size()))});
    return list;
}

TEST(ZtTagValueList, SetReplacesInPlaceAndOnlyNullRemoves)
{
    ZtTagValueList list;
    list.set("a", "1");
    list.set("b", "2");
    list.set("c", "3");
    // The new value goes into the existing pair, so "a" stays in front of "b" and "c" instead of
    // moving to the end.
    list.set("a", "10");
    EXPECT_EQ(PairsOf(list), (Pairs{{"a", "10"}, {"b", "2"}, {"c", "3"}}));

    list.set("b", ZtStr());
    EXPECT_EQ(PairsOf(list), (Pairs{{"a", "10"}, {"c", "3"}}));
    // Removing a tag that is not there does nothing; in particular it must not add a pair with a
    // null value.
    list.set("absent", ZtStr());
    EXPECT_EQ(list.count(), 2);

    list.set("c", "");
    list.set("d", "");
    EXPECT_EQ(PairsOf(list), (Pairs{{"a", "10"}, {"c", ""}, {"d", ""}}));
    EXPECT_EQ(Text(list.get("c")), "");
    // A null result tells a missing tag from one stored with an empty value, which gives "" as
    // just above.
    EXPECT_EQ(Text(list.get("absent")), "<null>");

    // Tags are exact.
    list.set("A", "upper");
    EXPECT_EQ(Text(list.get("a")), "10");
    EXPECT_EQ(Text(list.get("A")), "upper");

    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(Text(list.asText(true)), "");
}

TEST(ZtTagValueList, TextForms)
{
    ZtTagValueList list = ListOf({{"a", "1"}, {"b", "x y"}});
    // Values are quoted even when they hold no blank, and two spaces separate the pairs.
    EXPECT_EQ(Text(list.asText(true)), ":a \"1\"  :b \"x y\"");
    EXPECT_EQ(Text(list.asText(false)), "a \"1\"  b \"x y\"");
    ZtStr out("old");
    // The output is replaced, not appended to: an empty list must wipe out the earlier "old".
    ZtTagValueList().toString(out, true);
    EXPECT_EQ(Text(out), "");

    ZtTagValueList escaped = ListOf({{"t", "say \"hi\" \\o/"}});
    // A backslash goes before each quote and each backslash of the value, so say "hi" \o/ is
    // written as say \"hi\" \\o/ between the outer quotes.
    EXPECT_EQ(Text(escaped.asText(false)), "t \"say \\\"hi\\\" \\\\o/\"");

    // Longer than a formatting buffer: written whole.
    std::string big(3000, 'v');
    ZtTagValueList large = ListOf({{"big", big}});
    EXPECT_EQ(Text(large.asText(true)), ":big \"" + big + "\"");
}

TEST(ZtTagValueList, TextFormReadsBackToTheSameValues)
{
    // The values that are hard to read back are those ending in a backslash or mixing it with
    // quotes. A lone backslash is written doubled; written single, it would escape the closing
    // quote and the value would run on.
    const Pairs values = {
        {"q", "a\"b"}, {"bs", "a\\b"}, {"lone", "\\"}, {"bq", "\\\""}, {"qbq", "\"\\\""},
        {"end", "x\\\\"}, {"blank", "x y"}, {"empty", ""}, {"$$tc_take", "01:02:03:04.5000"},
        {"tab", "a\tb"},
    };
    ZtTagValueList list = ListOf(values);
    for (bool colon : {true, false}) {
        SCOPED_TRACE(colon);
        ZtStr text = list.asText(colon);
        // The parser creates the list because the pointer starts as null, and the caller then owns
        // it and must delete it.
        ZtTagValueList* read = nullptr;
        ZtError chain;
        EXPECT_TRUE(colon ? ZtTagValueList::parseColonTags(text, &read, &chain)
                          : ZtTagValueList::parsePlain(text, &read, &chain));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(PairsOf(*read), values);
        EXPECT_TRUE(read->equal(list));
        EXPECT_FALSE(chain.hasRecords());
        delete read;
    }
}

struct ParseCase {
    const char* name;
    bool colon;
    const char* input;
    bool ok;
    Pairs pairs;        // empty: the list stays null
    // What the parser leaves unread. An unquoted last word uses the text up to null, as in ":a 1
    // :z", while a quoted last value leaves an empty text, as in ":a \"\"".
    const char* rest;   // null: the text must be the null string
    Messages messages;  // newest first
};

// The two forms end differently. The colon form stops without an error at a word that has no
// colon, or at a tag without a value, and leaves the rest to the caller: ":a 1 :b 2 rest :c 3"
// yields two pairs and "rest :c 3". The plain form treats a tag without a value as an error. Pairs
// read before an error stay in the list, so a false result can come with a list that must be
// deleted.
const ParseCase parseCases[] = {
    {"colon pairs", true, " :a 1 :b \"x y\"", true, {{"a", "1"}, {"b", "x y"}}, "", {}},
    {"colon stops at a word", true, ":a 1 :b 2 rest :c 3", true, {{"a", "1"}, {"b", "2"}},
     "rest :c 3", {}},
    {"colon tag without value", true, ":a :b 2", true, {}, ":b 2", {}},
    {"colon tag at the end", true, ":a 1 :z", true, {{"a", "1"}}, nullptr, {}},
    {"colon quoted empty", true, ":a \"\"", true, {{"a", ""}}, "", {}},
    {"repeated tag set once", true, ":a 1 :a 2", true, {{"a", "2"}}, nullptr, {}},
    {"colon without tag", true, ":a 1 :  ", false, {{"a", "1"}}, nullptr,
     {"Unable to read tag value pair.", "Unable to read tag.", "Expecting token."}},
    {"colon unterminated value", true, ":a \"open", false, {}, "\"open",
     {"Unable to read tag value pair.", "Unable to read value for tag \"a\".",
      "No closing '\"' found."}},
    {"colon quoted tag", true, ":\"a\" 1", false, {}, "1",
     {"Unable to read tag value pair.", "Invalid tag: \"\"a\"\""}},
    {"plain pairs", false, "a 1  b \"two words\"  ", true, {{"a", "1"}, {"b", "two words"}},
     "", {}},
    {"plain tag without value", false, "a \"1\" b", false, {{"a", "1"}}, nullptr,
     {"Unable to read tag value pair.", "No value exists for tag: \"b\""}},
    {"plain tag before blanks", false, "a \"1\" b   ", false, {{"a", "1"}}, "",
     {"Unable to read tag value pair.", "No value exists for tag: \"b\""}},
    {"plain quoted tag", false, "a 1 \"b\" 2", false, {{"a", "1"}}, "2",
     {"Unable to read tag value pair.", "Invalid tag: \"\"b\"\""}},
    {"names are never formats", false, "%s%n", false, {}, nullptr,
     {"Unable to read tag value pair.", "No value exists for tag: \"%s%n\""}},
    {"empty text", false, "", true, {}, "", {}},
    {"blank text", true, "   ", true, {}, "", {}},
};

TEST(ZtTagValueList, ReadingPairs)
{
    for (const ParseCase& c : parseCases) {
        SCOPED_TRACE(c.name);
        ZtTagValueList* list = nullptr;
        ZtError chain;
        ZtStr text(c.input);
        bool ok = c.colon ? ZtTagValueList::parseColonTags(text, &list, &chain)
                          : ZtTagValueList::parsePlain(text, &list, &chain);
        EXPECT_EQ(ok, c.ok);
        if (c.pairs.empty()) {
            // The list is created with the first complete pair, so text that yields none leaves
            // the pointer null, whether or not reading succeeded.
            EXPECT_EQ(list, nullptr);
        } else {
            // A plain EXPECT with a check of the pointer lets the remaining comparisons and cases
            // run; an ASSERT would leave the whole test at the first failure.
            EXPECT_NE(list, nullptr);
            if (list) {
                EXPECT_EQ(PairsOf(*list), c.pairs);
            }
        }
        EXPECT_EQ(Text(text), c.rest ? c.rest : "<null>");
        EXPECT_EQ(TextsOf(chain), c.messages);
        delete list;
    }
}

TEST(ZtTagValueList, ReadingAddsToAnExistingListAndUsesTheProcessWideChainByDefault)
{
    // With a null chain the errors go to ztErrors, which is shared by the process. It is cleared
    // first so that only the messages of this test are compared, and again at the end so that none
    // are left for later tests.
    ztErrors.clear();
    ZtTagValueList* list = new ZtTagValueList(ListOf({{"keep", "k"}, {"a", "old"}}));
    ZtStr text(":a new :b 2 :c");
    EXPECT_TRUE(ZtTagValueList::parseColonTags(text, &list, nullptr));
    // Reading into an existing list works like set(): "a" is replaced in its place, "b" is
    // appended and "keep" is untouched. The last ":c" has no value and ends the reading without an
    // error.
    EXPECT_EQ(PairsOf(*list), (Pairs{{"keep", "k"}, {"a", "new"}, {"b", "2"}}));
    ZtStr bad("x");
    EXPECT_FALSE(ZtTagValueList::parsePlain(bad, &list, nullptr));
    EXPECT_EQ(TextsOf(ztErrors),
              (Messages{"Unable to read tag value pair.", "No value exists for tag: \"x\""}));
    ztErrors.clear();
    delete list;
}

TEST(ZtTagValueList, ALongLineOfPairsKeepsTagsUniqueAndInOrder)
{
    // At this size the cost of finding a repeated tag matters: comparing each new tag with the
    // ones before it would take about 20000 * 20000 / 2 = 200 million comparisons.
    const int n = 20000;
    std::string line;
    for (int i = 0; i < n; ++i)
        line += ":t" + std::to_string(i) + " " + std::to_string(i) + " ";
    // Repeats the first and the last tag, so the count must stay at n and both new values must
    // appear in the old positions.
    line += ":t0 again :t" + std::to_string(n - 1) + " last";
    ZtStr text(line.c_str());
    ZtTagValueList* list = nullptr;
    ZtError chain;
    EXPECT_TRUE(ZtTagValueList::parseColonTags(text, &list, &chain));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), n);
    Pairs pairs = PairsOf(*list);
    EXPECT_EQ(pairs.front(), (std::pair<std::string, std::string>{"t0", "again"}));
    EXPECT_EQ(pairs[1], (std::pair<std::string, std::string>{"t1", "1"}));
    EXPECT_EQ(pairs.back().second, "last");

    ZtTagValueList merged(*list);
    merged.merge(*list);
    merged.addMissing(*list, true);
    EXPECT_TRUE(merged.equal(*list));
    delete list;
}

TEST(ZtTagValueList, CopiesKeepOrDropNamedTimecodes)
{
    // "$$tc_" with nothing after it already counts as a timecode, whereas "$$other" is reserved
    // but is kept when timecodes are dropped.
    const ZtTagValueList src =
        ListOf({{"a", "1"}, {"$$tc_take", "01:00:00:00"}, {"$$other", "x"}, {"$$tc_", "e"}});
    const Pairs all = PairsOf(src);
    const Pairs withoutTimecodes = {{"a", "1"}, {"$$other", "x"}};

    EXPECT_EQ(PairsOf(ZtTagValueList(src)), all);
    EXPECT_EQ(PairsOf(ZtTagValueList(src, true)), all);
    EXPECT_EQ(PairsOf(ZtTagValueList(src, false)), withoutTimecodes);

    ZtTagValueList dst = ListOf({{"gone", "g"}});
    dst.copyFrom(src, false);
    EXPECT_EQ(PairsOf(dst), withoutTimecodes);
    dst.copyFrom(src, true);
    EXPECT_EQ(PairsOf(dst), all);

    // Copying a list onto itself does nothing, even with false: the timecodes stay. Clearing the
    // destination before reading the source would lose the pairs here.
    dst.copyFrom(dst, false);
    EXPECT_EQ(PairsOf(dst), all);
    ZtTagValueList& self = dst;
    dst = self;
    EXPECT_EQ(PairsOf(dst), all);

    // Copies are as they stand: a repeated tag stays repeated.
    ZtTagValueList twice = ListOf({{"a", "1"}, {"a", "2"}});
    EXPECT_EQ(PairsOf(ZtTagValueList(twice)), (Pairs{{"a", "1"}, {"a", "2"}}));
    // For a repeated tag the first pair is the one found.
    EXPECT_EQ(Text(twice.get("a")), "1");
}

TEST(ZtTagValueList, MergeAndAddMissing)
{
    const ZtTagValueList src = ListOf({{"a", "new"}, {"c", "3"}, {"$$tc_x", "t"}});

    ZtTagValueList merged = ListOf({{"a", "old"}, {"b", "2"}});
    // merge() lets the source win and keeps the position of an existing tag, while addMissing()
    // below lets the destination win. Both append new tags in the order of the source.
    merged.merge(src);
    EXPECT_EQ(PairsOf(merged), (Pairs{{"a", "new"}, {"b", "2"}, {"c", "3"}, {"$$tc_x", "t"}}));

    ZtTagValueList missing = ListOf({{"a", "old"}, {"b", "2"}});
    missing.addMissing(src, false);
    EXPECT_EQ(PairsOf(missing), (Pairs{{"a", "old"}, {"b", "2"}, {"c", "3"}}));
    missing.addMissing(src, true);
    EXPECT_EQ(PairsOf(missing), (Pairs{{"a", "old"}, {"b", "2"}, {"c", "3"}, {"$$tc_x", "t"}}));

    ZtTagValueList self = ListOf({{"a", "1"}});
    // Source and destination are the same list here, so the walk must not run into pairs it adds
    // itself.
    self.merge(self);
    self.addMissing(self, true);
    EXPECT_EQ(PairsOf(self), (Pairs{{"a", "1"}}));
}

TEST(ZtTagValueList, Equality)
{
    struct EqualCase {
        Pairs a;
        Pairs b;
        bool equal;
    } equalCases[] = {
        {{{"a", "1"}, {"b", "2"}}, {{"a", "1"}, {"b", "2"}}, true},
        {{{"a", "1"}, {"b", "2"}}, {{"b", "2"}, {"a", "1"}}, false},
        {{{"a", "1"}}, {{"a", "2"}}, false},
        {{{"a", "1"}}, {{"a", "1"}, {"b", "2"}}, false},
        {{{"a", ""}}, {{"a", ""}}, true},
        {{}, {}, true},
    };
    for (const EqualCase& c : equalCases) {
        ZtTagValueList a = ListOf(c.a);
        ZtTagValueList b = ListOf(c.b);
        EXPECT_EQ(a.equal(b), c.equal);
        EXPECT_EQ(b.equal(a), c.equal);
    }
}

TEST(ZtTagValueList, ReservedTags)
{
    // A reserved tag starts with "$$" and holds no blank, tab, newline or carriage return; "$$"
    // alone is enough.
    const std::pair<const char*, bool> tags[] = {
        {"$$a", true}, {"$$", true}, {"$$tc_take", true}, {"$a", false}, {"a$$", false},
        {"$$a b", false}, {"$$a\tb", false}, {"$$a\n", false}, {"$$a\r", false}, {"", false},
    };
    for (const auto& [tag, reserved] : tags) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(ZtTagValueList::isReservedTag(ZtStr(tag)), reserved);
    }
    EXPECT_FALSE(ZtTagValueList::isReservedTag(ZtStr()));
    EXPECT_TRUE(ZtTagValueList::isTimecodeTag(ZtStr("$$tc_take")));
    // The underscore is part of the prefix, so "$$tc" is not a timecode.
    EXPECT_FALSE(ZtTagValueList::isTimecodeTag(ZtStr("$$tc")));
}

TEST(ZtTagValueList, OptionalLists)
{
    // A null pointer stands for having no list. The functions take the address of the holder
    // because they may create the list or delete it and reset the pointer.
    ZtTagValueList* none = nullptr;
    ZtTagValueList* some = new ZtTagValueList(ListOf({{"a", "1"}, {"$$tc_x", "t"}}));

    EXPECT_EQ(Text(ZtTagValueList::asTextOptional(&none, true)), "");
    EXPECT_EQ(Text(ZtTagValueList::asTextOptional(&some, true)), ":a \"1\"  :$$tc_x \"t\"");

    // Assigning: a new list, a copy into an existing one, a null source
    // deleting the destination, the same holder left alone.
    ZtTagValueList* dst = nullptr;
    ZtTagValueList::assignOptional(&dst, &some, false);
    ASSERT_NE(dst, nullptr);
    EXPECT_EQ(PairsOf(*dst), (Pairs{{"a", "1"}}));
    ZtTagValueList::assignOptional(&dst, &some, true);
    EXPECT_EQ(PairsOf(*dst), PairsOf(*some));
    // With the same holder on both sides the call changes nothing, so the timecode survives
    // although false asks to drop it.
    ZtTagValueList::assignOptional(&dst, &dst, false);
    EXPECT_EQ(PairsOf(*dst), PairsOf(*some));
    ZtTagValueList::assignOptional(&dst, &none, true);
    EXPECT_EQ(dst, nullptr);
    // This overload takes the pointers themselves but still changes the caller's: dst is null
    // before the call and holds a new list after it.
    ZtTagValueList::assignOptional(dst, some, false);
    ASSERT_NE(dst, nullptr);
    EXPECT_EQ(PairsOf(*dst), (Pairs{{"a", "1"}}));
    ZtTagValueList::assignOptional(dst, none, false);
    EXPECT_EQ(dst, nullptr);

    // Merging keeps the timecodes of a full copy.
    ZtTagValueList::mergeOptional(&dst, &none);
    EXPECT_EQ(dst, nullptr);
    ZtTagValueList::mergeOptional(&dst, &some);
    ASSERT_NE(dst, nullptr);
    EXPECT_EQ(PairsOf(*dst), PairsOf(*some));
    // The changed value shows who wins: merging brings back "1" from the source, while
    // addMissingOptional further down leaves "mine" in place.
    dst->set("a", "mine");
    ZtTagValueList::mergeOptional(&dst, &some);
    EXPECT_EQ(Text(dst->get("a")), "1");
    delete dst;
    dst = nullptr;

    ZtTagValueList::addMissingOptional(&dst, &none, true);
    EXPECT_EQ(dst, nullptr);
    // Without a destination a new list is made from the source, still without the timecodes
    // because of false. The later call with true then adds just the missing "$$tc_x".
    ZtTagValueList::addMissingOptional(&dst, &some, false);
    ASSERT_NE(dst, nullptr);
    EXPECT_EQ(PairsOf(*dst), (Pairs{{"a", "1"}}));
    dst->set("a", "mine");
    ZtTagValueList::addMissingOptional(&dst, &some, true);
    EXPECT_EQ(PairsOf(*dst), (Pairs{{"a", "mine"}, {"$$tc_x", "t"}}));

    ZtTagValueList* none2 = nullptr;
    ZtTagValueList* same = new ZtTagValueList(*some);
    EXPECT_TRUE(ZtTagValueList::equalOptional(&none, &none2));
    EXPECT_TRUE(ZtTagValueList::equalOptional(&some, &some));
    // Equality goes by content: same is a separate list with the same pairs. Two missing lists are
    // equal, but a missing one differs from a list with pairs.
    EXPECT_TRUE(ZtTagValueList::equalOptional(&some, &same));
    EXPECT_FALSE(ZtTagValueList::equalOptional(&some, &none));
    EXPECT_FALSE(ZtTagValueList::equalOptional(&none, &some));
    EXPECT_FALSE(ZtTagValueList::equalOptional(&some, &dst));

    // The test owns these three lists. The earlier dst was already deleted and reset to null
    // before addMissingOptional created the present one.
    delete same;
    delete dst;
    delete some;
}

}  // namespace
