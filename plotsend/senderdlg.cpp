/*
 * Runs the sender's window: it shows the current job file's header, takes the cutting options and
 * sends one file for each accepted OK. OnOK hands the file to SendJobFile, whose hooks dispatch
 * messages, so other handlers run nested inside it; m_bSending keeps a second send out and m_bStop
 * carries the operator's stop request to the output. A USB file is passed on to a thread, which
 * reports back by posted messages, and the send counts as running until OnUsbSendDone. Both routes
 * continue in NextFile, which ends the job after the last file.
 */
#include "plotsend/senderdlg.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "drawbook/model/settings.h"
#include "moredialogs/devicestore.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "platform/devices/usb.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/icon.h"
#include "platform/ui/resources.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/otherprograms.h"
#include "plotsend/tilejob.h"
#include "commonui/output/portselect.h"

namespace {

CString PortIni() {
    CString ini = "plotsend.ini";
    GetUserCfgFileName(ini);
    return ini;
}

// Writes the handle as lower-case hexadecimal without a prefix, so 0x1A2B becomes "1a2b". The cast
// keeps the low 32 bits, at most 8 digits.
CString HandleText(HWND h) {
    char buf[20];
    std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(h)));
    return buf;
}

CString Loaded(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

} // namespace

IMPLEMENT_DYNAMIC(CSenderDlg, CDialog)

BEGIN_MESSAGE_MAP(CSenderDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_MESSAGE(WM_JOB_READY, &CSenderDlg::OnJobReady)
ON_MESSAGE(WM_CUTTILESTART, &CSenderDlg::OnTileStart)
ON_MESSAGE(WM_CUTPAGEPROGRESS, &CSenderDlg::OnPageProgress)
ON_MESSAGE(WM_CUTTILEDONE, &CSenderDlg::OnTileDone)
ON_MESSAGE(WM_USB_SEND_DONE, &CSenderDlg::OnUsbSendDone)
ON_MESSAGE(WM_DEVICECHANGE, &CSenderDlg::OnDeviceChange)
ON_MESSAGE(WM_QUERYDRAGICON, &CSenderDlg::OnQueryDragIcon)
ON_NOTIFY(UDN_DELTAPOS, IDC_SENDER_CURRENT_SPIN, &CSenderDlg::OnDeltaCurrent)
ON_NOTIFY(UDN_DELTAPOS, IDC_SENDER_DASH_SPIN, &CSenderDlg::OnDeltaDash)
ON_NOTIFY(UDN_DELTAPOS, IDC_SENDER_GAP_SPIN, &CSenderDlg::OnDeltaGap)
ON_BN_CLICKED(IDC_SENDER_CONTINUOUS, &CSenderDlg::OnStyle)
ON_BN_CLICKED(IDC_SENDER_DASHED, &CSenderDlg::OnStyle)
ON_CBN_SELCHANGE(IDC_SENDER_PORT, &CSenderDlg::OnSelchangePort)
ON_BN_CLICKED(IDC_SENDER_STOP, &CSenderDlg::OnStop)
END_MESSAGE_MAP()

CSenderDlg::CSenderDlg(CWnd* pParent) : CDialog(IDD_SENDER, pParent) {}

// The thread's message hook uses this dialog and its mutex, so the thread must have ended before
// the members are destroyed.
CSenderDlg::~CSenderDlg() {
    if (m_usb) {
        m_usb->m_bStop = 1;
        m_usb->Join();
    }
}

// The file count is shown from a local copy, so text read back from that field never alters the
// job. The current number is the operator's to edit and is brought back within the list after
// reading.
void CSenderDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    int count = m_job.GetCount();
    DDX_Text(pDX, IDC_SENDER_COUNT, count);
    DDX_Text(pDX, IDC_SENDER_CURRENT, m_job.m_nCurrent);
    DDX_Text(pDX, IDC_SENDER_COPIES, m_nCopies);
    DDX_Text(pDX, IDC_SENDER_HEIGHT, m_nHeight);
    DDX_Text(pDX, IDC_SENDER_WIDTH, m_nWidth);
    DDX_Text(pDX, IDC_SENDER_GAP, m_dGapLength);
    DDX_Text(pDX, IDC_SENDER_DASH, m_dDashLength);
    DDX_Radio(pDX, IDC_SENDER_CONTINUOUS, m_nCutStyle);
    DDX_Radio(pDX, IDC_SENDER_COMPENSATE, m_nCompensate);
    DDX_Control(pDX, IDC_SENDER_PORT, m_cmbPort);
    if (pDX->m_bSaveAndValidate) m_job.SetCurrent(m_job.m_nCurrent);
}

void CSenderDlg::Tell(const std::string& text) {
    ::MessageBox(m_hWnd, text.c_str(), nullptr, MB_OK | MB_ICONEXCLAMATION);
}

// A null value removes the key from the ini file. The remembered key is emptied too, so a second
// call does nothing.
void CSenderDlg::Unregister() {
    if (m_strPortKey.IsEmpty()) return;
    ::WritePrivateProfileString("PORT", m_strPortKey, nullptr, PortIni());
    m_strPortKey.Empty();
}

// Enters this window's handle under the port's list text in the section "PORT". The earlier key is
// withdrawn first, so the window holds one port at a time; entry -1 (no selection) just withdraws
// it.
void CSenderDlg::Register(int entry) {
    Unregister();
    if (entry < 0 || !m_cmbPort.m_hWnd) return;
    CString key;
    m_cmbPort.GetLBText(entry, key);
    if (key.IsEmpty()) return;
    m_strPortKey = key;
    ::WritePrivateProfileString("PORT", m_strPortKey, HandleText(m_hWnd), PortIni());
}

// Takes size, copies, port and mode from the header of file n, counted from 0, while m_nCurrent
// counts from 1. An unreadable file zeroes the size and names the cause in the status line; port
// selection and registration then stay as they were. The fields change in memory, and callers show
// them with UpdateData(FALSE).
void CSenderDlg::LoadHeader(int n) {
    if (n < 0 || n >= m_job.GetCount()) return;
    CTileJob tile;
    const std::string& name = m_job.Files()[size_t(n)];
    const int r = tile.LoadFile(name.c_str());
    if (r != CTileJob::tjOk) {
        m_nWidth = m_nHeight = 0;
        SetDlgItemText(IDC_SENDER_STATUS, CString((name + ": " + CTileJob::DescribeResult(r)).c_str()));
        return;
    }
    tile.GetSizeMm(m_nWidth, m_nHeight);
    m_nCopies = tile.Job().nCopies;
    if (m_cmbPort.GetCount() == 0) FillCommPortCmb(&m_cmbPort);
    // The low byte of an entry's data is compared with the file's port ID, and the first match
    // wins. Without a match, -1 clears the selection and Register withdraws the old key.
    int found = -1;
    for (int i = 0; i < m_cmbPort.GetCount() && found < 0; ++i)
        if ((m_cmbPort.GetItemData(i) & 0xFF) == tile.Port().byPortID) found = i;
    m_cmbPort.SetCurSel(found);
    // Despite its name, nReserved selects the mode: 0 opens the compensation and line style
    // choices, 1 opens the number of copies.
    m_nJobMode = tile.Job().nReserved;
    for (int id : {IDC_SENDER_COMPENSATE, IDC_SENDER_NO_COMPENSATE, IDC_SENDER_CONTINUOUS, IDC_SENDER_DASHED})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_nJobMode == 0);
    if (CWnd* w = GetDlgItem(IDC_SENDER_COPIES)) w->EnableWindow(m_nJobMode == 1);
    // Mode 1 fixes the choices it has just disabled: continuous lines, and the second compensation
    // button, which OnOK turns into compensate = 0.
    if (m_nJobMode == 1) {
        m_nCutStyle = 0;
        m_nCompensate = 1;
    }
    Register(found);
}

// Relies on the four dash and gap controls having consecutive IDs, 1012 to 1015; a new ID put
// between them would be switched as well.
void CSenderDlg::EnableDash() {
    for (int id = IDC_SENDER_DASH; id <= IDC_SENDER_GAP_SPIN; ++id)
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_nCutStyle == 1);
}

// OK is the opposite of Stop and Cancel follows OK. OnCancel reads the disabled Cancel button as a
// sign that closing is not allowed now.
void CSenderDlg::SetSending(bool sending) {
    if (CWnd* w = GetDlgItem(IDOK)) w->EnableWindow(!sending);
    if (CWnd* w = GetDlgItem(IDC_SENDER_STOP)) w->EnableWindow(sending);
    if (CWnd* w = GetDlgItem(IDCANCEL)) w->EnableWindow(!sending);
}

BOOL CSenderDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    // The program's icon: the desktop shows it for the window, minimised too.
    m_hIcon = ::LoadIcon(nullptr, MAKEINTRESOURCE(IDI_SENDER));
    ::SendMessage(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
    ::SendMessage(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));
    // The About entry of the system menu, when the language has a text for it.
    if (const CString about = Loaded(IDS_SENDER_ABOUT); !about.IsEmpty())
        if (const HMENU menu = ::GetSystemMenu(m_hWnd, FALSE)) {
            ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
            ::AppendMenu(menu, MF_STRING, IDM_SENDER_ABOUT, about);
        }
    // The header is loaded before UpdateData(FALSE), so the first display already has its values.
    if (m_job.GetCount() > 0) {
        m_job.m_nCurrent = 1;
        LoadHeader(0);
    } else {
        m_job.m_nCurrent = 0;
    }
    UpdateData(FALSE);
    if (CWnd* w = GetDlgItem(IDC_SENDER_STOP)) w->EnableWindow(FALSE);
    EnableDash();
    // The list is still empty when there is no job or its header could not be read. The active
    // port is then offered, matched on the entry's whole data rather than its low byte.
    if (m_cmbPort.GetCount() == 0) {
        FillCommPortCmb(&m_cmbPort);
        const int active = GetActiveComID();
        int found = -1;
        for (int i = 0; i < m_cmbPort.GetCount() && found < 0; ++i)
            if (int(m_cmbPort.GetItemData(i)) == active) found = i;
        m_cmbPort.SetCurSel(found);
    }
    // USB cutters coming and going reach the dialog as WM_DEVICECHANGE.
    m_cutterWatch = plotpipe::PostCutterChanges(m_hWnd);
    platform::ui::FlushWindowRegistry();
    TakeTestJob();
    return TRUE;
}

// The flag is cleared first, so a test job starts itself once. OK is posted, not called, so the
// handler that got here finishes before the send begins.
void CSenderDlg::TakeTestJob() {
    if (!m_job.IsTest()) return;
    m_job.ClearTest();
    ::PostMessage(m_hWnd, WM_COMMAND, IDOK, 0);
}

// Brings the window to the front and adds the names in the list file to the job. It may run nested
// in a send; as names are appended, the current number still means the same file.
LRESULT CSenderDlg::OnJobReady(WPARAM, LPARAM) {
    CenterWindow();
    RECT r{};
    GetWindowRect(&r);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_SHOWWINDOW);
    if (IsIconic()) ShowWindow(SW_RESTORE);
    SetFocus();
    const std::string list = platform::ToSuitePath(platform::ProgramFolder() + "/CutterJob.txt");
    if (m_job.ParseFile(list.c_str()) < 0) {
        SetDlgItemText(IDC_SENDER_STATUS, CString(("Cannot read " + list).c_str()));
        return 1;
    }
    // A current number of 0 means that the list was empty until now, so the first new file becomes
    // current. Otherwise the file in hand stays.
    if (m_job.m_nCurrent == 0 && m_job.GetCount() > 0) {
        m_job.m_nCurrent = 1;
        LoadHeader(0);
    }
    UpdateData(FALSE);
    TakeTestJob();
    return 1;
}

LRESULT CSenderDlg::OnTileStart(WPARAM wParam, LPARAM) {
    CString s;
    s.Format(Loaded(IDS_SENDER_TILE_START), int(wParam));
    SetDlgItemText(IDC_SENDER_STATUS, s);
    ::SendMessage(::GetDlgItem(m_hWnd, IDC_SENDER_PROGRESS), PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    ::SendMessage(::GetDlgItem(m_hWnd, IDC_SENDER_PROGRESS), PBM_SETPOS, 0, 0);
    return 1;
}

LRESULT CSenderDlg::OnPageProgress(WPARAM wParam, LPARAM) {
    ::SendMessage(::GetDlgItem(m_hWnd, IDC_SENDER_PROGRESS), PBM_SETPOS, wParam, 0);
    return 1;
}

LRESULT CSenderDlg::OnTileDone(WPARAM wParam, LPARAM) {
    CString s;
    s.Format(Loaded(IDS_SENDER_TILE_DONE), int(wParam));
    SetDlgItemText(IDC_SENDER_STATUS, s);
    ::SendMessage(::GetDlgItem(m_hWnd, IDC_SENDER_PROGRESS), PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    ::SendMessage(::GetDlgItem(m_hWnd, IDC_SENDER_PROGRESS), PBM_SETPOS, 0, 0);
    return 1;
}

// A CheckCutter result of 1 clears the thread's flag, and any other result sets it. Before the
// first USB send there is no thread to tell.
LRESULT CSenderDlg::OnDeviceChange(WPARAM, LPARAM) {
    if (m_usb) m_usb->m_bDeviceGone = plotpipe::FunctionTable().CheckCutter() == 1 ? 0 : 1;
    return 1;
}

LRESULT CSenderDlg::OnQueryDragIcon(WPARAM, LPARAM) {
    return reinterpret_cast<LRESULT>(m_hIcon);
}

// Windows uses the low four bits of a system command itself, so they are masked off before the
// comparison.
void CSenderDlg::OnSysCommand(UINT nID, LPARAM lParam) {
    if ((nID & 0xFFF0) == IDM_SENDER_ABOUT) {
        CSenderAboutDlg about(this);
        about.DoModal();
        return;
    }
    Default();
    (void)lParam;
}

// The up arrow delivers a negative iDelta, hence the subtraction: from file 2, -1 leads to file 3.
// SetCurrent holds the result within the list, and the header is loaded with the number less one.
void CSenderDlg::OnDeltaCurrent(NMHDR* pNMHDR, LRESULT* pResult) {
    UpdateData(TRUE);
    m_job.SetCurrent(m_job.m_nCurrent - reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta);
    LoadHeader(m_job.m_nCurrent - 1);
    UpdateData(FALSE);
    *pResult = 0;
}

// A step of the arrow is a tenth: from 5.0, an iDelta of -1 gives 5.1. Typed text is read first,
// so the step starts from what the operator sees, and the length never falls below 0.1.
void CSenderDlg::OnDeltaDash(NMHDR* pNMHDR, LRESULT* pResult) {
    UpdateData(TRUE);
    m_dDashLength -= reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta / 10.0;
    if (m_dDashLength < 0.1) m_dDashLength = 0.1;
    UpdateData(FALSE);
    *pResult = 0;
}

void CSenderDlg::OnDeltaGap(NMHDR* pNMHDR, LRESULT* pResult) {
    UpdateData(TRUE);
    m_dGapLength -= reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta / 10.0;
    if (m_dGapLength < 0.1) m_dGapLength = 0.1;
    UpdateData(FALSE);
    *pResult = 0;
}

void CSenderDlg::OnStyle() {
    UpdateData(TRUE);
    EnableDash();
}

void CSenderDlg::OnSelchangePort() {
    UpdateData(TRUE);
    Register(m_cmbPort.GetCurSel());
}

// The answer Yes sets the flag that the stopRequested hook hands to the output. Stop is then
// disabled, as the request stands, and Cancel is enabled so that the operator can also close the
// window.
void CSenderDlg::OnStop() {
    if (!m_bSending) return;
    if (::MessageBox(m_hWnd, Loaded(IDS_SENDER_STOP), Loaded(IDS_SENDER_STOP_CAPTION),
                     MB_YESNO | MB_ICONQUESTION) == IDYES) {
        m_bStop = 1;
        if (CWnd* w = GetDlgItem(IDC_SENDER_STOP)) w->EnableWindow(FALSE);
        if (CWnd* w = GetDlgItem(IDCANCEL)) w->EnableWindow(TRUE);
    } else {
        m_bStop = 0;
    }
}

// The wait holds the dialog for one second before it closes; it is used after the last file has
// gone, not when the operator breaks off.
void CSenderDlg::EndJob(bool wait) {
    m_job.DeleteAll();
    if (wait) std::this_thread::sleep_for(std::chrono::seconds(1));
    Unregister();
    EndDialog(IDCANCEL);
}

// With 3 files, the number goes from 3 to 4, which exceeds the count and ends the job. Before
// that, the dialog stays open and waits for the next OK.
void CSenderDlg::NextFile() {
    m_job.m_nCurrent += 1;
    m_bStop = 0;
    m_bSending = 0;
    UpdateData(FALSE);
    if (m_job.m_nCurrent > m_job.GetCount()) EndJob(true);
}

// Sends the current file in four steps: settle the port, ask for a file name if the output is a
// plot file, run SendJobFile, then act on its outcome. The early returns before m_bSending is set
// leave the job unchanged.
void CSenderDlg::OnOK() {
    if (m_bSending) return; // a nested OK while the output runs
    UpdateData(TRUE);
    m_bStop = 0;
    const int current = m_job.m_nCurrent;
    if (current < 1 || current > m_job.GetCount()) return;
    // A copy, because a job list arriving during the send can grow the vector and move its
    // strings.
    const std::string file = m_job.Files()[size_t(current - 1)];

    tagCOMMPARA chosen{};
    bool haveChosen = false;
    const int sel = m_cmbPort.m_hWnd ? m_cmbPort.GetCurSel() : -1;
    if (sel >= 0) {
        const DWORD_PTR id = m_cmbPort.GetItemData(sel);
        // An entry with bit 0x8000 set supplies no port record, so the one in the file applies.
        // For other entries the file's record is the starting point and GetCommPara is then called
        // on it for the chosen port.
        if (!(id & 0x8000)) {
            CTileJob head;
            if (head.LoadFile(file.c_str()) == CTileJob::tjOk) chosen = head.Port();
            GetCommPara(int(id), chosen);
            haveChosen = true;
        }
    }
    tagSENDOPTIONS options;
    // The pointer refers to a local record, which outlives the SendJobFile call below.
    options.port = haveChosen ? &chosen : nullptr;
    int kind = -1;
    std::string portName;
    {
        // The kind must be known before sending, since a plot file needs a name from the operator.
        // The port name is kept for the message about a failed USB send.
        CTileJob head;
        if (head.LoadFile(file.c_str()) == CTileJob::tjOk) {
            const tagCOMMPARA& port = haveChosen ? chosen : head.Port();
            kind = port.byPortKind;
            portName = static_cast<LPCSTR>(port.GetName());
        }
    }
    if (kind == kPortFile) {
        CFileDialog save(FALSE, "plt", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         "Plot files (*.plt)|*.plt||", this);
        if (save.DoModal() != IDOK) return;
        options.plotFile = static_cast<LPCSTR>(save.GetPathName());
    }
    // Copied so that the window can still be tested after the send without reading a member of the
    // dialog.
    const HWND self = m_hWnd;
    // One waiting message of the program, so that Stop, new job lists and tile messages are
    // handled while the text goes out (the handlers run nested in this one). Keys go through the
    // dialog first, as in its modal loop: Escape is the disabled Cancel, Tab and Space reach Stop.
    options.dispatchOne = [] {
        MSG msg;
        if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE) && !platform::ui::PreTranslateForThread(&msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    };
    options.stopRequested = [this] { return m_bStop != 0; };
    options.status = [this](const std::string& s) { SetDlgItemText(IDC_SENDER_STATUS, CString(s.c_str())); };
    options.owner = m_hWnd;
    // The radio value is the button's position: 0, the first button, means compensation on, so the
    // value is turned round here.
    m_writer.compensate = m_nCompensate == 0 ? 1 : 0;
    m_writer.dashStyle = m_nCutStyle == 1 ? kDashDashed : kDashContinuous;
    m_writer.dashLength = m_dDashLength;
    m_writer.gapLength = m_dGapLength;

    ::SetTimer(m_hWnd, 1, 50, nullptr);
    // Set before any message is dispatched, so that an OK arriving during the send returns at
    // once.
    m_bSending = 1;
    SetSending(true);
    const tagSENDOUTCOME out = SendJobFile(file, m_writer, options);
    ::KillTimer(m_hWnd, 1);
    // A handler nested in the send may have closed the window; the dialog is then left untouched.
    if (!::IsWindow(self)) return;

    // The data now lies in a file that the thread sends. After a successful Start this handler
    // returns with m_bSending still 1 and the buttons still set for sending, until OnUsbSendDone.
    if (out.result == kSendToUsb) {
        if (!m_usb) m_usb = std::make_unique<CUsbSendThread>();
        CUsbSendThread::Hooks hooks;
        // The hook posts instead of calling, so the end is handled in the window's own message
        // loop.
        hooks.done = [self](int end) { ::PostMessage(self, WM_USB_SEND_DONE, WPARAM(end), 0); };
        // The thread tells the cause first; a cutter or file it could not open ends it without an
        // end of its own, so that end is posted here.
        hooks.message = [this, self](const char* cause) {
            {
                std::lock_guard<std::mutex> lock(m_usbMutex);
                m_strUsbCause = cause;
            }
            if (std::strcmp(cause, "Not Find Data") == 0 || std::strcmp(cause, "Open USB Failed") == 0)
                ::PostMessage(self, WM_USB_SEND_DONE, kUsbSendFailed, 0);
        };
        {
            // Clears the cause of an earlier send, which would otherwise be reported for this one.
            std::lock_guard<std::mutex> lock(m_usbMutex);
            m_strUsbCause.clear();
        }
        m_strUsbPort = portName;
        if (m_usb->Start(platform::MapPath(out.usbFile.c_str()), hooks)) return;
        m_bSending = 0;
        SetSending(false);
        Tell("A USB send is still running");
        return;
    }
    SetSending(false);
    if (out.result == kSendFailed || out.result == kSendNothing) {
        // The file stays current; OK sends it again.
        m_bSending = 0;
        m_bStop = 0;
        if (!out.message.empty()) Tell(out.message);
        return;
    }
    // In mode 1 an OK sends one copy. With 3 copies, the first two sends lower the number to 2 and
    // then 1, and the third moves on to the next file.
    if (m_nJobMode == 1 && m_nCopies > 1) {
        m_nCopies -= 1;
        m_bStop = 0;
        m_bSending = 0;
        UpdateData(FALSE);
        return;
    }
    NextFile();
}

// Joins the thread first, so it is finished before the job files are deleted or another send is
// started. A stopped send ends the whole job, a failed one keeps the file current, and any other
// end moves on to the next file.
LRESULT CSenderDlg::OnUsbSendDone(WPARAM wParam, LPARAM) {
    if (m_usb) m_usb->Join();
    if (CWnd* w = GetDlgItem(IDC_SENDER_STOP)) w->EnableWindow(FALSE);
    if (CWnd* w = GetDlgItem(IDCANCEL)) w->EnableWindow(TRUE);
    if (wParam == kUsbSendStopped) {
        m_bSending = 0;
        EndJob(false);
        return 1;
    }
    if (CWnd* w = GetDlgItem(IDOK)) w->EnableWindow(TRUE);
    if (wParam == kUsbSendFailed) {
        // The cutter did not take the file: it stays current for the next OK.
        m_bSending = 0;
        m_bStop = 0;
        std::string cause;
        {
            std::lock_guard<std::mutex> lock(m_usbMutex);
            cause = m_strUsbCause.empty() ? "the cutter did not take it" : m_strUsbCause;
        }
        const int current = m_job.m_nCurrent;
        // The number is checked again because it is used as an index; outside the list, the
        // message goes without a file name.
        const std::string file =
            current >= 1 && current <= m_job.GetCount() ? m_job.Files()[size_t(current - 1)] : std::string();
        Tell("Sending " + file + " to " +
             (m_strUsbPort.empty() ? std::string("the USB cutter") : m_strUsbPort) + " failed: " + cause);
        return 1;
    }
    NextFile();
    return 1;
}

// Closing the window is ignored while Cancel is disabled. After a Yes, the job ends at once unless
// the USB thread is busy.
void CSenderDlg::OnCancel() {
    if (CWnd* w = GetDlgItem(IDCANCEL); w && !w->IsWindowEnabled()) return; // closing during a send
    const int answer = ::MessageBox(m_hWnd, Loaded(IDS_SENDER_STOP), Loaded(IDS_SENDER_STOP_CAPTION),
                                    MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES) {
        m_bStop = 0;
        return;
    }
    m_bStop = 1;
    // The thread may still be using the file, so it is just asked to stop. The dialog stays open
    // until the thread's end arrives, and OnUsbSendDone closes it on kUsbSendStopped.
    if (m_bSending && m_usb && m_usb->m_bBusy) {
        m_usb->m_bStop = 1;
        return;
    }
    if (CWnd* w = GetDlgItem(IDC_SENDER_STOP)) w->EnableWindow(FALSE);
    EndJob(false);
}
