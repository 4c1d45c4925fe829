// Guards the body map: building it from degree-of-freedom lists, inserting
// and replacing transforms, the canonical order (with what it leaves out
// deleted, which the sanitizer build checks), completing the six degrees of
// freedom, the active rotation order, renumbering, comparison, copies that
// own their transforms, the attributes and where their values live in a
// frame (one rule for reading and writing), the text record read exactly
// with every failure's message and the map left as it was, the print form,
// and the view through locked variables.
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dof/ZaBlendSlider.h"
#include "dof/ZaUnlockedBodyMap.h"
#include "foundation/ZtError.h"
#include "motion/ZaFrame.h"

namespace {

using Messages = std::vector<std::string>;

// Walks the global error list from the newest record on and inserts at the front, so the result
// reads oldest first. It also empties the list, so a later call sees only what was posted after
// this one; a test that checks messages twice relies on that.
Messages TakeMessages()
{
    Messages messages;
    for (const ZtErrorRecord* r = ztErrors.newest(); r; r = r->next())
        messages.insert(messages.begin(), r->text().cStr());
    ztErrors.clear();
    return messages;
}

std::string Fixture(const char* name)
{
    // Binary mode keeps the line ends as they are on disk, which matters because one test compares
    // printed output with a fixture character for character. A file that cannot be opened fails
    // the test here but still gives an empty text, so later checks may fail too.
    std::ifstream in(std::string(MORLOX_TEST_DATA) + "/maps/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ZtList<int> List(std::vector<int> values)
{
    ZtList<int> list;
    for (int v : values)
        list.append(v);
    return list;
}

ZtArray<int> Ints(std::vector<int> values)
{
    ZtArray<int> a(static_cast<int>(values.size()));
    for (int i = 0; i < a.count(); ++i)
        a[i] = values[static_cast<size_t>(i)];
    return a;
}

ZtArray<float> Floats(std::vector<float> values)
{
    ZtArray<float> a(static_cast<int>(values.size()));
    for (int i = 0; i < a.count(); ++i)
        a[i] = values[static_cast<size_t>(i)];
    return a;
}

std::vector<int> ToVector(const ZtArray<int>& a)
{
    return std::vector<int>(a.data(), a.data() + a.count());
}

// The transforms as short names: "tx" for an unbound translation along X,
// "tx3" when variable 3 drives it, "Ctx" for a combination.
std::string Shape(const ZaUnlockedTransformList& list)
{
    // Id 0 means unbound and adds no digits. A combination shows no ids at all, so a test that
    // cares about its terms has to look at sysVarIds() as well.
    std::string s;
    for (int i = 0; i < list.count(); ++i) {
        const ZaUnlockedTransform* t = list[i];
        if (!s.empty())
            s += ' ';
        if (t->isCombination())
            s += 'C';
        s += ZaDofName(t->dofNumber()).cStr();
        if (!t->isCombination() && t->sysVarId() != 0)
            s += std::to_string(t->sysVarId());
    }
    return s;
}

std::string Printed(const ZaUnlockedBodyMap& map)
{
    std::ostringstream os;
    os << map;
    return os.str();
}

// A map of the given transforms in that order: "tx3" etc. as Shape writes
// them.
ZaUnlockedBodyMap MapOf(const std::vector<std::string>& shape)
{
    ZaUnlockedBodyMap map;
    map.setBodyId(1);
    for (const std::string& s : shape) {
        // "Ctx3" splits into the flag C, the two-letter name "tx" and the id 3; the length 4 is
        // more than 2 + 1, so digits follow. "tx" has nothing after the name and gets id 0, which
        // is unbound.
        bool comb = s[0] == 'C';
        std::string name = s.substr(comb ? 1 : 0, 2);
        int d = ZaParseDofName(name.c_str());
        int id = s.size() > name.size() + (comb ? 1 : 0) ? std::stoi(s.substr(name.size() + (comb ? 1 : 0))) : 0;
        // A combination needs a term to be of use here, so a missing id becomes variable 1, with
        // coefficient 1 and constant 0. "Cry" therefore depends on variable 1, while "ry" depends
        // on nothing.
        if (comb)
            map.appendCombination(d, Ints({id ? id : 1}), Floats({1}), 0);
        else
            map.appendTransform(d, id);
    }
    return map;
}

TEST(UnlockedBodyMap, DefaultAndDofConstruction)
{
    ZaUnlockedBodyMap empty;
    EXPECT_EQ(empty.bodyId(), -1);
    EXPECT_EQ(empty.count(), 0);
    EXPECT_TRUE(empty.ownsTransforms());
    for (int a = 0; a < 3; ++a)
        EXPECT_EQ(empty.scaleSysVarId(a), 0);

    // The first list gives the order, the second the id of each degree of
    // freedom (tx, ty, tz, rx, ry, rz).
    ZaUnlockedBodyMap map(4, List({6, 5, 4, 1, 2, 3}), List({10, 20, 30, 40, 50, 60}));
    EXPECT_EQ(map.bodyId(), 4);
    EXPECT_EQ(Shape(map), "rz60 ry50 rx40 tx10 ty20 tz30");

    // Bad numbers, ids the second list lacks, and positions past six are
    // skipped.
    struct Case {
        std::vector<int> dofs;
        std::vector<int> ids;
        const char* shape;
    };
    // In the first row 0, 7 and -1 are dropped and the rest keep their order. In the second, 5 and
    // 6 find no id in a list of four. In the third, the closing 1 stands at position seven and is
    // ignored. In the fourth, degree of freedom 2 takes the second id, 8.
    const Case cases[] = {
        {{1, 0, 7, 2, -1, 3}, {1, 2, 3, 4, 5, 6}, "tx1 ty2 tz3"},
        {{4, 5, 6, 1, 2, 3}, {1, 2, 3, 4}, "rx4 tx1 ty2 tz3"},
        {{1, 2, 3, 4, 5, 6, 1}, {1, 2, 3, 4, 5, 6}, "tx1 ty2 tz3 rx4 ry5 rz6"},
        {{2}, {7, 8}, "ty8"},
        {{}, {1}, ""},
    };
    for (const Case& c : cases) {
        ZaUnlockedBodyMap m;
        // The map starts with a transform and a scale id so that the checks below show setDofs
        // replacing both: the old tx99 must be gone and the scale id back at 0, even when the new
        // list is empty.
        m.appendTransform(1, 99);
        m.setScaleSysVarId(0, 5);
        m.setDofs(List(c.dofs), List(c.ids));
        EXPECT_EQ(Shape(m), c.shape);
        EXPECT_EQ(m.scaleSysVarId(0), 0);
    }
}

TEST(UnlockedBodyMap, NewTransformsOnlyForTheSixDofs)
{
    for (int d = 1; d <= 6; ++d) {
        // The factory hands ownership to the caller, hence the deletes in this loop. Numbers 1 to
        // 3 give translations and 4 to 6 rotations, in the simple and in the combined form alike.
        ZaUnlockedTransform* t = ZaUnlockedBodyMap::newTransform(d, 3);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->dofNumber(), d);
        EXPECT_EQ(t->kind(), d <= 3 ? ZaKindT : ZaKindR);
        EXPECT_EQ(t->sysVarId(), 3);
        delete t;
        ZaUnlockedTransform* c = ZaUnlockedBodyMap::newCombination(d, Ints({2, 5}), Floats({1, -1}), 0.5f);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->dofNumber(), d);
        EXPECT_EQ(c->kind(), d <= 3 ? ZaKindCT : ZaKindCR);
        EXPECT_EQ(ToVector(c->sysVarIds()), std::vector<int>({2, 5}));
        delete c;
    }
    EXPECT_EQ(ZaUnlockedBodyMap::newTransform(0, 1), nullptr);
    EXPECT_EQ(ZaUnlockedBodyMap::newTransform(7, 1), nullptr);
    EXPECT_EQ(ZaUnlockedBodyMap::newCombination(-2, Ints({1}), Floats({1}), 0), nullptr);

    // A number outside 1 to 6 must leave the map unchanged. Since the factories return null for
    // it, a null entry in the list would break whatever walks the transforms later.
    ZaUnlockedBodyMap map;
    map.appendTransform(7, 1);
    map.appendCombination(0, Ints({1}), Floats({1}), 0);
    map.insertTransform(0, 9, 1);
    EXPECT_EQ(map.count(), 0);
}

TEST(UnlockedBodyMap, InsertReplaceAndInsertAfterChannel)
{
    ZaUnlockedBodyMap map = MapOf({"tx1", "ty2"});
    map.insertTransform(1, 6, 3);
    EXPECT_EQ(Shape(map), "tx1 rz3 ty2");
    // A position that is negative or past the end means append. The 3 in the next call is a real
    // position by then, since the list holds four transforms, so ry lands in front of rx, and 99
    // appends tz.
    map.insertTransform(-1, 4, 0);
    map.insertTransform(3, 5, 0);
    map.insertTransform(99, 3, 0);
    EXPECT_EQ(Shape(map), "tx1 rz3 ty2 ry rx tz");
    map.insertCombination(0, 2, Ints({4}), Floats({1}), 0);
    EXPECT_EQ(Shape(map), "Cty tx1 rz3 ty2 ry rx tz");

    // The replacement lives on the stack, so the map has to store a copy; keeping the pointer
    // would end in deleting an object that was never allocated with new.
    ZaRotation replacement(XAxis, 8);
    map.replaceTransform(1, replacement);
    EXPECT_EQ(Shape(map), "Cty rx8 rz3 ty2 ry rx tz");
    EXPECT_NE(map[1], &replacement);
    // The map holds seven transforms, so 7 is the first position past the end. Unlike insertion,
    // replacement ignores positions that do not exist.
    map.replaceTransform(7, replacement);
    map.replaceTransform(-1, replacement);
    EXPECT_EQ(Shape(map), "Cty rx8 rz3 ty2 ry rx tz");

    // On success the map takes over the pointer and must be the one to delete it. The new
    // transform lands directly behind the one on the rz channel, here rz3.
    auto* t = new ZaTranslation(ZAxis, 5);
    ASSERT_TRUE(map.insertAfterChannel(ZaChannelRz, t));
    EXPECT_EQ(Shape(map), "Cty rx8 rz3 tz5 ty2 ry rx tz");
    ZaUnlockedBodyMap small = MapOf({"tx"});
    // When the channel is not found the call returns false and ownership stays with the caller, so
    // the test deletes the transform itself; without that it would leak.
    auto* orphan = new ZaRotation(YAxis, 1);
    EXPECT_FALSE(small.insertAfterChannel(ZaChannelRz, orphan));
    EXPECT_EQ(Shape(small), "tx");
    delete orphan;

    ZaTranslation copied(YAxis, 6);
    small.appendCopy(copied);
    EXPECT_EQ(Shape(small), "tx ty6");
    EXPECT_NE(small[1], &copied);
}

TEST(UnlockedBodyMap, CanonicalOrder)
{
    struct Case {
        std::vector<std::string> before;
        const char* after;
    };
    // Bound transforms and combinations keep their relative order, and the unbound ones are fitted
    // around them in the sequence tx ty tz rz ry rx. In the third row rz2 and tx1 stay as they
    // are, ty and tz follow tx1, and ry and rx follow rz2. In the seventh, Ctz and Crx already
    // fill their channels, so the unbound tz and rx are dropped, while rz goes behind Ctz.
    const Case cases[] = {
        {{"rx", "ry", "rz", "tx", "ty", "tz"}, "tx ty tz rz ry rx"},
        {{"tx", "ty1", "tz", "rx", "ry", "rz"}, "tx ty1 tz rz ry rx"},
        {{"rz2", "tx1", "ty", "tz", "rx", "ry"}, "rz2 ry rx tx1 ty tz"},
        {{"rx", "ry", "rz", "tx", "ty", "tz4"}, "tx ty tz4 rz ry rx"},
        {{"ry3", "tx", "ty", "tz", "rx", "rz"}, "tx ty tz rz ry3 rx"},
        {{"rx5", "rz6", "ry7", "tz", "ty", "tx"}, "tx ty tz rx5 rz6 ry7"},
        {{"Crx", "Ctz", "tx", "ty", "tz", "ry", "rz", "rx"}, "tx ty Crx Ctz rz ry"},
        {{}, ""},
        // An unbound transform goes only behind the one placed before it:
        // without tx there is no place for ty, tz, ... either.
        {{"ty", "tz", "rz"}, ""},
        {{"tx", "ty", "tx", "ty2"}, "tx ty2"},
        // The second unbound transform of a channel is left out.
        {{"tx", "tx", "ty", "tz", "rz", "ry", "rx", "rx"}, "tx ty tz rz ry rx"},
    };
    for (const Case& c : cases) {
        ZaUnlockedBodyMap map = MapOf(c.before);
        map.sortTransforms();
        std::string joined;
        for (const std::string& s : c.before)
            joined += s + " ";
        EXPECT_EQ(Shape(map), c.after) << joined;
    }
}

TEST(UnlockedBodyMap, SortKeepsTheScaleIdsAndAttributes)
{
    // Sorting rebuilds the transforms but must not reset the rest of the map, as setDofs and
    // deleteTransforms do with the scale ids.
    ZaUnlockedBodyMap map = MapOf({"rx", "ry", "rz", "tx", "ty", "tz"});
    map.setScaleSysVarId(1, 4);
    map.addAttribute(ZaBodyMapAttribute("blink", 2, 4));
    map.sortTransforms();
    EXPECT_EQ(map.scaleSysVarId(1), 4);
    EXPECT_EQ(map.attributes().count(), 1);
}

TEST(UnlockedBodyMap, CompleteDofsAndActiveRotationOrder)
{
    struct Case {
        std::vector<std::string> before;
        const char* completed;
        std::vector<int> activeOrder;
    };
    // Missing degrees of freedom are added unbound and placed by the same rule as in sorting: with
    // Cry and tx5 given, rx goes behind Cry, ty and tz behind tx5, and rz behind tz. The active
    // order uses 1, 2, 3 for X, Y, Z and skips undriven rotations, so rz1 ry rx3 gives 3, 1.
    const Case cases[] = {
        {{}, "tx ty tz rz ry rx", {}},
        {{"ry2"}, "tx ty tz rz ry2 rx", {2}},
        {{"rz1", "rx3"}, "tx ty tz rz1 ry rx3", {3, 1}},
        {{"rx1", "ry2", "rz3", "tx4"}, "rx1 ry2 rz3 tx4 ty tz", {1, 2, 3}},
        {{"Cry", "tx5"}, "Cry rx tx5 ty tz rz", {2}},
    };
    for (const Case& c : cases) {
        ZaUnlockedBodyMap map = MapOf(c.before);
        map.completeDofs();
        EXPECT_EQ(Shape(map), c.completed);
        // Five stale entries go in, so the comparison also proves that the array is resized to the
        // result, down to no entries for the first row.
        ZtArray<int> order(5, -1);
        map.activeRotationOrder(order);
        EXPECT_EQ(ToVector(order), c.activeOrder) << c.completed;
    }
    // Only the first three rotations are looked at, and the result never
    // holds more than three.
    ZaUnlockedBodyMap many = MapOf({"rx", "ry", "rz1", "rx2", "ry3"});
    ZtArray<int> order;
    many.activeRotationOrder(order);
    EXPECT_EQ(ToVector(order), std::vector<int>({1, 2, 3}));
    // The first three rotations are rz, rz and ry, and nothing drives either axis. The driven rx1
    // is fourth, beyond what is looked at, so the order is empty.
    ZaUnlockedBodyMap late = MapOf({"rz", "rz", "ry", "rx1"});
    late.activeRotationOrder(order);
    EXPECT_TRUE(order.isEmpty());
}

TEST(UnlockedBodyMap, RenumberUsesAndCompares)
{
    ZaUnlockedBodyMap map = MapOf({"tx1", "ty", "tz4"});
    map.appendCombination(4, Ints({2, 4, 5}), Floats({1, 1, 1}), 0);
    // Id n is replaced by entry n - 1 of the table: 1 becomes 7 and 4 becomes 10. Id 0 stays
    // unbound, and 5 lies past the four entries and stays 5. The combination's terms follow the
    // same rule, so 2, 4, 5 turn into 8, 10, 5.
    map.renumberSysVars(Ints({7, 8, 9, 10}));
    EXPECT_EQ(Shape(map), "tx7 ty tz10 Crx");
    EXPECT_EQ(ToVector(map[3]->sysVarIds()), std::vector<int>({8, 10, 5}));
    EXPECT_TRUE(map.usesSysVar(10));
    EXPECT_TRUE(map.usesSysVar(5));
    EXPECT_FALSE(map.usesSysVar(1));
    // The unbound ty carries id 0, yet 0 does not count as a variable in use.
    EXPECT_FALSE(map.usesSysVar(0));

    ZaUnlockedBodyMap copy(map);
    EXPECT_TRUE(copy == map);
    copy.setBodyId(9);
    EXPECT_FALSE(copy == map);
    EXPECT_TRUE(copy.equalsIgnoringId(map));
    copy.setScaleSysVarId(2, 3);  // scale ids are not compared
    EXPECT_TRUE(copy.equalsIgnoringId(map));
    copy.addAttribute(ZaBodyMapAttribute("a", 0, 0));
    EXPECT_FALSE(copy.equalsIgnoringId(map));
    map.addAttribute(ZaBodyMapAttribute("A", 0, 0));
    EXPECT_FALSE(copy.equalsIgnoringId(map));  // names compare exactly
    // From here one property is changed at a time and then restored, so each failed comparison has
    // a single cause: first the name, then the value type, and last the id of a simple transform.
    map.attributes()[0].name = "a";
    EXPECT_TRUE(copy.equalsIgnoringId(map));
    map.attributes()[0].valueType = 3;
    EXPECT_FALSE(copy.equalsIgnoringId(map));
    map.attributes()[0].valueType = 0;
    map[0]->setSysVarId(2);
    EXPECT_FALSE(copy.equalsIgnoringId(map));
}

TEST(UnlockedBodyMap, CopiesAndAssignmentOwnTheirTransforms)
{
    ZaUnlockedBodyMap map = MapOf({"tx1", "Cry"});
    map.setBodyId(3);
    map.setScaleSysVarId(0, 1);
    map.setScaleSysVarId(1, 2);
    map.setScaleSysVarId(2, 3);
    map.addAttribute(ZaBodyMapAttribute("open", 4, 4));

    // The target starts with three transforms of its own, which the assignment has to delete
    // before it takes over copies of the two in the source.
    ZaUnlockedBodyMap target = MapOf({"rz", "rx", "ry"});
    target = map;
    EXPECT_EQ(Shape(target), "tx1 Cry");
    EXPECT_EQ(target.bodyId(), 3);
    for (int a = 0; a < 3; ++a)
        EXPECT_EQ(target.scaleSysVarId(a), a + 1);
    ASSERT_EQ(target.attributes().count(), 1);
    EXPECT_EQ(std::string(target.attributes()[0].name.cStr()), "open");
    for (int i = 0; i < map.count(); ++i)
        EXPECT_NE(target[i], map[i]);

    ZaUnlockedBodyMap& self = target;
    // Self-assignment has to leave the content intact: deleting the old transforms first would
    // destroy the very ones about to be copied.
    target = self;
    EXPECT_EQ(Shape(target), "tx1 Cry");

    ZaExtBodyMap ext(map);
    EXPECT_TRUE(ext == map);
    // Deleting the derived object through a base pointer requires a virtual destructor in the base
    // class; without one the behavior is undefined.
    ZaUnlockedBodyMap* base = new ZaExtBodyMap(ext);
    EXPECT_EQ(Shape(*base), "tx1 Cry");
    delete base;

    // Deleting the transforms clears the scale ids too, which had been copied over as 1, 2 and 3.
    target.deleteTransforms();
    EXPECT_EQ(target.count(), 0);
    EXPECT_EQ(target.scaleSysVarId(2), 0);
}

TEST(UnlockedBodyMap, FindAttributeIgnoresCase)
{
    ZaUnlockedBodyMap map;
    map.addAttribute(ZaBodyMapAttribute("Blink", 0, 0));
    map.addAttribute(ZaBodyMapAttribute("jaw", 3, 3));
    map.addAttribute(ZaBodyMapAttribute("BLINK", 5, 0));
    // The 9 is a marker that a hit and a miss both have to overwrite. "Blink" and "BLINK" both
    // match; the first wins, so the position is 0. A miss sets -1, and the position argument may
    // be left out.
    int position = 9;
    ASSERT_NE(map.findAttribute("blink", &position), nullptr);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(map.findAttribute("JAW")->sysVarId, 3);
    EXPECT_EQ(map.findAttribute("nose", &position), nullptr);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(map.findAttribute(nullptr, &position), nullptr);
    EXPECT_TRUE(map.hasTypedAttributes());

    struct Case {
        int type;
        bool typed;
    };
    // Types 1 to 4 count as typed. The rows sit on both sides of those limits, so 0, 5 and -1 must
    // not count.
    for (Case c : {Case{0, false}, Case{1, true}, Case{4, true}, Case{5, false}, Case{-1, false}}) {
        ZaUnlockedBodyMap m;
        m.addAttribute(ZaBodyMapAttribute("x", 0, c.type));
        EXPECT_EQ(m.hasTypedAttributes(), c.typed) << c.type;
    }
}

TEST(BodyMapAttribute, VariableValuesByType)
{
    struct Case {
        int type;
        double in;
        float stored;
    };
    // Type 4 stores 0 or 1, with 0.4 going down and 0.7 up. Type 3 stores whole numbers with
    // halves rounded upward, as floor(v + 0.5) does: -2.5 gives -2, where std::round would give
    // -3. The other two types store the value as it is, cut to float precision.
    const Case cases[] = {
        {4, 0.7, 1.0f},  {4, -0.2, 0.0f}, {4, 3.0, 1.0f}, {4, 0.4, 0.0f},
        {3, 2.5, 3.0f},  {3, -2.5, -2.0f}, {3, 2.49, 2.0f},
        {0, 2.5, 2.5f},  {7, 0.1, 0.1f},
    };
    for (const Case& c : cases) {
        ZaFrame frame(1, 3);
        // Variable ids count from 1 while frame values count from 0, so id 2 lives in value(1).
        // With the variable present no tag may be written, and what is read back is the stored
        // float, such as double(0.1f) and not 0.1.
        ZaBodyMapAttribute attribute("level", 2, c.type);
        attribute.setValue(frame, 6, c.in);
        EXPECT_EQ(frame.value(1), c.stored) << "type " << c.type << " value " << c.in;
        EXPECT_FALSE(frame.hasTags());
        double out = -1;
        ASSERT_TRUE(attribute.value(out, 6, frame));
        EXPECT_EQ(out, double(c.stored));
    }
}

TEST(BodyMapAttribute, TagValuesAndTheOneRuleForWhereTheyLive)
{
    // Id 0 names no variable, so this attribute lives in a text tag built from the body number and
    // the attribute name.
    ZaBodyMapAttribute attribute("smile", 0, 0);
    EXPECT_EQ(std::string(attribute.tagName(2).cStr()), "body2.smile");

    ZaFrame frame(1, 2);
    double out = 0;
    EXPECT_FALSE(attribute.value(out, 2, frame));
    attribute.setValue(frame, 2, 1.0 / 3.0);
    ASSERT_TRUE(frame.hasTags());
    // The tag holds sixteen significant digits, which is why the value read back is compared
    // within 1e-15 instead of exactly.
    EXPECT_EQ(std::string(frame.tag("body2.smile").cStr()), "0.3333333333333333");
    ASSERT_TRUE(attribute.value(out, 2, frame));
    EXPECT_NEAR(out, 1.0 / 3.0, 1e-15);
    attribute.setValue(frame, 2, -2.5);
    ASSERT_TRUE(attribute.value(out, 2, frame));
    EXPECT_EQ(out, -2.5);
    // Another body's tag is another value.
    EXPECT_FALSE(attribute.value(out, 3, frame));

    // An id past the frame's values: stored as the tag and read back from
    // it, never from or into a variable that is not there.
    ZaBodyMapAttribute beyond("open", 5, 3);
    ZaFrame small(1, 2);
    beyond.setValue(small, 4, 1.25);
    EXPECT_EQ(small.value(0), 0.0f);
    EXPECT_EQ(small.value(1), 0.0f);
    ASSERT_TRUE(beyond.value(out, 4, small));
    // Type 3 would round 1.25 to 1 in a variable; the tag keeps it unrounded.
    EXPECT_EQ(out, 1.25);
    // A negative id is treated like one past the end. The name and body are the same as before, so
    // this second attribute reads the tag written by the first.
    ZaBodyMapAttribute negative("open", -3, 0);
    ASSERT_TRUE(negative.value(out, 4, small));
    EXPECT_EQ(out, 1.25);

    // Tag texts that are not wholly a finite number read as no value.
    const char* bad[] = {"abc", "1.5x", "inf", "nan", "1e999"};
    for (const char* text : bad) {
        ZaFrame f(1, 0);
        f.setTag("body2.smile", text);
        EXPECT_FALSE(attribute.value(out, 2, f)) << text;
    }
}

TEST(UnlockedBodyMap, ReadsTheRecordOfTheExample)
{
    std::string text = Fixture("ty_driven.rec");
    std::istringstream is(text);
    // create returns a new map that the caller must delete, or null when the record cannot be
    // read.
    ZaUnlockedBodyMap* map = ZaUnlockedBodyMap::create(is);
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(map->bodyId(), 2);
    EXPECT_EQ(Shape(*map), "tx ty7 tz rz ry rx");
    // The body id stands before the first transform, and line breaks separate the transforms, with
    // none after the last.
    EXPECT_EQ(Printed(*map),
              "2  Translation  XAxis  0\nTranslation  YAxis  7\nTranslation  ZAxis  0\n"
              "Rotation  ZAxis  0\nRotation  YAxis  0\nRotation  XAxis  0");
    delete map;
}

TEST(UnlockedBodyMap, ReadsCombinationsInAnyWhiteSpace)
{
    std::string text = Fixture("combinations.rec");
    std::istringstream is(text);
    ZaUnlockedBodyMap map;
    ASSERT_TRUE(map.read(is));
    EXPECT_TRUE(TakeMessages().empty());
    EXPECT_EQ(Printed(map), Fixture("combinations.txt"));
    // The combination without terms is its constant.
    const ZaUnlockedTransform* ctx = map.findDof(1);
    ASSERT_NE(ctx, nullptr);
    // With no terms there is nothing to look up, so even an empty variable array must be enough.
    ZtDArray<ZaVar> none;
    EXPECT_EQ(ctx->value(none), 1.5f);
    ZtDArray<ZaVar> vars(9);
    vars[2] = ZaVar(1.0f);
    EXPECT_EQ(map.findDof(5)->value(vars), 2.5f);
    // The read stops right after its record.
    int next = 0;
    // The number after the record must still be in the stream, so that a caller can go on reading
    // from there.
    ASSERT_TRUE(is >> next);
    EXPECT_EQ(next, -1);
}

TEST(UnlockedBodyMap, RecordFailuresPostOneMessageAndKeepTheTransforms)
{
    struct Case {
        const char* record;
        const char* message;
        int bodyId;
    };
    // A record is the body id, six types and six entries. An entry of 0 or more is a variable id;
    // a negative one, -1 - n, opens a combination of n terms, written as a constant and n pairs of
    // id and coefficient. So -3 asks for two pairs, and "-3 1.0 2 2.0" ends before the second. The
    // last column is the body id afterwards: it is taken over as soon as it has been read, so 7
    // survives only where reading the id itself fails.
    const Case cases[] = {
        {"", "Error reading body id\n", 7},
        {"x 1 2 3 4 5 6", "Error reading body id\n", 7},
        {"99999999999 1 2 3 4 5 6", "Error reading body id\n", 7},
        {"2 1 2", "Cannot read transformation type for body id 2.", 2},
        {"2 1 2 x 4 5 6", "Cannot read transformation type for body id 2.", 2},
        {"2 1 2 7 4 5 6", "Invalid transformation type (7) for body id 2.", 2},
        {"3 0 1 2 3 4 5", "Invalid transformation type (0) for body id 3.", 3},
        {"3 1 2 3 4 5 5 0 0 0 0 0 0", "Transformation type 5 is given more than once for body id 3.", 3},
        {"4 1 2 3 4 5 6 0 0 0", "Unable to read system variable id for transform #4, body 4.", 4},
        {"4 1 2 3 4 5 6 0 0 0 0 0 4000000000", "Unable to read system variable id for transform #6, body 4.", 4},
        {"4 1 2 3 4 5 6 -2", "Unable to read constant for linear combination for transform #1, body 4.", 4},
        {"4 1 2 3 4 5 6 0 -2 z", "Unable to read constant for linear combination for transform #2, body 4.", 4},
        {"5 1 2 3 4 5 6 0 0 -3 1.0 2 2.0", "Cannot read sysvar/coefficent pair for transform #3, body id 5.", 5},
        {"5 1 2 3 4 5 6 0 0 -2 1.0 2", "Cannot read sysvar/coefficent pair for transform #3, body id 5.", 5},
        {"5 1 2 3 4 5 6 0 0 -2 1.0 0 2.0 0 0 0",
         "Invalid system variable id in linear combination for transform #3, body id 5.", 5},
        {"5 1 2 3 4 5 6 -2 1.0 -4 2.0 0 0 0 0 0",
         "Invalid system variable id in linear combination for transform #1, body id 5.", 5},
        // A term count no int can hold.
        {"6 1 2 3 4 5 6 0 0 0 0 0 -2147483648 0", "Invalid system variable id (-2147483648) for transform #6, body 6.",
         6},
        // A huge term count with a short record fails at the end of the
        // input, without sizing anything by the count.
        {"6 1 2 3 4 5 6 -2147483647 0.0 1 1.0", "Cannot read sysvar/coefficent pair for transform #1, body id 6.", 6},
    };
    for (const Case& c : cases) {
        ZaUnlockedBodyMap map = MapOf({"tx1", "ry2"});
        map.setBodyId(7);
        std::istringstream is(c.record);
        EXPECT_FALSE(map.read(is)) << c.record;
        // Comparing the whole list proves that a failure posts exactly one message. Taking the
        // messages also clears them, so the count further down belongs to create alone.
        EXPECT_EQ(TakeMessages(), Messages({c.message})) << c.record;
        EXPECT_EQ(Shape(map), "tx1 ry2") << c.record;
        EXPECT_EQ(map.bodyId(), c.bodyId) << c.record;

        std::istringstream again(c.record);
        EXPECT_EQ(ZaUnlockedBodyMap::create(again), nullptr);
        EXPECT_EQ(TakeMessages().size(), 1u);
    }
}

TEST(UnlockedBodyMap, ARecordReplacesTheTransformsButKeepsScalesAndAttributes)
{
    ZaUnlockedBodyMap map = MapOf({"tx1", "ty2", "tz3", "rx4", "ry5", "rz6"});
    map.setScaleSysVarId(0, 8);
    map.addAttribute(ZaBodyMapAttribute("a", 0, 0));
    // The six ids are in the order tx ty tz rx ry rz, whatever order the types are given in: the
    // final 3 belongs to rz, though the sixth type is 1. The result also comes out in canonical
    // order.
    std::istringstream is("9 6 5 4 3 2 1 0 0 0 0 0 3");
    ASSERT_TRUE(map.read(is));
    EXPECT_EQ(Shape(map), "tx ty tz rz3 ry rx");
    EXPECT_EQ(map.bodyId(), 9);
    EXPECT_EQ(map.scaleSysVarId(0), 8);
    EXPECT_EQ(map.attributes().count(), 1);
}

TEST(UnlockedBodyMap, PrintForm)
{
    ZaUnlockedBodyMap map;
    map.setBodyId(3);
    // Without transforms the body id and its two spaces remain.
    EXPECT_EQ(Printed(map), "3  ");
    map.appendTransform(5, 2);
    EXPECT_EQ(Printed(map), "3  Rotation  YAxis  2");
}

TEST(LockedBodyMapRef, UnlockedIdsThroughTheLocks)
{
    ZaUnlockedBodyMap map = MapOf({"tx1", "ty2", "rz3"});
    map.appendCombination(4, Ints({4, 2, 5}), Floats({1, 1, 1}), 0);
    map.appendCombination(2, Ints({2}), Floats({1}), 0);
    ZaLockedVariables locks;
    locks.enabled = true;
    locks.ids = {2, 3};

    struct Case {
        const ZaLockedVariables* locks;
        std::vector<int> all;
        std::vector<int> rotations;
        std::vector<int> translations;
    };
    ZaLockedVariables disabled = locks;
    disabled.enabled = false;
    // The full list has the ids of every term with repeats kept, while the rotation and
    // translation lists take just the first id of a combination: 4, 2, 5 adds only 4 to the
    // rotations. Locking 2 and 3 removes them wherever they occur. A disabled lock set filters
    // nothing, the same as having none.
    const Case cases[] = {
        {&locks, {1, 4, 5}, {4}, {1}},
        {&disabled, {1, 2, 3, 4, 2, 5, 2}, {3, 4}, {1, 2, 2}},
        {nullptr, {1, 2, 3, 4, 2, 5, 2}, {3, 4}, {1, 2, 2}},
    };
    for (const Case& c : cases) {
        ZaLockedBodyMapRef ref(&map, c.locks);
        // The leading 0 shows that ids are appended to what the array already holds.
        ZtDArray<int> all(1, 0), rotations, translations;
        ref.unlockedSysVarIds(all);
        ref.unlockedRotationSysVarIds(rotations);
        ref.unlockedTranslationSysVarIds(translations);
        std::vector<int> expectedAll = {0};
        expectedAll.insert(expectedAll.end(), c.all.begin(), c.all.end());
        EXPECT_EQ(ToVector(all), expectedAll);
        EXPECT_EQ(ToVector(rotations), c.rotations);
        EXPECT_EQ(ToVector(translations), c.translations);
    }
}

TEST(LockedBodyMapRef, SameLockedVariables)
{
    ZaUnlockedBodyMap map;
    ZaLockedVariables emptyOn{true, {}};
    ZaLockedVariables emptyOff{false, {}};
    ZaLockedVariables on12{true, {1, 2}};
    ZaLockedVariables on12b{true, {2, 1}};
    ZaLockedVariables off12{false, {1, 2}};
    ZaLockedVariables on13{true, {1, 3}};
    struct Case {
        const ZaLockedVariables* a;
        const ZaLockedVariables* b;
        bool same;
    };
    // No lock set and an empty one are the same, whether enabled or not. Once there are ids, the
    // enabled flag counts as well as the ids, but not the order in which they were listed.
    const Case cases[] = {
        {nullptr, &emptyOn, true}, {&emptyOff, &emptyOn, true}, {nullptr, nullptr, true},
        {nullptr, &on12, false},   {&emptyOn, &on12, false},    {&on12, &on12b, true},
        {&on12, &off12, false},    {&on12, &on13, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZaSameLockedVariables(ZaLockedBodyMapRef(&map, c.a), ZaLockedBodyMapRef(&map, c.b)), c.same);
        // The arguments are swapped because the comparison must be symmetric, also when just one
        // side is null.
        EXPECT_EQ(ZaSameLockedVariables(ZaLockedBodyMapRef(&map, c.b), ZaLockedBodyMapRef(&map, c.a)), c.same);
    }
}

TEST(BlendSlider, RenumberWithinTheTable)
{
    std::vector<ZaBlendSlider> sliders = {{"a", 1}, {"b", 3}, {"c", 4}, {"d", 0}, {"e", -1}};
    // The table is read at id - 1: 1 becomes 5 and 3 becomes 2. Id 4 lies past its three entries,
    // and 0 and -1 are no variables, so those stay unchanged.
    ZaRenumberSliderSysVars(sliders, Ints({5, 0, 2}));
    std::vector<int> ids;
    for (const ZaBlendSlider& s : sliders)
        ids.push_back(s.sysVarId);
    EXPECT_EQ(ids, std::vector<int>({5, 2, 4, 0, -1}));
    EXPECT_EQ(std::string(sliders[1].name.cStr()), "b");
}

} // namespace
