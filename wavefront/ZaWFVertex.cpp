#include "wavefront/ZaWFVertex.h"

#include <atomic>
#include <cctype>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ZA_WF_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define ZA_WF_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define ZA_WF_POISON(p, n) ((void)(p), (void)(n))
#define ZA_WF_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

#include "foundation/ZtError.h"
#include "wavefront/ZaWFStatement.h"

namespace {

// Each record is preceded by a pointer to its block, in the slot the record
// is cut from. A block counts its records still alive, plus a large bias
// while a thread still cuts from it: the count can reach zero only after
// the thread has moved on and the last record is gone. Blocks stay below
// the size whose release makes the heap merge its free small pieces.
constexpr std::size_t kBlockSize = std::size_t(1) << 15;
constexpr std::size_t kAlign = 16;
constexpr std::int64_t kCutting = std::int64_t(1) << 62;

struct Block {
    std::atomic<std::int64_t> live;
};

// A slot is the link and the record after it, the record aligned for any
// record (the heap's blocks are): the first link fills the rest of the
// block's first kAlign bytes, and slots are whole multiples of kAlign.
constexpr std::size_t kFirstSlot = sizeof(Block);
static_assert(sizeof(Block) + sizeof(Block*) == kAlign);

std::size_t SlotSize(std::size_t size)
{
    return (sizeof(Block*) + size + kAlign - 1) & ~(kAlign - 1);
}

Block*& LinkOf(void* record)
{
    return *reinterpret_cast<Block**>(static_cast<char*>(record) - sizeof(Block*));
}

void Drop(Block* block, std::int64_t count)
{
    if (block->live.fetch_sub(count, std::memory_order_acq_rel) == count)
        std::free(block);
}

// The block this thread cuts from. Plain data, so that it is there for
// every record of the thread's life; the guard below hands the block back
// when the thread ends.
struct Cutter {
    Block* block;
    char* next;
    char* end;
    std::int64_t cut;
    bool ended;
};

thread_local constinit Cutter cutter = {nullptr, nullptr, nullptr, 0, false};

void Retire()
{
    if (cutter.block == nullptr)
        return;
    Block* block = cutter.block;
    cutter.block = nullptr;
    cutter.next = cutter.end = nullptr;
    Drop(block, kCutting - cutter.cut);
}

struct CutterGuard {
    CutterGuard() = default;
    CutterGuard(const CutterGuard&) = delete;
    CutterGuard& operator=(const CutterGuard&) = delete;
    ~CutterGuard()
    {
        Retire();
        cutter.ended = true;
    }
};

Block* NewBlock(std::size_t bytes)
{
    void* memory = std::malloc(bytes);
    if (memory == nullptr)
        return nullptr;
    Block* block = new (memory) Block;
    block->live.store(kCutting, std::memory_order_relaxed);
    ZA_WF_POISON(static_cast<char*>(memory) + sizeof(Block), bytes - sizeof(Block));
    return block;
}

// Cuts the slot at at and links its record to the block.
void* Cut(Block* block, char* at, std::size_t slot)
{
    char* record = at + sizeof(Block*);
    ZA_WF_UNPOISON(at, slot);
    LinkOf(record) = block;
    ZA_WF_POISON(at, sizeof(Block*));
    return record;
}

}  // namespace

void* ZaWFRecordArena::allocate(std::size_t size) noexcept
{
    if (size > (std::size_t(1) << 40))
        return nullptr;
    std::size_t slot = SlotSize(size);
    if (slot > kBlockSize - kFirstSlot || cutter.ended) {
        // A block of its own: too large to share, or cut after this thread
        // let go of its block (while the thread ends).
        Block* block = NewBlock(kFirstSlot + slot);
        if (block == nullptr)
            return nullptr;
        void* record = Cut(block, reinterpret_cast<char*>(block) + kFirstSlot, slot);
        Drop(block, kCutting - 1);
        return record;
    }
    if (std::size_t(cutter.end - cutter.next) < slot || cutter.block == nullptr) {
        static thread_local CutterGuard guard;
        (void)guard;
        Block* block = NewBlock(kBlockSize);
        if (block == nullptr)
            return nullptr;
        Retire();
        cutter.block = block;
        cutter.next = reinterpret_cast<char*>(block) + kFirstSlot;
        cutter.end = reinterpret_cast<char*>(block) + kBlockSize;
        cutter.cut = 0;
    }
    void* record = Cut(cutter.block, cutter.next, slot);
    cutter.next += slot;
    ++cutter.cut;
    return record;
}

void ZaWFRecordArena::release(void* record, std::size_t size) noexcept
{
    if (record == nullptr)
        return;
    ZA_WF_UNPOISON(static_cast<char*>(record) - sizeof(Block*), sizeof(Block*));
    Block* block = LinkOf(record);
    ZA_WF_POISON(static_cast<char*>(record) - sizeof(Block*), sizeof(Block*) + size);
    Drop(block, 1);
}

void* ZaWFVertex::operator new(std::size_t size)
{
    void* p = ZaWFRecordArena::allocate(size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* ZaWFVertex::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return ZaWFRecordArena::allocate(size);
}

void ZaWFVertex::operator delete(void* p, std::size_t size) noexcept
{
    ZaWFRecordArena::release(p, size);
}

void ZaWFVertex::operator delete(void* p, const std::nothrow_t&) noexcept
{
    ZaWFRecordArena::release(p, 0);
}

bool ZaWFVertex::inGroup(const ZtStr& name) const
{
    for (ZaWFGroup* g : groups)
        if (g != nullptr && g->name == name)
            return true;
    return false;
}

namespace {

constexpr int kEof = std::char_traits<char>::eof();

// Passes over white space other than the line feed and returns the next
// character, left in the stream (EOF at the end of input).
int SkipBlanks(std::istream& in)
{
    for (;;) {
        int c = ZaWFPeekChar(in);
        if (c == kEof || c == '\n' || !std::isspace(static_cast<unsigned char>(c)))
            return c;
        ZaWFGetChar(in);
    }
}

bool ReadNumbers(std::istream& in, float* out)
{
    for (int i = 0; i < 3; ++i) {
        int c = SkipBlanks(in);
        if (c == kEof || c == '\n') {
            if (i == 0) {
                ZtPostError("Unable to read vertex coordinates.");
                return false;
            }
            if (c == '\n')
                ZaWFGetChar(in);
            return true;
        }
        double d = 0;
        if (!ZaWFReadDouble(in, d)) {
            // Also for the second and third number: a failed stream must not
            // end the read as if the input had ended.
            ZtPostError("Unable to read vertex coordinates.");
            return false;
        }
        if (out != nullptr)
            out[i] = float(d);
    }
    return true;
}

}  // namespace

void ZaWFReadCoordinates(ZaWFVertex& vertex, std::istream& in)
{
    float v[3] = {0, 0, 0};
    ReadNumbers(in, v);
    vertex.x = v[0];
    vertex.y = v[1];
    vertex.z = v[2];
}

void ZaWFSkipCoordinates(std::istream& in)
{
    ReadNumbers(in, nullptr);
}

const char* ZaWFParseCoordinates(const char* p, const char* end, float* out)
{
    float v[3];
    int n = 0;
    for (; n < 3; ++n) {
        // The blanks every locale counts as white space; anything else that
        // might be is the stream reading's to judge.
        while (*p == ' ' || *p == '\t' || *p == '\r')
            ++p;
        if (*p == '\n') {
            if (n == 0)
                return nullptr;
            ++p;
            break;
        }
        double d = 0;
        const char* stop = nullptr;
        if (*p == '+' || *p == '-' || *p == '.' || (*p >= '0' && *p <= '9'))
            stop = ZaWFParseDouble(p, end, d);
        if (stop == nullptr)
            return nullptr;
        v[n] = float(d);
        p = stop;
    }
    if (out != nullptr)
        for (int i = 0; i < n; ++i)
            out[i] = v[i];
    return p;
}
