/*
 * Lists the files held in the controller and feeds it new ones. Load requests and new files only
 * set m_bReload or join m_queue; a 10 ms timer acts on them once ControllerIdle finds the
 * connection free. Queued files go before a reload, and m_bLoading and m_bSending keep a tick from
 * starting work in the middle of other work. LoadFileList reads the records, sorts them newest
 * first and keeps each controller file number as the row's item data, which start, pause and
 * delete hand back to the connection.
 */
#include "plotterpanel/pagefileman.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/ui/commdlg.h"
#include "platform/ui/docview.h"
#include "platform/ui/input.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/tickcount.h"
#include "platform/ui/winapp.h"
#include "plotterpanel/resource.h"

namespace {

constexpr UINT_PTR kTimer = 1;
// The ids also name string table entries: PreTranslateMessage shows the string with a button's id
// as its hint.
constexpr UINT kButtonIds[6] = {IDC_FM_LOADDISK,  IDC_FM_FORMATDISK, IDC_FM_TRANSTODISK,
                                IDC_FM_STARTWORK, IDC_FM_PAUSE,      IDC_FM_DELFILE};
const char* const kSamples[3] = {"99.ABCDEFGH.DAT", "12567KB", "2005-10-12 23:59"};

CString Str(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

} // namespace

IMPLEMENT_DYNCREATE(CPageFileman, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageFileman, CPropertyPage)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_FM_LOADDISK, &CPageFileman::OnLoadDisk)
ON_BN_CLICKED(IDC_FM_FORMATDISK, &CPageFileman::OnFormatDisk)
ON_BN_CLICKED(IDC_FM_TRANSTODISK, &CPageFileman::OnTransToDisk)
ON_BN_CLICKED(IDC_FM_STARTWORK, &CPageFileman::OnStartWork)
ON_BN_CLICKED(IDC_FM_PAUSE, &CPageFileman::OnPause)
ON_BN_CLICKED(IDC_FM_DELFILE, &CPageFileman::OnDelFile)
ON_MESSAGE(WM_TRANSFINISH, &CPageFileman::OnTransFinish)
ON_MESSAGE(WM_TRANSSIZE, &CPageFileman::OnTransSize)
ON_MESSAGE(WM_USBSTATUSREPORT, &CPageFileman::OnStatusReport)
ON_MESSAGE(WM_ERRORREPORT, &CPageFileman::OnErrorReport)
END_MESSAGE_MAP()

CPageFileman::CPageFileman() : CPropertyPage(IDD_FILEMAN) {}
CPageFileman::~CPageFileman() = default;

void CPageFileman::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FM_LIST, m_list);
}

BOOL CPageFileman::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    for (int k = 0; k < 6; ++k)
        m_buttons[k].AutoLoad(kButtonIds[k], this);
    m_tip.Create(this);
    m_tip.Activate(TRUE);
    CStringArray headings;
    headings.Add(Str(IDS_FM_NAME));
    headings.Add(Str(IDS_FM_SIZE));
    headings.Add(Str(IDS_FM_DATE));
    SetColumns(headings);
    SetTimer(kTimer, 10, nullptr);
    return TRUE;
}

void CPageFileman::OnDestroy() {
    KillTimer(kTimer);
    CPropertyPage::OnDestroy();
}

void CPageFileman::SetColumns(CStringArray& headings) {
    for (int c = 0; c < int(headings.GetSize()); ++c) {
        const char* sample = c < 3 ? kSamples[c] : static_cast<const char*>(headings[c]);
        m_list.InsertColumn(c, headings[c], LVCFMT_LEFT, m_list.GetStringWidth(sample) + 12);
    }
}

void CPageFileman::FormatInsert(int row, CStringArray& cells) {
    if (cells.GetSize() == 0) return;
    const int at = m_list.InsertItem(row, cells[0]);
    for (int c = 1; c < int(cells.GetSize()); ++c)
        m_list.SetItemText(at, c, cells[c]);
}

// Unpacks a DOS date and time: 7 bits of year from 1980, 4 of month, 5 of day, 5 of hour and 6 of
// minute; the low 5 bits, the seconds, are left out. 0x334CBF60 has year field 25 and month field
// 10 and gives 2005-10-12 23:59.
CString CPageFileman::ChangeToDate(DWORD t) {
    CString s;
    s.Format("%04d-%02d-%02d %02d:%02d", int((t >> 25) & 0x7F) + 1980, int((t >> 21) & 0x0F),
             int((t >> 16) & 0x1F), int((t >> 11) & 0x1F), int((t >> 5) & 0x3F));
    return s;
}

int CPageFileman::IsFileNew(DWORD a, DWORD b) {
    // Year, month, day, hour, minute, seconds: most significant first.
    static const int shifts[6] = {25, 21, 16, 11, 5, 0};
    static const DWORD masks[6] = {0x7F, 0x0F, 0x1F, 0x1F, 0x3F, 0x1F};
    for (int k = 0; k < 6; ++k) {
        const DWORD fa = (a >> shifts[k]) & masks[k], fb = (b >> shifts[k]) & masks[k];
        // The first field that differs decides: October against September of the same year gives 1
        // whatever the days are. Equal times give 0 both ways.
        if (fa != fb) return fa > fb ? 1 : 0;
    }
    return 0;
}

// Exchange sort that puts the newest file first; equal times are no reason to swap. The work grows
// with the square of the count.
void CPageFileman::SortFileListByTime(tagUSBFILEINDEXDATA* files, int count) {
    if (!files) return;
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (IsFileNew(files[j].dwDate, files[i].dwDate)) std::swap(files[i], files[j]);
}

CString CPageFileman::SizeText(DWORD size) {
    // The sum is made in 64 bits because size + 500 could overflow a DWORD. 1499 gives 1, 1500
    // gives 2, and an empty file still shows 1.
    const uint64_t kb = std::max<uint64_t>(1, (uint64_t(size) + 500) / 1000);
    CString s;
    s.Format(Str(IDS_FM_KB), long(kb));
    return s;
}

// Only queues: the transfer starts from OnTimer, so this may be called while the controller is
// busy. Null strings become empty ones, and the unnamed parameters are ignored.
void CPageFileman::TransDataToDst(const char* source, const char* name, int controllerData, int, int flagB,
                                  int startAtOnce, int) {
    QueuedFile f;
    f.source = source ? source : "";
    f.name = name ? name : "";
    f.controllerData = controllerData;
    f.flagA = 1;
    f.flagB = flagB;
    f.startAtOnce = startAtOnce;
    m_queue.push_back(f);
}

bool CPageFileman::ControllerIdle() {
    // The work state must be exactly 0 here. OnTimer's reading of state 2 as 0 does not carry
    // over, so no queued file is sent and no list is loaded in state 2.
    return m_pCnnt && m_pCnnt->m_nWorkState == 0 && !m_pCnnt->m_bCmdBusy && m_pCnnt->m_bConnected &&
           m_pCnnt->IsJobSendFinish();
}

void CPageFileman::Status(const CString& text, bool mainWindowToo) {
    SetDlgItemText(IDC_FM_STATUS, text);
    if (!mainWindowToo) return;
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) frame->SetMessageText(text);
}

void CPageFileman::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimer || !m_pCnnt || m_bLoading) return;
    int state = m_pCnnt->m_nWorkState;
    if (state == 2) state = 0;
    if (state != m_nLastWorkState) {
        m_nLastWorkState = state;
        for (UINT id :
             {IDC_FM_DELFILE, IDC_FM_FORMATDISK, IDC_FM_LOADDISK, IDC_FM_STARTWORK, IDC_FM_TRANSTODISK})
            if (CWnd* w = GetDlgItem(id)) w->EnableWindow(state == 0);
        // A file sent with start at once gets its reload when the state returns to 0; clearing the
        // flag makes that happen once.
        if (state == 0 && !m_bPending && m_bStartAtOnce) {
            m_bStartAtOnce = 0;
            m_bReload = TRUE;
        }
    }
    m_bPending = !m_queue.empty();
    if (m_bPending && !m_bSending && ControllerIdle()) {
        const QueuedFile f = m_queue.front();
        // Keeps a nested tick from sending the same entry again, should messages be dispatched
        // during the transfer call.
        m_bSending = TRUE;
        if (m_pCnnt->IsJobSendFinish() && m_pCnnt->TransDataToDisk(m_hWnd, f.source, f.name, f.controllerData,
                                                                   f.flagA, f.flagB, f.startAtOnce)) {
            // The entry leaves the queue only after a successful handover; otherwise a later tick
            // tries the same file again.
            m_queue.pop_front();
            m_bStartAtOnce = f.startAtOnce;
            m_bReload = f.startAtOnce ? FALSE : TRUE;
        }
        m_bSending = FALSE;
    }
    // Files still waiting go first, and a reload asked for in between is dropped here, not
    // postponed.
    if (!m_queue.empty()) m_bReload = FALSE;
    if (m_bReload && ControllerIdle()) LoadFileList();
}

int CPageFileman::LoadFileList() {
    if (!m_pCnnt) return 0;
    m_bLoading = TRUE;
    m_bReload = FALSE;
    const int count = m_pCnnt->GetFileNumber();
    if (count < 0) {
        m_bLoading = FALSE;
        m_bReload = TRUE;
        return 0;
    }
    m_list.DeleteAllItems();
    if (count == 0) {
        m_bLoading = FALSE;
        m_bReload = FALSE;
        return 1;
    }
    CString text;
    text.Format("%d", count);
    Status(text);
    m_pCnnt->ReadFileList(count);

    // Records are added as they are read: the count is the library's word, not a size to trust.
    std::vector<tagUSBFILEINDEXDATA> files;
    uint64_t total = 0;
    bool interrupted = false, timedOut = false;
    DWORD lastSuccess = GetTickCount();
    // i moves on only when both the name and the length were read, so a record that could not be
    // read is asked for again after 10 ms.
    for (int i = 0; i < count;) {
        if (m_pCnnt->m_bCmdBusy || m_pCnnt->m_nWorkState != 0 || !m_pCnnt->m_bConnected) {
            interrupted = true;
            break;
        }
        CString name;
        DWORD size = 0, date = 0;
        int number = 0;
        if (m_pCnnt->GetFileName(i, name) && m_pCnnt->GetFileLength(i, size, date, number)) {
            tagUSBFILEINDEXDATA rec{};
            std::strncpy(rec.szName, name, 13);
            rec.dwSize = size;
            rec.dwDate = date;
            rec.nNumber = number;
            files.push_back(rec);
            total += size;
            ++i;
            text.Format(Str(IDS_FM_READING), i);
            Status(text);
            lastSuccess = GetTickCount();
            continue;
        }
        Sleep(10);
        // The limit counts from the last record read, not from the start, so a long list may take
        // more than 2 seconds in all. The unsigned difference stays right when the tick count
        // wraps: 0x10 less 0xFFFFFFF0 is 32 ms.
        if (DWORD(GetTickCount() - lastSuccess) > 2000) {
            timedOut = true;
            break;
        }
    }
    if (!interrupted && !timedOut) {
        SortFileListByTime(files.data(), int(files.size()));
        for (int r = 0; r < int(files.size()); ++r) {
            CStringArray cells;
            text.Format("%d. %s", r + 1, files[size_t(r)].szName);
            cells.Add(text);
            cells.Add(SizeText(files[size_t(r)].dwSize));
            cells.Add(ChangeToDate(files[size_t(r)].dwDate));
            FormatInsert(r, cells);
            // The number shown in the row is its place in the sorted order; the controller's own
            // number travels in the item data, so row 1 may well be file 7.
            m_list.SetItemData(r, DWORD_PTR(uint32_t(files[size_t(r)].nNumber)));
        }
    }
    m_pCnnt->FinishFileList();
    m_bLoading = FALSE;
    if (interrupted) {
        m_bReload = TRUE;
        Status(Str(IDS_FM_BUSY));
    } else {
        m_bReload = FALSE;
        text.Format(Str(IDS_FM_TOTAL), count, long((total + 512) / 1024));
        Status(text);
    }
    return 1;
}

int CPageFileman::MarkedRow() const {
    return m_list.m_hWnd ? m_list.GetNextItem(-1, LVNI_SELECTED) : -1;
}

void CPageFileman::OnLoadDisk() {
    m_bReload = TRUE;
}

void CPageFileman::OnFormatDisk() {
    if (!m_pCnnt) return;
    if (AfxMessageBox(IDS_FM_ASKFORMAT, MB_YESNO) == IDNO) return;
    m_pCnnt->FormatDisk(m_hWnd);
}

void CPageFileman::OnTransToDisk() {
    if (!m_pCnnt) return;
    // A negative key state means the key is down. Ctrl turns the button into the software upgrade,
    // and answering no goes on to the file choice.
    if (GetKeyState(VK_CONTROL) < 0) {
        if (AfxMessageBox(IDS_FM_ASKUPGRADE, MB_YESNO) == IDYES) {
            tagCMDPARA c = jobwriters::CmdUpgrade();
            m_pCnnt->SendDeviceCommand(m_hWnd, c);
            return;
        }
    }
    CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, nullptr, this);
    if (dlg.DoModal() != IDOK) return;
    CString path = dlg.GetPathName();
    m_bReload = FALSE;
    QueuedFile f;
    f.source = f.name = path;
    f.controllerData = m_pLibrary ? m_pLibrary->IsFileDspData(path) : 0;
    m_queue.push_back(f);
}

void CPageFileman::OnStartWork() {
    const int row = MarkedRow();
    if (!m_pCnnt || row < 0) return;
    CDlgStartMode dlg(this);
    dlg.m_strFile = m_list.GetItemText(row, 0);
    if (dlg.DoModal() != IDOK) return;
    m_pCnnt->StartWork(m_hWnd, int(m_list.GetItemData(row)), dlg.m_nMode);
}

void CPageFileman::OnPause() {
    if (!m_pCnnt) return;
    const int row = MarkedRow();
    m_pCnnt->PauseCurrJob(m_hWnd, row < 0 ? 0xFFFF : int(m_list.GetItemData(row)));
}

void CPageFileman::OnDelFile() {
    if (!m_pCnnt) return;
    if (AfxMessageBox(IDS_FM_ASKDELETE, MB_YESNO | MB_ICONQUESTION) == IDNO) return;
    m_bReload = FALSE;
    m_bPending = FALSE;
    std::vector<int> numbers;
    // The numbers are gathered before the first delete, so the walk over the selection cannot be
    // upset by what the calls do to the page.
    for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_list.GetNextItem(row, LVNI_SELECTED))
        numbers.push_back(int(m_list.GetItemData(row)));
    bool any = false;
    // The last argument marks the final file: three files get 0, 0, 1. A failed delete does not
    // stop the rest, and one success is enough for a reload.
    for (size_t k = 0; k < numbers.size(); ++k)
        any |= m_pCnnt->DelSlctFile(m_hWnd, numbers[k], k + 1 == numbers.size() ? 1 : 0) != 0;
    if (any) m_bReload = TRUE;
}

LRESULT CPageFileman::OnTransSize(WPARAM, LPARAM lParam) {
    CString text;
    text.Format(Str(IDS_FM_SENDING), long(uint64_t(lParam) / 1024));
    Status(text, true);
    return 0;
}

LRESULT CPageFileman::OnTransFinish(WPARAM, LPARAM) {
    Status(Str(IDS_FM_SENT), true);
    m_bReload = TRUE;
    return 0;
}

LRESULT CPageFileman::OnStatusReport(WPARAM, LPARAM lParam) {
    // The record is a copy that the message owns.
    std::unique_ptr<tagCMDPARA> owned(reinterpret_cast<tagCMDPARA*>(lParam));
    if (!owned) return 1;
    const tagCMDPARA& r = *owned;
    CString text;
    if (r.byClass == 3 && r.byCode == 1) {
        text.Format(Str(IDS_FM_FORMATTING), r.nValue1, r.nValue2, r.nValue3);
        Status(text);
    } else if (r.byClass == 3 && r.byCode == 2) {
        if (r.byArg1)
            Status(Str(IDS_FM_UPGRADED));
        else {
            text.Format(Str(IDS_FM_UPGRADING), int(r.byArg2));
            Status(text);
        }
    } else if (r.byClass == 6) {
        // When the last file sent was to start at once, a class 6 report does not by itself ask
        // for a reload; code 2 asks for it in either case.
        if (!m_bStartAtOnce) m_bReload = TRUE;
        if (r.byCode == 1) Status(Str(IDS_FM_FORMATTED));
        if (r.byCode == 2) m_bReload = TRUE;
    } else if (r.byClass == 5 && r.byCode == 14) {
        Status(Str(r.byArg2 ? IDS_FM_UPGRADESTART : IDS_FM_NOUPGRADE));
    }
    return 1;
}

LRESULT CPageFileman::OnErrorReport(WPARAM, LPARAM) {
    return 1;
}

BOOL CPageFileman::PreTranslateMessage(MSG* pMsg) {
    const bool mouse = pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST &&
                       pMsg->message != WM_LBUTTONDBLCLK && pMsg->message != WM_RBUTTONDBLCLK;
    if (mouse && m_hWnd && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        if (m_tip.m_hWnd) m_tip.RelayEvent(pMsg);
        // The position is relative to the window that got the message, often a child, so it goes
        // through screen coordinates to those of the page.
        CPoint pt(short(LOWORD(pMsg->lParam)), short(HIWORD(pMsg->lParam)));
        ::ClientToScreen(pMsg->hwnd, &pt);
        ScreenToClient(&pt);
        for (UINT id : kButtonIds) {
            CWnd* w = GetDlgItem(id);
            if (!w) continue;
            CRect r;
            w->GetWindowRect(&r);
            ScreenToClient(&r);
            r.DeflateRect(3, 3);
            // Without the comparison each mouse move inside a button would write the hint again,
            // over any progress message shown since.
            if (r.PtInRect(pt) && m_nLastHint != int(id)) {
                m_nLastHint = int(id);
                Status(Str(id));
            }
        }
    }
    return CPropertyPage::PreTranslateMessage(pMsg);
}

CDlgStartMode::CDlgStartMode(CWnd* parent) : CDialog(IDD_STARTMODE, parent) {}

void CDlgStartMode::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_SM_FILE, m_strFile);
    DDX_Radio(pDX, IDC_SM_MODE0, m_nMode);
}
