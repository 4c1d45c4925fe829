#ifndef ZT_BALANCED_TREE_H
#define ZT_BALANCED_TREE_H

// ZtBinaryTree is an ordered set of opaque items in a red-black tree. The
// caller passes the ordering with every call, so the tree never looks into
// an item itself. Its main use is noticing duplicates while many records are
// loaded: findOrInsert hands back the item already stored for an equal key.
//
// The tree owns its nodes, never the items. The owner allocates the
// activeIterators counter (iterators in progress count themselves there)
// and frees it; destroySubtree(root, ...) releases the nodes, and a tree
// destroyed with nodes left frees them without touching the items.

#include <cstdint>

// Negative when key sorts before the stored item, 0 when equal, positive
// when after.
typedef int (*ZtBinaryTreeCompare)(const void* key, const void* item);
typedef void (*ZtBinaryTreeCallback)(void* item, void* userData);

struct ZtBinaryTreeNode {
  ZtBinaryTreeNode* greater = nullptr;  // items that compare greater or equal
  ZtBinaryTreeNode* smaller = nullptr;
  ZtBinaryTreeNode* parent = nullptr;
  std::int32_t red = 0;
  void* item = nullptr;
};

class ZtBinaryTree {
 public:
  ZtBinaryTree() = default;
  ZtBinaryTree(const ZtBinaryTree&) = delete;
  ZtBinaryTree& operator=(const ZtBinaryTree&) = delete;
  ~ZtBinaryTree();

  // The node below start whose item compares equal to key, or null.
  static ZtBinaryTreeNode* find(ZtBinaryTreeNode* start, const void* key,
                                ZtBinaryTreeCompare compare);
  // The stored item equal to key, or key itself after inserting it.
  void* findOrInsert(void* key, ZtBinaryTreeCompare compare);
  static void* findOrInsert(ZtBinaryTree* tree, void* key, ZtBinaryTreeCompare compare);
  // Links node (its item is the key) into the tree, rebalancing on the way
  // down; equal keys go to the greater side. count is left to the caller.
  void insertNode(ZtBinaryTreeNode* node, ZtBinaryTreeCompare compare);
  // Frees node and everything below it, children before parents, handing
  // each item to callback when one is given.
  static void destroySubtree(ZtBinaryTreeNode* node, ZtBinaryTreeCallback callback,
                             void* userData);

  ZtBinaryTreeNode* root = nullptr;
  std::int32_t count = 0;
  std::uint32_t* activeIterators = nullptr;

 private:
  // Restores the red-black rule above x, which has just turned red;
  // returns the node the walk continues from.
  ZtBinaryTreeNode* split(ZtBinaryTreeNode* x);
  void rotate(ZtBinaryTreeNode* a, ZtBinaryTreeNode* y);
};

// In-order walk: next() returns items in ascending order until finished().
class ZtBinaryTreeIterator {
 public:
  explicit ZtBinaryTreeIterator(ZtBinaryTree* tree);
  ZtBinaryTreeIterator(const ZtBinaryTreeIterator&) = delete;
  ZtBinaryTreeIterator& operator=(const ZtBinaryTreeIterator&) = delete;
  // An iterator given up before its end still leaves the counter.
  ~ZtBinaryTreeIterator();

  // The current item; then the iterator moves on or finishes. Null once
  // finished.
  void* next();
  bool finished() const { return node == nullptr; }

  ZtBinaryTree* tree = nullptr;
  ZtBinaryTreeNode* node = nullptr;

 private:
  void finish();
};

#endif
