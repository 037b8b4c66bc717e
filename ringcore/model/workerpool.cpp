/*
 * Every hand-out passes through a worker's job pointer and the group's pending count, both guarded
 * by m_mutex. Start sets them, Run clears them once the body returns, and Revoke clears those not
 * yet begun before it waits for the count to reach zero. The lock is dropped only while a body
 * runs, so bodies run side by side.
 */
#include "ringcore/model/workerpool.h"

#include <system_error>

CWorkerPool& CWorkerPool::Shared() {
    static CWorkerPool pool;
    return pool;
}

CWorkerPool::~CWorkerPool() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_shutdown = true;
    }
    for (auto& w : m_workers)
        w->wake.notify_one();
    // Joining happens without the lock, because each worker must retake m_mutex to leave its wait.
    for (auto& w : m_workers)
        if (w->thread.joinable()) w->thread.join();
}

void CWorkerPool::Group::Join() {
    if (m_pool) m_pool->Revoke(*this);
}

int CWorkerPool::Start(Group& group, int n) {
    std::lock_guard<std::mutex> lock(m_mutex);
    group.m_pool = this;
    int started = 0;
    for (auto& w : m_workers) {
        if (started >= n) break;
        if (w->job) continue;
        w->job = &group;
        w->begun = false;
        ++group.m_pending;
        ++started;
        w->wake.notify_one();
    }
    while (started < n && int(m_workers.size()) < kMaxThreads && !m_shutdown) {
        auto w = std::make_unique<Worker>();
        w->job = &group;
        Worker& self = *w;
        try {
            // The new thread blocks on m_mutex until Start returns, so it finds its job and the
            // count already set.
            w->thread = std::thread([this, &self] { Run(self); });
        } catch (const std::system_error&) {
            break; // the work goes to the threads there are
        }
        m_workers.push_back(std::move(w));
        ++group.m_pending;
        ++started;
    }
    return started;
}

void CWorkerPool::Run(Worker& self) {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        self.wake.wait(lock, [&] { return m_shutdown || (self.job && !self.begun); });
        if (m_shutdown) {
            if (self.job && --self.job->m_pending == 0) self.job->m_done.notify_all();
            return;
        }
        Group& group = *self.job;
        self.begun = true;
        lock.unlock();
        // A body deals with its own failures; one that escapes must not end the process.
        try {
            group.m_body();
        } catch (...) {
        }
        lock.lock();
        self.job = nullptr;
        self.begun = false;
        // Notifying under the lock keeps the group alive here: Revoke cannot return, and its owner
        // cannot destroy it, until the lock is free.
        if (--group.m_pending == 0) group.m_done.notify_all();
    }
}

void CWorkerPool::Revoke(Group& group) {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (auto& w : m_workers) {
        if (w->job == &group && !w->begun) {
            w->job = nullptr;
            --group.m_pending;
        }
    }
    group.m_done.wait(lock, [&] { return group.m_pending == 0; });
}
