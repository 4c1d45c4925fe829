#include "foundation/ZtBalancedTree.h"

namespace {

ZtBinaryTreeNode* Leftmost(ZtBinaryTreeNode* node) {
  while (node->smaller) node = node->smaller;
  return node;
}

}  // namespace

ZtBinaryTree::~ZtBinaryTree() {
  destroySubtree(root, nullptr, nullptr);
  root = nullptr;
  count = 0;
}

ZtBinaryTreeNode* ZtBinaryTree::find(ZtBinaryTreeNode* start, const void* key,
                                     ZtBinaryTreeCompare compare) {
  ZtBinaryTreeNode* node = start;
  while (node) {
    int c = compare(key, node->item);
    if (c == 0) return node;
    node = c < 0 ? node->smaller : node->greater;
  }
  return nullptr;
}

void* ZtBinaryTree::findOrInsert(void* key, ZtBinaryTreeCompare compare) {
  if (ZtBinaryTreeNode* found = find(root, key, compare)) return found->item;
  ZtBinaryTreeNode* node = new ZtBinaryTreeNode;
  node->item = key;
  insertNode(node, compare);
  ++count;
  return key;
}

void* ZtBinaryTree::findOrInsert(ZtBinaryTree* tree, void* key, ZtBinaryTreeCompare compare) {
  return tree->findOrInsert(key, compare);
}

// Brings y, a child of a, up into a's place.
void ZtBinaryTree::rotate(ZtBinaryTreeNode* a, ZtBinaryTreeNode* y) {
  ZtBinaryTreeNode* up = a->parent;
  if (a->smaller == y) {
    a->smaller = y->greater;
    if (a->smaller) a->smaller->parent = a;
    y->greater = a;
  } else {
    a->greater = y->smaller;
    if (a->greater) a->greater->parent = a;
    y->smaller = a;
  }
  a->parent = y;
  y->parent = up;
  if (!up)
    root = y;
  else if (up->smaller == a)
    up->smaller = y;
  else
    up->greater = y;
}

ZtBinaryTreeNode* ZtBinaryTree::split(ZtBinaryTreeNode* x) {
  // The root may always turn black: every path gains one black node alike.
  // Keeping it black means a red parent always has a parent of its own.
  if (!x->parent) {
    x->red = 0;
    return x;
  }
  ZtBinaryTreeNode* p = x->parent;
  if (!p->red) return x;
  ZtBinaryTreeNode* g = p->parent;
  g->red = 1;
  bool xSmaller = p->smaller == x;
  bool pSmaller = g->smaller == p;
  if (xSmaller != pSmaller) {
    rotate(p, x);
    rotate(g, x);
    x->red = 0;
    return x;
  }
  rotate(g, p);
  p->red = 0;
  return p;
}

// Top-down insertion: every node on the way down with two red children is
// recoloured (and the tree rotated above it when its parent is red), so the
// new red leaf never meets a red parent that cannot be fixed locally. One
// pass, no recursion, no climbing back.
void ZtBinaryTree::insertNode(ZtBinaryTreeNode* node, ZtBinaryTreeCompare compare) {
  node->smaller = nullptr;
  node->greater = nullptr;
  node->parent = nullptr;
  node->red = 1;
  if (!root) {
    root = node;
    node->red = 0;
    return;
  }
  ZtBinaryTreeNode* x = root;
  for (;;) {
    if (x->smaller && x->greater && x->smaller->red && x->greater->red) {
      x->red = 1;
      x->smaller->red = 0;
      x->greater->red = 0;
      x = split(x);
    }
    ZtBinaryTreeNode** slot = compare(node->item, x->item) < 0 ? &x->smaller : &x->greater;
    if (!*slot) {
      *slot = node;
      node->parent = x;
      split(node);
      break;
    }
    x = *slot;
  }
  root->red = 0;
  root->parent = nullptr;
}

// Post-order without recursion or a stack: each node is unhooked from its
// parent once freed, so a parent whose subtrees are gone is a leaf itself.
void ZtBinaryTree::destroySubtree(ZtBinaryTreeNode* node, ZtBinaryTreeCallback callback,
                                  void* userData) {
  if (!node) return;
  ZtBinaryTreeNode* top = node;
  for (;;) {
    while (node->smaller || node->greater) node = node->smaller ? node->smaller : node->greater;
    ZtBinaryTreeNode* parent = node == top ? nullptr : node->parent;
    if (parent) {
      if (parent->smaller == node)
        parent->smaller = nullptr;
      else
        parent->greater = nullptr;
    }
    if (callback) callback(node->item, userData);
    delete node;
    if (!parent) return;
    node = parent;
  }
}

ZtBinaryTreeIterator::ZtBinaryTreeIterator(ZtBinaryTree* t) {
  if (!t || !t->root) return;
  tree = t;
  if (tree->activeIterators) ++*tree->activeIterators;
  node = Leftmost(tree->root);
}

ZtBinaryTreeIterator::~ZtBinaryTreeIterator() {
  if (tree) finish();
}

void ZtBinaryTreeIterator::finish() {
  if (tree && tree->activeIterators && *tree->activeIterators > 0) --*tree->activeIterators;
  tree = nullptr;
  node = nullptr;
}

void* ZtBinaryTreeIterator::next() {
  if (!node) return nullptr;
  void* item = node->item;
  if (node->greater) {
    node = Leftmost(node->greater);
  } else {
    ZtBinaryTreeNode* child = node;
    ZtBinaryTreeNode* up = node->parent;
    while (up && up->greater == child) {
      child = up;
      up = up->parent;
    }
    node = up;
  }
  if (!node) finish();
  return item;
}
