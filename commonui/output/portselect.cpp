// Output ports: the port combo, the port selection dialog and the serial settings page.
#include "commonui/output/portselect.h"

#include <iterator>

#include "commonui/output/devicesetsheet.h"
#include "commonui/output/devicesetupresource.h"
#include "commonui/output/pagefill.h"
#include "moredialogs/devicestore.h"
#include "platform/ui/ctltypes.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/msgqueue.h"

namespace {

// A position in this table is the combo index the page keeps, so the order must match kBaudTexts
// in OnInitDialog: index 6 is 9600 in both. A new rate has to be added at the same place in both
// lists.
const WORD kBauds[] = {110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000};
// Parity codes in the order of the combo's strings, which is not numeric: index 1 stores code 2
// and index 2 stores code 1.
const BYTE kParities[] = {0, 2, 1, 3, 4};
const BYTE kStops[] = {0, 1, 2};

// Gives the position of value in the list, or keep when it is not there, so an unknown code in a
// record leaves the page's index as it was.
template <class T, size_t N> int IndexOf(const T (&list)[N], T value, int keep) {
    for (size_t i = 0; i < N; ++i)
        if (list[i] == value) return int(i);
    return keep;
}

// The reverse of IndexOf. An index outside the list, such as the -1 of a combo without a
// selection, leaves field untouched.
template <class T, size_t N> void PutIndexed(const T (&list)[N], int index, T& field) {
    if (index >= 0 && size_t(index) < N) field = list[index];
}

void AddStrings(HWND combo, const char* const* texts, int count) {
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < count; ++i)
        ::SendMessage(combo, CB_ADDSTRING, 0, LPARAM(texts[i]));
}

// Compares only the spooler bit of the two ids; all other bits may differ.
bool SameKind(int a, int b) {
    return ((a & kSpoolerPortId) != 0) == ((b & kSpoolerPortId) != 0);
}

} // namespace

void FillCommPortCmb(CComboBox* pCombo) {
    if (!pCombo) return;
    pCombo->ResetContent();
    CStringArray names;
    CWordArray ids;
    GetAllCommPortNameID(names, ids);
    const int active = GetActiveComID();
    int selected = -1;
    for (INT_PTR i = 0; i < names.GetSize() && i < ids.GetSize(); ++i) {
        const int at = pCombo->AddString(names[i]);
        // The id travels with the entry as item data; ShowCurrent and OnSelchangePorts use it to
        // get from a selection back to the port.
        pCombo->SetItemData(at, ids[i]);
        // The low byte alone is not enough: spooler port 0x8001 and file slot 0x0001 share it, and
        // SameKind tells them apart.
        if ((ids[i] & 0xFF) == (active & 0xFF) && SameKind(ids[i], active)) selected = at;
    }
    if (selected < 0 && pCombo->GetCount() > 0) selected = 0;
    if (selected >= 0) pCombo->SetCurSel(selected);
}

// ---- Serial settings -------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPageComSetup, CPropertyPage)

CPageComSetup::CPageComSetup() : CPropertyPage(IDD_PAGE_COMSETUP) {}

void CPageComSetup::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_COM_BAUD, m_nBaud);
    DDX_CBIndex(pDX, IDC_COM_DATABITS, m_nDataBits);
    DDX_CBIndex(pDX, IDC_COM_PARITY, m_nParity);
    DDX_CBIndex(pDX, IDC_COM_STOPBITS, m_nStopBits);
    DDX_Check(pDX, IDC_COM_DTRDSR, m_bDtrDsr);
    DDX_Check(pDX, IDC_COM_RTSCTS, m_bRtsCts);
    DDX_Check(pDX, IDC_COM_XONXOFF, m_bXonXoff);
}

BOOL CPageComSetup::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    static const char* const kBaudTexts[] = {"110",  "300",   "600",   "1200",  "2400", "4800",
                                             "9600", "14400", "19200", "38400", "56000"};
    static const char* const kDataTexts[] = {"5", "6", "7", "8"};
    AddStrings(::GetDlgItem(m_hWnd, IDC_COM_BAUD), kBaudTexts, int(std::size(kBaudTexts)));
    AddStrings(::GetDlgItem(m_hWnd, IDC_COM_DATABITS), kDataTexts, int(std::size(kDataTexts)));
    FillComboFromStrings(::GetDlgItem(m_hWnd, IDC_COM_PARITY), IDS_COM_PARITY_FIRST, 5);
    FillComboFromStrings(::GetDlgItem(m_hWnd, IDC_COM_STOPBITS), IDS_COM_STOP_FIRST, 3);
    // The exchange in the base class ran before the lists were filled, so its selections were
    // lost. This second one sets them, and must stay after the fills.
    UpdateData(FALSE);
    CString port;
    port.Format("COM%d", m_nPortNo);
    SetDlgItemText(IDC_COM_PORT, port);
    return TRUE;
}

void CPageComSetup::OnOK() {
    // Without a window there are no controls to read, and the members keep what Load set.
    if (m_hWnd) UpdateData(TRUE);
    CPropertyPage::OnOK();
}

// Turns the record's codes into list indexes. It has to run before the page is shown, because
// OnInitDialog is what puts the indexes into the combos.
void CPageComSetup::Load(const tagCOMMPARA& p) {
    m_nBaud = IndexOf(kBauds, p.wBaudRate, m_nBaud);
    // 5 to 8 data bits are indexes 0 to 3, so 8 gives 3. Any other value keeps the present index.
    const int bits = int(p.byDataBits) - 5;
    if (bits >= 0 && bits <= 3) m_nDataBits = bits;
    m_nParity = IndexOf(kParities, p.byParity, m_nParity);
    m_nStopBits = IndexOf(kStops, p.byStopBits, m_nStopBits);
    m_bDtrDsr = (p.byHandshake & kHandshakeDtrDsr) ? 1 : 0;
    m_bRtsCts = (p.byHandshake & kHandshakeRtsCts) ? 1 : 0;
    m_bXonXoff = (p.byHandshake & kHandshakeXonXoff) ? 1 : 0;
    m_nPortNo = p.byPortNo;
}

void CPageComSetup::Store(tagCOMMPARA& p) const {
    // The old value goes in and comes back unchanged when the index is outside the list; parity
    // and stop bits below work the same way.
    WORD baud = p.wBaudRate;
    PutIndexed(kBauds, m_nBaud, baud);
    p.wBaudRate = baud;
    if (m_nDataBits >= 0 && m_nDataBits <= 3) p.byDataBits = BYTE(m_nDataBits + 5);
    BYTE parity = p.byParity, stop = p.byStopBits;
    PutIndexed(kParities, m_nParity, parity);
    PutIndexed(kStops, m_nStopBits, stop);
    p.byParity = parity;
    p.byStopBits = stop;
    // The byte is rebuilt from the three checks alone, so any other bit it held is not carried
    // over.
    p.byHandshake = BYTE((m_bDtrDsr ? kHandshakeDtrDsr : 0) | (m_bRtsCts ? kHandshakeRtsCts : 0) |
                         (m_bXonXoff ? kHandshakeXonXoff : 0));
}

// ---- Port selection --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgPortSelect, CDialog)

BEGIN_MESSAGE_MAP(CDlgPortSelect, CDialog)
ON_CBN_SELCHANGE(IDC_PORT_LIST, &CDlgPortSelect::OnSelchangePorts)
ON_BN_CLICKED(1299, &CDlgPortSelect::OnKind)
ON_BN_CLICKED(1300, &CDlgPortSelect::OnKind)
ON_BN_CLICKED(1301, &CDlgPortSelect::OnKind)
ON_BN_CLICKED(1302, &CDlgPortSelect::OnKind)
ON_BN_CLICKED(1303, &CDlgPortSelect::OnKind)
ON_BN_CLICKED(IDC_PORT_SETTINGS, &CDlgPortSelect::OnSettings)
ON_BN_CLICKED(IDC_PORT_ADD, &CDlgPortSelect::OnAdd)
ON_BN_CLICKED(IDC_PORT_CHANGE, &CDlgPortSelect::OnChange)
ON_BN_CLICKED(IDC_PORT_REMOVE, &CDlgPortSelect::OnRemove)
END_MESSAGE_MAP()

CDlgPortSelect::CDlgPortSelect(CWnd* pParent) : CDialog(IDD_PORT_SELECT, pParent) {}

void CDlgPortSelect::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_PORT_LIST, m_cmbPorts);
    DDX_Radio(pDX, IDC_PORT_KIND, m_nPortKind);
    DDX_Text(pDX, IDC_PORT_NUMBER, m_nPortNo);
    DDX_Text(pDX, IDC_PORT_NAME, m_strPortName);
}

BOOL CDlgPortSelect::OnInitDialog() {
    CDialog::OnInitDialog();
    Refill();
    return TRUE;
}

// Run after each change to the stored ports: the list is read anew, and the entry FillCommPortCmb
// selects, the active port or else the first, is shown.
void CDlgPortSelect::Refill() {
    FillCommPortCmb(&m_cmbPorts);
    ShowCurrent();
}

// Loads the selected port's record into m_port and from there into the controls. Without a
// selection nothing is loaded and the controls show the members as they stand.
void CDlgPortSelect::ShowCurrent() {
    const int sel = m_cmbPorts.GetCurSel();
    if (sel >= 0) {
        m_nCurrentId = int(m_cmbPorts.GetItemData(sel));
        GetCommPara(m_nCurrentId, m_port);
        m_nPortNo = m_port.byPortNo;
        // A kind above kPortUsb has no radio button and is shown as kind 0; m_port keeps the
        // original byte until BuildRecord overwrites it.
        m_nPortKind = m_port.byPortKind <= kPortUsb ? m_port.byPortKind : 0;
        m_strPortName = m_port.GetName();
    }
    UpdateData(FALSE);
    Enable();
}

void CDlgPortSelect::Enable() {
    const int kind = m_nPortKind;
    // The number counts for COM and LPT ports, the serial settings for COM only, and the name for
    // a user port only.
    const struct {
        int id;
        bool on;
    } rules[] = {{IDC_PORT_NUMBER, kind == kPortCom || kind == kPortLpt},
                 {IDC_PORT_SETTINGS, kind == kPortCom},
                 {IDC_PORT_NAME, kind == kPortUser}};
    for (const auto& r : rules)
        if (CWnd* w = GetDlgItem(r.id)) w->EnableWindow(r.on ? TRUE : FALSE);
}

void CDlgPortSelect::OnKind() {
    // The five buttons have consecutive ids in the order of the kinds. They are read directly
    // because UpdateData would also check the number field and could complain about an unfinished
    // entry.
    for (int i = 0; i < 5; ++i)
        if (::IsDlgButtonChecked(m_hWnd, IDC_PORT_KIND + i)) m_nPortKind = i;
    Enable();
}

void CDlgPortSelect::OnSelchangePorts() {
    const int sel = m_cmbPorts.GetCurSel();
    if (sel < 0) return;
    // The choice becomes the active port at once, without waiting for OK. ShowCurrent then loads
    // its record over entries not yet stored by OnAdd or OnChange.
    SetActiveComID(int(m_cmbPorts.GetItemData(sel)));
    ShowCurrent();
}

// Changes only number, kind and name. The serial settings in m_port stay, so those accepted in
// OnSettings reach the store with the next OnAdd or OnChange.
bool CDlgPortSelect::BuildRecord() {
    if (!UpdateData(TRUE)) return false;
    m_port.byPortNo = BYTE(m_nPortNo);
    m_port.byPortKind = BYTE(m_nPortKind);
    CString name;
    switch (m_nPortKind) {
    case kPortCom:
        name.Format("COM%d", m_nPortNo);
        break;
    case kPortLpt:
        name.Format("LPT%d", m_nPortNo);
        break;
    case kPortFile:
        name = "FILE";
        break;
    case kPortUser:
        name = m_strPortName.IsEmpty() ? CString("USER") : m_strPortName;
        break;
    default:
        name = "USB";
        break;
    }
    // Clearing the whole field first leaves no tail of a longer old name behind the new one.
    std::memset(m_port.szPortName, 0, sizeof m_port.szPortName);
    m_port.SetName(name.Left(15));
    return true;
}

void CDlgPortSelect::OnAdd() {
    if (!BuildRecord()) return;
    AddNewCommPara(m_port);
    Refill();
}

void CDlgPortSelect::OnChange() {
    // The id is -1 until ShowCurrent has found a selected port, and then there is no record to
    // change.
    if (!BuildRecord() || m_nCurrentId < 0) return;
    ChangeCommPara(m_nCurrentId, m_port);
    Refill();
}

void CDlgPortSelect::OnRemove() {
    if (m_nCurrentId < 0) return;
    RemoveCommPara(m_nCurrentId);
    Refill();
}

// Edits the serial part of m_port in a one-page sheet. Cancel leaves m_port alone, and OK changes
// only this copy, not the stored port.
void CDlgPortSelect::OnSettings() {
    CString number;
    GetDlgItemText(IDC_PORT_NUMBER, number);
    CPropertySheet sheet(IDS_SHEET_SERIAL);
    CPageComSetup page;
    page.Load(m_port);
    // Replaces the number that Load took from m_port, so the page's "COM%d" follows what is typed
    // in the dialog. Text without leading digits gives 0. Store does not write this number back.
    page.m_nPortNo = atoi(number);
    sheet.AddPage(&page);
    if (sheet.DoModal() == IDOK) page.Store(m_port);
}
