// Starting other programs.
//
// CreateProcess starts a program with posix_spawn, never through a shell: the application is an
// absolute suite path (a trailing ".exe" is dropped when only the name without it exists), and
// the command line is passed as the program's one argument, so that the child's CWinApp gets it
// back byte for byte as m_lpCmdLine. A NULL application takes the first blank-separated word of
// the command line (quotes removed) as the program and the rest, split at blanks outside quotes,
// as its arguments. No descriptor but standard input, output and error passes to the child,
// whatever the handle-inheritance request says. Nothing waits for the child; it is reaped when it
// ends.
#pragma once

#include "platform/base/wintypes.h"

#define NORMAL_PRIORITY_CLASS 0x00000020
#define HIGH_PRIORITY_CLASS 0x00000080
#define STARTF_USESHOWWINDOW 0x00000001

typedef struct _SECURITY_ATTRIBUTES {
    DWORD nLength;
    void* lpSecurityDescriptor;
    BOOL bInheritHandle;
} SECURITY_ATTRIBUTES, *LPSECURITY_ATTRIBUTES;

typedef struct _STARTUPINFOA {
    DWORD cb;
    LPSTR lpReserved;
    LPSTR lpDesktop;
    LPSTR lpTitle;
    DWORD dwX, dwY, dwXSize, dwYSize;
    DWORD dwXCountChars, dwYCountChars;
    DWORD dwFillAttribute;
    DWORD dwFlags;
    WORD wShowWindow;
    WORD cbReserved2;
    BYTE* lpReserved2;
    HANDLE hStdInput, hStdOutput, hStdError;
} STARTUPINFOA, STARTUPINFO, *LPSTARTUPINFO;

typedef struct _PROCESS_INFORMATION {
    HANDLE hProcess;
    HANDLE hThread;
    DWORD dwProcessId;
    DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

// Starts the program; FALSE when the program cannot be started (missing, not executable, not an
// absolute path). The environment and current folder are the caller's unless given (an
// environment block is "NAME=value" strings, each NUL-terminated, ending with an empty one).
// The handles of *lpProcessInformation carry the process id; they need no closing.
BOOL CreateProcess(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES lpProcessAttributes,
                   LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles, DWORD dwCreationFlags,
                   void* lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFO lpStartupInfo,
                   LPPROCESS_INFORMATION lpProcessInformation);

namespace platform {

// The exit status of a process started by CreateProcess: its code, 128 + n after signal n; -1
// while it runs after waiting up to ms milliseconds, or for a process it did not start.
int WaitStartedProcess(DWORD processId, int ms);

} // namespace platform
