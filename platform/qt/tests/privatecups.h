// A private CUPS scheduler for the print dialog's tests: cupsd runs as a child process with its
// own configuration and socket in a temporary folder, and CUPS_SERVER points this program at it.
// It starts on first use and is stopped and removed at exit. Queues are made through the CUPS API
// on the device file:///dev/null; they are only listed, never printed to. Every wait is bounded.
#pragma once

#include <cups/cups.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qttest {

// One instance serves the whole program. m_folder stays empty until the folder exists and m_pid is
// positive only while there is a child to end, so Stop() can undo a start that failed at any step.
class PrivateCups {
public:
    // The scheduler, or nullptr with *why filled when it cannot run here.
    static PrivateCups* Get(std::string* why) {
        static std::once_flag once;
        static PrivateCups* instance = nullptr;
        static std::string failure;
        // Tried once per program: a failure is kept in the static string and given to each later
        // caller without a new attempt.
        std::call_once(once, [] {
            auto* s = new PrivateCups;
            if (s->Start(failure)) {
                instance = s;
                // The instance is never deleted, so this handler is what ends cupsd and removes
                // the folder at a normal exit.
                std::atexit([] { instance->Stop(); });
            } else {
                // There is no destructor to clean up, and cupsd may be running without having
                // answered.
                s->Stop();
                delete s;
            }
        });
        if (!instance && why) *why = failure;
        return instance;
    }
    // With SUITE_REQUIRE_CUPS=1 a scheduler that does not start fails the test.
    static bool Required() {
        // Where cupsd is not an executable file the result is false, even with the variable set.
        const char* v = std::getenv("SUITE_REQUIRE_CUPS");
        return v && std::strcmp(v, "1") == 0 && ::access(kCupsd, X_OK) == 0;
    }

    // The operation also modifies: an existing name gets the new values. State and acceptance are
    // separate, so a stopped queue may still accept jobs.
    bool AddQueue(const std::string& name, const std::string& info, const std::string& location,
                  bool stopped = false, bool accepting = true) {
        ipp_t* rq = Request(IPP_OP_CUPS_ADD_MODIFY_PRINTER, name);
        // cupsd takes a file: device only because cups-files.conf has FileDevice Yes.
        ippAddString(rq, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, "file:///dev/null");
        ippAddString(rq, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr, info.c_str());
        ippAddString(rq, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-location", nullptr, location.c_str());
        ippAddBoolean(rq, IPP_TAG_PRINTER, "printer-is-accepting-jobs", accepting ? 1 : 0);
        ippAddInteger(rq, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state",
                      stopped ? IPP_PSTATE_STOPPED : IPP_PSTATE_IDLE);
        return Do(rq);
    }
    bool DeleteQueue(const std::string& name) { return Do(Request(IPP_OP_CUPS_DELETE_PRINTER, name)); }
    // A success does not clear the text, so read it only after a call that returned false.
    std::string LastError() const { return m_lastError; }

private:
    static constexpr const char* kCupsd = "/usr/sbin/cupsd";

    bool Start(std::string& why) {
        if (::access(kCupsd, X_OK) != 0) {
            why = "cupsd is not installed (Debian package cups-daemon)";
            return false;
        }
        std::string tmpl = "/tmp/suite-qtcups-XXXXXX";
        // mkdtemp writes the real name into the string; m_folder is set only afterwards, so a
        // failure here leaves Stop() nothing to remove.
        if (!::mkdtemp(tmpl.data())) {
            why = "mkdtemp failed";
            return false;
        }
        m_folder = tmpl;
        m_socket = m_folder + "/cups.sock";
        for (const char* d : {"spool", "tmp", "cache", "state", "log", "ppd"})
            std::filesystem::create_directory(m_folder + "/" + d);
        const std::string& f = m_folder;
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before cupsd reads it. The policy asks for no login, which lets queues be added without
        // a password.
        std::ofstream(f + "/cupsd.conf") << "Listen " << m_socket << "\nLogLevel warn\nBrowsing No\n"
                                         << "BrowseLocalProtocols none\nDefaultShared No\nWebInterface No\n"
                                         << "DefaultAuthType None\n<Location />\n  Order allow,deny\n"
                                         << "  Allow all\n</Location>\n<Policy default>\n  <Limit All>\n"
                                         << "    Order deny,allow\n  </Limit>\n</Policy>\n";
        std::ofstream(f + "/cups-files.conf")
            << "ServerRoot " << f << "\nRequestRoot " << f << "/spool\nTempDir " << f << "/tmp\nCacheDir "
            << f << "/cache\nStateDir " << f << "/state\nErrorLog " << f << "/log/error_log\nAccessLog " << f
            << "/log/access_log\nPageLog " << f << "/log/page_log\nPrintcap " << f
            << "/printcap\nSystemGroup root\nFileDevice Yes\n";
        // Built before the fork: another thread may hold the heap's lock at that moment, and the
        // child could hang if it allocated memory.
        const std::string conf = f + "/cupsd.conf", files = f + "/cups-files.conf";
        const int devnull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            // The parent may have died before prctl took effect; no signal would then come, so the
            // changed parent id is checked.
            if (::getppid() != parent) ::_exit(127);
            // The copies made by dup2 do not inherit O_CLOEXEC, so 0 to 2 stay open in cupsd while
            // the original descriptor closes.
            for (int fd = 0; fd < 3; ++fd)
                ::dup2(devnull, fd);
            ::execl(kCupsd, kCupsd, "-f", "-c", conf.c_str(), "-s", files.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (devnull >= 0) ::close(devnull);
        if (m_pid < 0) {
            why = "fork failed";
            return false;
        }
        ::setenv("CUPS_SERVER", m_socket.c_str(), 1);
        // This acts on the calling thread alone; the variable set above is for the others.
        cupsSetServer(m_socket.c_str());
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            // Also catches a failed execl, whose child exits with 127, without waiting out the 15
            // s.
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                // The child is reaped and its id may be reused, so Stop() must not signal it.
                m_pid = -1;
                why = "cupsd exited at start";
                return false;
            }
            // Up once it answers at all (without queues the answer is "not found").
            if (Do(ippNewRequest(IPP_OP_CUPS_GET_PRINTERS), "/", true)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // m_pid stays set, so the Stop() in Get() ends the silent process.
        why = "cupsd did not answer on " + m_socket + " within 15 s";
        return false;
    }

    void Stop() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            int status = 0;
            // Zero means still running. After 3 s SIGKILL follows, and the plain waitpid then
            // reaps the child.
            while (::waitpid(m_pid, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > end) {
                    ::kill(m_pid, SIGKILL);
                    ::waitpid(m_pid, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            m_pid = -1;
        }
        if (!m_folder.empty()) {
            // With an error code remove_all reports a failed removal without throwing; an
            // exception leaving an exit handler would terminate the program.
            std::error_code ec;
            std::filesystem::remove_all(m_folder, ec);
        }
    }

    static ipp_t* Request(ipp_op_t op, const std::string& name) {
        ipp_t* rq = ippNewRequest(op);
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                         name.c_str());
        // Operation attributes must precede the printer attributes in IPP, so callers add theirs
        // to the finished request.
        ippAddString(rq, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(rq, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        return rq;
    }

    // Sends a request; true on an IPP success (on any answer with anyAnswer).
    bool Do(ipp_t* rq, const char* resource = "/admin/", bool anyAnswer = false) {
        // CUPS takes a host that begins with a slash as a socket's path, so 631 has no effect.
        // Connecting is limited to 2000 ms.
        http_t* http =
            httpConnect2(m_socket.c_str(), 631, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 2000, nullptr);
        if (!http) {
            // cupsDoRequest frees the request itself, so it is deleted by hand only on this path,
            // where it is never sent.
            ippDelete(rq);
            m_lastError = "cannot connect to " + m_socket;
            return false;
        }
        httpSetTimeout(http, 5.0, nullptr, nullptr);
        ipp_t* response = cupsDoRequest(http, rq, resource);
        // IPP's success codes end at IPP_STATUS_OK_EVENTS_COMPLETE; a null response fails even
        // with anyAnswer.
        const bool ok =
            response && (anyAnswer || ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE);
        if (!ok) m_lastError = cupsLastErrorString();
        ippDelete(response);
        httpClose(http);
        return ok;
    }

    std::string m_folder, m_socket, m_lastError;
    pid_t m_pid = -1;
};

} // namespace qttest
