// The connection to the CUPS scheduler and the queue list, shared by the printer, port and job
// code of this folder.
#pragma once

#include <cups/cups.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::devices {

// A connection to the scheduler that cupsServer() names; closed with the object.
class CupsConnection {
public:
    CupsConnection();
    ~CupsConnection();
    CupsConnection(const CupsConnection&) = delete;
    CupsConnection& operator=(const CupsConnection&) = delete;

    http_t* get() const { return m_http; }
    explicit operator bool() const { return m_http != nullptr; }
    // Closes the connection (a request in the middle of its body is dropped by the scheduler).
    void Close();

private:
    http_t* m_http = nullptr;
};

struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using IppPtr = std::unique_ptr<ipp_t, IppDeleter>;

// One queue of the scheduler, strings in UTF-8.
struct CupsQueue {
    std::string name;
    std::string deviceUri;
    std::string info;
    std::string location;
    std::string makeAndModel;
    int state = 0; // IPP printer-state: 3 idle, 4 processing, 5 stopped
    bool accepting = true;
    bool shared = false;
    unsigned type = 0; // CUPS printer-type bits
    int queuedJobs = 0;
};

// The scheduler's printer queues (classes left out), in the scheduler's order. false when the
// scheduler cannot be reached or refuses the request.
bool ListCupsQueues(std::vector<CupsQueue>& queues);

// True when the connected scheduler has a printer queue of that (UTF-8) name.
bool CupsQueueExists(http_t* http, const std::string& name);

// True when a UTF-8 queue name can be put into a printer URI as it stands: 1 to 127 bytes, no
// control characters, blanks, '/', '#' or '?'.
bool IsPlausibleQueueName(const std::string& name);

} // namespace platform::devices
