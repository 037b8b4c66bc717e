// The file outputs of the sender: the plot file the operator chose (kind 2), and the temporary
// files that the USB thread sends (kind 3) or that are printed raw on a printer's port (kind 4).
#pragma once

#include <functional>
#include <string>

#include "platform/base/fd.h"
#include "plotsend/cutcommands.h"

class CFileOutput : public CCutterTextSink {
public:
    // Creates (or replaces) the file; FALSE when it cannot be made.
    BOOL Create(const std::string& linuxPath);
    // A new "out..." file in the temporary folder; FALSE when none can be made.
    BOOL CreateTemporary();
    // Closes the file; FALSE when its last bytes could not be written.
    BOOL Close();
    const std::string& Path() const { return m_path; }

    int WriteText(const char* text) override;
    bool StopRequested() const override { return m_stop && m_stop(); }
    std::function<bool()> m_stop;
    DWORD m_nBytesSent = 0;

private:
    platform::UniqueFd m_fd;
    std::string m_path;
    bool m_failed = false;
};

// Prints the closed temporary file raw on the printer attached to the port; FALSE when no
// printer serves the port or the job fails.
BOOL PrintOnPort(const char* portName, const std::string& linuxPath);
