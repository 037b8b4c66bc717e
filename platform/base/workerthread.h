// A worker thread start: runs a function on a thread of its own, with a stop request the function
// polls. Destroying the object asks the function to stop and waits for it, so a worker never
// outlives what it uses.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace platform {

class WorkerThread {
public:
    WorkerThread() = default;
    ~WorkerThread() { Join(); }
    WorkerThread(const WorkerThread&) = delete;
    WorkerThread& operator=(const WorkerThread&) = delete;

    // Starts fn unless a worker still runs; false then. fn gets the stop request to poll.
    bool Start(std::function<void(const std::atomic<bool>& stop)> fn);
    // True from Start until fn has returned.
    bool Running() const { return m_running.load(); }
    // Asks the worker to stop and waits for it.
    void Join();

private:
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
};

} // namespace platform
