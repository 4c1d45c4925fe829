#ifndef ZT_THREAD_H
#define ZT_THREAD_H

// A thread of its own for a piece of work, started without exceptions: when
// the system refuses a thread, start() says so and the caller does the work
// another way. The work must not outlive the object; the destructor waits
// for it.

#include <functional>

#include <pthread.h>

class ZtThread {
  public:
    ZtThread() = default;
    ZtThread(const ZtThread&) = delete;
    ZtThread& operator=(const ZtThread&) = delete;
    ~ZtThread() { join(); }

    // Runs the work on a new thread; false, with nothing run, when no
    // thread could be had or one is running already.
    bool start(std::function<void()> work);
    // Waits for the work to end; nothing when none was started.
    void join();

    // How many threads are worth starting for that many pieces of work:
    // no more than the processors, the pieces or most, and at least one.
    static unsigned usefulCount(int pieces, unsigned most);

  private:
    static void* entry(void* self);

    std::function<void()> work_;
    pthread_t thread_{};
    bool started_ = false;
};

#endif
