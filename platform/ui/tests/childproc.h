// Test helper: a program started without a shell, its standard output read line by line with a
// time bound, and the program always reaped.
#pragma once

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/base/fd.h"

extern char** environ;

namespace uitest {

class Child {
public:
    // Starts argv[0] (an absolute path) with argv and this program's environment, with the
    // "NAME=value" entries of env added; false when it cannot be started.
    bool Start(const std::vector<std::string>& argv, const std::vector<std::string>& env = {}) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        platform::UniqueFd readEnd(fds[0]), writeEnd(fds[1]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 1);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env)
            envp.push_back(const_cast<char*>(e.c_str()));
        for (char** e = environ; *e; ++e)
            envp.push_back(*e);
        envp.push_back(nullptr);
        const int rc = posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            m_pid = -1;
            return false;
        }
        m_out = std::move(readEnd);
        return true;
    }
    ~Child() {
        Kill();
        Wait(5000);
    }
    pid_t Pid() const { return m_pid; }

    // The next line of output without its newline; "" when none came in time or the output ended.
    std::string ReadLine(int ms = 10000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            const size_t nl = m_buf.find('\n');
            if (nl != std::string::npos) {
                std::string line = m_buf.substr(0, nl);
                m_buf.erase(0, nl + 1);
                return line;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                    .count();
            if (left <= 0 || !m_out) return "";
            pollfd p{m_out.get(), POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) return "";
            char chunk[4096];
            const ssize_t n = read(m_out.get(), chunk, sizeof chunk);
            if (n <= 0) {
                m_out.reset();
                continue;
            }
            m_buf.append(chunk, static_cast<size_t>(n));
        }
    }
    // The exit status (-1 when it did not end in time, 128 + n after signal n).
    int Wait(int ms = 10000) {
        if (m_pid <= 0) return m_status;
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            int st = 0;
            const pid_t r = waitpid(m_pid, &st, WNOHANG);
            if (r == m_pid) {
                m_pid = -1;
                m_status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
                return m_status;
            }
            if (std::chrono::steady_clock::now() >= end) return -1;
            usleep(2000);
        }
    }
    void Kill() {
        if (m_pid > 0) ::kill(m_pid, SIGKILL);
    }

private:
    pid_t m_pid = -1;
    int m_status = -1;
    platform::UniqueFd m_out;
    std::string m_buf;
};

} // namespace uitest
