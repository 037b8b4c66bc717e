// A process-wide set of worker threads kept between jobs: starting a thread costs hundreds of
// microseconds on some machines, as much as the work it would share.
//
// A group runs one body on some of the pool's threads at once. Threads are made on first need,
// up to kMaxThreads, and then sleep until the next group; the pool joins them when the process
// ends. A group's destructor takes back the hand-outs no thread has begun and waits for the
// bodies that have, so the body may refer to what the group's owner holds.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// Where threads wait for one kind of change, stored in atomics by those who make it. Waking a
// sleeping thread costs tens of microseconds on some machines, so a wait spins a little before
// it sleeps, and a change wakes only when someone sleeps.
class CWaitPoint {
public:
    // Returns once ready() holds; beforeSleep() runs each time before the thread sleeps.
    template <class Ready, class BeforeSleep> void WaitFor(Ready ready, BeforeSleep beforeSleep) {
        for (int spin = 0; spin < 200; ++spin) {
            if (ready()) return;
#if defined(__x86_64__) || defined(__i386__)
            _mm_pause();
#endif
        }
        beforeSleep();
        std::unique_lock<std::mutex> lock(m_mutex);
        m_sleepers.fetch_add(1);
        m_changed.wait(lock, ready);
        m_sleepers.fetch_sub(1);
    }
    template <class Ready> void WaitFor(Ready ready) {
        WaitFor(ready, [] {});
    }
    // After a change (a stored atomic): a sleeper either saw it before sleeping or is counted
    // here.
    void Wake() {
        if (m_sleepers.load() == 0) return;
        { std::lock_guard<std::mutex> lock(m_mutex); }
        m_changed.notify_all();
    }

private:
    std::atomic<int> m_sleepers{0};
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

class CWorkerPool {
public:
    static constexpr int kMaxThreads = 7;

    class Group {
    public:
        explicit Group(std::function<void()> body) : m_body(std::move(body)) {}
        ~Group() { Join(); }
        // Takes back what no thread has begun and waits for the bodies that have.
        void Join();
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

    private:
        friend class CWorkerPool;
        std::function<void()> m_body;
        CWorkerPool* m_pool = nullptr;
        int m_pending = 0; // handed out and not finished (under the pool's lock)
        std::condition_variable m_done;
    };

    static CWorkerPool& Shared();

    // Hands the group's body to up to n idle threads (making threads as needed); returns how
    // many took it. A group is started once.
    int Start(Group& group, int n);

    ~CWorkerPool();

private:
    struct Worker {
        std::thread thread;
        Group* job = nullptr; // handed out, until its body returns
        bool begun = false;   // the body of job is running
        std::condition_variable wake;
    };

    CWorkerPool() { m_workers.reserve(kMaxThreads); }
    void Run(Worker& self);
    void Revoke(Group& group);

    std::mutex m_mutex;
    std::vector<std::unique_ptr<Worker>> m_workers;
    bool m_shutdown = false;
};
