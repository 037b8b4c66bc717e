// The engraving output configuration pages.
#include "commonui/output/cfgfilepages.h"

#include <cstring>

#include "commonui/dialogs/dlgquickinput.h"
#include "commonui/output/axespreview.h"
#include "commonui/output/devicesetupresource.h"
#include "commonui/output/pagefill.h"
#include "drawbook/model/settings.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/msgqueue.h"
#include "platform/base/recordfile.h"

namespace {

// Refuses a text beyond 255 bytes with a message naming the field.
bool TextFits(const CString& text, UINT field) {
    if (text.GetLength() <= kMaxConfigText) return true;
    ShowTooLong(IDS_TEXT_TOO_LONG, field);
    return false;
}

// Whole field zeroed and the text copied when the flag is set; only the first byte otherwise.
void StoreText(char (&field)[256], int flag, const CString& text) {
    if (flag) {
        std::memset(field, 0, sizeof field);
        // The text must have been checked to be at most 255 bytes; the zeroed field then keeps at
        // least one zero at its end.
        std::memcpy(field, LPCSTR(text), size_t(text.GetLength()));
    } else {
        field[0] = 0;
    }
}

} // namespace

// Load fills the members from the record, the page edits them, and Store writes them back. The
// head and tail texts have no control on the page: they live only in members and are edited
// through a separate input dialog.
IMPLEMENT_DYNCREATE(CPageCfgFileStand, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageCfgFileStand, CPropertyPage)
ON_BN_CLICKED(IDC_CFG_USEHEAD, &CPageCfgFileStand::OnFlag)
ON_BN_CLICKED(IDC_CFG_USETAIL, &CPageCfgFileStand::OnFlag)
ON_BN_CLICKED(IDC_CFG_RUNPROG, &CPageCfgFileStand::OnFlag)
ON_BN_CLICKED(IDC_CFG_HEADTEXT, &CPageCfgFileStand::OnHeadText)
ON_BN_CLICKED(IDC_CFG_TAILTEXT, &CPageCfgFileStand::OnTailText)
ON_BN_CLICKED(IDC_CFG_BROWSE, &CPageCfgFileStand::OnBrowse)
END_MESSAGE_MAP()

CPageCfgFileStand::CPageCfgFileStand() : CPropertyPage(IDD_PAGE_CFGFILE_STAND) {}

void CPageCfgFileStand::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_CFG_FILEKIND, m_nFileKind);
    DDX_Check(pDX, IDC_CFG_USEHEAD, m_bUseHead);
    DDX_Check(pDX, IDC_CFG_USETAIL, m_bUseTail);
    DDX_Check(pDX, IDC_CFG_RUNPROG, m_bRunProgram);
    DDX_Text(pDX, IDC_CFG_PROGPATH, m_strProgram);
    if (pDX->m_bSaveAndValidate && !TextFits(m_strProgram, IDS_FIELD_PROGRAM)) {
        // The control is named before Fail, so that the focus can return to the field at fault.
        pDX->PrepareEditCtrl(IDC_CFG_PROGPATH);
        pDX->Fail();
    }
}

BOOL CPageCfgFileStand::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    FillComboFromIni(::GetDlgItem(m_hWnd, IDC_CFG_FILEKIND), "GRAVEFILE");
    ::SendMessage(::GetDlgItem(m_hWnd, IDC_CFG_PROGPATH), EM_LIMITTEXT, kMaxConfigText, 0);
    // The exchange in the base class call ran before the combo had its items, so the file kind
    // could not be selected then; this second one shows it.
    UpdateData(FALSE);
    Enable();
    return TRUE;
}

// Each text control follows its own flag, and the program path and its browse button share one. It
// reads the members, so they must be current before the call.
void CPageCfgFileStand::Enable() {
    const struct {
        int id;
        int on;
    } rules[] = {{IDC_CFG_HEADTEXT, m_bUseHead},
                 {IDC_CFG_TAILTEXT, m_bUseTail},
                 {IDC_CFG_PROGPATH, m_bRunProgram},
                 {IDC_CFG_BROWSE, m_bRunProgram}};
    for (const auto& r : rules)
        if (CWnd* w = GetDlgItem(r.id)) w->EnableWindow(r.on ? TRUE : FALSE);
}

void CPageCfgFileStand::OnFlag() {
    // The result can be ignored: the exchange reads the three flags before it checks the program
    // path, so Enable sees the new flags even if the path is refused.
    UpdateData(TRUE);
    Enable();
}

// The dialog works on a copy, so Cancel or a text that is too long leaves the old one whole. The
// caption id also names the field in the message.
void CPageCfgFileStand::EditText(UINT caption, CString& text) {
    CDlgQuickInput dlg(this);
    dlg.m_strCaption.LoadString(caption);
    dlg.m_strText = text;
    if (dlg.DoModal() != IDOK) return;
    if (TextFits(dlg.m_strText, caption)) text = dlg.m_strText;
}

void CPageCfgFileStand::OnHeadText() {
    if (m_bUseHead) EditText(IDS_HEAD_TEXT, m_strHead);
}

void CPageCfgFileStand::OnTailText() {
    if (m_bUseTail) EditText(IDS_TAIL_TEXT, m_strTail);
}

void CPageCfgFileStand::OnBrowse() {
    CFileDialog dlg(TRUE, "exe", "*.exe", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                    "Exec Files(*.exe)|*.exe| bat Files(*.bat)|*.bat|All Files(*.*)|*.*||", this);
    if (dlg.DoModal() != IDOK) return;
    const CString path = dlg.GetPathName();
    if (!TextFits(path, IDS_FIELD_PROGRAM)) return;
    m_strProgram = path;
    // The control has to get the path as well, since the next UpdateData(TRUE) reads it back over
    // the member.
    SetDlgItemText(IDC_CFG_PROGPATH, m_strProgram);
}

void CPageCfgFileStand::OnOK() {
    // A page of the sheet that was never shown has no window; its members then still hold what
    // Load put there.
    if (m_hWnd) UpdateData(TRUE);
    CPropertyPage::OnOK();
}

void CPageCfgFileStand::Load(const tagGRAVEFILEPARA& para) {
    m_bUseHead = para.bUseHeadText;
    m_bUseTail = para.bUseTailText;
    m_bRunProgram = para.bRunProgram;
    m_nFileKind = para.nFileFormat;
    m_strProgram = platform::FieldText(para.szProgramPath, sizeof para.szProgramPath);
    m_strHead = platform::FieldText(para.szHeadText, sizeof para.szHeadText);
    m_strTail = platform::FieldText(para.szTailText, sizeof para.szTailText);
}

BOOL CPageCfgFileStand::Store(tagGRAVEFILEPARA& para) const {
    // All lengths are checked before the first write, so a refusal leaves the record untouched. A
    // text whose flag is off is not checked, because StoreText does not copy it: a tail text of
    // 300 bytes with its flag off is stored as empty.
    if ((m_bRunProgram && m_strProgram.GetLength() > kMaxConfigText) ||
        (m_bUseHead && m_strHead.GetLength() > kMaxConfigText) ||
        (m_bUseTail && m_strTail.GetLength() > kMaxConfigText))
        return FALSE;
    para.bUseHeadText = m_bUseHead;
    para.bUseTailText = m_bUseTail;
    para.bRunProgram = m_bRunProgram;
    para.nFileFormat = m_nFileKind;
    StoreText(para.szProgramPath, m_bRunProgram, m_strProgram);
    StoreText(para.szHeadText, m_bUseHead, m_strHead);
    StoreText(para.szTailText, m_bUseTail, m_strTail);
    return TRUE;
}

// The numeric and axis settings of the same record, again passed through Load and Store. The
// legend and preview are owner-drawn from the members, so these must be read from the controls
// before a repaint.
IMPLEMENT_DYNCREATE(CPageCfgFileAdv, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageCfgFileAdv, CPropertyPage)
ON_BN_CLICKED(IDC_CFG_SPLIT, &CPageCfgFileAdv::OnSplit)
ON_CBN_SELCHANGE(IDC_CFG_ORIGIN, &CPageCfgFileAdv::OnOriginChange)
ON_CBN_SELCHANGE(IDC_CFG_AXISDIR, &CPageCfgFileAdv::OnOriginChange)
ON_NOTIFY(UDN_DELTAPOS, IDC_CFG_STEP_SPIN, &CPageCfgFileAdv::OnDeltaposStep)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CPageCfgFileAdv::CPageCfgFileAdv() : CPropertyPage(IDD_PAGE_CFGFILE_ADV) {}

void CPageCfgFileAdv::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_CFG_SPLIT, m_bSplit);
    DDX_Check(pDX, IDC_CFG_OPTION, m_bOption);
    DDX_CBIndex(pDX, IDC_CFG_ORIGIN, m_nOrigin);
    DDX_CBIndex(pDX, IDC_CFG_AXISDIR, m_nAxisDir);
    DDX_CBIndex(pDX, IDC_CFG_UNIT, m_nUnit);
    DDX_Text(pDX, IDC_CFG_MAXSEG, m_dMaxSegment);
    DDX_Text(pDX, IDC_CFG_DECIMALS, m_nDecimals);
    DDX_Text(pDX, IDC_CFG_STEP, m_dStep);
    DDX_Radio(pDX, IDC_CFG_HEIGHTSIGN, m_nHeightSign);
}

BOOL CPageCfgFileAdv::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    FillComboFromIni(::GetDlgItem(m_hWnd, IDC_CFG_UNIT), "UNIT");
    // The combo positions are stored as they are: the five origins are the corner values 0 to 4 of
    // DrawAxesPreview, and the second of the two axis directions means swapped axes. The items
    // must therefore keep this order.
    FillComboFromStrings(::GetDlgItem(m_hWnd, IDC_CFG_ORIGIN), IDS_CFG_ORIGIN_FIRST, 5);
    FillComboFromStrings(::GetDlgItem(m_hWnd, IDC_CFG_AXISDIR), IDS_CFG_AXISDIR_FIRST, 2);
    UpdateData(FALSE);
    if (CWnd* w = GetDlgItem(IDC_CFG_MAXSEG)) w->EnableWindow(m_bSplit ? TRUE : FALSE);
    return TRUE;
}

void CPageCfgFileAdv::OnSplit() {
    UpdateData(TRUE);
    if (CWnd* w = GetDlgItem(IDC_CFG_MAXSEG)) w->EnableWindow(m_bSplit ? TRUE : FALSE);
}

void CPageCfgFileAdv::OnOriginChange() {
    // The members are updated before the repaint is requested, because OnDrawItem takes the origin
    // and direction from them.
    UpdateData(TRUE);
    for (int id : {IDC_CFG_LEGEND, IDC_CFG_PREVIEW})
        if (CWnd* w = GetDlgItem(id)) w->Invalidate();
}

void CPageCfgFileAdv::OnDeltaposStep(NMHDR* pNMHDR, LRESULT* pResult) {
    const NMUPDOWN* nm = reinterpret_cast<NMUPDOWN*>(pNMHDR);
    // The step starts from the typed value, not the last stored one; if a field cannot be read,
    // nothing changes.
    if (UpdateData(TRUE)) {
        m_dStep -= nm->iDelta * 0.01;
        // Keeps the step above zero: one notch down from 0.02 gives 0.01, and the next would give
        // 0, so it becomes 0.001.
        if (m_dStep < 0.00001) m_dStep = 0.001;
        UpdateData(FALSE);
    }
    *pResult = 0;
}

// Draws the two owner-drawn controls of this page and leaves others to the base class. The legend
// goes without the centre digit.
void CPageCfgFileAdv::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!dc) return;
    const CRect rect(lpDrawItemStruct->rcItem);
    if (nIDCtl == IDC_CFG_LEGEND)
        DrawCornerLegend(*dc, rect, false);
    else if (nIDCtl == IDC_CFG_PREVIEW)
        DrawAxesPreview(*dc, rect, m_nOrigin, m_nAxisDir == 1);
    else
        CPropertyPage::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CPageCfgFileAdv::OnOK() {
    if (m_hWnd) UpdateData(TRUE);
    CPropertyPage::OnOK();
}

void CPageCfgFileAdv::Load(const tagGRAVEFILEPARA& para) {
    m_bSplit = para.bSplitSegment;
    m_bOption = para.bOption;
    m_nOrigin = para.nOriginMode;
    m_nAxisDir = para.bSwapXY;
    m_nUnit = para.nUnit;
    m_dMaxSegment = para.dMaxSegment;
    m_nDecimals = para.nDecimals;
    m_dStep = para.dCurveTolerance;
    // The radio index runs opposite to the flag: button 0 means positive depth. Store turns it
    // back, so a flag of any nonzero value is written as 1.
    m_nHeightSign = para.bDepthPositive ? 0 : 1;
}

void CPageCfgFileAdv::Store(tagGRAVEFILEPARA& para) const {
    para.bSplitSegment = m_bSplit;
    para.bOption = m_bOption;
    para.nOriginMode = m_nOrigin;
    para.bSwapXY = m_nAxisDir;
    para.nUnit = m_nUnit;
    para.dMaxSegment = m_dMaxSegment;
    para.nDecimals = m_nDecimals;
    para.dCurveTolerance = m_dStep;
    para.bDepthPositive = m_nHeightSign == 0 ? 1 : 0;
}
