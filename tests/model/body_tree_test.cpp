// Body trees: filling a tree copies the nodes of an id-indexed array and
// links them by parent id in slot order; a bad parent id clears the tree
// with the reason posted; the tree may be refilled from its own array; the
// lookups answer for ids out of range without touching memory.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/ZtError.h"
#include "model/ZaBodyTree.h"
#include "tests/support/ErrorTexts.h"

namespace {

constexpr int kGap = -1000;

class BodyTreeTest : public ::testing::Test {
  protected:
    void SetUp() override { ztErrors.clear(); }
    void TearDown() override
    {
        for (int i = 0; i < source.count(); ++i)
            delete source[i];
        ztErrors.clear();
    }

    // Slot i of the source gets a node with id i and the given parent id;
    // the parent id kGap leaves the slot empty.
    void MakeSource(std::initializer_list<int> parentIds)
    {
        source.resize(int(parentIds.size()));
        int i = 0;
        for (int parentId : parentIds) {
            if (parentId != kGap) {
                ZaBodyObj* body = new ZaBodyObj;
                body->setId(i);
                body->setParentId(parentId);
                body->setName(ZtStr().format("body%d", i));
                body->setScale(float(i) + 0.5f);
                source[i] = body;
            }
            ++i;
        }
    }

    ZtDArray<ZaBodyObj*> source;
};

TEST_F(BodyTreeTest, FillCopiesAndLinksInSlotOrder)
{
    // 0 root; 1 and 3 under the root; 2 and 5 under 1; 4 is a gap.
    MakeSource({-1, 0, 1, 0, kGap, 1});
    source[0]->addChild(source[3]);  // links of the source are not copied
    ZaBodyTree tree(source);
    EXPECT_FALSE(ztErrors.hasRecords());
    ASSERT_EQ(tree.bodies.count(), 6);
    EXPECT_EQ(tree.bodyCount, 5);
    EXPECT_EQ(tree.bodies[4], nullptr);
    for (int i : {0, 1, 2, 3, 5}) {
        ZaBodyObj* body = tree.body(i);
        ASSERT_NE(body, nullptr) << i;
        EXPECT_NE(body, source[i]) << "a copy, not the source node";
        EXPECT_EQ(body->id(), i);
        EXPECT_EQ(body->name(), source[i]->name());
        EXPECT_EQ(body->scale(), source[i]->scale());
    }
    EXPECT_EQ(tree.body(0)->parent(), nullptr);
    ASSERT_EQ(tree.body(0)->childCount(), 2);
    EXPECT_EQ(tree.body(0)->child(0), tree.body(1));
    EXPECT_EQ(tree.body(0)->child(1), tree.body(3));
    ASSERT_EQ(tree.body(1)->childCount(), 2);
    EXPECT_EQ(tree.body(1)->child(0), tree.body(2));
    EXPECT_EQ(tree.body(1)->child(1), tree.body(5));
    EXPECT_EQ(tree.body(5)->parent(), tree.body(1));
    EXPECT_EQ(tree.body(3)->parent(), tree.body(0));
    EXPECT_EQ(tree.body(2)->childCount(), 0);
    EXPECT_EQ(tree.lastBodyId(), 5);
}

TEST_F(BodyTreeTest, LongChainsAndLateParentsLink)
{
    // Parents after their children in slot order, and a chain of 5000.
    MakeSource({-1, 3, 1, 0});
    ZaBodyTree tree(source);
    EXPECT_FALSE(ztErrors.hasRecords());
    EXPECT_EQ(tree.body(2)->parent(), tree.body(1));
    EXPECT_EQ(tree.body(1)->parent(), tree.body(3));

    const int n = 5000;
    ZtDArray<ZaBodyObj*> chain(n);
    for (int i = 0; i < n; ++i) {
        chain[i] = new ZaBodyObj;
        chain[i]->setId(i);
        chain[i]->setParentId(i - 1);
    }
    ZaBodyTree deep(chain);
    EXPECT_EQ(deep.bodyCount, n);
    EXPECT_TRUE(deep.body(n - 1)->isDescendantOf(deep.body(1)));
    ZtDeleteElements(chain);
}

TEST_F(BodyTreeTest, RootAloneIsNotLinked)
{
    MakeSource({7});
    ZaBodyTree tree(source);
    EXPECT_FALSE(ztErrors.hasRecords());
    EXPECT_EQ(tree.bodyCount, 1);
    EXPECT_EQ(tree.body(0)->parent(), nullptr);
    EXPECT_EQ(tree.lastBodyId(), 0);
}

TEST_F(BodyTreeTest, BadParentIdsClearTheTree)
{
    struct Case {
        std::initializer_list<int> parents;
        const char* message;
    };
    const Case cases[] = {
        {{-1, 0, 0, 7, 0}, "Could not find parent body 7 for child body 3."},
        {{-1, 0, kGap, 2}, "Could not find parent body 2 for child body 3."},
        {{-1, 0, 5}, "Could not find parent body 5 for child body 2."},
        {{-1, -1, 0}, "Body 1 has an invalid parent id."},
        {{-1, 0, -7}, "Body 2 has an invalid parent id."},
        // Parents that never lead to the root would link a loop.
        {{-1, 0, 2}, "Body 2 has an invalid parent id."},
        {{-1, 2, 3, 1}, "Body 1 has an invalid parent id."},
        {{-1, 0, 4, 2, 3}, "Body 2 has an invalid parent id."},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < source.count(); ++i)
            delete source[i];
        source.resize(0);
        ztErrors.clear();
        MakeSource(c.parents);
        ZaBodyTree tree;
        EXPECT_FALSE(tree.assign(source));
        EXPECT_EQ(NewestError(), c.message);
        EXPECT_EQ(tree.bodies.count(), 0);
        EXPECT_EQ(tree.bodyCount, 0);
        EXPECT_FALSE(tree.hasBody(0));
    }
}

TEST_F(BodyTreeTest, RefillFromItsOwnArrayKeepsTheTree)
{
    MakeSource({-1, 0, 1});
    ZaBodyTree tree(source);
    ASSERT_TRUE(tree.assign(tree.bodies));
    ASSERT_EQ(tree.bodyCount, 3);
    EXPECT_EQ(tree.body(2)->name(), "body2");
    EXPECT_EQ(tree.body(2)->parent(), tree.body(1));
    ASSERT_EQ(tree.body(1)->childCount(), 1) << "no child is linked twice";
    EXPECT_EQ(tree.body(1)->child(0), tree.body(2));

    ZaBodyTree other(tree.bodies);
    EXPECT_EQ(other.bodyCount, 3);
    EXPECT_NE(other.body(1), tree.body(1));
}

TEST_F(BodyTreeTest, LookupsOutsideTheArray)
{
    MakeSource({-1, 0, kGap, 0, kGap});
    ZaBodyTree tree(source);
    struct Case {
        int id;
        bool has;
    };
    for (const Case& c : {Case{-1, false}, Case{0, true}, Case{1, true}, Case{2, false}, Case{3, true},
                          Case{4, false}, Case{5, false}, Case{1 << 30, false}})
        EXPECT_EQ(tree.hasBody(c.id), c.has) << c.id;
    EXPECT_EQ(tree.lastBodyId(), 3);

    ZaBodyTree empty;
    EXPECT_EQ(empty.lastBodyId(), 0);
    EXPECT_FALSE(empty.hasBody(0));
}

TEST_F(BodyTreeTest, PrintDumpsEveryNodeInSlotOrder)
{
    MakeSource({-1, 0, kGap, 1});
    ZaBodyTree tree(source);
    std::ostringstream expected;
    tree.body(0)->print(expected);
    tree.body(1)->print(expected);
    tree.body(3)->print(expected);
    std::ostringstream out;
    tree.print(out);
    EXPECT_EQ(out.str(), expected.str());
    EXPECT_NE(out.str().find("Name:\tbody3\nId:\t3\nParent Id:\t1\nParent Name:\tbody1\n"), std::string::npos);
}

TEST_F(BodyTreeTest, ClearDeletesTheNodes)
{
    MakeSource({-1, 0});
    ZaBodyTree tree(source);
    tree.clear();
    EXPECT_EQ(tree.bodies.count(), 0);
    EXPECT_EQ(tree.bodyCount, 0);
    // The sanitizer build would report a double delete or a leak here.
}

} // namespace
