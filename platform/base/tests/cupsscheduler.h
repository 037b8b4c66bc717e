// A private CUPS scheduler for one test program, shared by the test programs of the libraries
// that talk to CUPS: cupsd runs as a child process with its own configuration, socket, spool and
// logs in a temporary folder, and CUPS_SERVER points the program at it. It starts on first use,
// once per program, and is stopped and removed at exit. Queues are made through the CUPS API;
// nothing runs through a shell. Every wait has a time limit: the start-up (15 s), each request
// (5 s without an answer) and the probe job of EnableFileQueues.
//
// A queue whose device is a file receives each raw job unchanged once EnableFileQueues has
// installed a raw-copy filter: the scheduler writes file devices only through a filter, so these
// queues carry a one-line driver whose filter is that program.
//
//   CUPSTEST_OR_SKIP(cups, cupstest::Scheduler::Get);
//   ASSERT_TRUE(cups->AddListedQueue("q1", "Cutter", "Room 1")) << cups->LastError();
#pragma once

#include <cups/cups.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/fd.h"

// Declares var as the scheduler that get(std::string* why) returns. Skips the test, saying why,
// when it cannot run here; with SUITE_REQUIRE_CUPS=1 in the environment the test fails instead
// wherever cupsd is installed.
#define CUPSTEST_OR_SKIP(var, get)                                                                           \
    std::string var##_why;                                                                                   \
    cupstest::Scheduler* var = get(&var##_why);                                                              \
    if (!var && cupstest::Scheduler::Installed() && cupstest::Scheduler::Required())                         \
        GTEST_FAIL() << var##_why;                                                                           \
    if (!var) GTEST_SKIP() << var##_why

namespace cupstest {

struct Job {
    int id;
    ipp_jstate_t state;
    std::string title;
};

class Scheduler {
public:
    // The scheduler of this program, started on first use; nullptr, with *why filled, when it
    // cannot run here (cupsd missing, or it did not come up).
    static Scheduler* Get(std::string* why) {
        static std::once_flag once;
        static Scheduler* instance = nullptr;
        static std::string failure;
        std::call_once(once, [] {
            auto s = std::unique_ptr<Scheduler>(new Scheduler);
            bool started = false;
            try {
                started = s->Start(failure);
            } catch (const std::exception& e) {
                failure = std::string("starting the private scheduler failed: ") + e.what();
            }
            if (started) {
                instance = s.release();
                std::atexit([] { instance->Stop(); });
            } else {
                s->Stop(); // the scheduler and its folder go, whatever stopped the start
            }
        });
        if (!instance && why) *why = failure;
        return instance;
    }

    // True when cupsd is installed on this machine.
    static bool Installed() { return !FindCupsd().empty(); }
    // True when the environment asks for the scheduler tests to run (SUITE_REQUIRE_CUPS=1).
    static bool Required() {
        const char* v = std::getenv("SUITE_REQUIRE_CUPS");
        return v && std::strcmp(v, "1") == 0;
    }

    // The private folder (a Linux path) and the scheduler's socket in it.
    const std::string& Folder() const { return m_folder; }
    const std::string& Socket() const { return m_socket; }

    // Installs filter, a program that copies a raw job unchanged, for the file queues, and checks
    // that a raw job reaches a file through it; false, with why filled, when it cannot here (a
    // confined cupsd, a /tmp without exec).
    bool EnableFileQueues(const std::string& filter, std::string& why) {
        // The filter is copied in, so that it has this process's owner and safe modes, as the
        // scheduler demands of filters when it runs as root.
        const std::string bin = m_folder + "/bin", filterCopy = bin + "/passthrough";
        ::mkdir(bin.c_str(), 0755);
        std::error_code ec;
        std::filesystem::copy_file(filter, filterCopy, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec || ::chmod(filterCopy.c_str(), 0755) != 0) {
            why = "cannot copy " + filter + ": " + ec.message();
            return false;
        }
        if (!WriteText(m_folder + "/passthrough.ppd",
                       Lines({"*PPD-Adobe: \"4.3\"", "*FormatVersion: \"4.3\"", "*FileVersion: \"1.0\"",
                              "*LanguageVersion: English", "*LanguageEncoding: ISOLatin1",
                              "*PCFileName: \"PASSTHRU.PPD\"", "*Manufacturer: \"Suite Test\"",
                              "*Product: \"(Raw copy)\"", "*ModelName: \"Suite Test Raw copy\"",
                              "*ShortNickName: \"Raw copy\"", "*NickName: \"Suite Test Raw copy\"",
                              "*PSVersion: \"(3010.000) 0\"",
                              "*cupsFilter: \"application/vnd.cups-raw 0 " + filterCopy + "\""}))) {
            why = "cannot write the raw-copy driver in " + m_folder;
            return false;
        }
        return Probe(why);
    }

    // A queue whose device is the file outputFile (an absolute path): every job's bytes arrive
    // there unchanged (the file is rewritten per job). Needs EnableFileQueues.
    bool AddFileQueue(const std::string& name, const std::string& outputFile, bool stopped = false,
                      bool accepting = true) {
        return AddQueue(name, "file://" + outputFile, m_folder + "/passthrough.ppd", stopped, accepting,
                        "Test queue " + name, "");
    }

    // A queue without a driver on any device URI the scheduler accepts; for listing only.
    bool AddRawQueue(const std::string& name, const std::string& deviceUri, bool stopped = false,
                     bool accepting = true) {
        return AddQueue(name, deviceUri, "", stopped, accepting, "Test queue " + name, "");
    }

    // A queue on file:///dev/null with the description and location a print dialog lists; never
    // printed to.
    bool AddListedQueue(const std::string& name, const std::string& info, const std::string& location,
                        bool stopped = false, bool accepting = true) {
        return AddQueue(name, "file:///dev/null", "", stopped, accepting, info, location);
    }

    bool DeleteQueue(const std::string& name) {
        ipp_t* request = ippNewRequest(IPP_OP_CUPS_DELETE_PRINTER);
        AddPrinterUri(request, name);
        return Do(request, "/admin/", "");
    }

    // Every job of a queue that the scheduler still remembers (which: CUPS_WHICHJOBS_*).
    std::vector<Job> Jobs(const std::string& queue, int which = CUPS_WHICHJOBS_ALL) {
        std::vector<Job> out;
        http_t* http = Connect();
        if (!http) return out;
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(http, &jobs, queue.c_str(), 0, which);
        for (int i = 0; i < n; ++i)
            out.push_back({jobs[i].id, jobs[i].state, jobs[i].title ? jobs[i].title : ""});
        cupsFreeJobs(n, jobs);
        httpClose(http);
        return out;
    }

    // Waits until the queue has no job waiting or printing; false when that takes longer.
    bool WaitUntilIdle(const std::string& queue, double seconds = 10.0) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (Jobs(queue, CUPS_WHICHJOBS_ACTIVE).empty()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    // What went wrong last, with the end of the scheduler's error log.
    std::string LastError() const {
        return m_lastError + "\n--- error_log ---\n" + Tail(m_folder + "/log/error_log");
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    Scheduler() = default;

    static std::string FindCupsd() {
        for (const char* p : {"/usr/sbin/cupsd", "/usr/local/sbin/cupsd", "/sbin/cupsd"})
            if (::access(p, X_OK) == 0) return p;
        return "";
    }

    static bool WriteText(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
        return bool(out);
    }

    static std::string Lines(std::initializer_list<std::string> lines) {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }

    static std::string Tail(const std::string& path) {
        const std::string all = ReadFile(path);
        return all.size() > 3000 ? all.substr(all.size() - 3000) : all;
    }

    bool Start(std::string& why) {
        const std::string cupsd = FindCupsd();
        if (cupsd.empty()) {
            why = "cupsd is not installed (Debian package cups-daemon); the CUPS tests need a private "
                  "scheduler";
            return false;
        }
        // Under /tmp, not the suite's 0700 temporary folder: when the scheduler runs as root it
        // runs filters as the user lp, which must reach the spool and the filter. The socket path
        // must also stay short.
        std::string tmpl = "/tmp/suite-cups-XXXXXX";
        if (!::mkdtemp(tmpl.data())) {
            why = std::string("mkdtemp: ") + std::strerror(errno);
            return false;
        }
        m_folder = tmpl;
        m_socket = m_folder + "/cups.sock";
        ::chmod(m_folder.c_str(), 0755);
        for (const char* d : {"spool", "tmp", "cache", "state", "log", "ppd"})
            ::mkdir((m_folder + "/" + d).c_str(), 0755);
        const std::string& f = m_folder;
        const bool ok =
            WriteText(f + "/cupsd.conf", Lines({"Listen " + m_socket,
                                                "LogLevel info",
                                                "Browsing No",
                                                "BrowseLocalProtocols none",
                                                "DefaultShared No",
                                                "WebInterface No",
                                                "DefaultAuthType None",
                                                "ErrorPolicy abort-job",
                                                "<Location />",
                                                "  Order allow,deny",
                                                "  Allow all",
                                                "</Location>",
                                                "<Policy default>",
                                                "  JobPrivateAccess all",
                                                "  JobPrivateValues none",
                                                "  SubscriptionPrivateAccess all",
                                                "  SubscriptionPrivateValues none",
                                                "  <Limit All>",
                                                "    Order deny,allow",
                                                "  </Limit>",
                                                "</Policy>"})) &&
            WriteText(f + "/cups-files.conf",
                      Lines({"ServerRoot " + f, "RequestRoot " + f + "/spool", "TempDir " + f + "/tmp",
                             "CacheDir " + f + "/cache", "StateDir " + f + "/state",
                             "ErrorLog " + f + "/log/error_log", "AccessLog " + f + "/log/access_log",
                             "PageLog " + f + "/log/page_log", "Printcap " + f + "/printcap",
                             "SystemGroup root", "FileDevice Yes"}));
        if (!ok) {
            why = "cannot write the scheduler's configuration in " + m_folder;
            return false;
        }

        const std::string conf = m_folder + "/cupsd.conf", files = m_folder + "/cups-files.conf";
        const std::string errPath = m_folder + "/log/cupsd.stderr";
        std::vector<char*> argv = {const_cast<char*>(cupsd.c_str()),
                                   const_cast<char*>("-f"),
                                   const_cast<char*>("-c"),
                                   const_cast<char*>(conf.c_str()),
                                   const_cast<char*>("-s"),
                                   const_cast<char*>(files.c_str()),
                                   nullptr};
        const platform::UniqueFd devnullFd(::open("/dev/null", O_RDWR | O_CLOEXEC));
        const platform::UniqueFd errFd(
            ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        const int devnull = devnullFd.get(), err = errFd.get();
        const pid_t parent = ::getpid();
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only async-signal-safe calls between fork and exec. The scheduler ends with this
            // process even when it dies without running its exit handlers.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != parent) ::_exit(127);
            ::dup2(devnull, 0);
            ::dup2(devnull, 1);
            ::dup2(err >= 0 ? err : devnull, 2);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        if (m_pid < 0) {
            why = std::string("fork: ") + std::strerror(errno);
            return false;
        }

        ::setenv("CUPS_SERVER", m_socket.c_str(), 1);
        cupsSetServer(m_socket.c_str());

        // Every wait is bounded: the start, each request (Connect's time-out) and the probe job.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        bool up = false;
        while (!up && std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                why = "cupsd exited at start:\n" + Tail(errPath) + Tail(m_folder + "/log/error_log");
                return false;
            }
            if (http_t* http = Connect(1.0)) {
                ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
                ipp_t* response = cupsDoRequest(http, request, "/");
                up = response != nullptr;
                ippDelete(response);
                httpClose(http);
            }
            if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!up) {
            why =
                "cupsd did not answer on " + m_socket + " within 15 s:\n" + Tail(m_folder + "/log/error_log");
            return false;
        }
        return true;
    }

    // Sends one raw job to a file queue through the CUPS API alone and checks that its bytes
    // arrive: where the scheduler cannot run the filter or write the file (a cupsd confined by
    // a security profile, a /tmp mounted without exec), no test could print.
    bool Probe(std::string& why) {
        const std::string queue = "suite_harness_probe", out = m_folder + "/probe.out";
        const std::string bytes = std::string("probe\0\r\n\x1b\xff", 10);
        if (!AddFileQueue(queue, out)) {
            why = "the private scheduler refused a file queue: " + LastError();
            return false;
        }
        std::string failure;
        http_t* http = Connect();
        int job = http ? cupsCreateJob(http, queue.c_str(), "probe", 0, nullptr) : 0;
        if (job <= 0)
            failure = "no job: " + std::string(cupsLastErrorString());
        else if (cupsStartDocument(http, queue.c_str(), job, "probe", CUPS_FORMAT_RAW, 1) !=
                     HTTP_STATUS_CONTINUE ||
                 cupsWriteRequestData(http, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE ||
                 cupsFinishDocument(http, queue.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
            failure = "the document was refused: " + std::string(cupsLastErrorString());
        if (http) httpClose(http);
        auto state = [&] {
            for (const Job& j : Jobs(queue))
                if (j.id == job) return int(j.state);
            return 0;
        };
        // A job whose filter failed stops (state 6) and would never end: stop waiting then too.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (failure.empty() && state() < IPP_JSTATE_STOPPED) {
            if (std::chrono::steady_clock::now() > end) {
                failure = "the job did not end within 10 s, job state " + std::to_string(state());
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (failure.empty() && ReadFile(out) != bytes)
            failure = "the job (state " + std::to_string(state()) + ") did not reach its file";
        DeleteQueue(queue);
        ::unlink(out.c_str());
        if (failure.empty()) return true;
        why = "the private scheduler cannot print a raw job to a file here (" + failure + ")" +
              Confinement() + "\n--- error_log ---\n" + Tail(m_folder + "/log/error_log");
        return false;
    }

    // The security label of the running cupsd, when it has one other than "unconfined".
    std::string Confinement() const {
        for (const char* attr : {"/attr/apparmor/current", "/attr/current"}) {
            // Read with read(2): these files fail with EINVAL where no security module is active.
            std::string label;
            const platform::UniqueFd fd(
                ::open(("/proc/" + std::to_string(m_pid) + attr).c_str(), O_RDONLY | O_CLOEXEC));
            if (fd) {
                char buf[256];
                const ssize_t n = ::read(fd.get(), buf, sizeof buf);
                if (n > 0) label.assign(buf, size_t(n));
            }
            while (!label.empty() && (label.back() == '\n' || label.back() == '\0'))
                label.pop_back();
            if (!label.empty())
                return label == "unconfined" ? std::string() : "; cupsd runs confined as \"" + label + "\"";
        }
        return std::string();
    }

    void Stop() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            int status = 0;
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
            std::error_code ec;
            std::filesystem::remove_all(m_folder, ec);
            m_folder.clear();
        }
    }

    // A connection whose requests give up after `seconds` without an answer (without a time-out a
    // scheduler that stops answering holds each request for about a minute).
    http_t* Connect(double seconds = 5.0) const {
        http_t* http = httpConnect2(m_socket.c_str(), 631, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1,
                                    int(seconds * 1000), nullptr);
        if (http) httpSetTimeout(http, seconds, nullptr, nullptr);
        return http;
    }

    static void AddPrinterUri(ipp_t* request, const std::string& name) {
        char uri[HTTP_MAX_URI];
        httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0,
                         "/printers/%s", name.c_str());
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
        ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    }

    bool AddQueue(const std::string& name, const std::string& deviceUri, const std::string& ppd, bool stopped,
                  bool accepting, const std::string& info, const std::string& location) {
        ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
        AddPrinterUri(request, name);
        ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, deviceUri.c_str());
        ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr, info.c_str());
        ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-location", nullptr, location.c_str());
        ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", accepting ? 1 : 0);
        ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state",
                      stopped ? IPP_PSTATE_STOPPED : IPP_PSTATE_IDLE);
        return Do(request, "/admin/", ppd);
    }

    // Sends a request (with a file as its body when given); true on an IPP success.
    bool Do(ipp_t* request, const char* resource, const std::string& file) {
        http_t* http = Connect();
        if (!http) {
            ippDelete(request);
            m_lastError = "cannot connect to " + m_socket;
            return false;
        }
        ipp_t* response = cupsDoFileRequest(http, request, resource, file.empty() ? nullptr : file.c_str());
        const bool ok = response && ippGetStatusCode(response) <= IPP_STATUS_OK_EVENTS_COMPLETE;
        if (!ok) m_lastError = cupsLastErrorString();
        ippDelete(response);
        httpClose(http);
        return ok;
    }

    std::string m_folder;
    std::string m_socket;
    pid_t m_pid = -1;
    std::string m_lastError;
};

} // namespace cupstest
