// Child process for the list tests: runs one fault named by argv[1] so that
// the test can watch what reaches standard output and how the process ends.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/ZtDoubleLinkedList.h"
#include "foundation/ZtList.h"

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  int a = 1, b = 2, c = 3;
  ZtDoubleLinkedList list;
  list.append(&a);
  list.append(&b);
  list.append(&c);

  if (std::strcmp(argv[1], "removed-under-cursor") == 0) {
    ZtDLListReadCursor cursor(list);
    cursor.next();
    list.remove(cursor.node());
    cursor.data();
    std::printf("not reached\n");
    return 0;
  }
  if (std::strcmp(argv[1], "removed-by-cursor") == 0) {
    ZtDLListCursor cursor(list);
    cursor.remove();
    cursor.data();
    std::printf("not reached\n");
    return 0;
  }
  if (std::strcmp(argv[1], "range-removed") == 0) {
    ZtList<int> typed;
    typed.append(1).append(2);
    ZtList<int>::Range r(typed);
    delete static_cast<int*>(typed.remove(typed.nodeAt(0)));
    std::printf("%d\n", *r);
    return 0;
  }
  if (std::strcmp(argv[1], "index") == 0 && argc == 4) {
    int index = std::atoi(argv[3]);
    ZtDoubleLinkedList empty;
    ZtDoubleLinkedList& target = std::strcmp(argv[2], "empty") == 0 ? empty : list;
    void* element = target[index];
    std::printf("result %s\n", element ? "element" : "null");
    return 0;
  }
  return 2;
}
