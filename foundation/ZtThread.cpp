/*
 * Hands work to a pthread through the object itself: start stores the function, entry calls it on
 * the new thread, and join waits for it and clears the state so that start can be used again.
 */
#include "foundation/ZtThread.h"

#include <algorithm>
#include <thread>
#include <utility>

bool ZtThread::start(std::function<void()> work)
{
    if (started_) return false;
    work_ = std::move(work);
    if (pthread_create(&thread_, nullptr, &ZtThread::entry, this) != 0) {
        work_ = nullptr;
        return false;
    }
    started_ = true;
    return true;
}

void ZtThread::join()
{
    if (!started_) return;
    pthread_join(thread_, nullptr);
    started_ = false;
    work_ = nullptr;
}

void* ZtThread::entry(void* self)
{
    static_cast<ZtThread*>(self)->work_();
    return nullptr;
}

unsigned ZtThread::usefulCount(int pieces, unsigned most)
{
    unsigned processors = std::thread::hardware_concurrency();
    // Zero means that the processor count could not be determined.
    if (processors == 0) processors = 2;
    return std::max(1u, std::min({processors, most, unsigned(std::max(pieces, 1))}));
}
