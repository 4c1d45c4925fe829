// ZtChunkBuffer collects a text of unknown size, such as the body of a tag
// block, in fixed blocks of 1024 characters: nothing stored ever moves, and
// the whole text is copied out once (ZtStr::insertChunks) at its exact size.
// The buffer owns its blocks; it is neither copied nor assigned.
#ifndef MORLOX_FOUNDATION_ZTCHUNKBUFFER_H
#define MORLOX_FOUNDATION_ZTCHUNKBUFFER_H

#include <cstdint>
#include <cstring>

class ZtChunkBuffer {
public:
    static constexpr int BlockSize = 1024;

    struct Block {
        char chars[BlockSize];
        Block* next;
    };

    // One empty block.
    ZtChunkBuffer() : cur(nullptr), end(nullptr), first(new Block), last(first)
    {
        first->next = nullptr;
        cur = first->chars;
        end = cur + BlockSize;
    }
    ~ZtChunkBuffer()
    {
        while (first) {
            Block* next = first->next;
            delete first;
            first = next;
        }
    }
    ZtChunkBuffer(const ZtChunkBuffer&) = delete;
    ZtChunkBuffer& operator=(const ZtChunkBuffer&) = delete;

    // Appends a new empty block and makes it the last.
    void addBlock()
    {
        Block* block = new Block;
        block->next = nullptr;
        last->next = block;
        last = block;
        cur = block->chars;
        end = cur + BlockSize;
    }
    void put(char c)
    {
        if (cur == end)
            addBlock();
        *cur++ = c;
    }
    // Characters stored: a full block for every block before the last, plus
    // those used in the last.
    int64_t length() const
    {
        int64_t n = 0;
        for (const Block* b = first; b != last; b = b->next)
            n += BlockSize;
        return n + (cur - last->chars);
    }
    // Copies every stored character in order; no terminator is written.
    void copyTo(char* dst) const
    {
        for (const Block* b = first; b != last; b = b->next) {
            std::memcpy(dst, b->chars, BlockSize);
            dst += BlockSize;
        }
        std::memcpy(dst, last->chars, size_t(cur - last->chars));
    }

    char* cur;    // next free character of the last block
    char* end;    // end of the last block's characters
    Block* first;
    Block* last;
};

#endif
