#include "plotsend/portoutput.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/ui/msgbox.h"

using platform::devices::CCommPort;

BOOL CPortOutput::OpenPort(const tagCOMMPARA& port) {
    ClosePort();
    m_error.clear();
    const bool serial = port.byPortKind == kPortCom;
    if (!serial && port.byPortKind != kPortLpt) return FALSE;
    m_name = (serial ? "COM" : "LPT") + std::to_string(port.byPortNo);
    if (!m_port.Open(m_name.c_str())) return FALSE;
    if (serial) {
        const WORD baud = port.wBaudRate;
        platform::devices::tagCOMMLINE line;
        line.baudRate = baud;
        line.dataBits = port.byDataBits;
        line.parity = port.byParity;
        line.stopBits = port.byStopBits;
        line.dtrDsr = (port.byHandshake & kHandshakeDtrDsr) != 0;
        line.rtsCts = (port.byHandshake & kHandshakeRtsCts) != 0;
        line.xonXoff = (port.byHandshake & kHandshakeXonXoff) != 0;
        // A baud rate of 0 has no time-out to scale and no line to set: the open fails.
        if (!m_port.IsSerial() || baud == 0 || !m_port.SetLine(line) || !m_port.StartReader()) {
            m_port.Close();
            return FALSE;
        }
        m_port.SetWriteTimeout(19200 / baud);
    }
    m_port.SetDtr(TRUE);
    return TRUE;
}

void CPortOutput::ClosePort() {
    m_port.Close();
}

void CPortOutput::WaitBetweenBands() {
    // The sender's strings: the message between bands and the program's caption.
    CString text, caption;
    text.LoadString(110);
    caption.LoadString(103);
    ::MessageBox(m_hooks.owner, text, caption, MB_OK | MB_ICONINFORMATION);
}

void CPortOutput::DispatchOneMessage() {
    if (m_hooks.dispatchOne)
        m_hooks.dispatchOne();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int CPortOutput::WriteText(const char* text) {
    const size_t n = text ? std::strlen(text) : 0;
    size_t done = 0;
    while (done < n || n == 0) {
        if (!m_port.IsOpen()) {
            m_error = m_name + ": the port is not open";
            return 0; // bytes remain and nowhere to write them
        }
        if (m_nWriteDelay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(m_nWriteDelay));
        size_t written = 0;
        int state = m_port.StartWrite(text + done, n - done, written);
        // A pending write is continued between the dialog's messages.
        while (state == CCommPort::wsPending) {
            DispatchOneMessage();
            if (StopRequested()) return 0;
            state = m_port.ContinueWrite(m_hooks.dispatchOne ? 0 : 50, written);
        }
        done += written;
        switch (state) {
        case CCommPort::wsDone:
            m_nBytesSent += DWORD(done);
            if (m_hooks.status) m_hooks.status(std::to_string(m_nBytesSent) + " bytes sent");
            return 1;
        case CCommPort::wsGone:
            m_error = m_name + ": the device has gone away";
            return 0;
        case CCommPort::wsFailed:
            if (const DWORD mask = m_port.ClearCommError(); mask && m_hooks.status)
                m_hooks.status("<CE-" + std::to_string(mask) + ">");
            // One message before the retry, so that the operator can stop it.
            DispatchOneMessage();
            break;
        default: // timed out with bytes left: the rest after the delay
            break;
        }
        if (StopRequested()) return 0;
        if (n == 0) return 1;
    }
    return 1;
}
