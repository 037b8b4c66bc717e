/*
 * Two property pages that work a device through a connection pointer; without one, neither sends
 * anything. The first edits a table of parameters chosen by machine kind. A background reader asks
 * the device for the values until each id has answered, and a timer on the UI thread then takes
 * them into the table and the list and starts the next reader. Edits go the other way: they change
 * the table row, and ResetPara passes it to the connection and rewrites its line. The list, the
 * edit field and the painted panel all draw on that table. The second page turns one motor by a
 * number of turns.
 */
#include "plotterpanel/pageparaset.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/fontsystem.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/tickcount.h"
#include "plotterpanel/resource.h"

// Rows are id, kind, scale, value, name string, first choice string and known flag. Kind 3 is a
// switch, kind 2 is shown multiplied by its scale, and the rest are plain integers. The values
// here stand until the device's own replace them, and the tables are global, so an edited value
// outlives the page.
tagDEVPARASET g_laserParas[7] = {
    {1, 1, 1.0f, 100, 53026, 0, 0},  {4, 1, 1.0f, 40, 53027, 0, 0},  {5, 1, 1.0f, 200, 53028, 0, 0},
    {3, 1, 1.0f, 100, 53029, 0, 0},  {6, 1, 1.0f, 100, 53030, 0, 0}, {11, 3, 1.0f, 0, 53031, 53032, 0},
    {15, 1, 1.0f, 100, 53056, 0, 0},
};
tagDEVPARASET g_engraverParas[6] = {
    {1, 1, 1.0f, 100, 53026, 0, 0},    {2, 1, 1.0f, 40, 53034, 0, 0},     {6, 1, 1.0f, 3, 53035, 0, 0},
    {11, 3, 1.0f, 0, 53036, 53032, 0}, {13, 3, 1.0f, 0, 53049, 53032, 0}, {14, 3, 1.0f, 0, 53050, 53032, 0},
};

namespace {

constexpr UINT_PTR kTimerHold = 1, kTimerList = 2;
constexpr int IDC_PS_VALUE = 1025, IDC_PS_SPIN = 1026, IDC_PS_LIST = 1027, IDC_PS_ADD = 1031,
              IDC_PS_MINUS = 1032;

CString Str(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

// The two choice texts must have adjacent string ids: with nChoices 53032, value 0 loads 53032 and
// any other value loads 53033.
CString SwitchText(const tagDEVPARASET& p) {
    return Str(UINT(p.nChoices + (p.nValue == 0 ? 0 : 1)));
}

} // namespace

IMPLEMENT_DYNCREATE(CPageparaSet, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageparaSet, CPropertyPage)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_PAINT()
END_MESSAGE_MAP()

CPageparaSet::CPageparaSet() : CPropertyPage(IDD_PARASET) {}

// The reader's thread has to be finished before the members it runs on are destroyed.
CPageparaSet::~CPageparaSet() {
    m_reader.Join();
}

void CPageparaSet::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PS_LIST, m_list);
    DDX_Text(pDX, IDC_PS_VALUE, m_fValue);
}

// Builds one list line: the name, a tab, then the value. The value stays blank until bKnown is
// set, so a table default is not passed off as a device reading.
CString CPageparaSet::GetParaStr(tagDEVPARASET* table, int row) {
    const tagDEVPARASET& p = table[row];
    CString s = Str(UINT(p.nName)) + " \t";
    if (!p.bKnown) return s;
    CString v;
    if (p.nID == 15 && p.nValue > 0) {
        // A pulse period: shown as its frequency.
        const double f = 2000000.0 / p.nValue;
        // A period of 100 gives 20000 and shows as "20.00kHz"; a period of 2000 gives exactly 1000
        // and shows as "1000Hz".
        if (f > 1000)
            v.Format("%.2fkHz", f / 1000);
        else
            v.Format("%dHz", int(f));
    } else if (p.nKind == 2) {
        v.Format("%.2f", double(p.nValue) * p.fScale);
    } else if (p.nKind == 3) {
        v = SwitchText(p);
    } else {
        v.Format("%d", p.nValue);
    }
    return s + v;
}

void CPageparaSet::SetMachineType(int kind) {
    m_nKind = kind;
    m_pTable = kind == 0 ? g_engraverParas : g_laserParas;
    m_nCount = kind == 0 ? 6 : 7;
    // The tables differ in length, so a selection kept from the 7-row table could point past the
    // end of the 6-row one.
    m_nSel = 0;
    ResetParaList(m_pTable, m_nCount);
}

// Compares first and rebuilds only on a difference, because the timer calls this again and again
// and each rebuild clears the list box and its selection. The chosen row survives in m_nSel, which
// the rebuild does not touch.
void CPageparaSet::ResetParaList(tagDEVPARASET* table, int count) {
    if (!m_list.m_hWnd || !table || count <= 0 || !m_pCnnt) return;
    bool changed = false;
    for (int i = 0; i < count; ++i) {
        // The comparison reads into a copy; the table itself is written only in the rebuilding
        // pass below.
        int v = table[i].nValue;
        if (m_pCnnt->GetPara(table[i].nID, v) && v != table[i].nValue) changed = true;
    }
    if (!changed) return;
    m_list.ResetContent();
    for (int i = 0; i < count; ++i) {
        table[i].bKnown = m_pCnnt->GetPara(table[i].nID, table[i].nValue) ? 1 : 0;
        m_list.AddString(GetParaStr(table, i));
    }
    InvalidateRect(GetDrawRect(), FALSE);
}

// Sends the row's present value to the connection, then replaces its list line in place. Callers
// change nValue first, since this takes the value from the table.
void CPageparaSet::ResetPara(int row) {
    if (!m_pCnnt || row < 0 || row >= m_nCount) return;
    tagDEVPARASET& p = m_pTable[row];
    int v = p.nValue;
    m_pCnnt->SetPara(p.nID, v);
    if (m_list.m_hWnd && row < m_list.GetCount()) {
        m_list.DeleteString(UINT(row));
        m_list.InsertString(row, GetParaStr(m_pTable, row));
    }
}

// Starts one background reading of the current table's parameters; a call while a reader is still
// running does nothing.
void CPageparaSet::CheckDevParas() {
    if (!m_pCnnt || m_reader.Running()) return;
    CUSBDevCnnt* c = m_pCnnt;
    std::vector<int> ids;
    for (int i = 0; i < m_nCount; ++i)
        ids.push_back(m_pTable[i].nID);
    // The thread gets the connection pointer and a copy of the ids, not the page or its table, so
    // a change of machine type cannot disturb a running read. The connection must outlive the
    // reader.
    m_reader.Start([c, ids](const std::atomic<bool>& stop) {
        // Clearing the mask makes the loop wait for fresh answers. Bit n stands for id n: the ids
        // 1, 2, 6, 11, 13 and 14 are complete once the mask contains 0x6846.
        c->SetParaFlag(0);
        while (!stop && !ids.empty() && !c->m_bCmdBusy && !c->m_bNeedReopen) {
            // Queries wait until earlier commands have left the queue, so rounds do not pile up.
            if (c->m_nCmdCount > 0) {
                Sleep(20);
                continue;
            }
            const DWORD answered = c->GetParaFlag();
            int sent = 0;
            // Only ids still unanswered are asked again. Table ids must lie in 0 to 31: one
            // outside has no bit in the mask, would be asked each round and would keep the loop
            // from ending by itself.
            for (int id : ids)
                if (id < 0 || id >= 32 || !(answered & (DWORD(1) << id))) {
                    tagCMDPARA q = jobwriters::CmdQueryPara(uint8_t(id));
                    c->SendDeviceCommand(nullptr, q);
                    ++sent;
                }
            if (sent == 0) break;
            Sleep(20); // the answers take a while; asking again at once would only flood the queue
        }
    });
}

// The panel spans from the page's top left corner to the left edge of the add button and the top
// of the value field, less 8 pixels on each side: edges at 200 and 100 give (8, 8, 192, 92). It is
// empty if either control is missing, which OnPaint checks.
CRect CPageparaSet::GetDrawRect() {
    CRect r(0, 0, 0, 0);
    CWnd* add = GetDlgItem(IDC_PS_ADD);
    CWnd* edit = GetDlgItem(IDC_PS_VALUE);
    if (!add || !edit) return r;
    CRect a, e;
    add->GetWindowRect(&a);
    edit->GetWindowRect(&e);
    ScreenToClient(&a);
    ScreenToClient(&e);
    r.SetRect(0, 0, a.left, e.top);
    r.DeflateRect(8, 8);
    return r;
}

BOOL CPageparaSet::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    m_add.AutoLoad(IDC_PS_ADD, this);
    m_minus.AutoLoad(IDC_PS_MINUS, this);
    SetTimer(kTimerHold, 100, nullptr);
    SetTimer(kTimerList, 300, nullptr);
    CheckDevParas();
    return TRUE;
}

void CPageparaSet::OnDestroy() {
    KillTimer(kTimerHold);
    KillTimer(kTimerList);
    CPropertyPage::OnDestroy();
}

void CPageparaSet::ShowValue() {
    if (m_nSel < 0 || m_nSel >= m_nCount) return;
    const tagDEVPARASET& p = m_pTable[m_nSel];
    m_fValue = p.nKind == 2 ? float(p.nValue * p.fScale) : float(p.nValue);
    UpdateData(FALSE);
}

void CPageparaSet::SelectRow() {
    const int row = m_list.GetCurSel();
    if (row < 0 || row >= m_nCount) return;
    m_nSel = row;
    // A switch has no number to type or spin, so both controls are disabled for it; the add and
    // minus buttons still flip it.
    const bool sw = m_pTable[row].nKind == 3;
    for (int id : {IDC_PS_VALUE, IDC_PS_SPIN})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(!sw);
    if (!sw) ShowValue();
    InvalidateRect(GetDrawRect(), FALSE);
}

// For a switch delta is ignored, since 1 - value swaps 0 and 1; other kinds move by delta in raw
// units, before scaling. The table is changed first because ResetPara and ShowValue both read it.
void CPageparaSet::Change(int delta, bool startReader) {
    if (m_nSel < 0 || m_nSel >= m_nCount) return;
    tagDEVPARASET& p = m_pTable[m_nSel];
    if (p.nKind == 3)
        p.nValue = 1 - p.nValue;
    else
        p.nValue += delta;
    ResetPara(m_nSel);
    ShowValue();
    if (startReader) CheckDevParas();
    InvalidateRect(GetDrawRect(), FALSE);
}

BOOL CPageparaSet::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_LBUTTONDOWN) {
        if (CWnd* a = GetDlgItem(IDC_PS_ADD); a && a->m_hWnd == pMsg->hwnd && a->IsWindowEnabled()) {
            Change(1, true);
            m_bAddHeld = true;
        }
        if (CWnd* m = GetDlgItem(IDC_PS_MINUS); m && m->m_hWnd == pMsg->hwnd && m->IsWindowEnabled()) {
            Change(-1, true);
            m_bMinusHeld = true;
        }
    } else if (pMsg->message == WM_LBUTTONUP) {
        m_bAddHeld = m_bMinusHeld = false;
    } else if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
        CWnd* edit = GetDlgItem(IDC_PS_VALUE);
        if (edit && ::GetFocus() == edit->m_hWnd && m_nSel >= 0 && m_nSel < m_nCount) {
            CString text;
            edit->GetWindowText(text);
            const double typed = std::atof(text);
            tagDEVPARASET& p = m_pTable[m_nSel];
            if (p.nKind == 1 || p.nKind == 2) {
                // Undoes the display scale: with a scale of 0.01, a typed 2.5 is stored as 250. A
                // zero scale skips the division.
                const double v = p.nKind == 2 && p.fScale != 0 ? typed / p.fScale : typed;
                // Converting a double outside the int range is undefined, so infinities, NaN and
                // oversized numbers are dropped and the old value stays.
                if (std::isfinite(v) && std::fabs(v) < 2147483647.0) {
                    p.nValue = int(v); // the fraction dropped
                    ResetPara(m_nSel);
                    ShowValue();
                    InvalidateRect(GetDrawRect(), FALSE);
                }
            }
        }
        // Passed on, Enter would press the sheet's default button.
        return TRUE; // Enter is swallowed on this page
    }
    return CPropertyPage::PreTranslateMessage(pMsg);
}

BOOL CPageparaSet::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (code == BN_CLICKED && (id == IDC_PS_ADD || id == IDC_PS_MINUS)) {
        Change(id == IDC_PS_ADD ? 1 : -1, true);
        return TRUE;
    }
    if (code == LBN_SELCHANGE && id == IDC_PS_LIST) {
        SelectRow();
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CPageparaSet::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* ud = reinterpret_cast<NMUPDOWN*>(lParam);
    if (ud && ud->hdr.idFrom == UINT_PTR(IDC_PS_SPIN) && ud->hdr.code == UDN_DELTAPOS) {
        *pResult = 0;
        if (m_nSel >= 0 && m_nSel < m_nCount && m_pTable[m_nSel].nKind != 3) {
            UpdateData(TRUE);
            // The sign is turned round, so an iDelta of -1 raises the value by 1.
            Change(-ud->iDelta, true);
        }
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, pResult);
}

void CPageparaSet::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kTimerHold) {
        // The held flags are set on button down and cleared on button up, so a held button repeats
        // its change at each tick of the 100 ms timer.
        if (m_bAddHeld) Change(1, true);
        if (m_bMinusHeld) Change(-1, true);
        if (m_pCnnt) {
            int state = m_pCnnt->m_nWorkState;
            // State 2 counts as state 0, the one state in which the controls are enabled. They are
            // touched only when the state changes, not at each tick.
            if (state == 2) state = 0;
            if (state != m_nLastWorkState) {
                m_nLastWorkState = state;
                for (int id : {IDC_PS_VALUE, IDC_PS_SPIN, IDC_PS_ADD, IDC_PS_MINUS})
                    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(state == 0);
            }
        }
    } else if (nIDEvent == kTimerList) {
        // Once a reader has finished, its answers go into the list before the next one starts, so
        // the visible page keeps polling the device.
        if (IsWindowVisible() && !m_reader.Running()) {
            ResetParaList(m_pTable, m_nCount);
            CheckDevParas();
        }
    }
}

void CPageparaSet::OnPaint() {
    // Constructed before the early returns, because it validates the update region; without that,
    // WM_PAINT would keep coming back.
    CPaintDC dc(this);
    if (m_nSel < 0 || m_nSel >= m_nCount) return;
    CRect r = GetDrawRect();
    if (r.IsRectEmpty()) return;
    const COLORREF blue = RGB(0, 0, 255);
    dc.FillSolidRect(r.left, r.top, r.Width(), 3, blue);
    dc.FillSolidRect(r.left, r.bottom - 3, r.Width(), 3, blue);
    dc.FillSolidRect(r.left, r.top, 3, r.Height(), blue);
    dc.FillSolidRect(r.right - 3, r.top, 3, r.Height(), blue);
    r.DeflateRect(8, 8);
    // The page invalidates this area without erasing it, so this fill is what removes the previous
    // text, which is drawn with a transparent background.
    dc.FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
    LOGFONT lf{};
    if (!SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0))
        std::strcpy(lf.lfFaceName, "MS Sans Serif");
    lf.lfHeight = 24;
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* old = dc.SelectObject(&font);
    dc.SetTextColor(RGB(255, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    const tagDEVPARASET& p = m_pTable[m_nSel];
    CString value;
    if (p.nKind == 2)
        value.Format("%.2f", double(p.nValue) * p.fScale);
    else if (p.nKind == 3)
        value = SwitchText(p);
    else
        value.Format("%ld", long(p.nValue));
    CRect upper(r.left, r.top, r.right, r.top + r.Height() / 2),
        lower(r.left, upper.bottom, r.right, r.bottom);
    dc.DrawText(Str(UINT(p.nName)), &upper, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.DrawText(value, &lower, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The font must be out of the device context before its destructor deletes it.
    dc.SelectObject(old);
}

// ---- Motor run page -----------------------------------------------------------------------------

namespace {
constexpr int IDC_MT_AXIS = 1036, IDC_MT_TURNS = 1037, IDC_MT_SPIN = 1038, IDC_MT_START = 1039;
}

IMPLEMENT_DYNCREATE(CPageTest, CPropertyPage)

CPageTest::CPageTest() : CPropertyPage(IDD_MOTORTEST) {}

void CPageTest::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_MT_AXIS, m_nAxis);
    DDX_Text(pDX, IDC_MT_TURNS, m_nTurns);
}

BOOL CPageTest::OnInitDialog() {
    // The axis names go in before the base call, whose data exchange selects entry m_nAxis and
    // needs the entries to exist. A list already filled is left as it is.
    if (CWnd* axis = GetDlgItem(IDC_MT_AXIS); axis && axis->SendMessage(CB_GETCOUNT, 0, 0) == 0) {
        axis->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("X"));
        axis->SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Y"));
    }
    return CPropertyPage::OnInitDialog();
}

BOOL CPageTest::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == IDC_MT_START) {
        if (!UpdateData(TRUE) || !m_pCnnt) return TRUE;
        const int axis = m_nAxis == 1 ? 1 : 0;
        // Multiplied in 64 bits so the range check sees the true product: 6400 pulses per turn
        // times 400000 turns is 2560000000, above the 32-bit limit, and nothing is sent.
        const long long pulses = (long long)m_pCnnt->GetPulsePerCircle(axis) * m_nTurns;
        if (pulses < INT32_MIN || pulses > INT32_MAX) return TRUE; // more than the record carries
        tagCMDPARA c = jobwriters::CmdTurnMotor(uint8_t(axis), int32_t(pulses));
        m_pCnnt->SendDeviceCommand(m_hWnd, c);
        return TRUE;
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CPageTest::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* ud = reinterpret_cast<NMUPDOWN*>(lParam);
    if (ud && ud->hdr.idFrom == UINT_PTR(IDC_MT_SPIN) && ud->hdr.code == UDN_DELTAPOS) {
        *pResult = 0;
        UpdateData(TRUE);
        const long long turns = (long long)m_nTurns - ud->iDelta;
        // The spin control stays within 1 and INT32_MAX: from 1 turn, an iDelta of 1 gives 0,
        // which becomes 1 again.
        m_nTurns = turns <= 0 ? 1 : int(std::min<long long>(turns, INT32_MAX));
        UpdateData(FALSE);
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, pResult);
}
