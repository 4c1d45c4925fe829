// Guards the motion container: its construction forms, deep copies that
// survive self-assignment, frames handed over in any order coming out
// sorted by frame id (ties in their order, large motions without quadratic
// cost), every search by frame id at and between frames and past both ends,
// the motion-wide timecodes with the regularisation of sub-frame fractions,
// the header tags with the frame-rate rules, variable remapping that
// changes nothing on a bad index, and the duplicate-frame check.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "foundation/ZtError.h"
#include "foundation/ZtTimecode.h"
#include "motion/ZaMotion.h"
#include "tests/support/ErrorTexts.h"
#include "tests/support/Timecodes.h"

namespace {

// A motion with frames of the given ids (in the order given) and one value
// each, the value being the position in the list.
ZaMotion MotionWithIds(std::vector<int> ids)
{
    // The motion starts with one variable and no frames, so the ids it ends up with come from the
    // list alone.
    ZaMotion m(1, 0);
    ZtGrowArray<ZaFrame*> gathered;
    for (size_t i = 0; i < ids.size(); ++i) {
        ZaFrame* f = new ZaFrame(ids[i], 1);
        f->setValue(0, float(i));
        gathered.append(f);
    }
    // The frames were made with plain new and are not deleted here: the hand-over passes them to
    // the motion and empties the list.
    m.adoptFrames(gathered);
    return m;
}

// Reads the ids in stored order without sorting them, so comparing the result also checks the
// order of the frames.
std::vector<int> Ids(const ZaMotion& m)
{
    std::vector<int> ids;
    for (int i = 0; i < m.numFrames(); ++i)
        ids.push_back(m.frame(i)->id());
    return ids;
}

// ---------------------------------------------------------------------------
// Lifecycle

TEST(MotionTest, ConstructionForms)
{
    ZaMotion empty;
    EXPECT_EQ(empty.marker(), ZaMotion::LiveMarker);
    EXPECT_EQ(empty.fileType(), ZaMotion::TextFileType);
    EXPECT_EQ(empty.numSysVars(), 0);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.headerTags().empty());

    // The first argument is the number of variables, the second the number of frames. Ids start at
    // 1, and the values start at zero.
    ZaMotion counted(3, 4);
    EXPECT_EQ(Ids(counted), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(counted.numSysVars(), 3);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(counted.frame(i)->numValues(), 3);
        EXPECT_EQ(counted.frame(i)->value(2), 0.0f);
    }
    // Negative counts act as zero in both places.
    ZaMotion negative(-2, -5);
    EXPECT_TRUE(negative.isEmpty());
    EXPECT_EQ(negative.numSysVars(), 0);

    // Both entries hold 0 in their first field, yet they come out as values 0 and 1: the position
    // in vars decides which variable an entry fills.
    ZaAnalyzedVar a{0, 1.5f}, b{0, -3.0f};
    ZaAnalyzedFrame analyzed;
    analyzed.frameId = 42;
    analyzed.vars.resize(2);
    analyzed.vars[0] = &a;
    analyzed.vars[1] = &b;
    ZaMotion fromAnalyzed(analyzed);
    EXPECT_EQ(Ids(fromAnalyzed), (std::vector<int>{42}));
    EXPECT_EQ(fromAnalyzed.numSysVars(), 2);
    EXPECT_EQ(fromAnalyzed.frame(0)->value(0), 1.5f);
    EXPECT_EQ(fromAnalyzed.frame(0)->value(1), -3.0f);
}

TEST(MotionTest, CopiesAndAssignment)
{
    ZaMotion m = MotionWithIds({5, 6, 9});
    m.setFileType(ZaMotion::BinaryFileType);
    m.setFrameRate(25);
    m.frame(1)->setTag("pose", "walk");

    ZaMotion copy(m);
    EXPECT_EQ(copy, m);
    EXPECT_EQ(copy.fileType(), ZaMotion::BinaryFileType);
    EXPECT_EQ(copy.headerTag("FRAME_RATE"), "25.000000");
    // Compares addresses, not contents. The copy must own frames of its own, otherwise the tag set
    // on it below would show up in the source too.
    EXPECT_NE(copy.frame(1), m.frame(1));
    copy.frame(1)->setTag("pose", "run");
    EXPECT_EQ(m.frame(1)->tag("pose"), "walk");
    EXPECT_NE(copy, m);

    // The target already holds a frame and a header tag, so the assignment has to replace both and
    // not merge them.
    ZaMotion assigned = MotionWithIds({1});
    assigned.setHeaderTag("OLD", "1");
    assigned = m;
    EXPECT_EQ(assigned, m);
    EXPECT_EQ(assigned.headerTags(), m.headerTags());

    // Both sides are the same object here. An assignment that emptied its target before copying
    // would lose the three frames and the tag.
    ZaMotion& self = m;
    m = self;
    EXPECT_EQ(Ids(m), (std::vector<int>{5, 6, 9}));
    EXPECT_EQ(m.frame(1)->tag("pose"), "walk");
    EXPECT_EQ(m.numSysVars(), 1);

    // File type and header tags take no part in the comparison; the number
    // of variables does.
    ZaMotion other(m);
    other.setFileType(ZaMotion::TextFileType);
    other.setHeaderTag("X", "y");
    EXPECT_EQ(other, m);
    // The added variable alone makes the two differ, since the file type and header tags changed
    // above did not.
    other.setNumSysVars(2);
    EXPECT_NE(other, m);

    // Clearing drops the frames and the variable count but keeps the file type and the header
    // tags.
    m.clear();
    EXPECT_TRUE(m.isEmpty());
    EXPECT_EQ(m.numSysVars(), 0);
    EXPECT_EQ(m.fileType(), ZaMotion::BinaryFileType);
    EXPECT_EQ(m.headerTag("FRAME_RATE"), "25.000000");
}

TEST(MotionTest, HandedOverFramesAreSortedById)
{
    // The values record the order of arrival: 30 gets 0, the first 10 gets 1, 20 gets 2 and the
    // second 10 gets 3. After sorting, the two tens must therefore read 1, then 3.
    ZaMotion m = MotionWithIds({30, 10, 20, 10});
    EXPECT_EQ(Ids(m), (std::vector<int>{10, 10, 20, 30}));
    // Frames of equal id keep the order they came in.
    EXPECT_EQ(m.frame(0)->value(0), 1.0f);
    EXPECT_EQ(m.frame(1)->value(0), 3.0f);

    // A second hand-over joins the frames held; null entries are dropped.
    ZtGrowArray<ZaFrame*> more;
    more.append(new ZaFrame(15, 1));
    more.append(nullptr);
    more.append(new ZaFrame(40, 1));
    m.adoptFrames(more);
    // The list must come back empty, because its pointers now belong to the motion.
    EXPECT_EQ(more.count(), 0);
    EXPECT_EQ(Ids(m), (std::vector<int>{10, 10, 15, 20, 30, 40}));

    // Built one frame at a time and handed over once, in either order.
    const int n = 200000;
    // The first pass hands over ids 1 to n, the second n down to 1. Inserting the reversed frames
    // one at a time at the front would take about n * n / 2, or 20 billion, moves.
    for (bool reversed : {false, true}) {
        ZtGrowArray<ZaFrame*> gathered;
        for (int i = 0; i < n; ++i)
            gathered.append(new ZaFrame(reversed ? n - i : i + 1, 2));
        ZaMotion big(2, 0);
        big.adoptFrames(gathered);
        ASSERT_EQ(big.numFrames(), n);
        // One flag gathers the result of all the comparisons, so a wrong order gives one failure
        // and not up to 200000.
        bool ordered = true;
        for (int i = 0; i < n; ++i)
            ordered = ordered && big.frame(i)->id() == i + 1;
        EXPECT_TRUE(ordered);
        EXPECT_EQ(big, ZaMotion(2, n));
    }
}

// ---------------------------------------------------------------------------
// Searches

TEST(MotionTest, StepsBetweenFrames)
{
    const ZaMotion m = MotionWithIds({10, 20, 30});
    // One call of each search with the same id and step count; -1 as a result means the steps ran
    // past an end of the motion.
    struct Case {
        int id;
        int steps;
        int next;
        int prev;
    };
    // The start id need not have a frame: from 25, two steps back pass 20 and reach 10. Zero steps
    // return the id itself, even 17, which has no frame. Negative steps reverse the direction, so
    // next by -1 from 30 gives 20, while prev by -1 from 30 runs off the end.
    const Case cases[] = {
        {15, 1, 20, 10}, {20, 1, 30, 10}, {30, 1, -1, 20}, {10, 1, 20, -1}, {35, 1, -1, 30},
        {5, 1, 10, -1},  {5, 3, 30, -1},  {5, 4, -1, -1},  {20, 2, -1, -1}, {25, 2, -1, 10},
        {17, 0, 17, 17}, {30, -1, 20, -1}, {10, -1, -1, 20}, {20, -5, -1, -1}, {-100, 1, 10, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " by " + std::to_string(c.steps));
        EXPECT_EQ(m.nextFrameId(c.id, c.steps), c.next);
        EXPECT_EQ(m.prevFrameId(c.id, c.steps), c.prev);
    }
    const ZaMotion empty;
    EXPECT_EQ(empty.nextFrameId(5, 1), -1);
    EXPECT_EQ(empty.prevFrameId(5, 1), -1);
}

TEST(MotionTest, LowerBoundAndExactLookup)
{
    ZaMotion m = MotionWithIds({10, 20, 20, 30});
    // The lower bound is an index, not an id: that of the first frame whose id is not below the
    // one asked for.
    struct Case {
        int id;
        int lowerBound;
        bool found;
    };
    // With ids 10, 20, 20, 30, the id 21 has three frames below it and gives index 3. For 31 the
    // result is 4, the number of frames, so it must not be used as an index unchecked.
    const Case cases[] = {{-5, 0, false}, {10, 0, true}, {11, 1, false}, {20, 1, true},
                          {21, 3, false}, {30, 3, true}, {31, 4, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(m.lowerBound(c.id), c.lowerBound);
        // The const reference makes the lookup go through a const motion; the check below uses the
        // non-const one.
        const ZaMotion& cm = m;
        EXPECT_EQ(cm.findFrame(c.id) != nullptr, c.found);
        if (c.found) {
            // For the repeated id 20 this demands the first of the two frames, at index 1.
            EXPECT_EQ(m.findFrame(c.id), m.frame(c.lowerBound));
        }
    }
    EXPECT_EQ(ZaMotion().findFrame(1), nullptr);
}

TEST(MotionTest, NearestFrame)
{
    const ZaMotion m = MotionWithIds({10, 20});
    // The direction matters only when two frames are equally near.
    struct Case {
        int id;
        int direction;
        int nearest;
    };
    // 15 lies 5 from both frames: direction 0 takes the later one, 1 the earlier. 14 gives 10
    // because it is nearer. An exact hit returns even with the invalid direction 7. For the
    // extreme ids a distance does not fit an int: 10 minus -2147483647 is 2147483657.
    const Case cases[] = {
        {15, 0, 20}, {15, 1, 10}, {14, 0, 10}, {16, 1, 20}, {5, 1, 10},
        {25, 0, 20}, {10, 7, 10}, {20, 0, 20}, {-2147483647, 0, 10}, {2147483647, 1, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " direction " + std::to_string(c.direction));
        EXPECT_EQ(m.nearestFrameId(c.id, c.direction), c.nearest);
    }
    EXPECT_EQ(ZaMotion().nearestFrameId(3, 0), -1);
    // 15 is a tie, so the direction is needed and 2 ends the program. The expected text is a
    // regular expression, hence the escaped full stop.
    EXPECT_DEATH(m.nearestFrameId(15, 2), "Invalid search direction\\.");
}

TEST(MotionTest, RunsAndGaps)
{
    const ZaMotion m = MotionWithIds({1, 2, 3, 7, 8, 10});
    struct Case {
        int id;
        int firstMissingAfter;
        int lastOfRun;
    };
    // The first missing id is sought strictly above the given one: after 6 come 7 and 8, both
    // held, so the answer is 9. The end of a run is -1 when the id itself has no frame, as for 0,
    // even though a run starts right after it.
    const Case cases[] = {
        {1, 4, 3}, {2, 4, 3}, {3, 4, 3}, {7, 9, 8}, {8, 9, 8}, {10, 11, 10}, {0, 4, -1}, {5, 6, -1}, {6, 9, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(m.firstMissingIdAfter(c.id), c.firstMissingAfter);
        EXPECT_EQ(m.lastIdOfRun(c.id), c.lastOfRun);
    }

    struct Range {
        int first;
        int last;
        std::vector<int> missing;
        int count;
    };
    // Missing ids are listed only if both ends of the range have frames. 4 to 8 therefore lists
    // nothing, although 5 and 6 are absent, while the count still finds 7 and 8. A reversed range
    // gives nothing and counts zero. The last range spans every int, so its width overflows an
    // int.
    const Range ranges[] = {
        {3, 7, {4, 5, 6}, 2},
        {1, 10, {4, 5, 6, 9}, 6},
        {1, 3, {}, 3},
        {7, 3, {}, 0},
        {3, 3, {}, 1},
        {4, 8, {}, 2},
        {1, 11, {}, 6},
        {-2147483647 - 1, 2147483647, {}, 6},
    };
    for (const Range& r : ranges) {
        SCOPED_TRACE(std::to_string(r.first) + ".." + std::to_string(r.last));
        // The array starts with one element, which must survive: the search appends to what is
        // there and does not clear it.
        ZtArray<int> out(1, -9);
        m.missingIds(r.first, r.last, out);
        // Skips the element that was there before, leaving just the ids the search added.
        std::vector<int> got(out.data() + 1, out.data() + out.count());
        EXPECT_EQ(out[0], -9);
        EXPECT_EQ(got, r.missing);
        EXPECT_EQ(m.countFramesInRange(r.first, r.last), r.count);
    }
    // Ties run on.
    EXPECT_EQ(MotionWithIds({4, 4, 5, 5, 7}).lastIdOfRun(4), 5);
}

// ---------------------------------------------------------------------------
// Timecodes

TEST(MotionTest, TimecodeNamesAndRanges)
{
    ZaMotion m = MotionWithIds({1, 2, 3, 4, 5});
    EXPECT_FALSE(m.hasTimecode("master"));
    std::set<ZtStr> names;
    m.collectTimecodeNames(names);
    // The name "master" is reported even though no frame carries a timecode yet, unlike
    // hasTimecode, which says no.
    EXPECT_EQ(names, (std::set<ZtStr>{ZtStr("master")}));

    // The timecodes are out of step with the ids on purpose: id 2 carries frame 2, id 3 carries
    // frame 1 and id 5 carries frame 5. Id 4 has only the "cam" timecode, which the range search
    // must leave out.
    m.frame(1)->setTimecode("master", Packed(10, 0, 0, 2), 0.0f);
    m.frame(2)->setTimecode("master", Packed(10, 0, 0, 1), 0.0f);
    m.frame(4)->setTimecode("master", Packed(10, 0, 0, 5), 0.0f);
    m.frame(3)->setTimecode("cam", Packed(1, 0, 0, 0), 0.0f);
    EXPECT_TRUE(m.hasTimecode("master"));
    EXPECT_TRUE(m.hasTimecode("cam"));
    EXPECT_FALSE(m.hasTimecode("other"));
    names.clear();
    m.collectTimecodeNames(names);
    EXPECT_EQ(names, (std::set<ZtStr>{ZtStr("master"), ZtStr("cam")}));

    struct Case {
        unsigned start;
        unsigned end;
        bool found;
        int first;
        int last;
    };
    // The two ends are sought separately: the first frame at or after the start, and the last
    // frame at or before the end. For 3 to 4 that gives id 5 (timecode frame 5) and id 3 (timecode
    // frame 1), so first can exceed last. If either search finds nothing, the result is null.
    const Case cases[] = {
        {Packed(10, 0, 0, 0), Packed(10, 0, 0, 9), true, 2, 5},
        {Packed(10, 0, 0, 2), Packed(10, 0, 0, 4), true, 2, 3},
        {Packed(10, 0, 0, 3), Packed(10, 0, 0, 4), true, 5, 3},
        {Packed(10, 0, 0, 6), Packed(10, 0, 0, 9), false, 0, 0},
        {Packed(9, 0, 0, 0), Packed(9, 59, 59, 0), false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        ZtNullable<ZaMotion::FrameIdRange> range = m.framesForTimecodes(c.start, c.end);
        // Stops here on a mismatch, because value() below needs a range that is not null.
        ASSERT_EQ(!range.isNull(), c.found);
        if (c.found) {
            EXPECT_EQ(range.value().first, c.first);
            EXPECT_EQ(range.value().second, c.last);
        }
    }
}

TEST(MotionTest, FractionsSpreadFramesOverTheirTimecodeFrame)
{
    struct Case {
        const char* what;
        std::vector<int> frames;  // timecode frame of each motion frame; -1 for none
        std::vector<float> fractions;  // -1 for frames without timecode
    };
    // With n motion frames per timecode frame, each sits in the middle of its share: for two, 0.5
    // / 2 = 0.25 and 1.5 / 2 = 0.75. In the cut-short case the step is 1/3, so the first frame
    // gets 1/6; the next would reach only 1/2, still inside timecode frame 0, and is held at 0.01
    // of frame 1. With one run the fractions stay at the 0.5 they were given.
    const Case cases[] = {
        {"two per timecode frame", {0, 0, 1, 1, 2, 2}, {0.25f, 0.75f, 0.25f, 0.75f, 0.25f, 0.75f}},
        {"four per timecode frame", {0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2},
         {0.125f, 0.375f, 0.625f, 0.875f, 0.125f, 0.375f, 0.625f, 0.875f, 0.125f, 0.375f, 0.625f, 0.875f}},
        {"a frame without timecode closes a run", {0, 0, 0, 1, 1, 1, -1, 2, 2, 2},
         {1.0f / 6, 0.5f, 5.0f / 6, 1.0f / 6, 0.5f, 5.0f / 6, -1.0f, 1.0f / 6, 0.5f, 5.0f / 6}},
        // Measured from the two full runs alone (3 frames each); the step
        // then adapts where a fraction would leave the timecode frame.
        {"a first run cut short is not measured", {0, 1, 1, 1, 2, 2, 2, 3},
         {1.0f / 6, 0.01f, 0.59333333f, 0.99f, 0.485f, 0.98f, 0.99f, 0.2475f}},
        {"only one run, nothing measured", {0, 0, 0}, {0.5f, 0.5f, 0.5f}},
        {"no timecodes", {-1, -1}, {-1.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> ids;
        for (size_t i = 0; i < c.frames.size(); ++i)
            ids.push_back(int(i) + 1);
        ZaMotion m = MotionWithIds(ids);
        ZaMotion named = MotionWithIds(ids);
        for (size_t i = 0; i < c.frames.size(); ++i) {
            if (c.frames[i] < 0)
                continue;
            // Every fraction starts at 0.5, so the spread expected below can come only from the
            // regularisation.
            m.frame(int(i))->setTimecode("master", Packed(10, 0, 0, c.frames[i]), 0.5f);
            named.frame(int(i))->setTimecode("cam", Packed(10, 0, 0, c.frames[i]), 0.5f);
        }
        m.regularizeTimecodeFractions("master");
        // This form gets no name and has to find "cam" by itself.
        named.regularizeAllTimecodeFractions();
        for (size_t i = 0; i < c.frames.size(); ++i) {
            SCOPED_TRACE(i);
            if (c.frames[i] < 0) {
                EXPECT_FALSE(m.frame(int(i))->hasOwnTimecode());
                continue;
            }
            EXPECT_NEAR(m.frame(int(i))->fraction(), c.fractions[i], 2e-6f);
            // Only the fraction may move; the timecode itself stays as set.
            EXPECT_EQ(m.frame(int(i))->timecode("master"), Packed(10, 0, 0, c.frames[i]));
            // A named timecode keeps its fraction to four places in its tag.
            EXPECT_NEAR(named.frame(int(i))->timecodeFraction("cam"), c.fractions[i], 0.00005f);
        }
    }
}

// ---------------------------------------------------------------------------
// Header tags

TEST(MotionTest, HeaderTagsAndRates)
{
    ZaMotion m;
    EXPECT_EQ(m.headerTag("FRAME_RATE"), "");
    // A missing tag reads as an empty text, not as a null one.
    EXPECT_FALSE(m.headerTag("FRAME_RATE").isNull());
    float out = -7.0f;
    // Without the tag, the caller's variable keeps its old value.
    EXPECT_FALSE(m.frameRate(out));
    EXPECT_EQ(out, -7.0f);

    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // A tag that is present writes the number it could read even when the rate is refused: "25fps"
    // gives 25 but returns false because of the trailing letters. 0.001 is accepted and 0.0005 is
    // too small. INFINITY in the table marks the overflowing text, whose written value is not
    // checked.
    const Case cases[] = {
        {"30.000000", true, 30.0f},   {"0.001", true, 0.001f},    {"0.0005", false, 0.0005f},
        {"0", false, 0.0f},           {"-25", false, -25.0f},     {"25fps", false, 25.0f},
        {"", false, 0.0f},            {"1e39", false, INFINITY},  {"3.4028235e38", true, 3.4028235e38f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m.setHeaderTag("FRAME_RATE", c.text);
        m.setHeaderTag("TIMECODE_RATE", c.text);
        float rate = -7.0f;
        EXPECT_EQ(m.frameRate(rate), c.ok);
        if (c.ok || c.value != INFINITY) {
            EXPECT_EQ(rate, c.value);
        }
        float tcRate = -7.0f;
        EXPECT_EQ(m.timecodeRate(tcRate), c.ok);
    }

    m.setFrameRate(29.97f);
    // The float nearest to 29.97 lies slightly below it, so six decimals show 29.969999.
    EXPECT_EQ(m.headerTag("FRAME_RATE"), "29.969999");
    // A frame rate of zero or less removes the tag instead of storing it.
    m.setFrameRate(0.0f);
    EXPECT_EQ(m.headerTags().count(ZtStr("FRAME_RATE")), 0u);
    out = 5.0f;
    EXPECT_FALSE(m.frameRate(out));
    EXPECT_EQ(out, 5.0f);
    m.setFrameRate(-3.0f);
    EXPECT_EQ(m.headerTags().count(ZtStr("FRAME_RATE")), 0u);
    // NaN is not caught by the rule for zero and below, so it is stored as text; reading it back
    // as a rate then fails.
    m.setFrameRate(NAN);
    EXPECT_EQ(m.headerTag("FRAME_RATE"), "nan");
    EXPECT_FALSE(m.frameRate(out));
    m.removeFrameRate();
    // Removing a tag that is already gone does nothing.
    m.removeFrameRate();
    EXPECT_EQ(m.headerTags().count(ZtStr("FRAME_RATE")), 0u);

    // Unlike the frame rate, a timecode rate of zero is stored.
    m.setTimecodeRate(0.0f);
    EXPECT_EQ(m.headerTag("TIMECODE_RATE"), "0.000000");
    m.removeTimecodeRate();
    EXPECT_EQ(m.headerTags().count(ZtStr("TIMECODE_RATE")), 0u);

    ZaMotion::HeaderTags tags{{ZtStr("B"), ZtStr("2")}, {ZtStr("A"), ZtStr("1")}};
    m.setHeaderTags(tags);
    EXPECT_EQ(m.headerTags(), tags);
    // The argument is the motion's own map, so the setter must not clear its tags before it has
    // read them.
    m.setHeaderTags(m.headerTags());
    EXPECT_EQ(m.headerTags(), tags);
    EXPECT_EQ(m.headerTags().begin()->first, "A");
}

// ---------------------------------------------------------------------------
// Variables and tags of all frames

TEST(MotionTest, VariableCountAndRemap)
{
    ZaMotion m = MotionWithIds({1, 2});
    m.setNumSysVars(3);
    m.frame(0)->setValue(2, 5.0f);
    m.frame(1)->setValue(0, 7.0f);
    EXPECT_EQ(m.numSysVars(), 3);
    EXPECT_EQ(m.frame(1)->numValues(), 3);

    // The entries are variable ids counted from 1, one for each new variable. {3, 1} puts the old
    // third value first and the old first value second, so 5 moves from index 2 to 0 and 7 from
    // index 0 to 1.
    ZtArray<int> index(2);
    index[0] = 3;
    index[1] = 1;
    EXPECT_TRUE(m.remapVariables(index));
    EXPECT_EQ(m.numSysVars(), 2);
    EXPECT_EQ(m.frame(0)->value(0), 5.0f);
    EXPECT_EQ(m.frame(1)->value(1), 7.0f);

    // A bad index changes no frame, even where it would fit some.
    m.frame(1)->setNumValues(3);
    // Id 3 fits the second frame, just widened to three values, but not the first, which has two.
    // All frames must be checked before one is changed.
    index[0] = 3;
    const ZaMotion before(m);
    EXPECT_FALSE(m.remapVariables(index));
    EXPECT_EQ(m, before);
    EXPECT_EQ(m.frame(1)->numValues(), 3);
    // Exactly one message is expected, naming the frame size that did not fit.
    EXPECT_EQ(TakeTextsOldestFirst(), Messages{"Invalid system variable id 3 for a frame of 2 values."});

    m.setNumSysVars(-1);
    EXPECT_EQ(m.numSysVars(), 0);
    EXPECT_EQ(m.frame(1)->numValues(), 0);
}

TEST(MotionTest, TagRemovalFromAllFrames)
{
    ZaMotion m = MotionWithIds({1, 2, 3});
    m.frame(0)->setTag("pose", "a");
    m.frame(1)->setTag("pose", "b");
    m.frame(1)->setTag("note", "n");
    m.removeTagFromAllFrames("pose");
    // Once its last tag is gone, a frame has no tag container left, so tags() is null and not an
    // empty map.
    EXPECT_EQ(m.frame(0)->tags(), nullptr);
    EXPECT_TRUE(m.frame(1)->tag("pose").isNull());
    EXPECT_EQ(m.frame(1)->tag("note"), "n");
    EXPECT_FALSE(m.frame(2)->hasTags());
}

// ---------------------------------------------------------------------------
// Duplicate check

TEST(MotionTest, DuplicateFrameCheck)
{
    ZaMotion m;
    // With no check in progress, each id counts as new and nothing is remembered.
    EXPECT_TRUE(m.noteFrameId(5));
    EXPECT_TRUE(m.noteFrameId(5));
    m.beginDuplicateCheck();
    EXPECT_TRUE(m.duplicateCheckActive());
    // An id is fresh the first time and refused after that, in whatever order the ids come. The
    // large one sits far from the others.
    const int ids[] = {5, 3, 9, 3, 5, 10000000, 9};
    const bool fresh[] = {true, true, true, false, false, true, false};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(m.noteFrameId(ids[i]), fresh[i]) << ids[i];
    m.endDuplicateCheck();
    EXPECT_FALSE(m.duplicateCheckActive());
    EXPECT_TRUE(m.noteFrameId(5));

    // A new check starts empty; clearing the motion ends one in progress.
    m.beginDuplicateCheck();
    m.noteFrameId(1);
    // Starting again without ending the first check must forget the 1 noted above.
    m.beginDuplicateCheck();
    EXPECT_TRUE(m.noteFrameId(1));
    m.clear();
    EXPECT_FALSE(m.duplicateCheckActive());
    // A motion destroyed during a check frees what it remembered.
    ZaMotion reading;
    reading.beginDuplicateCheck();
    reading.noteFrameId(4);
}

}  // namespace
