#include "commonui/dialogs/fontstyledlgs.h"

#include <cmath>
#include <cstring>

#include "drawbook/model/settings.h"
#include "drawbook/text/wordinfo.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/ctltypes.h"
#include "platform/ui/ddx.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"

namespace {

constexpr double kPi = 3.14159265;

int DeltaOf(NMHDR* pNMHDR) {
    return reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
}

double Hundredths(double v) {
    return std::floor(v * 100 + 0.5) / 100;
}

// One attribute record to the main window, which relays it to the active view.
void SendAttribute(WORD code, double value) {
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd()) return;
    tagWORDINFO record;
    std::memset(&record, 0, sizeof record);
    record.code = code;
    std::memcpy(record.value, &value, sizeof value);
    main->SendMessage(0x408, 1, reinterpret_cast<LPARAM>(&record));
}

} // namespace

double FontDegToRad(double degrees) {
    return degrees * kPi / 180;
}
double FontRadToDeg(double radians) {
    return radians * 180 / kPi;
}

int AlignIndexOfWord(WORD align) {
    int n = 0;
    for (unsigned w = align; w; w >>= 1)
        ++n;
    return n;
}

void SplitFlagString(const CString& text, CStringArray& entries) {
    entries.RemoveAll();
    const int n = text.GetLength();
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            if (i + 1 < n) entries.Add(text.Mid(i, 2));
            ++i;
        } else if (c >= 33 && c <= 126) {
            entries.Add(text.Mid(i, 1));
        }
    }
}

// ---- character style ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgFontDtail, CDlgUnit)
ON_CBN_SELCHANGE(IDC_FD_ALIGN, &CDlgFontDtail::OnSelchangeCmbalign)
ON_NOTIFY(UDN_DELTAPOS, IDC_FD_SPIN_ROTATE, &CDlgFontDtail::OnDeltaposSpinrotate)
ON_NOTIFY(UDN_DELTAPOS, IDC_FD_SPIN_SLANT, &CDlgFontDtail::OnDeltaposSpinslop)
END_MESSAGE_MAP()

CDlgFontDtail::CDlgFontDtail(CWnd* pParent) : CDlgUnit(IDD_FONTDTAIL, pParent) {}
CDlgFontDtail::~CDlgFontDtail() = default;

void CDlgFontDtail::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FD_COLSPACE, m_editColSpace);
    DDX_Control(pDX, IDC_FD_ROWSPACE, m_editRowSpace);
    DDX_Control(pDX, IDC_FD_BASELINE, m_editBaseline);
    m_dRotate = Hundredths(m_dRotate);
    m_dSlant = Hundredths(m_dSlant);
    DDX_CBIndex(pDX, IDC_FD_ALIGN, m_nAlign);
    DDX_TextMetric(pDX, IDC_FD_COLSPACE, m_fColSpace);
    DDX_Text(pDX, IDC_FD_ROTATE, m_dRotate);
    DDX_TextMetric(pDX, IDC_FD_ROWSPACE, m_fRowSpace);
    DDX_Text(pDX, IDC_FD_SLANT, m_dSlant);
    DDX_TextMetric(pDX, IDC_FD_BASELINE, m_fBaseline);
}

BOOL CDlgFontDtail::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    m_editColSpace.CreateSpin();
    m_editRowSpace.CreateSpin();
    m_editBaseline.CreateSpin();
    if (CWnd* box = GetDlgItem(IDC_FD_ALIGN)) {
        CStringArray names;
        GetDialogININameString("TEXTALIGN", names);
        for (int i = 0; i < names.GetSize(); ++i)
            ::SendMessage(box->GetSafeHwnd(), CB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(names[i].GetString()));
        ::SendMessage(box->GetSafeHwnd(), CB_SETCURSEL, WPARAM(m_nAlign), 0);
    }
    return 1;
}

void CDlgFontDtail::OnSelchangeCmbalign() {
    const int n = int(::SendMessage(::GetDlgItem(GetSafeHwnd(), IDC_FD_ALIGN), CB_GETCURSEL, 0, 0));
    if (n < 0) return;
    m_nAlign = n;
    CWnd* main = AfxGetMainWnd();
    if (main && main->GetSafeHwnd())
        main->SendMessage(WM_ALIGNSTYLECHANGED, n > 0 && n <= 16 ? WPARAM(1u << (n - 1)) : 0, 0);
}

void CDlgFontDtail::OnDeltaposSpinrotate(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dRotate -= DeltaOf(pNMHDR);
    UpdateData(FALSE);
    SendAttribute(FONTATTR_ROTATE, FontDegToRad(m_dRotate));
}

void CDlgFontDtail::OnDeltaposSpinslop(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dSlant -= DeltaOf(pNMHDR);
    UpdateData(FALSE);
    SendAttribute(FONTATTR_SLANT, FontDegToRad(m_dSlant));
}

// ---- rotation and slant ---------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgFontRotate, CDialog)
ON_NOTIFY(UDN_DELTAPOS, IDC_FD_SPIN_ROTATE, &CDlgFontRotate::OnDeltaposSpinrotate)
END_MESSAGE_MAP()

CDlgFontRotate::CDlgFontRotate(CWnd* pParent) : CDialog(IDD_FONTROTATE, pParent) {}
CDlgFontRotate::~CDlgFontRotate() = default;

void CDlgFontRotate::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    m_dRotate = Hundredths(m_dRotate);
    DDX_Text(pDX, IDC_FR_ROTATE, m_dRotate);
}

void CDlgFontRotate::OnDeltaposSpinrotate(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dRotate -= DeltaOf(pNMHDR);
    UpdateData(FALSE);
}

BEGIN_MESSAGE_MAP(CDLgSetSlop, CDialog)
ON_NOTIFY(UDN_DELTAPOS, IDC_FD_SPIN_SLANT, &CDLgSetSlop::OnDeltaposSpinslop)
END_MESSAGE_MAP()

CDLgSetSlop::CDLgSetSlop(CWnd* pParent) : CDialog(IDD_SETSLOP, pParent) {}
CDLgSetSlop::~CDLgSetSlop() = default;

void CDLgSetSlop::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    m_dSlant = Hundredths(m_dSlant);
    DDX_Text(pDX, IDC_SS_SLANT, m_dSlant);
}

void CDLgSetSlop::OnDeltaposSpinslop(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dSlant -= DeltaOf(pNMHDR);
    UpdateData(FALSE);
}

// ---- baseline, spacing, size ----------------------------------------------------------------

CDlgSetBasePos::CDlgSetBasePos(CWnd* pParent) : CDlgUnit(IDD_SETBASEPOS, pParent) {}
CDlgSetBasePos::~CDlgSetBasePos() = default;

void CDlgSetBasePos::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FD_BASELINE, m_editBaseline);
    m_fBaseline = float(Hundredths(m_fBaseline));
    DDX_TextMetric(pDX, IDC_FD_BASELINE, m_fBaseline);
}

BOOL CDlgSetBasePos::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    m_editBaseline.CreateSpin();
    return 1;
}

CDlgFontDist::CDlgFontDist(CWnd* pParent) : CDlgUnit(IDD_FONTDIST, pParent) {}
CDlgFontDist::~CDlgFontDist() = default;

void CDlgFontDist::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FD_ROWSPACE, m_editRowSpace);
    DDX_Control(pDX, IDC_FD_COLSPACE, m_editColSpace);
    DDX_TextMetric(pDX, IDC_FD_ROWSPACE, m_fRowSpace);
    DDX_TextMetric(pDX, IDC_FD_COLSPACE, m_fColSpace);
}

BOOL CDlgFontDist::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    m_editRowSpace.CreateSpin();
    m_editColSpace.CreateSpin();
    return 1;
}

CDlgSetFontSize::CDlgSetFontSize(CWnd* pParent) : CDlgUnit(IDD_SETFONTSIZE, pParent) {}
CDlgSetFontSize::~CDlgSetFontSize() = default;

void CDlgSetFontSize::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FS_HEIGHT, m_editHeight);
    DDX_Control(pDX, IDC_FS_WIDTH, m_editWidth);
    DDX_TextMetric(pDX, IDC_FS_HEIGHT, m_fHeight);
    DDX_TextMetric(pDX, IDC_FS_WIDTH, m_fWidth);
    DDX_Radio(pDX, IDC_FS_KIND, m_nKind);
}

BOOL CDlgSetFontSize::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    m_editHeight.CreateSpin();
    m_editWidth.CreateSpin();
    return 1;
}

// ---- character box --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgFontAddBorder, CDlgUnit)
ON_BN_CLICKED(IDC_FB_ON, &CDlgFontAddBorder::OnCheckwordaddborder)
END_MESSAGE_MAP()

CDlgFontAddBorder::CDlgFontAddBorder(CWnd* pParent) : CDlgUnit(IDD_FONTADDBORDER, pParent) {}
CDlgFontAddBorder::~CDlgFontAddBorder() = default;

double CDlgFontAddBorder::GetBoxValue() const {
    return m_bBorder ? double(m_fSize) : kNoBorder;
}

void CDlgFontAddBorder::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FB_SIZE, m_editSize);
    DDX_Check(pDX, IDC_FB_ON, m_bBorder);
    DDX_TextMetric(pDX, IDC_FB_SIZE, m_fSize);
    DDV_MinMaxFloat(pDX, m_fSize, -1000.0f, 1000.0f);
}

BOOL CDlgFontAddBorder::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    m_editSize.CreateSpin();
    if (CWnd* edit = GetDlgItem(IDC_FB_SIZE)) edit->EnableWindow(m_bBorder);
    return 1;
}

void CDlgFontAddBorder::OnCheckwordaddborder() {
    UpdateData(TRUE);
    if (CWnd* edit = GetDlgItem(IDC_FB_SIZE)) edit->EnableWindow(m_bBorder);
}

// ---- punctuation ----------------------------------------------------------------------------

CDlgFlagSet::CDlgFlagSet(CWnd* pParent) : CDialog(IDD_FLAGSET, pParent) {}
CDlgFlagSet::~CDlgFlagSet() = default;

void CDlgFlagSet::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FL_HEAD, m_strHead);
    DDX_Text(pDX, IDC_FL_TAIL, m_strTail);
    DDX_Text(pDX, IDC_FL_VERT, m_strVert);
}
