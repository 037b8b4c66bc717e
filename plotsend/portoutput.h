// The port writer of the sender: the command text goes to a serial or parallel port, with the
// device's delay before every write, the dialog's messages dispatched while a write waits, the
// operator's stop request checked after every dispatch, and the operator asked to load the
// next band of material between bands.
#pragma once

#include <functional>
#include <string>

#include "moredialogs/devicerecords.h"
#include "platform/devices/commport.h"
#include "platform/ui/uitypes.h"
#include "plotsend/cutcommands.h"

class CPortOutput : public CCutterTextSink {
public:
    // What the dialog lends the writer: one pending message dispatched (waiting at most the
    // dialog's 50 ms timer), the stop request, the status text, and the window that owns the
    // message between bands.
    struct Hooks {
        std::function<void()> dispatchOne;
        std::function<bool()> stopRequested;
        std::function<void(const std::string&)> status;
        HWND owner = nullptr;
    };

    CPortOutput() = default;
    explicit CPortOutput(Hooks hooks) : m_hooks(std::move(hooks)) {}

    // Opens the serial (kind 0) or parallel (kind 1) port of the record: COMn or LPTn by its
    // port number, the line settings and write time-out of a serial port, its reader thread,
    // DTR raised. FALSE, with nothing left open, when the port cannot be opened or configured
    // (a baud rate of 0 among them).
    BOOL OpenPort(const tagCOMMPARA& port);
    void ClosePort();
    BOOL IsOpen() const { return m_port.IsOpen(); }
    // The port's name as the operator knows it ("COM1", "LPT2").
    const std::string& PortName() const { return m_name; }
    // What went wrong with the last failed write ("" when none): the port named and the cause.
    const std::string& LastError() const { return m_error; }

    int WriteText(const char* text) override;
    void SetWriteDelay(int ms) override { m_nWriteDelay = ms; }
    void DispatchOneMessage() override;
    // Shows string 110 and returns when the operator has confirmed it.
    void WaitBetweenBands() override;
    bool StopRequested() const override { return m_hooks.stopRequested && m_hooks.stopRequested(); }

    DWORD m_nBytesSent = 0; // bytes written during the current file
    int m_nWriteDelay = 0;

    platform::devices::CCommPort& Port() { return m_port; }

private:
    platform::devices::CCommPort m_port;
    std::string m_name;
    std::string m_error;
    Hooks m_hooks;
};
