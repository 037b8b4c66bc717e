/*
 * Jogs the machine's axes and sets its origins by building commands and sending them to the
 * connection. In step mode a button or key sends one move of m_fStepDist; in quick mode the press
 * starts a move that lasts until a stop command. m_bQuickMoving marks such a move, and release,
 * lost capture, lost focus, deactivation, page change and destruction lead to StopQuickMove, with
 * a focus check in OnTimer as fallback. The same 100 ms timer polls the position and enables the
 * buttons by work state. Z is shown with its sign turned, on which reading and moving must agree.
 */
#include "plotterpanel/pagemoveaxis.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "drawbook/model/settings.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"
#include "plotterpanel/resource.h"

using jobwriters::MakeCommand;

namespace {

constexpr UINT_PTR kTimer = 1;
// Sent by a jog button to its page when it lost the capture or the focus (lParam: the window
// that has the focus now, for a focus loss).
constexpr UINT WM_JOGBUTTONLOST = WM_USER + 0x7A0;

// The picture buttons, in id order 1000 to 1011 without the push button 1008.
constexpr UINT kPictureIds[11] = {1000, 1001, 1002, 1003, 1004, 1005, 1006, 1007, 1009, 1010, 1011};

struct AxisButton {
    UINT id;
    BYTE axis, dir;
};
// The press in PreTranslateMessage and the click in OnCommand both look buttons up here, so a
// button missing from the table makes neither kind of move.
constexpr AxisButton kAxisButtons[6] = {
    {1001, jobwriters::kAxisY, jobwriters::kDirYUp},   {1009, jobwriters::kAxisY, jobwriters::kDirYDown},
    {1004, jobwriters::kAxisX, jobwriters::kDirXLeft}, {1006, jobwriters::kAxisX, jobwriters::kDirXRight},
    {1003, jobwriters::kAxisZ, jobwriters::kDirZUp},   {1011, jobwriters::kAxisZ, jobwriters::kDirZDown}};
struct AxisKey {
    int vk;
    BYTE axis, dir;
};
constexpr AxisKey kAxisKeys[6] = {{VK_PRIOR, jobwriters::kAxisZ, jobwriters::kDirZUp},
                                  {VK_NEXT, jobwriters::kAxisZ, jobwriters::kDirZDown},
                                  {VK_LEFT, jobwriters::kAxisX, jobwriters::kDirXLeft},
                                  {VK_RIGHT, jobwriters::kAxisX, jobwriters::kDirXRight},
                                  {VK_UP, jobwriters::kAxisY, jobwriters::kDirYUp},
                                  {VK_DOWN, jobwriters::kAxisY, jobwriters::kDirYDown}};

// Indexed by machine kind. The word is also the profile entry under which that kind keeps its
// speed, so changing one loses the stored value.
const char* const kTypeWords[6] = {"ENGRAVER", "LASER", "CUTTER", "PLAT", "SYRAD LASER", "POWER LASER"};

constexpr int IDC_HOME = 1000, IDC_LOADORG = 1002, IDC_XYORG = 1005, IDC_ZORG = 1007, IDC_ABSREL = 1008,
              IDC_SAVEORG = 1010, IDC_STEPMODE = 1012, IDC_QUICKMODE = 1013, IDC_SPEED = 1014,
              IDC_DIST = 1015, IDC_POSX = 1016, IDC_POSY = 1017, IDC_POSZ = 1018, IDC_ZLABEL = 1022,
              IDC_HINT = 1029, IDC_ZLIST = 1042, IDC_ZSTATE = 1043, IDC_FINETUNE = 1044;

CString Str(UINT id) {
    CString s;
    s.LoadString(id);
    return s;
}

bool Held(int vk) {
    return GetKeyState(vk) < 0;
}

// Rounds to hundredths, halves upward. Truncating would lose one where the product falls just
// short: 0.29 * 100 is slightly under 29 in binary and would give 28.
int Round100(double v) {
    return int(std::floor(v * 100.0 + 0.5));
}

} // namespace

LRESULT CJogButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The button handles the message first; the page is told afterwards and by SendMessage, so its
    // handler has finished before this call returns.
    const LRESULT r = CBitmapButton::WindowProc(message, wParam, lParam);
    if ((message == WM_CAPTURECHANGED || message == WM_KILLFOCUS) && GetParent())
        GetParent()->SendMessage(WM_JOGBUTTONLOST, message, message == WM_KILLFOCUS ? LPARAM(wParam) : 0);
    return r;
}

IMPLEMENT_DYNCREATE(CPageMoveAxis, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageMoveAxis, CPropertyPage)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_ACTIVATE()
ON_WM_KILLFOCUS()
ON_WM_CAPTURECHANGED()
ON_MESSAGE(WM_ERRORREPORT, &CPageMoveAxis::OnErrorReport)
ON_MESSAGE(WM_JOGBUTTONLOST, &CPageMoveAxis::OnJogButtonLost)
END_MESSAGE_MAP()

CPageMoveAxis::CPageMoveAxis() : CPropertyPage(IDD_MOVEAXIS) {}

void CPageMoveAxis::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DIST, m_distList);
    DDX_Control(pDX, IDC_ZLIST, m_zList);
    DDX_Control(pDX, IDC_POSX, m_editX);
    DDX_Control(pDX, IDC_POSY, m_editY);
    DDX_Control(pDX, IDC_POSZ, m_editZ);
    DDX_Control(pDX, IDC_SPEED, m_editSpeed);
    // The button order gives the mode: 0 is step, 1 is quick. The rest of the page tests these
    // values.
    DDX_Radio(pDX, IDC_STEPMODE, m_nMoveMode);
    DDX_Text(pDX, IDC_SPEED, m_fQuickSpeed);
    DDX_TextMetric(pDX, IDC_POSX, m_fX);
    DDX_TextMetric(pDX, IDC_POSY, m_fY);
    DDX_TextMetric(pDX, IDC_POSZ, m_fZ);
}

BOOL CPageMoveAxis::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    for (int k = 0; k < 11; ++k)
        m_buttons[k].AutoLoad(kPictureIds[k], this);
    m_editX.CreateSpin();
    m_editY.CreateSpin();
    m_editZ.CreateSpin();
    FillDistList();
    UpdateData(FALSE);
    ApplyMoveMode();
    SetTimer(kTimer, 100, nullptr);
    m_tip.Create(this);
    // The tools are rectangles of the page, taken once here, and the page passes mouse messages to
    // the tip through RelayEvent in PreTranslateMessage. The id of a button is also the id of its
    // tip text.
    for (UINT id = 1000; id <= 1011; ++id)
        if (CWnd* w = GetDlgItem(int(id))) {
            CRect r;
            w->GetWindowRect(&r);
            ScreenToClient(&r);
            m_tip.AddTool(this, id, &r, id);
        }
    m_tip.Activate(TRUE);
    SetDlgItemText(IDC_ABSREL, Str(m_bAbsolute ? 53041 : 53042));
    return TRUE;
}

void CPageMoveAxis::OnDestroy() {
    // The stop is sent with m_hWnd, so it goes out while the window still exists.
    StopQuickMove();
    KillTimer(kTimer);
    CPropertyPage::OnDestroy();
}

BOOL CPageMoveAxis::OnSetActive() {
    m_bActive = TRUE;
    return CPropertyPage::OnSetActive();
}

BOOL CPageMoveAxis::OnKillActive() {
    StopQuickMove();
    m_bActive = FALSE;
    return CPropertyPage::OnKillActive();
}

int CPageMoveAxis::SendOwnUSBCommand(tagCMDPARA& command) {
    // Without a connection nothing is sent and the result is 0, so callers that only send need no
    // check of their own.
    return m_pCnnt ? m_pCnnt->SendDeviceCommand(m_hWnd, command) : 0;
}

int CPageMoveAxis::MM2Pulse(double mm, BYTE axis) {
    return m_pCnnt ? m_pCnnt->MM2Pulse(mm, axis) : 0;
}

CString CPageMoveAxis::DistText(double mm) const {
    CString s;
    s.Format(m_distFormat, mm / m_mmPerUnit);
    return s;
}

void CPageMoveAxis::FillDistList() {
    const tagUNITPARA unit = ReadUnitPara(kSysParaLengthUnit);
    m_mmPerUnit = unit.dFactor > 0 ? unit.dFactor : 1.0;
    char suffix[17] = {};
    // Copying 16 bytes into a zeroed 17 keeps a terminator even when the unit name fills all 16.
    std::memcpy(suffix, unit.szUnitName, 16);
    // Builds the format for DistText: 2 decimals and the name mm give %.2fmm.
    m_distFormat.Format("%%.%df%s", unit.nDecimals, suffix);
    CWordArray values;
    CStringArray keys;
    GetININameValue("POINT MOVE DIST", values, keys);
    m_distList.ResetContent();
    for (INT_PTR i = 0; i < values.GetSize(); ++i) {
        // The values are hundredths of a millimetre and stay so in the item data: 250 is 2.5 mm,
        // shown as 0.25 where a unit is 10 mm long. The index that AddString returns is used
        // because a sorted list may place the entry elsewhere.
        const int at = m_distList.AddString(DistText(values[i] / 100.0));
        m_distList.SetItemData(at, values[i]);
    }
    const int n = m_distList.GetCount();
    if (n > 0) {
        m_distList.SetCurSel(n / 2);
        m_fStepDist = float(double(m_distList.GetItemData(n / 2)) / 100.0);
    } else {
        m_fStepDist = 0;
    }
}

void CPageMoveAxis::TakeTypedDistance() {
    CString typed;
    m_distList.GetWindowText(typed);
    typed = typed.Left(17);
    // FindString matches the start of an entry, so typing 5.0 can pick 5.00mm without adding a
    // second entry.
    const int found = m_distList.FindString(-1, typed);
    if (found >= 0) {
        m_distList.SetCurSel(found);
        m_fStepDist = float(double(m_distList.GetItemData(found)) / 100.0);
        return;
    }
    // atof stops at the first character that is not part of a number, so a unit name typed after
    // it is ignored. With a unit of 10 mm, 2.5 becomes 25 mm: the new entry reads 2.5 in that unit
    // and its item data is 2500.
    const double mm = std::atof(typed) * m_mmPerUnit;
    m_fStepDist = float(mm);
    const int at = m_distList.InsertString(0, DistText(mm));
    m_distList.SetItemData(at, DWORD_PTR(Round100(mm)));
    m_distList.SetCurSel(at);
}

void CPageMoveAxis::StoreSpeed() {
    CString text;
    m_editSpeed.GetWindowText(text);
    m_fQuickSpeed = float(std::atof(text));
    CString value;
    value.Format("%.2f", m_fQuickSpeed);
    // The speed is kept per machine type, so nothing is written before SetMachineType has named
    // one.
    if (CWinApp* app = AfxGetApp(); app && !m_strMachineType.IsEmpty())
        app->WriteProfileString("MOVESPEED", m_strMachineType, value);
}

void CPageMoveAxis::ApplyMoveMode() {
    if (CWnd* w = GetDlgItem(IDC_DIST)) w->EnableWindow(m_nMoveMode == 0);
    if (CWnd* w = GetDlgItem(IDC_SPEED)) w->EnableWindow(m_nMoveMode == 1);
}

void CPageMoveAxis::SetMachineType(int kind) {
    // Fetches what is in the controls first, because UpdateData(FALSE) at the end writes the
    // exchanged fields back and would wipe out unsaved typing.
    if (m_hWnd) UpdateData(TRUE);
    m_strMachineType = kTypeWords[kind >= 0 && kind < 6 ? kind : 0];
    const bool z = kind == 0 || kind == 4 || kind == 5;
    if (m_hWnd) {
        m_editZ.ShowWindow(z ? SW_SHOW : SW_HIDE);
        if (CWnd* w = GetDlgItem(IDC_ZLABEL)) w->ShowWindow(z ? SW_SHOW : SW_HIDE);
    }
    CString speed = "100.0";
    if (CWinApp* app = AfxGetApp()) speed = app->GetProfileString("MOVESPEED", m_strMachineType, "100.0");
    m_fQuickSpeed = float(std::atof(speed));
    // The count comes from the connection, which must therefore be set before this call; without
    // one a single Z is assumed and the list stays hidden.
    const int zCount = m_pCnnt ? m_pCnnt->GetAxisZNumber() : 1;
    if (m_hWnd) {
        const int show = zCount > 1 ? SW_SHOW : SW_HIDE;
        m_zList.ShowWindow(show);
        if (CWnd* w = GetDlgItem(IDC_ZSTATE)) w->ShowWindow(show);
        if (zCount > 1) {
            m_zList.ResetContent();
            // At most 256 entries, because ZListChosen packs the index into one byte.
            for (int k = 1; k <= zCount && k <= 256; ++k) {
                CString s;
                s.Format("Z%d", k);
                m_zList.AddString(s);
            }
        }
        UpdateData(FALSE);
    }
}

// One call is one finished move in step mode. In quick mode the move stays open, and
// m_bQuickMoving is what lets StopQuickMove end it. The step goes out in pulses of the axis, the
// speed in hundredths: 100.0 becomes 10000.
void CPageMoveAxis::StepOrQuick(BYTE axis, BYTE dir) {
    if (m_nMoveMode == 0) {
        tagCMDPARA c = jobwriters::CmdStepMove(axis, dir, MM2Pulse(m_fStepDist, axis));
        SendOwnUSBCommand(c);
    } else {
        tagCMDPARA c = jobwriters::CmdQuickMove(axis, dir, Round100(m_fQuickSpeed));
        SendOwnUSBCommand(c);
        m_bQuickMoving = true;
    }
}

void CPageMoveAxis::StopQuickMove() {
    // Several events can end the same move, such as a release followed by lost capture; the flag
    // lets the first one send the stop and the others do nothing.
    if (!m_bQuickMoving) return;
    // Cleared before sending, so an event raised during the send does not stop a second time.
    m_bQuickMoving = false;
    tagCMDPARA c = jobwriters::CmdStop();
    SendOwnUSBCommand(c);
}

void CPageMoveAxis::OriginXY() {
    // Shift wins over Ctrl. The same code goes into the command and to SetOrg, so the two stay in
    // step.
    const uint8_t code = Held(VK_SHIFT) ? 8 : Held(VK_CONTROL) ? 9 : 1;
    tagCMDPARA c = MakeCommand(7, code);
    SendOwnUSBCommand(c);
    if (c.byArg1 == 0 && m_pCnnt) m_pCnnt->SetOrg(code);
}

void CPageMoveAxis::OriginZ() {
    tagCMDPARA c = jobwriters::CmdSetZOrigin();
    SendOwnUSBCommand(c);
    if (m_pCnnt) m_pCnnt->SetOrg(2);
}

void CPageMoveAxis::SaveOrigin() {
    // The uses of m_pCnnt below have no check of their own and rely on this one.
    if (!IsOpen()) return;
    tagCMDPARA c = jobwriters::CmdSetXYZOrigin();
    SendOwnUSBCommand(c);
    m_pCnnt->SetOrg(3);
    // With Shift held the work ends with the current origin set; otherwise the operator may also
    // store it in a slot of the list.
    if (Held(VK_SHIFT)) return;
    CStringArray origins;
    if (!m_pCnnt->GetOrgString(origins)) return;
    CDlgOrgList dlg(Str(53040), origins, this);
    if (dlg.DoModal() != IDOK) return;
    tagCMDPARA s = jobwriters::CmdStoreOrigin(uint8_t(dlg.m_nSlot), uint8_t(dlg.m_nSaveMode));
    SendOwnUSBCommand(s);
}

void CPageMoveAxis::LoadOrigin() {
    if (!IsOpen()) return;
    CStringArray origins;
    if (!m_pCnnt->GetOrgString(origins)) return;
    CDlgOrgList dlg(Str(53039), origins, this);
    if (dlg.DoModal() != IDOK) return;
    tagCMDPARA c = jobwriters::CmdLoadOrigin(uint8_t(dlg.m_nSlot));
    SendOwnUSBCommand(c);
}

void CPageMoveAxis::FineTune() {
    CDlgOrgTune dlg(this);
    if (dlg.DoModal() != IDOK) return;
    tagCMDPARA c =
        jobwriters::CmdShiftOrigin(MM2Pulse(dlg.m_fX, 0), MM2Pulse(dlg.m_fY, 1), MM2Pulse(dlg.m_fZ, 2));
    SendOwnUSBCommand(c);
}

void CPageMoveAxis::ZListChosen() {
    if (!m_pCnnt) return;
    const int chosen = m_zList.GetCurSel();
    if (chosen < 0) return;
    // The high byte of m_wZAxis is the mask of Z axes, the low byte the chosen index. Choosing Z3
    // while the mask is 3 gives 3 * 256 + 2 = 770, with the mask carried over.
    const int mask = (m_pCnnt->m_wZAxis >> 8) & 0xFF;
    const WORD word = WORD((mask * 256 + chosen) & 0xFFFF);
    m_pCnnt->m_wZAxis = word;
    tagCMDPARA c = jobwriters::CmdSetZAxis(word, m_pCnnt->m_byZAxisNext);
    SendOwnUSBCommand(c);
}

void CPageMoveAxis::ZAxisState() {
    if (!m_pCnnt) return;
    CDlgZAxisState dlg(this);
    dlg.m_nMask = (m_pCnnt->m_wZAxis >> 8) & 0x0F;
    if (dlg.DoModal() != IDOK) return;
    // Here the mask is new and the index stays: the first and third boxes give mask 5, and with
    // index 2 the word is 5 * 256 + 2 = 1282.
    const WORD word = WORD((dlg.m_nMask * 256 + (m_pCnnt->m_wZAxis & 0xFF)) & 0xFFFF);
    m_pCnnt->m_wZAxis = word;
    tagCMDPARA c = jobwriters::CmdSetZAxis(word, m_pCnnt->m_byZAxisNext);
    SendOwnUSBCommand(c);
}

void CPageMoveAxis::ShowPosition() {
    float pos[3] = {0, 0, 0};
    if (!m_pCnnt || !m_pCnnt->GetCurPos(pos, m_bAbsolute ? 3 : 2)) return;
    // Fetches the speed and move mode from the controls first, so the write-back below does not
    // undo what the operator has just typed there.
    UpdateData(TRUE);
    m_fX = pos[0];
    m_fY = pos[1];
    // The sign of Z is turned for display: -3 from the controller is shown as 3.
    m_fZ = -pos[2];
    UpdateData(FALSE);
}

void CPageMoveAxis::EnterInPositionEdit(int id) {
    UpdateData(TRUE);
    if (!m_pCnnt) return;
    // Plain Enter only takes in the fields. Ctrl sends all three shown values; Shift moves just
    // the axis whose field has the focus, by its difference from the current position, and the
    // other two get 0.
    if (Held(VK_CONTROL)) {
        m_pCnnt->MoveTo(m_fX, m_fY, -m_fZ, m_bAbsolute ? 4 : 5);
    } else if (Held(VK_SHIFT)) {
        float pos[3] = {0, 0, 0};
        m_pCnnt->GetCurPos(pos, m_bAbsolute ? 3 : 2);
        double d[3] = {0, 0, 0};
        if (id == IDC_POSX) d[0] = double(m_fX) - pos[0];
        if (id == IDC_POSY) d[1] = double(m_fY) - pos[1];
        // Negating m_fZ undoes the turned sign before the subtraction: 5 typed while the
        // controller is at -3 gives -5 + 3 = -2.
        if (id == IDC_POSZ) d[2] = -double(m_fZ) - pos[2];
        m_pCnnt->MoveTo(d[0], d[1], d[2], 5);
    }
}

bool CPageMoveAxis::FocusInEdits() const {
    const HWND focus = ::GetFocus();
    if (!focus) return false;
    for (int id : {IDC_SPEED, IDC_POSX, IDC_POSY, IDC_POSZ})
        if (CWnd* w = GetDlgItem(id); w && w->m_hWnd == focus) return true;
    // While typing, the focus sits in the combo box's inner edit, a child window, so comparing
    // with the combo box alone would miss it.
    if (CWnd* w = GetDlgItem(IDC_DIST); w && (w->m_hWnd == focus || ::IsChild(w->m_hWnd, focus))) return true;
    return false;
}

BOOL CPageMoveAxis::PreTranslateMessage(MSG* pMsg) {
    const UINT m = pMsg->message;
    const bool ours = m_hWnd && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd));
    if (ours && m >= WM_MOUSEFIRST && m <= WM_MOUSELAST && m != WM_LBUTTONDBLCLK && m != WM_RBUTTONDBLCLK) {
        if (m_tip.m_hWnd) m_tip.RelayEvent(pMsg);
        CPoint pt(short(LOWORD(pMsg->lParam)), short(HIWORD(pMsg->lParam)));
        ::ClientToScreen(pMsg->hwnd, &pt);
        ScreenToClient(&pt);
        for (UINT id = 1000; id <= 1011; ++id) {
            CWnd* w = GetDlgItem(int(id));
            if (!w) continue;
            CRect r;
            w->GetWindowRect(&r);
            ScreenToClient(&r);
            r.DeflateRect(3, 3);
            if (r.PtInRect(pt) && m_nLastHint != int(id)) {
                m_nLastHint = int(id);
                SetDlgItemText(IDC_HINT, Str(id));
            }
        }
        // The press is caught here because BN_CLICKED comes only after the release, too late to
        // start a move. The message still goes on, so the button sees the press and takes the
        // capture.
        if (m_nMoveMode == 1 && m == WM_LBUTTONDOWN) {
            for (const AxisButton& b : kAxisButtons)
                if (CWnd* w = GetDlgItem(int(b.id)); w && w->m_hWnd == pMsg->hwnd && w->IsWindowEnabled()) {
                    UpdateData(TRUE);
                    StepOrQuick(b.axis, b.dir); // the button takes the capture as it is pressed
                }
        } else if (m == WM_LBUTTONUP && m_bQuickMoving) {
            StopQuickMove(); // the button releases the capture as it is let go
        }
    }
    if (ours && (m == WM_KEYDOWN || m == WM_KEYUP)) {
        const int vk = int(pMsg->wParam);
        const bool down = m == WM_KEYDOWN;
        // While a field has the focus, arrows, Home, End and Space belong to the text and must not
        // move the machine or set an origin; Enter alone is acted on.
        if (FocusInEdits()) {
            if (down && vk == VK_RETURN) {
                const HWND focus = ::GetFocus();
                if (focus == m_editSpeed.m_hWnd)
                    StoreSpeed();
                else if (focus == m_editX.m_hWnd || focus == m_editY.m_hWnd || focus == m_editZ.m_hWnd)
                    EnterInPositionEdit(::GetDlgCtrlID(focus));
                else
                    TakeTypedDistance();
            }
            return CPropertyPage::PreTranslateMessage(pMsg);
        }
        // A held key repeats its key-down, so in step mode it sends a step for each repeat.
        // Returning TRUE also keeps the dialog from using the arrows to move the focus.
        for (const AxisKey& k : kAxisKeys)
            if (k.vk == vk) {
                if (down)
                    StepOrQuick(k.axis, k.dir);
                else if (m_nMoveMode == 1)
                    StopQuickMove();
                return TRUE;
            }
        switch (vk) {
        case VK_HOME:
            if (down) {
                tagCMDPARA c = jobwriters::CmdGoMachineOrigin();
                SendOwnUSBCommand(c);
            }
            return TRUE;
        case VK_END:
            if (down) OriginZ();
            return TRUE;
        case VK_SPACE:
            if (down) {
                tagCMDPARA c = jobwriters::CmdSetXYZOrigin();
                SendOwnUSBCommand(c);
                if (m_pCnnt) m_pCnnt->SetOrg(3);
            }
            return TRUE;
        case VK_RETURN:
            if (down) SaveOrigin();
            return TRUE;
        default:
            break;
        }
    }
    return CPropertyPage::PreTranslateMessage(pMsg);
}

BOOL CPageMoveAxis::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        for (const AxisButton& b : kAxisButtons)
            if (int(b.id) == id) {
                if (m_nMoveMode == 0) {
                    StepOrQuick(b.axis, b.dir);
                } else {
                    // The click after a quick move's release stops once more.
                    m_bQuickMoving = false;
                    // Sent directly, since StopQuickMove does nothing once the release has cleared
                    // the flag.
                    tagCMDPARA c = jobwriters::CmdStop();
                    SendOwnUSBCommand(c);
                }
                return TRUE;
            }
        switch (id) {
        case IDC_HOME: {
            tagCMDPARA c = jobwriters::CmdGoMachineOrigin();
            SendOwnUSBCommand(c);
            return TRUE;
        }
        case IDC_XYORG:
            OriginXY();
            return TRUE;
        case IDC_ZORG:
            OriginZ();
            return TRUE;
        case IDC_SAVEORG:
            SaveOrigin();
            return TRUE;
        case IDC_LOADORG:
            LoadOrigin();
            return TRUE;
        case IDC_ABSREL:
            m_bAbsolute = !m_bAbsolute;
            SetDlgItemText(IDC_ABSREL, Str(m_bAbsolute ? 53041 : 53042));
            ShowPosition();
            return TRUE;
        case IDC_STEPMODE:
        case IDC_QUICKMODE:
            UpdateData(TRUE);
            ApplyMoveMode();
            return TRUE;
        case IDC_ZSTATE:
            ZAxisState();
            return TRUE;
        case IDC_FINETUNE:
            FineTune();
            return TRUE;
        default:
            break;
        }
    } else if (code == CBN_SELCHANGE && id == IDC_DIST) {
        const int sel = m_distList.GetCurSel();
        if (sel >= 0) m_fStepDist = float(double(m_distList.GetItemData(sel)) / 100.0);
        return TRUE;
    } else if (code == CBN_SELCHANGE && id == IDC_ZLIST) {
        ZListChosen();
        return TRUE;
    } else if (code == EN_KILLFOCUS && id == IDC_SPEED) {
        StoreSpeed();
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CPageMoveAxis::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (hdr && hdr->idFrom == 10000 && hdr->code == UDN_DELTAPOS) {
        moredialogs::StepUnitEdit(hdr, pResult);
        return TRUE;
    }
    return CPropertyPage::OnNotify(wParam, lParam, pResult);
}

void CPageMoveAxis::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kTimer) return;
    if (m_bQuickMoving) {
        // Fallback: the focus went elsewhere without a message reaching the page.
        const HWND focus = ::GetFocus();
        if (!focus || (focus != m_hWnd && !::IsChild(m_hWnd, focus))) StopQuickMove();
    }
    if (!m_bActive || !m_pCnnt) return;
    m_pCnnt->QueryCorPos(3);
    int state = m_pCnnt->m_nWorkState;
    if (state == 2) state = 0;
    // The buttons are touched only when the state changes, so EnableWindow does not run on each of
    // the ten ticks a second.
    if (state != m_nLastWorkState) {
        m_nLastWorkState = state;
        for (int id = 1000; id <= 1011; ++id)
            if (CWnd* w = GetDlgItem(id)) w->EnableWindow(state == 0);
    }
    if (m_pCnnt->IsCorChange()) ShowPosition();
}

void CPageMoveAxis::OnActivate(UINT nState, CWnd*, BOOL) {
    if (nState == WA_INACTIVE) StopQuickMove();
}

void CPageMoveAxis::OnKillFocus(CWnd* pNewWnd) {
    // Passing the focus to one of the page's own controls does not count as losing it.
    if (!pNewWnd || !::IsChild(m_hWnd, pNewWnd->m_hWnd)) StopQuickMove();
}

void CPageMoveAxis::OnCaptureChanged(CWnd*) {
    StopQuickMove();
}

LRESULT CPageMoveAxis::OnJogButtonLost(WPARAM message, LPARAM newFocus) {
    if (message == WM_CAPTURECHANGED) {
        StopQuickMove();
    } else {
        const HWND to = reinterpret_cast<HWND>(newFocus);
        // A focus change that stays on the page lets the move run on, as when a press takes the
        // focus from another button.
        if (!to || (to != m_hWnd && !::IsChild(m_hWnd, to))) StopQuickMove();
    }
    return 0;
}

LRESULT CPageMoveAxis::OnErrorReport(WPARAM, LPARAM) {
    return 1;
}

// Origin list.
CDlgOrgList::CDlgOrgList(const CString& title, const CStringArray& origins, CWnd* parent)
    : CDialog(IDD_ORGLIST, parent), m_title(title) {
    m_origins.Copy(origins);
}

BOOL CDlgOrgList::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_title);
    if (CWnd* list = GetDlgItem(1028)) {
        for (INT_PTR i = 0; i < m_origins.GetSize(); ++i)
            list->SendMessage(LB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(static_cast<const char*>(m_origins[i])));
        list->SendMessage(LB_SETCURSEL, WPARAM(m_nSlot), 0);
    }
    return TRUE;
}

void CDlgOrgList::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, 1033, m_nSaveMode);
}

void CDlgOrgList::OnOK() {
    if (CWnd* list = GetDlgItem(1028)) {
        const int sel = int(list->SendMessage(LB_GETCURSEL, 0, 0));
        // With no selection LB_GETCURSEL gives -1 and m_nSlot keeps its value.
        if (sel >= 0) m_nSlot = sel;
    }
    CDialog::OnOK();
}

// Fine-tune.
CDlgOrgTune::CDlgOrgTune(CWnd* parent) : CDlgUnit(IDD_ORGTUNE, parent) {}

BOOL CDlgOrgTune::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    m_x.CreateSpin();
    m_y.CreateSpin();
    m_z.CreateSpin();
    return TRUE;
}

void CDlgOrgTune::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, 1045, m_x);
    DDX_Control(pDX, 1046, m_y);
    DDX_Control(pDX, 1047, m_z);
    DDX_TextMetric(pDX, 1045, m_fX);
    DDX_TextMetric(pDX, 1046, m_fY);
    DDX_TextMetric(pDX, 1047, m_fZ);
}

// Z-axis state.
CDlgZAxisState::CDlgZAxisState(CWnd* parent) : CDialog(IDD_ZAXISSTATE, parent) {}

BOOL CDlgZAxisState::OnInitDialog() {
    CDialog::OnInitDialog();
    // Box k stands for bit k: mask 5 checks the first and the third.
    for (int k = 0; k < 4; ++k)
        CheckDlgButton(1046 + k, (m_nMask >> k) & 1);
    return TRUE;
}

void CDlgZAxisState::OnOK() {
    int mask = 0;
    for (int k = 0; k < 4; ++k)
        if (IsDlgButtonChecked(1046 + k)) mask |= 1 << k;
    m_nMask = mask;
    CDialog::OnOK();
}
