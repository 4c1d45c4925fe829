// Guards the red-black set of opaque items: whatever the insertion order the
// tree stays a valid red-black tree with correct parent links and
// logarithmic height, duplicates are found instead of inserted, the
// iterator yields ascending order and keeps the owner's counter of
// iterators in progress, and destruction hands every item over children
// first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "foundation/ZtBalancedTree.h"

namespace {

// Shared by the tests through CompareInts. StaysBalancedForEveryInsertionOrder resets it before an
// insertion so as to read the cost of that one call; the other tests let it grow.
int compareCalls = 0;

// The searched key comes first and the stored item second, and the sign tells on which side to go
// on. Comparing instead of subtracting keeps the result right for ints whose difference would
// overflow.
int CompareInts(const void* key, const void* item) {
  ++compareCalls;
  int a = *static_cast<const int*>(key);
  int b = *static_cast<const int*>(item);
  return a < b ? -1 : a > b ? 1 : 0;
}

// Check fills this by position, so the order of the fields matters.
struct Shape {
  int height = 0;
  int blackHeight = 0;
  int nodes = 0;
};

// Checks colours, parent links and the order of each child below node
// (rotations may bring an equal key to the smaller side; the in-order walk
// checks the order as a whole); returns its shape.
Shape Check(const ZtBinaryTreeNode* node, const ZtBinaryTreeNode* parent) {
  // An empty subtree counts as one black leaf of height 0, so a lone black node has black height 2
  // and a lone red one has 1.
  if (!node) return {0, 1, 0};
  EXPECT_EQ(node->parent, parent);
  int v = *static_cast<const int*>(node->item);
  if (node->smaller) {
    EXPECT_LE(*static_cast<const int*>(node->smaller->item), v);
  }
  if (node->greater) {
    EXPECT_GE(*static_cast<const int*>(node->greater->item), v);
  }
  if (node->red) {
    EXPECT_FALSE(node->smaller && node->smaller->red) << "red under red at " << v;
    EXPECT_FALSE(node->greater && node->greater->red) << "red under red at " << v;
  }
  Shape s = Check(node->smaller, node);
  Shape g = Check(node->greater, node);
  // EXPECT lets the walk go on after a mismatch. The smaller side's black height is then passed
  // up, so ancestors may report the same fault again.
  EXPECT_EQ(s.blackHeight, g.blackHeight) << "black heights differ at " << v;
  return {1 + std::max(s.height, g.height), s.blackHeight + (node->red ? 0 : 1),
          1 + s.nodes + g.nodes};
}

// For 1000 nodes the height bound is 2 · log2(1001), about 19.9, so 19 levels pass and 20 fail. An
// empty tree passes with height 0 against a bound of 0.
void CheckTree(const ZtBinaryTree& tree) {
  if (tree.root) {
    EXPECT_FALSE(tree.root->red);
  }
  Shape shape = Check(tree.root, nullptr);
  EXPECT_EQ(shape.nodes, tree.count);
  EXPECT_LE(shape.height, 2 * std::log2(tree.count + 1.0)) << "height " << shape.height;
}

std::vector<int> InOrder(ZtBinaryTree* tree) {
  std::vector<int> out;
  for (ZtBinaryTreeIterator it(tree); !it.finished();) out.push_back(*static_cast<int*>(it.next()));
  return out;
}

}  // namespace

TEST(BalancedTree, StaysBalancedForEveryInsertionOrder) {
  const int n = 1000;
  std::vector<int> ascending(n);
  for (int i = 0; i < n; ++i) ascending[i] = i + 1;
  std::vector<int> descending(ascending.rbegin(), ascending.rend());
  std::vector<int> shuffled = ascending;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
  std::vector<int> zigzag;
  // Gives 1, 1000, 2, 999 and so on to 500, 501. The inner test keeps an odd n from adding its
  // middle key twice.
  for (int lo = 1, hi = n; lo <= hi; ++lo, --hi) {
    zigzag.push_back(lo);
    if (lo != hi) zigzag.push_back(hi);
  }
  std::vector<int> inward;  // middle first, then outwards
  // For n = 1000 this gives 501, 500, 502, 499 and so on to 1000, 1, so each key comes once.
  for (int i = 0; i < n; ++i) inward.push_back(i % 2 ? n / 2 - i / 2 : n / 2 + 1 + i / 2);
  struct Case {
    const char* name;
    std::vector<int>* keys;
  } cases[] = {{"ascending", &ascending},
               {"descending", &descending},
               {"shuffled", &shuffled},
               {"zigzag", &zigzag},
               {"inward", &inward}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ZtBinaryTree tree;
    // Worst cost of a single insertion. For n = 1000 the bound below is about 41.9 comparisons.
    int maxCalls = 0;
    // The reference is needed because the tree keeps the address of the key; a copied loop
    // variable would put the same address in every node.
    for (int& key : *k.keys) {
      compareCalls = 0;
      EXPECT_EQ(tree.findOrInsert(&key, CompareInts), &key);
      maxCalls = std::max(maxCalls, compareCalls);
      // The full walk runs at 97, 194 and so on up to 970 nodes, which catches a broken state that
      // later insertions might hide without walking the tree after each one.
      if (tree.count % 97 == 0) CheckTree(tree);
    }
    CheckTree(tree);
    EXPECT_EQ(tree.count, n);
    EXPECT_EQ(InOrder(&tree), ascending);
    // A lookup and a descent, each no deeper than the height bound.
    EXPECT_LE(maxCalls, 2 * (2 * std::log2(n + 1.0) + 1));
    // Looks up 1, 112 and so on up to 1000, so both ends are included. The address of i is not in
    // the tree, so a match has to come from the value.
    for (int i = 1; i <= n; i += 111) {
      const ZtBinaryTreeNode* found = ZtBinaryTree::find(tree.root, &i, CompareInts);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(*static_cast<int*>(found->item), i);
    }
    int absent = n + 1;
    EXPECT_EQ(ZtBinaryTree::find(tree.root, &absent, CompareInts), nullptr);
    // The items belong to the vectors, so no callback is passed. Root and count are then cleared
    // by hand, since the tree's destructor would otherwise meet nodes that are already gone.
    ZtBinaryTree::destroySubtree(tree.root, nullptr, nullptr);
    tree.root = nullptr;
    tree.count = 0;
  }
}

TEST(BalancedTree, FindOrInsertReturnsTheStoredItem) {
  ZtBinaryTree tree;
  int frame = 42, sameFrame = 42, other = 7;
  EXPECT_EQ(ZtBinaryTree::findOrInsert(&tree, &frame, CompareInts), &frame);
  // The equal value sits at another address, so getting &frame back shows that the stored item is
  // returned and the new one is not taken in.
  EXPECT_EQ(ZtBinaryTree::findOrInsert(&tree, &sameFrame, CompareInts), &frame);
  EXPECT_EQ(tree.count, 1);
  EXPECT_EQ(tree.findOrInsert(&other, CompareInts), &other);
  EXPECT_EQ(tree.findOrInsert(&sameFrame, CompareInts), &frame);
  EXPECT_EQ(tree.count, 2);
  CheckTree(tree);
}

// insertNode itself keeps equal keys, on the greater side.
TEST(BalancedTree, InsertNodeKeepsEqualKeys) {
  std::vector<int> keys;
  // Forty copies of each key from 0 to 4, enough for rotations to move equal keys about.
  for (int i = 0; i < 200; ++i) keys.push_back(i % 5);
  ZtBinaryTree tree;
  for (int& key : keys) {
    ZtBinaryTreeNode* node = new ZtBinaryTreeNode;
    node->item = &key;
    tree.insertNode(node, CompareInts);
    // insertNode leaves the count to its caller, and CheckTree compares it with the nodes it
    // reaches.
    ++tree.count;
  }
  CheckTree(tree);
  std::vector<int> sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(InOrder(&tree), sorted);
}

TEST(BalancedTree, IteratorKeepsTheCounter) {
  // Declared before the tree, so it outlives the tree and the iterators that write to it.
  std::uint32_t active = 0;
  ZtBinaryTree tree;
  tree.activeIterators = &active;
  {
    // On an empty tree the iterator is finished from the start: it lets go of the tree and never
    // enters the counter.
    ZtBinaryTreeIterator it(&tree);
    EXPECT_TRUE(it.finished());
    EXPECT_EQ(it.tree, nullptr);
    EXPECT_EQ(it.next(), nullptr);
    EXPECT_EQ(active, 0u);
  }
  EXPECT_EQ(active, 0u);

  int keys[] = {5, 3, 8};
  for (int& key : keys) tree.findOrInsert(&key, CompareInts);
  {
    ZtBinaryTreeIterator it(&tree);
    EXPECT_EQ(active, 1u);
    ZtBinaryTreeIterator second(&tree);
    EXPECT_EQ(active, 2u);
    std::vector<int> seen;
    while (!it.finished()) {
      seen.push_back(*static_cast<int*>(it.next()));
      // The counter drops as soon as the last item is handed out, not when the iterator is
      // destroyed; the remaining 1 is the second iterator.
      EXPECT_EQ(active, it.finished() ? 1u : 2u);
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 5, 8}));
    EXPECT_EQ(it.tree, nullptr);
    EXPECT_EQ(*static_cast<int*>(second.next()), 3);
  }
  // The iterator given up after one step has left the counter.
  EXPECT_EQ(active, 0u);
}

TEST(BalancedTree, DestroySubtreeVisitsChildrenBeforeParents) {
  std::vector<int> keys(300);
  // 37 and 300 have no common factor, so this is a permutation of 0 to 299 without duplicates.
  for (int i = 0; i < 300; ++i) keys[i] = (i * 37) % 300;
  ZtBinaryTree* tree = new ZtBinaryTree;
  for (int& key : keys) tree->findOrInsert(&key, CompareInts);
  ASSERT_EQ(tree->count, 300);

  std::map<int, int> parentOf;
  for (ZtBinaryTreeIterator it(tree); !it.finished();) {
    // The node is taken before next() moves the iterator past it. Keys are not negative, so -1 can
    // mark the root.
    const ZtBinaryTreeNode* node = it.node;
    it.next();
    parentOf[*static_cast<int*>(node->item)] =
        node->parent ? *static_cast<int*>(node->parent->item) : -1;
  }
  std::vector<int> order;
  ZtBinaryTree::destroySubtree(
      tree->root,
      [](void* item, void* user) {
        static_cast<std::vector<int>*>(user)->push_back(*static_cast<int*>(item));
      },
      &order);
  // The nodes are already freed, so the root must be cleared before the delete, whose destructor
  // frees what is still linked.
  tree->root = nullptr;
  tree->count = 0;
  delete tree;

  ASSERT_EQ(order.size(), 300u);
  std::map<int, int> position;
  for (int i = 0; i < 300; ++i) position[order[i]] = i;
  // Together with the size of order, this shows that no item was handed over twice.
  EXPECT_EQ(position.size(), 300u);
  for (const auto& [item, parent] : parentOf) {
    if (parent >= 0) {
      EXPECT_LT(position[item], position[parent]) << item << " under " << parent;
    }
  }
  int rootItem = -1;
  for (const auto& [item, parent] : parentOf)
    if (parent < 0) rootItem = item;
  EXPECT_EQ(order.back(), rootItem);
}

// Checked by the leak checker of the sanitizer build.
TEST(BalancedTree, TreeDestroyedWithNodesFreesThem) {
  // Declared before the tree, so the items are still there when the tree's destructor runs. No
  // destroySubtree call here: the destructor has to free the nodes.
  std::vector<int> keys(100);
  for (int i = 0; i < 100; ++i) keys[i] = i;
  ZtBinaryTree tree;
  for (int& key : keys) tree.findOrInsert(&key, CompareInts);
  EXPECT_EQ(tree.count, 100);
}
