// Threads for pieces of work: the work runs on a thread of its own and is
// waited for by join() or the destructor; a running thread takes no second
// piece; the useful count stays between one and every bound.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/ZtThread.h"

namespace {

TEST(Thread, RunsTheWorkElsewhereAndWaitsForIt)
{
    std::atomic<int> done{0};
    std::thread::id where;
    {
        ZtThread thread;
        ASSERT_TRUE(thread.start([&] {
            where = std::this_thread::get_id();
            ++done;
        }));
        EXPECT_FALSE(thread.start([&] { done += 10; }));
        thread.join();
        EXPECT_EQ(done, 1);
        EXPECT_NE(where, std::this_thread::get_id());
        // Joined, it takes the next piece; the destructor waits for it.
        EXPECT_TRUE(thread.start([&] { ++done; }));
    }
    EXPECT_EQ(done, 2);
    ZtThread unused;
    unused.join();
}

TEST(Thread, UsefulCountKeepsToItsBounds)
{
    const unsigned processors = std::thread::hardware_concurrency();
    EXPECT_EQ(ZtThread::usefulCount(0, 8), 1u);
    EXPECT_EQ(ZtThread::usefulCount(-3, 8), 1u);
    EXPECT_EQ(ZtThread::usefulCount(1, 8), 1u);
    EXPECT_EQ(ZtThread::usefulCount(100, 0), 1u);
    EXPECT_LE(ZtThread::usefulCount(100, 8), 8u);
    if (processors > 0) {
        EXPECT_LE(ZtThread::usefulCount(1000, 1000), processors);
    }
}

} // namespace
