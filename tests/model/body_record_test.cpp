// Body nodes and their 'X' record: the record is written byte for byte as
// the object stream stores it (fixtures), reads back whatever the length
// of the skipped parent-name line, reports the first bad field by name and
// keeps what it read before. Also the node's own bookkeeping: ids handed
// to children, unlinking a child, resetting and the ancestry test.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "foundation/ZtError.h"
#include "model/ZaBodyObj.h"
#include "tests/support/ErrorTexts.h"
#include "tests/support/FileText.h"

namespace {

// Names are relative to the body directory, so "linked_record.txt" asks FixtureText for
// "body/linked_record.txt".
std::string Fixture(const char* name)
{
    return FixtureText(std::string("body/") + name);
}

// The text after the record's letter line, as the object-stream reader
// hands it over.
std::string AfterLetterLine(const std::string& record)
{
    // When the text holds no newline, find returns npos and npos + 1 wraps to 0, so the text comes
    // back whole instead of throwing.
    return record.substr(record.find('\n') + 1);
}

// ztErrors outlives a single test, so it is emptied on both sides of each one. A message left
// behind would otherwise be picked up by NewestError or make hasNext answer true.
class BodyRecordTest : public ::testing::Test {
  protected:
    void SetUp() override { ztErrors.clear(); }
    void TearDown() override { ztErrors.clear(); }
};

TEST_F(BodyRecordTest, NewNodeHasTheInitialValues)
{
    ZaBodyObj body;
    EXPECT_EQ(body.marker(), 0x98ab12u);
    // Both ids start at -1, which later tests use to tell a field that was never stored from one
    // that was.
    EXPECT_EQ(body.id(), -1);
    EXPECT_EQ(body.parentId(), -1);
    EXPECT_TRUE(body.name().isNull());
    EXPECT_TRUE(body.transform() == ZtCoordSystem());
    EXPECT_EQ(body.scale(), 1.0f);
    EXPECT_EQ(body.parent(), nullptr);
    EXPECT_EQ(body.childCount(), 0);
}

TEST_F(BodyRecordTest, LinkedBodyWritesItsParentsNameAndId)
{
    ZaBodyObj torso;
    torso.setName("torso");
    torso.setId(1);
    ZaBodyObj arm;
    arm.setName("arm");
    arm.setId(2);
    arm.setParentId(77);  // the parent object's id wins over the stored one
    arm.setParent(&torso);
    ZtCoordSystem t;
    // These four entries make a quarter turn about z. The two off-diagonal values differ in sign,
    // so a writer that swapped rows and columns would produce a different text.
    t.m[0] = 0.0f;
    t.m[1] = 1.0f;
    t.m[4] = -1.0f;
    t.m[5] = 0.0f;
    t.setTranslation(ZtPoint(1.0f, 2.0f, 3.0f));
    arm.setTransform(t);

    std::ostringstream out;
    // Three differs from the stream's default precision of 6, so the check below can tell a
    // restored value from a mere return to the default.
    out.precision(3);
    ASSERT_TRUE(arm.write(out));
    EXPECT_EQ(out.str(), Fixture("linked_record.txt"));
    EXPECT_EQ(out.precision(), 3) << "the precision is restored";
    // Unlike the precision, the notation is not put back: a caller that goes on using the stream
    // gets its floats in fixed notation.
    EXPECT_TRUE(out.flags() & std::ios::fixed) << "the stream stays in fixed notation";
}

TEST_F(BodyRecordTest, UnlinkedBodyWritesThePlaceholderAndItsStoredParentId)
{
    ZaBodyObj orphan;
    orphan.setName("orphan");
    orphan.setId(4);
    orphan.setParentId(9);
    ZtCoordSystem t;
    // Halves and quarters are exact in binary and short in decimal, so the transform can be
    // compared with == after its trip through text.
    t.setTranslation(ZtPoint(0.5f, -0.25f, 0.0f));
    orphan.setTransform(t);
    std::ostringstream out;
    ASSERT_TRUE(orphan.write(out));
    EXPECT_EQ(out.str(), Fixture("unlinked_record.txt"));

    std::istringstream in(AfterLetterLine(out.str()));
    ZaBodyObj back;
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.name(), "orphan");
    EXPECT_EQ(back.id(), 4);
    EXPECT_EQ(back.parentId(), 9);
    EXPECT_TRUE(back.transform() == t);
}

TEST_F(BodyRecordTest, LinkedRecordReadsBackWithAnIdentityColumn)
{
    std::istringstream in(AfterLetterLine(Fixture("linked_record.txt")));
    ZaBodyObj back;
    // Set away from the initial 1 first, so that a read which reset the scale would be noticed.
    back.setScale(2.0f);
    ASSERT_TRUE(back.read(in));
    EXPECT_EQ(back.name(), "arm");
    EXPECT_EQ(back.id(), 2);
    EXPECT_EQ(back.parentId(), 1);
    // The text carries three numbers per line; the fourth of each group (entries 3, 7, 11 and 15)
    // is filled in as 0, 0, 0, 1. The translation 1 2 3 lands in entries 12 to 14.
    const float expected[16] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(back.transform().m[i], expected[i]) << i;
    EXPECT_EQ(back.scale(), 2.0f) << "the record holds no scale";
}

TEST_F(BodyRecordTest, WritingToAFailedStreamStopsAtTheFirstGroup)
{
    ZaBodyObj body;
    body.setName("b");
    std::ostringstream out;
    // With failbit set beforehand, the very first insertion already counts as failed, without
    // needing a real device error.
    out.setstate(std::ios::failbit);
    EXPECT_FALSE(body.write(out));
    EXPECT_EQ(NewestError(), "Unable to write name and id.");
    // A single entry shows that write returned after the first failed group; carrying on would
    // have added one message per later group.
    EXPECT_FALSE(ztErrors.newest()->hasNext());
}

TEST_F(BodyRecordTest, ReadingTrimsTheNameAndSkipsParentLinesOfAnyLength)
{
    // With its leading blank this line has 301 characters. If only part of it were skipped, the
    // remaining p's would be taken for the parent id and the read would fail.
    const std::string longParent = " " + std::string(300, 'p');
    struct Case {
        std::string text;
        const char* name;
        int id;
        int parentId;
        float tx;
    };
    // Trimming works on the ends only: "   spaced out \t" becomes "spaced out" with its inner
    // blank kept, and the carriage return of a CRLF line goes too. The bytes \xe9 are negative
    // where char is signed and must still count as part of the name. The "tail" record also ends
    // without a newline.
    const Case cases[] = {
        {"   spaced out \t\n 5\n parent\n 1\n 1 0 0\n 0 1 0\n 0 0 1\n 7 8 9\n", "spaced out", 5, 1, 7.0f},
        {" long\n 6\n" + longParent + "\n 2\n 1 0 0\n 0 1 0\n 0 0 1\n 4 0 0\n", "long", 6, 2, 4.0f},
        // Anything after the id on its line is passed over too.
        {" tail\n 8 and more words\n parent\n 3\n 1 0 0\n 0 1 0\n 0 0 1\n -1 0 0", "tail", 8, 3, -1.0f},
        {" crlf\r\n 9\r\n parent\r\n 0\r\n 1 0 0\r\n 0 1 0\r\n 0 0 1\r\n 2 0 0\r\n", "crlf", 9, 0, 2.0f},
        {" \xe9t\xe9 \n 1\n parent\n 0\n 1 0 0\n 0 1 0\n 0 0 1\n 0 0 0\n", "\xe9t\xe9", 1, 0, 0.0f},
    };
    for (const Case& c : cases) {
        // SetUp runs once per test, not per case, so the list is emptied here to keep the failure
        // text tied to the current case.
        ztErrors.clear();
        std::istringstream in(c.text);
        ZaBodyObj body;
        EXPECT_TRUE(body.read(in)) << c.text << NewestError();
        EXPECT_EQ(std::string(body.name().cStr()), c.name);
        EXPECT_EQ(body.id(), c.id) << c.name;
        EXPECT_EQ(body.parentId(), c.parentId) << c.name;
        // Entry 12 is the first number of the last matrix line, so it comes out right only if the
        // nine numbers before it were consumed in step.
        EXPECT_EQ(body.transform().m[12], c.tx) << c.name;
    }
}

TEST_F(BodyRecordTest, ReadingNamesTheFirstBadFieldAndKeepsWhatCameBefore)
{
    struct Case {
        const char* text;
        const char* message;
        // Since C++11 a failed extraction into an int stores 0. Expecting -1 after "five"
        // therefore demands that the node's id is left alone when the number cannot be read.
        int id;
        int parentId;
    };
    // Fields are stored as they are read: with "none" as parent id the node already has id 5 but
    // keeps parent id -1, and a matrix that breaks off after five numbers leaves both 5 and 2 in
    // place.
    const Case cases[] = {
        {"", "Unable to read name.", -1, -1},
        {" name\n", "Unable to read id.", -1, -1},
        {" name\n five\n", "Unable to read id.", -1, -1},
        {" name\n 5\n parent\n", "Unable to read parent id.", 5, -1},
        {" name\n 5\n parent\n none\n", "Unable to read parent id.", 5, -1},
        {" name\n 5\n parent\n 2\n 1 0 0\n 0 1\n", "Unable to read matrix.", 5, 2},
        {" name\n 5\n parent\n 2\n 1 0 0\n 0 1 0\n 0 0 1\n 1 2 x\n", "Unable to read matrix.", 5, 2},
    };
    for (const Case& c : cases) {
        ztErrors.clear();
        std::istringstream in(c.text);
        ZaBodyObj body;
        EXPECT_FALSE(body.read(in)) << c.text;
        EXPECT_EQ(NewestError(), c.message) << c.text;
        // Reading stops at the first bad field, so the fields after it add no messages of their
        // own.
        EXPECT_FALSE(ztErrors.newest()->hasNext()) << c.text;
        EXPECT_EQ(body.id(), c.id) << c.text;
        EXPECT_EQ(body.parentId(), c.parentId) << c.text;
    }
}

TEST_F(BodyRecordTest, PrintShowsLinksAndPlaceholders)
{
    ZaBodyObj root;
    root.setId(0);
    ZaBodyObj parent;
    parent.setId(1);
    parent.setName("hip");
    ZaBodyObj leftLeg;
    leftLeg.setName("left");
    ZaBodyObj unnamed;
    // addChild links downwards only. The child gets neither a parent pointer nor the id 1 that its
    // new parent already has, which is why leftLeg prints -1 and the unassigned text below.
    parent.addChild(&leftLeg);
    parent.addChild(&unnamed);
    // root has no name, so the linked parent shows as NULL, a different text from the one for a
    // missing link.
    parent.setParent(&root);
    parent.setParentId(0);

    // The matrix part is taken from the transform's own print, so this test does not pin down how
    // a matrix is laid out.
    std::ostringstream transform;
    ZtCoordSystem().print(transform);

    std::ostringstream out;
    parent.print(out);
    EXPECT_EQ(out.str(), "---\nName:\thip\nId:\t1\nParent Id:\t0\nParent Name:\tNULL\n"
                         "Num Children:\t2\nleft,NULL\n" +
                             transform.str() + "\n");

    std::ostringstream alone;
    leftLeg.print(alone);
    EXPECT_EQ(alone.str(), "---\nName:\tleft\nId:\t-1\nParent Id:\t-1\nParent Name:\t[parent unassigned]\n"
                           "Num Children:\t0\n\n" +
                               transform.str() + "\n");
}

TEST_F(BodyRecordTest, SetIdHandsTheIdToEveryChild)
{
    ZaBodyObj parent;
    ZaBodyObj a;
    ZaBodyObj b;
    parent.addChild(&a);
    parent.addChild(&b);
    // The id is passed on at the moment it is set, so the children have to be in the list by then.
    parent.setId(5);
    EXPECT_EQ(parent.id(), 5);
    EXPECT_EQ(a.parentId(), 5);
    EXPECT_EQ(b.parentId(), 5);
}

TEST_F(BodyRecordTest, RemoveChildKeepsTheOrderOfTheOthers)
{
    ZaBodyObj parent;
    ZaBodyObj c[4];
    for (ZaBodyObj& child : c)
        parent.addChild(&child);
    // Later children move down one place: c0 c1 c2 c3 becomes c0 c2 c3.
    parent.removeChild(&c[1]);
    ASSERT_EQ(parent.childCount(), 3);
    EXPECT_EQ(parent.child(0), &c[0]);
    EXPECT_EQ(parent.child(1), &c[2]);
    EXPECT_EQ(parent.child(2), &c[3]);
    // A node that is not in the list is ignored. After that the last, the first and the only
    // remaining child are removed, which covers both ends and the emptied list.
    ZaBodyObj stranger;
    parent.removeChild(&stranger);
    EXPECT_EQ(parent.childCount(), 3);
    parent.removeChild(&c[3]);
    parent.removeChild(&c[0]);
    parent.removeChild(&c[2]);
    EXPECT_EQ(parent.childCount(), 0);
}

TEST_F(BodyRecordTest, ResetKeepsNameAndChildren)
{
    ZaBodyObj parent;
    ZaBodyObj body;
    ZaBodyObj child;
    body.setName("kept");
    body.setId(3);
    body.setParentId(1);
    body.setParent(&parent);
    body.setScale(4.0f);
    ZtCoordSystem t;
    t.setTranslation(ZtPoint(1, 1, 1));
    body.setTransform(t);
    body.addChild(&child);
    // Only the upward link is dropped; a caller that wants an empty node has to deal with the name
    // and the child list separately.
    body.reset();
    EXPECT_EQ(body.id(), -1);
    EXPECT_EQ(body.parentId(), -1);
    EXPECT_EQ(body.parent(), nullptr);
    EXPECT_TRUE(body.transform() == ZtCoordSystem());
    EXPECT_EQ(body.scale(), 1.0f);
    EXPECT_EQ(body.name(), "kept");
    EXPECT_EQ(body.childCount(), 1);
}

TEST_F(BodyRecordTest, CopyTakesTheFieldsButNoLinks)
{
    ZaBodyObj parent;
    ZaBodyObj child;
    ZaBodyObj body;
    body.setName("n");
    body.setId(2);
    body.setParentId(1);
    body.setScale(0.5f);
    body.setParent(&parent);
    body.addChild(&child);
    // The copy still carries parent id 1 as a number although its parent pointer is null, so the
    // two need not agree.
    ZaBodyObj copy(body);
    EXPECT_EQ(copy.name(), "n");
    EXPECT_EQ(copy.id(), 2);
    EXPECT_EQ(copy.parentId(), 1);
    EXPECT_EQ(copy.scale(), 0.5f);
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy.childCount(), 0);
}

TEST_F(BodyRecordTest, DescendantTestWalksUpToTheRoot)
{
    // root(0) - a(1) - b(2) - c(3), and a's sibling s(4).
    ZaBodyObj root, a, b, c, s;
    root.setId(0);
    a.setId(1);
    b.setId(2);
    c.setId(3);
    s.setId(4);
    // The nodes are joined by setParent alone, without addChild, so the answers can only come from
    // following parent pointers upwards.
    a.setParent(&root);
    s.setParent(&root);
    b.setParent(&a);
    c.setParent(&b);
    struct Case {
        const ZaBodyObj* body;
        const ZaBodyObj* other;
        bool expected;
    };
    // A node does not count as its own descendant, not even the root. For c against s the walk
    // passes b, a and root without meeting s, so the answer is no.
    const Case cases[] = {
        {&c, &c, false}, {&c, &b, true},     {&c, &a, true},  {&c, &root, true},
        {&a, &root, true}, {&root, &a, false}, {&root, &root, false},
        {&b, &c, false}, {&s, &a, false},    {&a, &s, false}, {&c, &s, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(k.body->isDescendantOf(k.other), k.expected) << k.body->id() << " of " << k.other->id();

    // A chain that stops before the root answers no instead of running off.
    ZaBodyObj loose;
    loose.setId(7);
    ZaBodyObj looseChild;
    looseChild.setId(8);
    looseChild.setParent(&loose);
    // loose has no parent and its id is not the root's 0, so the walk has to cope with a null
    // parent after one step.
    EXPECT_FALSE(looseChild.isDescendantOf(&a));
    EXPECT_TRUE(looseChild.isDescendantOf(&loose));
}

} // namespace
