// A temporary folder for one test, removed with everything in it when the test ends, the odd
// files that readers must refuse (a FIFO, a sparse file of any size), and an environment variable
// set for one test.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

#include "platform/base/fd.h"

class TestDir {
public:
    TestDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "basetest.XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        m_path = tmpl;
    }
    ~TestDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TestDir(const TestDir&) = delete;
    TestDir& operator=(const TestDir&) = delete;

    // Linux path of a name inside the folder.
    std::string Path(const std::string& name = "") const {
        return name.empty() ? m_path : m_path + "/" + name;
    }
    // The same as a suite path, with '\'.
    std::string SuitePath(const std::string& name = "") const {
        std::string p = Path(name);
        for (char& c : p)
            if (c == '/') c = '\\';
        return p;
    }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // A file of size bytes that takes no room on disk: the text, then zeros up to size.
    bool WriteSparse(const std::string& name, const std::string& text, uint64_t size) const {
        Write(name, text);
        return ::truncate(Path(name).c_str(), off_t(size)) == 0;
    }

private:
    std::string m_path;
};

// A FIFO that nobody writes to. Should a reader wait on it, a watchdog opens the writing end
// after a second and closes it again (over and over until the FIFO goes), so that the reader sees
// an empty stream and the test fails on its checks instead of hanging.
class TestFifo {
public:
    explicit TestFifo(std::string path) : m_path(std::move(path)) {
        m_made = ::mkfifo(m_path.c_str(), 0600) == 0;
        m_watchdog = std::thread([this] {
            const auto start = std::chrono::steady_clock::now();
            while (!m_stop) {
                if (std::chrono::steady_clock::now() - start > std::chrono::seconds(1))
                    platform::UniqueFd(::open(m_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    }
    ~TestFifo() {
        m_stop = true;
        m_watchdog.join();
    }
    TestFifo(const TestFifo&) = delete;
    TestFifo& operator=(const TestFifo&) = delete;

    bool Made() const { return m_made; }
    // True while the path is still a FIFO (a writer has not replaced it with a file).
    bool StillFifo() const {
        struct stat st;
        return ::lstat(m_path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
    }

private:
    std::string m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::thread m_watchdog;
};

// Sets an environment variable for one test and puts back what was there when it ends.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name) {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (old) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name, m_old;
    bool m_had = false;
};
