// Guards the motion frame: deep copies and comparison, value edits, tags
// that never leave an empty list or an empty value behind, timecodes by
// name, the tag merge with its numbered names, and the two frame records:
// the text record (exact text in both adjustments, read back, every
// malformed input with its exact messages, write failures) and the binary
// record (exact bytes, bit-exact read back, truncated and damaged records
// with their messages, and frames that do not fit their record refused
// without a byte written).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <ios>
#include <set>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "foundation/ZtTagValueList.h"
#include "foundation/ZtTimecode.h"
#include "motion/ZaFrame.h"
#include "tests/support/ErrorTexts.h"
#include "tests/support/FailingStream.h"
#include "tests/support/FileText.h"
#include "tests/support/Timecodes.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::string Fixture(const char* name)
{
    return FixtureText(name);
}

// Builds a frame through the constructor that takes a ZtArray, filling the array index by index.
// An empty list gives an array of length 0, so Frame(1, {}) is a frame with an id and no values.
ZaFrame Frame(int id, std::vector<float> values)
{
    ZtArray<float> a(int(values.size()));
    for (size_t i = 0; i < values.size(); ++i)
        a[int(i)] = values[i];
    return ZaFrame(id, a);
}

// Reads the values back through numValues() and value(i), so a test can compare a whole frame in
// one expectation. The vectors compare as floats: -0.0 equals 0.0 and NaN equals nothing, which is
// why the bit-exact test uses Bits() instead.
std::vector<float> Values(const ZaFrame& f)
{
    std::vector<float> v;
    for (int i = 0; i < f.numValues(); ++i)
        v.push_back(f.value(i));
    return v;
}

// Flattens the tag list into "tag=value" strings in list order, so comparisons also check the
// order of the tags. A frame without a list gives an empty vector, the same as an empty list
// would; tests that must tell the two apart look at tags() or hasTags().
std::vector<std::string> TagTexts(const ZaFrame& f)
{
    std::vector<std::string> out;
    if (!f.tags())
        return out;
    for (ZtDLListReadCursor c(f.tags()->pairs()); !c.offEnd(); c.next()) {
        // The cursor is untyped. The cast relies on the nodes of pairs() being ZtTagValuePair
        // objects, and nothing checks that at run time.
        const ZtTagValuePair* p = static_cast<const ZtTagValuePair*>(c.data());
        out.push_back(std::string(p->tag.cStr()) + "=" + p->value.cStr());
    }
    return out;
}

// Copies the float's representation into an integer, so comparisons see the sign of zero and the
// payload of a NaN. memcpy is the well-defined way to do this; reading through a cast pointer
// would break the aliasing rules.
std::uint32_t Bits(float v)
{
    std::uint32_t b;
    std::memcpy(&b, &v, 4);
    return b;
}

// ---------------------------------------------------------------------------
// Construction, copies, comparison

TEST(FrameTest, ConstructionForms)
{
    ZaFrame plain;
    EXPECT_EQ(plain.id(), 0);
    EXPECT_EQ(plain.numValues(), 0);
    EXPECT_FALSE(plain.hasTags());
    EXPECT_FALSE(plain.hasOwnTimecode());
    EXPECT_EQ(plain.fraction(), 0.0f);
    EXPECT_TRUE(plain.isEmpty());

    EXPECT_EQ(Values(ZaFrame(3, 4)), (std::vector<float>{0, 0, 0, 0}));
    // A negative count is taken as zero values, not as an error.
    EXPECT_EQ(ZaFrame(3, -2).numValues(), 0);
    EXPECT_EQ(Values(Frame(5, {1.5f, -2})), (std::vector<float>{1.5f, -2}));
    // Element 0 is left as constructed and is expected to read as 0 below; element 1 is set, so
    // the order of the copied values shows as well.
    ZtDArray<ZaVar> vars(2);
    vars[1] = ZaVar(7.0f);
    ZaFrame fromVars(9, vars);
    EXPECT_EQ(fromVars.id(), 9);
    EXPECT_EQ(Values(fromVars), (std::vector<float>{0, 7}));
}

TEST(FrameTest, CopiesAreDeep)
{
    ZaFrame a = Frame(4, {1, 2});
    a.setTag("pose", "walk");
    // The two fractions live in different places: that of "cam" goes into the text of its tag,
    // that of the master timecode into the frame, where fraction() returns it. The copy must carry
    // both.
    a.setTimecode("cam", Packed(1, 0, 0, 2), 0.5f);
    a.setTimecode(ZaFrame::MasterTimecode, Packed(1, 0, 0, 3), 0.25f);

    ZaFrame b(a);
    EXPECT_EQ(b, a);
    EXPECT_EQ(b.fraction(), 0.25f);
    // Different list addresses show that the copy has its own tag list. With a shared list the
    // edits to b below would change a as well.
    EXPECT_NE(b.tags(), a.tags());
    b.setTag("pose", "run");
    b.setValue(0, 9);
    EXPECT_EQ(a.tag("pose"), "walk");
    EXPECT_EQ(a.value(0), 1.0f);

    ZaFrame c;
    c = a;
    EXPECT_EQ(c, a);
    EXPECT_EQ(TagTexts(c), TagTexts(a));
    // Assigning a frame without tags has to drop the list the target had, not leave the old pairs
    // in place.
    c = ZaFrame();
    EXPECT_FALSE(c.hasTags());

    // Self-assignment through a reference. An assignment that freed its own list before copying
    // from the source would lose the tags here. In the expected text the fraction 0.5 of "cam"
    // follows the frame number 02 as ".5000".
    ZaFrame& self = a;
    a = self;
    EXPECT_EQ(TagTexts(a), (std::vector<std::string>{"pose=walk", "$$tc_cam=01:00:00:02.5000"}));
    EXPECT_EQ(Values(a), (std::vector<float>{1, 2}));
}

TEST(FrameTest, Comparison)
{
    ZaFrame base = Frame(4, {1, 2});
    base.setTag("a", "1");
    base.setTimecode(ZaFrame::MasterTimecode, Packed(0, 0, 1, 0), 0.0f);

    // A case changes a fresh copy of base through apply, and equal says whether the copy must
    // still compare equal. The lambdas capture nothing, so they convert to plain function
    // pointers.
    struct Case {
        const char* change;
        void (*apply)(ZaFrame&);
        bool equal;
    };
    // The fraction is the one changed property here that does not count for equality; id, values,
    // value count, tags and the master timecode do.
    const Case cases[] = {
        {"nothing", [](ZaFrame&) {}, true},
        {"fraction only", [](ZaFrame& f) { f.setFraction(0.75f); }, true},
        {"id", [](ZaFrame& f) { f.setId(5); }, false},
        {"value", [](ZaFrame& f) { f.setValue(1, 2.5f); }, false},
        {"value count", [](ZaFrame& f) { f.setNumValues(3); }, false},
        {"same value again", [](ZaFrame& f) { f.setValue(0, 1.0f); }, true},
        {"tag value", [](ZaFrame& f) { f.setTag("a", "2"); }, false},
        {"extra tag", [](ZaFrame& f) { f.setTag("b", "1"); }, false},
        {"no tags", [](ZaFrame& f) { f.removeAllTags(); }, false},
        {"no timecode", [](ZaFrame& f) { f.removeTimecode(ZaFrame::MasterTimecode); }, false},
        {"other timecode",
         [](ZaFrame& f) { f.setTimecode(ZaFrame::MasterTimecode, Packed(0, 0, 1, 1), 0.0f); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ZaFrame other(base);
        c.apply(other);
        // Both directions are checked, so a comparison that looks at one operand's tags or values
        // alone would be caught.
        EXPECT_EQ(other == base, c.equal);
        EXPECT_EQ(base == other, c.equal);
    }

    // Values compare as floats and not as bits, so 0.0 and -0.0 make equal frames although their
    // bits differ.
    ZaFrame zeros = Frame(1, {0.0f});
    EXPECT_EQ(zeros, Frame(1, {-0.0f}));
    // Tag order counts.
    ZaFrame ab = Frame(1, {});
    ab.setTag("a", "1");
    ab.setTag("b", "2");
    ZaFrame ba = Frame(1, {});
    ba.setTag("b", "2");
    ba.setTag("a", "1");
    EXPECT_NE(ab, ba);
    // A NaN value makes a frame unequal even to its own copy.
    ZaFrame withNan = Frame(1, {NAN});
    EXPECT_NE(withNan, ZaFrame(withNan));
}

// ---------------------------------------------------------------------------
// Values

TEST(FrameTest, ValueEdits)
{
    ZaFrame f = Frame(1, {1, 2, 3});
    // Growing keeps the existing values and fills the new places with 0; shrinking cuts from the
    // end.
    f.setNumValues(5);
    EXPECT_EQ(Values(f), (std::vector<float>{1, 2, 3, 0, 0}));
    f.setNumValues(2);
    EXPECT_EQ(Values(f), (std::vector<float>{1, 2}));
    f.setAllValues(4.5f);
    EXPECT_EQ(Values(f), (std::vector<float>{4.5f, 4.5f}));
    // clear() drops the values but keeps the id. That it keeps the tags too is checked with the
    // tag list below.
    f.clear();
    EXPECT_EQ(f.numValues(), 0);
    EXPECT_EQ(f.id(), 1);
}

// The index holds variable ids counted from 1, and its length becomes the new value count. With
// values 10, 20, 30 the index {3, 1} picks the third and the first and gives {30, 10}. Repeated
// ids are allowed, and an empty index leaves no values.
TEST(FrameTest, RemapTakesValuesByVariableId)
{
    struct Case {
        std::vector<int> index;
        bool ok;
        std::vector<float> values;
        Messages messages;
    };
    // In {1, 4} the first id is valid and the second is not, yet the values must stay {10, 20,
    // 30}. A bad id anywhere therefore has to be found before the frame's values are replaced.
    const Case cases[] = {
        {{3, 1}, true, {30, 10}, {}},
        {{2, 2, 2, 1}, true, {20, 20, 20, 10}, {}},
        {{}, true, {}, {}},
        {{1, 4}, false, {10, 20, 30}, {"Invalid system variable id 4 for a frame of 3 values."}},
        {{0}, false, {10, 20, 30}, {"Invalid system variable id 0 for a frame of 3 values."}},
        {{-1}, false, {10, 20, 30}, {"Invalid system variable id -1 for a frame of 3 values."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.index));
        ZaFrame f = Frame(1, {10, 20, 30});
        ZtArray<int> index(int(c.index.size()));
        for (size_t i = 0; i < c.index.size(); ++i)
            index[int(i)] = c.index[i];
        EXPECT_EQ(f.remapValues(index), c.ok);
        EXPECT_EQ(Values(f), c.values);
        // Taking the messages also empties the chain; otherwise those of one case would turn up in
        // the comparison of the next.
        EXPECT_EQ(TakeTextsOldestFirst(), c.messages);
    }
}

TEST(FrameTest, ValuesFromAnalyzedRecords)
{
    ZaAnalyzedVar a{1, 2.5f};
    ZaAnalyzedVar b{0, -1.0f};
    ZaAnalyzedFrame analyzed;
    // The record stores the addresses of a and b, so these locals must live as long as the record
    // is read.
    analyzed.frameId = 8;
    analyzed.vars.resize(3);
    analyzed.vars[0] = &a;
    analyzed.vars[1] = nullptr;
    analyzed.vars[2] = &b;

    // Record position i goes to value i. The null entry at position 1 leaves the 9 there, and the
    // fourth value lies beyond the three records and keeps its 9 too.
    ZaFrame f = Frame(8, {9, 9, 9, 9});
    EXPECT_TRUE(f.setValuesFromAnalyzed(analyzed));
    EXPECT_EQ(Values(f), (std::vector<float>{2.5f, 9, -1, 9}));

    // Three records do not fit two values. The whole call is refused, so even the two that would
    // fit are not stored.
    ZaFrame small = Frame(8, {9, 9});
    EXPECT_FALSE(small.setValuesFromAnalyzed(analyzed));
    EXPECT_EQ(Values(small), (std::vector<float>{9, 9}));
    EXPECT_EQ(TakeTextsOldestFirst(), Messages{"Frame 8 holds 2 values, fewer than the 3 analyzed ones."});
}

// ---------------------------------------------------------------------------
// Tags

TEST(FrameTest, TagListExistsOnlyWhileItHoldsAPair)
{
    ZaFrame f;
    // Setting an empty value means removing the tag; for a tag that does not exist it must not
    // create a list.
    f.setTag("a", "");
    EXPECT_FALSE(f.hasTags());
    f.setTag("a", "1");
    f.setTag("b", "2");
    // A tag that exists is changed in place: "a" stays ahead of "b" instead of moving to the end.
    f.setTag("a", "3");
    EXPECT_EQ(TagTexts(f), (std::vector<std::string>{"a=3", "b=2"}));
    f.setTag("a", "");
    EXPECT_EQ(TagTexts(f), (std::vector<std::string>{"b=2"}));
    EXPECT_TRUE(f.tag("a").isNull());
    f.removeTag("b");
    EXPECT_FALSE(f.hasTags());
    // Removing the last pair must delete the list itself. Code that takes a non-null tags() as a
    // sign of at least one pair depends on this.
    EXPECT_EQ(f.tags(), nullptr);

    // Tags alone do not make a frame non-empty; values or a timecode do.
    f.setTag("c", "x");
    EXPECT_TRUE(f.isEmpty());
    f.setTimecode(ZaFrame::MasterTimecode, Packed(0, 0, 0, 1), 0.0f);
    EXPECT_FALSE(f.isEmpty());
    f.clear();
    EXPECT_TRUE(f.isEmpty());
    EXPECT_EQ(f.tag("c"), "x");
}

// A merged tag whose name is taken gets the first free number from 2 upwards. In f, "run" becomes
// pose2; the second merge finds pose and pose2 taken, so "sit" becomes pose3. The tags already in
// the target keep their names and values.
TEST(FrameTest, MergeFindsAFreeNameForEveryTag)
{
    auto tagged = [](std::vector<std::pair<const char*, const char*>> pairs) {
        ZaFrame f;
        for (auto& p : pairs)
            f.setTag(p.first, p.second);
        return f;
    };

    ZaFrame f = tagged({{"pose", "walk"}});
    f.mergeTagsFrom(tagged({{"pose", "run"}, {"note", "n"}}), nullptr);
    f.mergeTagsFrom(tagged({{"pose", "sit"}}), nullptr);
    EXPECT_EQ(TagTexts(f), (std::vector<std::string>{"pose=walk", "pose2=run", "note=n", "pose3=sit"}));

    std::set<ZtStr> exclude{ZtStr("note")};
    // The target starts with pose2 but no pose, so the first merge can use the plain name. The
    // second finds pose and pose2 taken and goes on to pose3. The excluded "note" is never copied.
    ZaFrame g = tagged({{"pose2", "x"}});
    g.mergeTagsFrom(tagged({{"note", "n"}, {"pose", "a"}}), &exclude);
    EXPECT_EQ(TagTexts(g), (std::vector<std::string>{"pose2=x", "pose=a"}));
    g.mergeTagsFrom(tagged({{"pose", "b"}}), &exclude);
    EXPECT_EQ(TagTexts(g), (std::vector<std::string>{"pose2=x", "pose=a", "pose3=b"}));

    // Merging from nothing leaves no list; merging a frame into itself
    // copies each of its tags once.
    ZaFrame empty;
    empty.mergeTagsFrom(ZaFrame(), nullptr);
    EXPECT_FALSE(empty.hasTags());
    ZaFrame self = tagged({{"a", "1"}, {"b", "2"}});
    // Source and target are the same list here, and it grows while it is merged. The walk must
    // stop at the pairs that were there at the start; one that ran into its own additions would go
    // on to copy a2 and b2.
    self.mergeTagsFrom(self, nullptr);
    EXPECT_EQ(TagTexts(self), (std::vector<std::string>{"a=1", "b=2", "a2=1", "b2=2"}));
}

// ---------------------------------------------------------------------------
// Timecodes

TEST(FrameTest, TimecodesByName)
{
    ZaFrame f;
    // Packed takes hour, minute, second and frame, with the frame rate code as an optional fifth
    // argument.
    const unsigned master = Packed(10, 0, 0, 5, 2);
    const unsigned cam = Packed(1, 2, 3, 4);
    EXPECT_FALSE(f.hasTimecode("master"));
    EXPECT_FALSE(f.hasTimecode("cam"));
    // 77 is a marker: a failed lookup must leave the packed output as the caller set it.
    unsigned packed = 77;
    float fraction = 0.5f;
    EXPECT_FALSE(f.timecodeAndFraction("cam", packed, fraction));
    EXPECT_EQ(packed, 77u);
    EXPECT_EQ(f.timecodeFraction("master"), 0.0f);

    f.setTimecode("master", master, 0.3f);
    f.setTimecode("cam", cam, 0.25f);
    EXPECT_TRUE(f.hasTimecode("master"));
    EXPECT_TRUE(f.hasTimecode("cam"));
    EXPECT_EQ(f.timecode("master"), master);
    EXPECT_EQ(f.timecode("cam"), cam);
    EXPECT_EQ(f.fraction(), 0.3f);
    EXPECT_EQ(f.timecodeFraction("cam"), 0.25f);
    // A named timecode is kept as an ordinary tag, "$$tc_" plus the name, with the fraction as
    // four decimals. It therefore travels with the tags through copies, merges and both records.
    // 0.25 survives the four decimals exactly.
    EXPECT_EQ(f.tag("$$tc_cam"), "01:02:03:04.2500");
    EXPECT_TRUE(f.timecodeAndFraction("master", packed, fraction));
    EXPECT_EQ(packed, master);
    EXPECT_EQ(fraction, 0.3f);

    std::set<ZtStr> names;
    // The prefix includes the underscore. "$$tc_" alone is a timecode with an empty name and is
    // collected as "", while "$$tcx" is a plain tag and is not.
    f.setTag("$$tc_", "00:00:00:01");
    f.setTag("$$tcx", "00:00:00:01");
    f.collectTimecodeNames(names);
    EXPECT_EQ(names, (std::set<ZtStr>{ZtStr("master"), ZtStr("cam"), ZtStr("")}));

    // A timecode tag whose text is no timecode is no timecode.
    f.setTag("$$tc_bad", "soon");
    EXPECT_FALSE(f.hasTimecode("bad"));
    EXPECT_EQ(f.timecode("bad"), 0u);
    // Asking for a timecode that does not parse is a normal question, so the failed parse must not
    // leave a message behind.
    EXPECT_TRUE(TakeTextsOldestFirst().empty());

    f.removeTimecode("master");
    EXPECT_FALSE(f.hasOwnTimecode());
    // Removing the master timecode leaves the frame's fraction as it was; code that needs it gone
    // has to reset it itself.
    EXPECT_EQ(f.fraction(), 0.3f);

    ZaFrame g;
    g.setTimecode("cam", cam, 0.0f);
    // The named timecode was the only tag, so removing it must take the list away too.
    g.removeTimecode("cam");
    EXPECT_EQ(g.tags(), nullptr);
}

// The fraction counts as part of the position. a lies at frame 10.5 and b at 11.5, so 0.25 of the
// way gives 10.75, frame 10 with fraction 0.75, and 0.75 of the way gives 11.25, which carries
// into frame 11 with fraction 0.25.
TEST(FrameTest, InterpolatesOwnTimecodes)
{
    ZaFrame a, b;
    a.setTimecode("master", Packed(0, 0, 1, 10), 0.5f);
    b.setTimecode("master", Packed(0, 0, 1, 11), 0.5f);
    unsigned packed = 0;
    float fraction = 0.0f;
    EXPECT_TRUE(ZaFrame::interpolateTimecode(packed, fraction, a, b, 0.25f));
    EXPECT_EQ(packed, Packed(0, 0, 1, 10));
    EXPECT_FLOAT_EQ(fraction, 0.75f);
    EXPECT_TRUE(ZaFrame::interpolateTimecode(packed, fraction, a, b, 0.75f));
    EXPECT_EQ(packed, Packed(0, 0, 1, 11));
    EXPECT_FLOAT_EQ(fraction, 0.25f);

    ZaFrame none;
    packed = 5;
    // Without a timecode of its own on both sides there is nothing to interpolate, and the packed
    // output keeps the caller's value.
    EXPECT_FALSE(ZaFrame::interpolateTimecode(packed, fraction, a, none, 0.5f));
    EXPECT_EQ(packed, 5u);
}

// ---------------------------------------------------------------------------
// Text record

TEST(FrameTest, TextRecordExactText)
{
    ZaFrame timed = Frame(7, {0.5f, -1.25f, 3.14159265f});
    timed.setTimecode("master", Packed(1, 2, 3, 4, 2), 0.6f);
    std::ostringstream os;
    EXPECT_TRUE(timed.writeText(os));
    EXPECT_EQ(os.str(), Fixture("frame_timecode.txt"));

    ZaFrame tagged = Frame(12, {100000.0f, 1.5e10f});
    // The quote and the backslash are characters that a quoted tag value has to keep apart from
    // its own syntax; the read-back test below shows that they survive.
    tagged.setTag("pose", "walk \"fast\"");
    tagged.setTag("note", "a\\b");
    std::ostringstream os2;
    EXPECT_TRUE(tagged.writeText(os2));
    EXPECT_EQ(os2.str(), Fixture("frame_tags.txt"));

    ZaFrame left = Frame(7, {0.5f, -1.25f});
    left.setTimecode("master", Packed(1, 2, 3, 4), 0.0f);
    std::ostringstream os3;
    // The adjustment flag of the caller's stream carries into writeText and changes the padding,
    // so left-adjusted output has a fixture of its own.
    os3 << std::left;
    EXPECT_TRUE(left.writeText(os3));
    EXPECT_EQ(os3.str(), Fixture("frame_left.txt"));
    EXPECT_TRUE(TakeTextsOldestFirst().empty());
}

TEST(FrameTest, TextRecordReadsBack)
{
    const char* fixtures[] = {"frame_timecode.txt", "frame_tags.txt", "frame_left.txt"};
    for (const char* name : fixtures) {
        SCOPED_TRACE(name);
        const std::string text = Fixture(name);
        ZaFrame f;
        std::istringstream is(text);
        // A record has two lines before its values, the frame line and then either the column
        // header or the tag line. A text with five line feeds therefore holds three values.
        const int numVars = int(std::count(text.begin(), text.end(), '\n')) - 2;
        ASSERT_TRUE(f.readText(is, numVars));
        std::ostringstream os;
        // The text does not say which adjustment it was written with, so the output stream must be
        // set to match the fixture before the texts can be equal.
        if (std::string(name) == "frame_left.txt")
            os << std::left;
        f.writeText(os);
        EXPECT_EQ(os.str(), text);
        EXPECT_TRUE(TakeTextsOldestFirst().empty());
    }

    ZaFrame f;
    // The frame starts with a fraction and a tag that are not in the record. Reading has to clear
    // both, not merge the record into what was there.
    f.setFraction(0.4f);
    f.setTag("stale", "1");
    std::istringstream is(Fixture("frame_timecode.txt"));
    ASSERT_TRUE(f.readText(is, 3));
    EXPECT_EQ(f.id(), 7);
    ZtTimecode tc;
    ZtUnpackTimecode(f.ownTimecode().value(), tc);
    EXPECT_EQ((std::vector<int>{tc.hour, tc.minute, tc.second, tc.frame}), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(f.hasTags());
    // The fixture is the text of a frame with fraction 0.6. The text record does not carry the
    // master fraction, so it reads back as 0.
    EXPECT_EQ(f.fraction(), 0.0f);
    EXPECT_EQ(Values(f), (std::vector<float>{0.5f, -1.25f, 3.1415927f}));

    // Values keep 8 significant digits through the text.
    ZaFrame precise = Frame(3, {1.0f / 3.0f, 123456.789f, -9.87654321e-12f});
    std::stringstream ss;
    precise.writeText(ss);
    ZaFrame back;
    ASSERT_TRUE(back.readText(ss, 3));
    // The tolerance is relative because the values range from about 1e-11 to 1e5. For 123456.789
    // it is about 0.012, a little more than the distance between neighbouring floats there.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(back.value(i), precise.value(i), std::fabs(precise.value(i)) * 1e-7);
}

// readText must stop right after the last value line it was asked for. If it read too little or
// too much, the second call would not start at the frame line of b.
TEST(FrameTest, TextRecordRecordsFollowOneAnother)
{
    ZaFrame a = Frame(1, {1});
    ZaFrame b = Frame(2, {2});
    b.setTag("k", "v w");
    b.setTimecode("cam", Packed(2, 0, 0, 1), 0.5f);
    std::stringstream ss;
    a.writeText(ss);
    b.writeText(ss);
    ZaFrame ra, rb;
    ASSERT_TRUE(ra.readText(ss, 1));
    ASSERT_TRUE(rb.readText(ss, 1));
    EXPECT_EQ(ra, a);
    EXPECT_EQ(rb, b);
    EXPECT_EQ(rb.timecode("cam"), Packed(2, 0, 0, 1));
    EXPECT_EQ(rb.timecodeFraction("cam"), 0.5f);
    // The last value line may end with the input.
    std::istringstream noFinalLineFeed(" Results for frame    9\n    Value      #   Description\n  4 1");
    ZaFrame c;
    EXPECT_TRUE(c.readText(noFinalLineFeed, 1));
    EXPECT_EQ(Values(c), (std::vector<float>{4}));
}

// Valid ids run from 1 to 10000000, both included.
TEST(FrameTest, TextRecordIdRange)
{
    struct Case {
        const char* id;
        bool ok;
    };
    const Case cases[] = {{"1", true}, {"10000000", true}, {"10000001", false}, {"0", false}, {"-1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        std::string text = std::string(" Results for frame ") + c.id + "\n    Value      #   Description\n  1 1\n";
        std::istringstream is(text);
        ZaFrame f;
        EXPECT_EQ(f.readText(is, 1), c.ok);
        // The id is stored even when it is refused, so after a failed read id() returns the bad
        // number from the text.
        EXPECT_EQ(f.id(), std::atoi(c.id));
        Messages expected;
        if (!c.ok)
            expected.push_back(std::string("Invalid frame id ") + c.id + ".");
        EXPECT_EQ(TakeTextsOldestFirst(), expected);
    }
}

TEST(FrameTest, MalformedTextRecords)
{
    const std::string header = "    Value      #   Description\n";
    struct Case {
        const char* what;
        std::string text;
        int numVars;
        Messages messages;
    };
    // Messages come oldest first, from the innermost cause to the outermost. In "id skipped" the
    // fourth value line carries id 5 where 4 is due, so the first message names variable 4 and the
    // second the last good id, 3. With the count 1 << 30, a reader that sized its array from the
    // count would ask for 4 GiB before finding that the second value is missing.
    const Case cases[] = {
        {"nothing", "", 2, {"Error reading file."}},
        {"no id", " Results for frame next\n", 2, {"Error reading file."}},
        {"input ends after the id", " Results for frame    4", 2, {"Error reading file."}},
        {"not a timecode", " Results for frame    4  1:2:x  \n" + header, 2,
         {"Unable to convert \"1:2:x\" to timecode."}},
        {"no second line", " Results for frame    4\n", 2, {"Unexpected end of file encountered."}},
        {"tag line does not parse", " Results for frame    4\n:a \"x\n  1 1\n  2 2\n", 2,
         {"No closing '\"' found.", "Unable to read value for tag \"a\".", "Unable to read tag value pair."}},
        {"no values", " Results for frame    4\n" + header, 2,
         {"Error reading file", "Unable to read first system variable."}},
        {"too few values", " Results for frame    4\n" + header + "  1 1\n", 2,
         {"Error reading file", "Unable to the read system variable after system variable id 1."}},
        {"value is no number", " Results for frame    4\n" + header + "  1 1\n  two 2\n", 2,
         {"Error reading file", "Unable to the read system variable after system variable id 1."}},
        {"id skipped", " Results for frame    4\n" + header + "  1 1\n  2 2\n  3 3\n  5 5\n", 4,
         {"Invalid id for system variable 4.",
          "Unable to the read system variable after system variable id 3."}},
        {"negative count", " Results for frame    4\n" + header, -1, {"Invalid number of system variables -1."}},
        {"count far beyond the values", " Results for frame    4\n" + header + "  1 1\n", 1 << 30,
         {"Error reading file", "Unable to the read system variable after system variable id 1."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream is(c.text);
        // The frame starts with values, a timecode and a tag, so anything a failed read leaves
        // behind shows up below.
        ZaFrame f = Frame(99, {5, 5});
        f.setTimecode("master", Packed(0, 0, 0, 1), 0.5f);
        f.setTag("old", "tag");
        EXPECT_FALSE(f.readText(is, c.numVars));
        EXPECT_EQ(TakeTextsOldestFirst(), c.messages);
        // Values read before the error are dropped as well: "too few values" has read one good
        // line and still ends with none.
        EXPECT_EQ(f.numValues(), 0);
        EXPECT_FALSE(f.hasOwnTimecode());
        EXPECT_FALSE(f.hasTags());
    }
}

// A quoted empty value parses without error but stores nothing, in keeping with the rule for
// setTag. Where it is the only pair, no list may be left.
TEST(FrameTest, TextRecordDropsQuotedEmptyValues)
{
    std::istringstream is(" Results for frame    4\n:a \"\"  :b \"1\"\n  1 1\n");
    ZaFrame f;
    ASSERT_TRUE(f.readText(is, 1));
    EXPECT_EQ(TagTexts(f), (std::vector<std::string>{"b=1"}));
    std::istringstream onlyEmpty(" Results for frame    4\n:a \"\"\n  1 1\n");
    ASSERT_TRUE(f.readText(onlyEmpty, 1));
    EXPECT_EQ(f.tags(), nullptr);
}

TEST(FrameTest, TextRecordWriteFailures)
{
    ZaFrame f = Frame(7, {0.5f});
    f.setTimecode("master", Packed(1, 2, 3, 4), 0.0f);
    f.setTag("a", "1");
    // " Results for frame    7" is 23 characters, the timecode 12 more, the
    // line feed 1, the tag line 7 with its line feed.
    struct Case {
        size_t limit;
        Messages messages;
    };
    // The limits probe the borders of the parts. At 23 the frame number just fits and the timecode
    // fails; at 35 the timecode fits and the line feed after it fails, which is reported as the
    // header. The first 43 characters end with the tag line, so 44 stops inside the value. At 60
    // only the final line feed is missing, and that still has to be an error.
    const Case cases[] = {
        {5, {"Unable to write frame number."}},
        {21, {"Unable to write frame number."}},
        {23, {"Unable to write timecode."}},
        {30, {"Unable to write timecode."}},
        {35, {"Unable to write system variable header."}},
        {40, {"Unable to write system variable header."}},
        {44, {"Unable to write system variable value.", "Unable to write system variable."}},
        {57, {"Unable to write system variable id.", "Unable to write system variable."}},
        {60, {"Unable to write system variable id.", "Unable to write system variable."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        LimitedBuf buf(c.limit);
        std::ostream os(&buf);
        EXPECT_FALSE(f.writeText(os));
        EXPECT_EQ(TakeTextsOldestFirst(), c.messages);
    }
    // 43 characters before the value line plus 18 for the line itself make 61, the smallest limit
    // at which the write succeeds.
    LimitedBuf enough(61);
    std::ostream os(&enough);
    EXPECT_TRUE(f.writeText(os));
    EXPECT_EQ(enough.text.size(), 61u);
}

TEST(FrameTest, TextRecordToTheEndOfTheValues)
{
    // The frame line carries a timecode and a tag line follows, but this reader keeps neither. The
    // frame line of record 22 ends the values, because it does not parse as a number.
    const std::string text = std::string(" Results for frame   21 01:00:00:00\n") +
                             ":a \"a tag line far longer than eighty characters, all of which is skipped whole\"\n" +
                             "  1.5 1\n  2.5 2\n  3.5 3\n Results for frame   22\n";
    std::istringstream is(text);
    ZtPostWarning("kept");
    ZaFrame f;
    f.setTag("old", "1");
    EXPECT_TRUE(f.readTextToEnd(is));
    EXPECT_EQ(f.id(), 21);
    EXPECT_EQ(Values(f), (std::vector<float>{1.5f, 2.5f, 3.5f}));
    EXPECT_FALSE(f.hasOwnTimecode());
    EXPECT_FALSE(f.hasTags());
    // The stream stays in the failed state after the end of the values; a caller that wants to
    // read on must clear it first.
    EXPECT_TRUE(is.fail());
    // The end of the values takes nothing off the chain that was there.
    EXPECT_EQ(TakeTextsOldestFirst(), Messages{"kept"});

    // Many values: all of them, in order.
    std::string many = " Results for frame    1\nheader\n";
    for (int i = 1; i <= 1000; ++i)
        many += "  " + std::to_string(i) + " " + std::to_string(i) + "\n";
    std::istringstream manyIn(many);
    ASSERT_TRUE(f.readTextToEnd(manyIn));
    ASSERT_EQ(f.numValues(), 1000);
    EXPECT_EQ(f.value(999), 1000.0f);

    struct Case {
        const char* what;
        const char* text;
        Messages messages;
    };
    // A line that parses but carries the wrong id is an error and not the end of the values. In
    // "id skipped" the second line has id 3, so the call fails and the one good value is dropped.
    const Case cases[] = {
        {"bad id", " Results for frame    0\nx\n  1 1\n", {"Invalid frame id 0."}},
        {"id skipped", " Results for frame    3\nx\n  1 1\n  2 3\n",
         {"Invalid id for system variable 2.",
          "Unable to the read system variable after system variable id 1."}},
        {"first id wrong", " Results for frame    3\nx\n  1 2\n",
         {"Invalid id for system variable 1.", "Unable to read first system variable."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::istringstream in(c.text);
        ZaFrame g;
        EXPECT_FALSE(g.readTextToEnd(in));
        EXPECT_EQ(g.numValues(), 0);
        EXPECT_EQ(TakeTextsOldestFirst(), c.messages);
    }
}

// ---------------------------------------------------------------------------
// Binary record

Bytes WriteBinary(const ZaFrame& f, int recordSize, bool withTimecode)
{
    std::ostringstream os;
    // The count passed is the frame's own, so the check against the motion's value count cannot
    // fail here; recordSize decides how much zero filler follows.
    EXPECT_TRUE(f.writeBinary(os, recordSize, withTimecode, f.numValues()));
    const std::string s = os.str();
    return Bytes(s.begin(), s.end());
}

// The record is big-endian: four bytes of id, the timecode flag, five timecode bytes, four bytes
// per value, then a tag block of a two-byte length, a count byte and zero-terminated tag and value
// texts. The length covers the count and the texts, here 1 + 2 + 2 = 5. The size is 4 + 6 + 8 + 2
// + 5 = 25, and zeros fill up to 32. The fraction 0.5 has no place in it.
TEST(FrameTest, BinaryRecordExactBytes)
{
    ZaFrame f = Frame(7, {1.0f, -2.0f});
    f.setTimecode("master", Packed(1, 2, 3, 4, 2), 0.5f);
    f.setTag("a", "1");
    EXPECT_EQ(f.binarySize(true), 25);
    EXPECT_EQ(WriteBinary(f, 32, true),
              (Bytes{0, 0, 0, 7, 1, 1, 2, 3, 4, 2, 0x3f, 0x80, 0, 0, 0xc0, 0, 0, 0, 0, 5, 1, 'a', 0, '1', 0,
                     0, 0, 0, 0, 0, 0, 0}));
    // A file without timecodes has no flag byte either, so the size is 4 + 8 + 7 = 19 and the
    // record is exactly full.
    EXPECT_EQ(WriteBinary(f, 19, false),
              (Bytes{0, 0, 0, 7, 0x3f, 0x80, 0, 0, 0xc0, 0, 0, 0, 0, 5, 1, 'a', 0, '1', 0}));

    // Without its own timecode in a file with timecodes: the flag byte 0 and
    // the first value right after it.
    ZaFrame g = Frame(0x01020304, {1.0f});
    // A frame without tags still writes its tag block: length 1 and count 0. The id has four
    // different bytes, so a swapped byte order would show.
    EXPECT_EQ(WriteBinary(g, 12, true), (Bytes{1, 2, 3, 4, 0, 0x3f, 0x80, 0, 0, 0, 1, 0}));
    EXPECT_EQ(g.binarySize(true), 12);
    EXPECT_TRUE(TakeTextsOldestFirst().empty());
}

TEST(FrameTest, BinaryRecordReadsBackBitForBit)
{
    ZaFrame f = Frame(10000000, {-0.0f, 1e-45f, 3.4028235e38f, INFINITY, 1.0f / 3.0f});
    f.setValue(0, -0.0f);
    // A quiet NaN with a payload. Reading or writing through arithmetic or text could change its
    // low bits, and an ordinary float comparison would not notice.
    std::uint32_t nanBits = 0x7fc01234;
    float nan;
    std::memcpy(&nan, &nanBits, 4);
    f.values()[1].setValue(nan);
    f.setTimecode("master", Packed(23, 59, 59, 29, 5), 0.0f);
    f.setTag("pose", "walk \"fast\"");
    f.setTimecode("cam", Packed(1, 0, 0, 0), 0.5f);

    for (bool withTimecode : {true, false}) {
        SCOPED_TRACE(withTimecode);
        std::stringstream ss;
        ASSERT_TRUE(f.writeBinary(ss, 200, withTimecode, 5));
        // Two records follow each other, so the second reads correctly only if the first read took
        // all 200 bytes, filler included.
        ASSERT_TRUE(f.writeBinary(ss, 200, withTimecode, 5));
        for (int record = 0; record < 2; ++record) {
            ZaFrame back;
            ASSERT_TRUE(back.readBinary(ss, 5, withTimecode, 200));
            EXPECT_EQ(back.id(), 10000000);
            ASSERT_EQ(back.numValues(), 5);
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(Bits(back.value(i)), Bits(f.value(i))) << i;
            EXPECT_EQ(TagTexts(back), TagTexts(f));
            // The master timecode is lost when the file holds no timecodes, while "cam" comes back
            // in both cases because it is a tag.
            EXPECT_EQ(back.hasOwnTimecode(), withTimecode);
            if (withTimecode) {
                EXPECT_EQ(back.ownTimecode().value(), f.ownTimecode().value());
            }
        }
    }
    EXPECT_TRUE(TakeTextsOldestFirst().empty());
}

TEST(FrameTest, DamagedBinaryRecords)
{
    // Records for 2 values in a file with timecodes; the stream holds the
    // bytes given, the record size is their count unless stated.
    const Bytes id7 = {0, 0, 0, 7};
    const Bytes one = {0x3f, 0x80, 0, 0};
    auto cat = [](std::initializer_list<Bytes> parts) {
        Bytes all;
        for (const Bytes& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        int recordSize;  // -2: the byte count
        bool ok;
        Messages messages;
        // Values left in the frame after the call. Unlike the text reader, this one keeps what it
        // read before the error, so "a value missing" ends with 1.
        int values;
        // Pairs completed before an error stay as well, as in "second pair missing".
        std::vector<std::string> tags;
    };
    // The tag block's length decides what belongs to it. A length that is cut short or runs past
    // the record means no tags and no error, but length 0 fails because not even the count fits.
    // In "value without end" the length 4 covers the count, 'a', 0 and '1'; the closing zero is in
    // the record but outside the block, so the value counts as unterminated. Bytes behind the
    // block are ignored.
    const Case cases[] = {
        {"stream shorter than the record", cat({id7, {0}}), 32, false, {"Error reading 32 bytes."}, 0, {}},
        {"no room for the id", {0, 0, 7}, -2, false, {"Unable to read frame id."}, 0, {}},
        {"id 0", cat({{0, 0, 0, 0}, {0}, one, one}), -2, false, {"Invalid frame id 0."}, 0, {}},
        {"id -1", cat({{0xff, 0xff, 0xff, 0xff}, {0}, one, one}), -2, false, {"Invalid frame id -1."}, 0, {}},
        {"id 10000001", cat({{0, 0x98, 0x96, 0x81}, {0}, one, one}), -2, false,
         {"Invalid frame id 10000001."}, 0, {}},
        {"no timecode flag", id7, -2, false, {"Unable to read existence of timecode."}, 0, {}},
        {"timecode cut short", cat({id7, {1, 10, 20}}), -2, false, {"Unable to read timecode (second)."}, 0, {}},
        {"no rate", cat({id7, {1, 10, 20, 30, 4}}), -2, false, {"Unable to read timecode (frame_rate)."}, 0, {}},
        {"a value missing", cat({id7, {0}, one, {1, 2}}), -2, false, {"Unable to read sys var value."}, 1, {}},
        {"no tag block", cat({id7, {0}, one, one}), -2, true, {}, 2, {}},
        {"one byte of length", cat({id7, {0}, one, one, {0}}), -2, true, {}, 2, {}},
        {"length beyond the record", cat({id7, {0}, one, one, {0, 9, 1, 'a', 0, '1', 0}}), -2, true, {}, 2, {}},
        {"length 0", cat({id7, {0}, one, one, {0, 0, 1}}), -2, false,
         {"Unable to read the number of tag values."}, 2, {}},
        {"count 0", cat({id7, {0}, one, one, {0, 1, 0}}), -2, true, {}, 2, {}},
        {"tag without end", cat({id7, {0}, one, one, {0, 3, 1, 'a', 'b', 0, 0}}), -2, false,
         {"Unable to read the tag."}, 2, {}},
        {"value without end", cat({id7, {0}, one, one, {0, 4, 1, 'a', 0, '1', 0}}), -2, false,
         {"Unable to read the tag value."}, 2, {}},
        {"second pair missing", cat({id7, {0}, one, one, {0, 5, 2, 'a', 0, '1', 0, 'b', 0, '2', 0}}), -2, false,
         {"Unable to read the tag."}, 2, {"a=1"}},
        {"empty value stores nothing", cat({id7, {0}, one, one, {0, 8, 2, 'a', 0, 0, 'b', 0, '2', 0}}), -2, true,
         {}, 2, {"b=2"}},
        {"filler after the tags", cat({id7, {0}, one, one, {0, 5, 1, 'a', 0, '1', 0, 0xee, 0xee}}), -2, true, {},
         2, {"a=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string bytes(c.bytes.begin(), c.bytes.end());
        std::istringstream is(bytes);
        // Three old values and an old tag: a reader that did not clear the frame first would give
        // a wrong value count or tag list.
        ZaFrame f = Frame(50, {9, 9, 9});
        f.setTag("old", "1");
        // The first case alone states its size: 32 for a stream of 5 bytes, so reading the record
        // itself fails.
        const int recordSize = c.recordSize == -2 ? int(c.bytes.size()) : c.recordSize;
        EXPECT_EQ(f.readBinary(is, 2, true, recordSize), c.ok);
        EXPECT_EQ(TakeTextsOldestFirst(), c.messages);
        EXPECT_EQ(f.numValues(), c.values);
        EXPECT_EQ(TagTexts(f), c.tags);
    }
}

TEST(FrameTest, BinaryRecordCountsFromTheCallerAreChecked)
{
    // A huge record size or value count from a damaged header costs no
    // more than the bytes that are there.
    std::istringstream is(std::string("\0\0\0\7\0\0\0\0", 8));
    ZaFrame f;
    // The eight bytes hold the id and one value. The read stops at the missing second value and
    // keeps the first, whatever the count promised.
    EXPECT_FALSE(f.readBinary(is, 1 << 30, false, 8));
    EXPECT_EQ(TakeTextsOldestFirst(), Messages{"Unable to read sys var value."});
    EXPECT_EQ(f.numValues(), 1);
    std::istringstream is2(std::string("\0\0\0\7", 4));
    EXPECT_FALSE(f.readBinary(is2, 0, false, 0x7fffffff));
    EXPECT_EQ(TakeTextsOldestFirst(), Messages{"Error reading 2147483647 bytes."});
    std::istringstream is3(std::string("\0\0\0\7", 4));
    // Negative counts and sizes are refused with messages of their own, before they could be
    // turned into a huge unsigned length.
    EXPECT_FALSE(f.readBinary(is3, -1, false, 4));
    EXPECT_FALSE(f.readBinary(is3, 0, false, -4));
    EXPECT_EQ(TakeTextsOldestFirst(), (Messages{"Invalid number of system variables -1.", "Error reading -4 bytes."}));
}

TEST(FrameTest, BinaryRecordRefusesFramesThatDoNotFit)
{
    ZaFrame f = Frame(3, {1, 2});
    f.setTag("a", "1");
    struct Case {
        const char* what;
        // A pointer, so that the table can refer to the large frames without copying them; they
        // are declared ahead of it and outlive it.
        const ZaFrame* frame;
        int recordSize;
        int numVars;
        Messages messages;
    };
    ZaFrame manyTags = Frame(4, {});
    // The names must differ, since setting the same tag again would replace it. 256 is one more
    // than the single count byte can hold.
    for (int i = 0; i < 256; ++i)
        manyTags.setTag(ZtStr().format("t%d", i), "v");
    ZaFrame longTag = Frame(5, {});
    // The block length is 1 for the count, 2 for "t" and its zero, and 65532 + 1 for the value:
    // 65536, one more than two bytes can hold. With 65531 characters it is 65535 and just fits.
    longTag.setTag("t", std::string(65532, 'x').c_str());
    ZaFrame almostLong = Frame(6, {});
    almostLong.setTag("t", std::string(65531, 'x').c_str());

    // f needs 4 bytes of id, 1 flag byte, 8 of values and 7 of tags, 20 in all, so 19 is the
    // largest size that must be refused.
    const Case cases[] = {
        {"record too small", &f, 19, 2, {"Frame 3 needs 20 bytes, more than the record size of 19."}},
        {"negative record size", &f, -1, 2, {"Frame 3 needs 20 bytes, more than the record size of -1."}},
        {"fewer values than the motion", &f, 100, 3,
         {"Frame 3 holds 2 system variable values where the record holds 3."}},
        {"more values than the motion", &f, 100, 1,
         {"Frame 3 holds 2 system variable values where the record holds 1."}},
        {"256 tags", &manyTags, 100000, 0, {"Frame 4 carries more tags than a binary frame record holds."}},
        {"tag block over 65535 bytes", &longTag, 100000, 0,
         {"Frame 5 carries more tags than a binary frame record holds."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream os;
        EXPECT_FALSE(c.frame->writeBinary(os, c.recordSize, true, c.numVars));
        // A refused frame must leave the stream untouched; a partial record would shift all the
        // records after it.
        EXPECT_EQ(os.str().size(), 0u);
        EXPECT_EQ(TakeTextsOldestFirst(), c.messages);
    }

    std::ostringstream exact;
    EXPECT_TRUE(f.writeBinary(exact, 20, true, 2));
    EXPECT_EQ(exact.str().size(), 20u);
    std::stringstream largest;
    // 4 bytes of id, 2 of length and the 65535 of the block make 65541, the largest record a frame
    // without values can need when the file has no timecodes.
    ASSERT_TRUE(almostLong.writeBinary(largest, 65541, false, 0));
    ZaFrame back;
    EXPECT_TRUE(back.readBinary(largest, 0, false, 65541));
    EXPECT_EQ(back.tag("t").length(), 65531);

    // The stream takes 3 of the 20 bytes. The message gives the size of the whole record, not the
    // number of bytes that were missing.
    LimitedBuf failing(3);
    std::ostream os(&failing);
    EXPECT_FALSE(f.writeBinary(os, 20, true, 2));
    EXPECT_EQ(TakeTextsOldestFirst(), Messages{"Error writing 20 bytes."});
}

}  // namespace
