/*
 * Talks to the CUPS scheduler over IPP: it opens a connection with a bounded wait, reads the list
 * of printer queues in one request, and asks about a single queue by name. Both requests take the
 * same path: built with ippNewRequest, sent by cupsDoRequest, which also frees them, and answered
 * by a response that an IppPtr owns. The listing opens its own connection, while the existence
 * check runs on the one its caller passes in.
 */
#include "platform/devices/cupsqueues.h"

#include <cstring>

namespace platform::devices {
namespace {

// How long a connection attempt and a reply may take before the call gives up.
constexpr int kConnectMilliseconds = 5000;
constexpr double kReplySeconds = 30.0;

std::string PrinterUri(const std::string& name) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0, "/printers/%s",
                     name.c_str());
    return uri;
}

// Gives the first value, or "" when there is no string, so the result can be assigned to a
// std::string without a null check. The pointer belongs to the response and must be copied before
// that is freed.
const char* Text(ipp_attribute_t* attr) {
    const char* s = ippGetString(attr, 0, nullptr);
    return s ? s : "";
}

} // namespace

CupsConnection::CupsConnection() {
    m_http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                          kConnectMilliseconds, nullptr);
    // With no callback to extend the wait, running into the timeout ends the request.
    if (m_http) httpSetTimeout(m_http, kReplySeconds, nullptr, nullptr);
}

CupsConnection::~CupsConnection() {
    Close();
}

void CupsConnection::Close() {
    if (m_http) httpClose(m_http);
    // Clearing the pointer makes a second Close, such as the one from the destructor, do nothing.
    m_http = nullptr;
}

bool IsPlausibleQueueName(const std::string& name) {
    if (name.empty() || name.size() > 127) return false;
    // The bytes are taken as unsigned so that UTF-8 bytes from 0x80 up pass; as negative chars
    // they would count as control characters.
    for (unsigned char c : name)
        if (c <= ' ' || c == 0x7F || c == '/' || c == '#' || c == '?') return false;
    return true;
}

bool ListCupsQueues(std::vector<CupsQueue>& queues) {
    queues.clear();
    CupsConnection http;
    if (!http) return false;
    static const char* const wanted[] = {"printer-name",
                                         "device-uri",
                                         "printer-info",
                                         "printer-location",
                                         "printer-make-and-model",
                                         "printer-state",
                                         "printer-is-accepting-jobs",
                                         "printer-is-shared",
                                         "printer-type",
                                         "queued-job-count"};
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(sizeof(wanted) / sizeof(wanted[0])), nullptr, wanted);
    IppPtr response(cupsDoRequest(http.get(), request, "/"));
    if (!response) return false;
    const ipp_status_t status = ippGetStatusCode(response.get());
    // Tested before the general check, because this status is also above the successful range and
    // would otherwise be reported as a failure.
    if (status == IPP_STATUS_ERROR_NOT_FOUND) return true; // no queues at all
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) return false;

    CupsQueue queue;
    bool inPrinter = false;
    // Stores the queue gathered so far and resets it, so that an attribute missing from the next
    // printer gets its default and not the previous printer's value. Without a printer in progress
    // it stores nothing, so several separators in a row do no harm.
    auto finish = [&]() {
        if (inPrinter && !queue.name.empty() && !(queue.type & (CUPS_PRINTER_CLASS | CUPS_PRINTER_IMPLICIT)))
            queues.push_back(queue);
        queue = CupsQueue();
        inPrinter = false;
    };
    for (ipp_attribute_t* attr = ippFirstAttribute(response.get()); attr;
         attr = ippNextAttribute(response.get())) {
        const char* name = ippGetName(attr);
        // The response is one flat list in which a nameless attribute separates the printers. The
        // operation attributes at its start also land here, before any printer has begun.
        if (!name || ippGetGroupTag(attr) != IPP_TAG_PRINTER) {
            finish();
            continue;
        }
        inPrinter = true;
        if (!std::strcmp(name, "printer-name"))
            queue.name = Text(attr);
        else if (!std::strcmp(name, "device-uri"))
            queue.deviceUri = Text(attr);
        else if (!std::strcmp(name, "printer-info"))
            queue.info = Text(attr);
        else if (!std::strcmp(name, "printer-location"))
            queue.location = Text(attr);
        else if (!std::strcmp(name, "printer-make-and-model"))
            queue.makeAndModel = Text(attr);
        else if (!std::strcmp(name, "printer-state"))
            queue.state = ippGetInteger(attr, 0);
        else if (!std::strcmp(name, "printer-is-accepting-jobs"))
            queue.accepting = ippGetBoolean(attr, 0) != 0;
        else if (!std::strcmp(name, "printer-is-shared"))
            queue.shared = ippGetBoolean(attr, 0) != 0;
        else if (!std::strcmp(name, "printer-type"))
            queue.type = unsigned(ippGetInteger(attr, 0));
        else if (!std::strcmp(name, "queued-job-count"))
            queue.queuedJobs = ippGetInteger(attr, 0);
    }
    // No separator follows the last printer, so it is stored here.
    finish();
    return true;
}

bool CupsQueueExists(http_t* http, const std::string& name) {
    if (!http || !IsPlausibleQueueName(name)) return false;
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, PrinterUri(name).c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "printer-type");
    IppPtr response(cupsDoRequest(http, request, "/"));
    if (!response || ippGetStatusCode(response.get()) > IPP_STATUS_OK_EVENTS_COMPLETE) return false;
    ipp_attribute_t* type = ippFindAttribute(response.get(), "printer-type", IPP_TAG_ENUM);
    // A response without the type still counts as a printer queue, since the scheduler has
    // accepted the name; only a type with the class bit set is turned down.
    return !type || !(unsigned(ippGetInteger(type, 0)) & CUPS_PRINTER_CLASS);
}

} // namespace platform::devices
