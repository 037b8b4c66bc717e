/*
 * Runs one function at a time on a thread, guarded by m_running.
 */
#include "platform/base/workerthread.h"

namespace platform {

bool WorkerThread::Start(std::function<void(const std::atomic<bool>& stop)> fn) {
    if (m_running.load()) return false;
    if (m_thread.joinable()) m_thread.join(); // the last worker has ended
    m_stop = false;
    // Set before the thread starts, or a quick function's false could be overwritten.
    m_running = true;
    m_thread = std::thread([this, fn = std::move(fn)] {
        fn(m_stop);
        m_running = false;
    });
    return true;
}

void WorkerThread::Join() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

} // namespace platform
