/*
 * Moves values between the font tool's dialog controls and the public members of each dialog
 * class. Text boxes and check marks pass through DoDataExchange in both directions, but the
 * selected face does not: OnInitDialog and OnFaceChange copy it from the combo box into
 * m_faceName. The browse handlers put a chosen path into a member and then refresh the controls
 * from the members. ListFaces gathers the face names through the AddFace callback, which gets its
 * filter and its output list through FaceQuery.
 */
#include "tools/glyphsmith/dialogs.h"

#include <cstring>

#include "platform/gdi/fontenum.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/ddx.h"
#include "tools/glyphsmith/resource.h"

namespace {

constexpr char kFontFilter[] = "PSW Files(*.psw)|*.psw||";

struct FaceQuery {
    int filter;
    std::vector<CString>* out;
};

// Called by GDI for each enumerated face. A rejected face also returns 1, because 0 would end the
// enumeration.
int CALLBACK AddFace(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM data) {
    auto* q = reinterpret_cast<FaceQuery*>(data);
    const BYTE first = BYTE(lf->lfFaceName[0]);
    if (!(type & TRUETYPE_FONTTYPE) || first == '@' || first == 0) return 1;
    // Compares two truth values: a name starting with byte 0xCB is listed for filter 1, "Arial"
    // (0x41) for any other filter value.
    if ((first >= 0x80) == (q->filter == 1)) q->out->emplace_back(lf->lfFaceName);
    return 1;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgFontConvert, CDialog)
ON_BN_CLICKED(IDC_BROWSE, &CDlgFontConvert::OnBrowse)
ON_CBN_SELCHANGE(IDC_FACE, &CDlgFontConvert::OnFaceChange)
END_MESSAGE_MAP()

CDlgFontConvert::CDlgFontConvert(CWnd* pParent) : CDialog(IDD_FONT_CONVERT, pParent) {}

std::vector<CString> CDlgFontConvert::ListFaces(int filter) {
    std::vector<CString> faces;
    FaceQuery q{filter, &faces};
    LOGFONTA lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExA(nullptr, &lf, AddFace, reinterpret_cast<LPARAM>(&q), 0);
    return faces;
}

void CDlgFontConvert::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_FACE, m_faceBox);
    DDX_Text(pDX, IDC_TEXT, m_text);
    DDV_MaxChars(pDX, m_text, 2);
    DDX_Text(pDX, IDC_FILENAME, m_fileName);
    DDX_Check(pDX, IDC_BOLD, m_bold);
    DDX_Text(pDX, IDC_SIZE, m_size);
    DDX_Check(pDX, IDC_STROKE, m_stroke);
}

// Reads m_faceFilter once, so it must be set before the dialog opens.
BOOL CDlgFontConvert::OnInitDialog() {
    CDialog::OnInitDialog();
    m_faceBox.ResetContent();
    for (const CString& f : ListFaces(m_faceFilter))
        m_faceBox.AddString(f);
    // The name is read back from the box, whose order may differ from that of ListFaces. Without
    // any face, m_faceName keeps its earlier value.
    if (m_faceBox.GetCount() > 0) {
        m_faceBox.SetCurSel(0);
        m_faceBox.GetLBText(0, m_faceName);
    }
    return TRUE;
}

void CDlgFontConvert::OnFaceChange() {
    if (m_faceBox.GetCurSel() >= 0) m_faceBox.GetLBText(m_faceBox.GetCurSel(), m_faceName);
}

void CDlgFontConvert::OnBrowse() {
    CFileDialog dlg(FALSE, "psw", m_fileName, OFN_HIDEREADONLY, kFontFilter, this);
    if (dlg.DoModal() != IDOK) return;
    // Collects the typed values first: UpdateData(FALSE) below rewrites every exchanged control
    // from its member and would otherwise discard them.
    UpdateData(TRUE);
    m_fileName = dlg.GetPathName();
    UpdateData(FALSE);
}

void CDlgCodeRange::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_START_HEAD, m_startHead);
    DDV_MinMaxUInt(pDX, m_startHead, 0, 256);
    DDX_Text(pDX, IDC_START_TAIL, m_startTail);
    DDV_MinMaxUInt(pDX, m_startTail, 0, 256);
    DDX_Text(pDX, IDC_END_HEAD, m_endHead);
    DDV_MinMaxUInt(pDX, m_endHead, 0, 256);
    DDX_Text(pDX, IDC_END_TAIL, m_endTail);
    DDV_MinMaxUInt(pDX, m_endTail, 0, 256);
}

BEGIN_MESSAGE_MAP(CDlgTwoFontFiles, CDialog)
ON_BN_CLICKED(IDC_BIG5_BROWSE, &CDlgTwoFontFiles::OnBrowseSource)
ON_BN_CLICKED(IDC_GB_BROWSE, &CDlgTwoFontFiles::OnBrowseDestination)
END_MESSAGE_MAP()

CDlgTwoFontFiles::CDlgTwoFontFiles(CWnd* pParent) : CDialog(IDD_TWO_FONT_FILES, pParent) {}

void CDlgTwoFontFiles::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_BIG5_FILE, m_source);
    DDX_Text(pDX, IDC_GB_FILE, m_destination);
}

void CDlgTwoFontFiles::OnBrowseSource() {
    CFileDialog dlg(TRUE, "psw", NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kFontFilter, this);
    if (dlg.DoModal() != IDOK) return;
    UpdateData(TRUE);
    m_source = dlg.GetPathName();
    UpdateData(FALSE);
}

void CDlgTwoFontFiles::OnBrowseDestination() {
    CFileDialog dlg(FALSE, "psw", NULL, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFontFilter, this);
    if (dlg.DoModal() != IDOK) return;
    UpdateData(TRUE);
    m_destination = dlg.GetPathName();
    UpdateData(FALSE);
}

BOOL CDlgErrorFound::OnInitDialog() {
    CDialog::OnInitDialog();
    CRect r;
    GetWindowRect(&r);
    // MoveWindow also sets the size, so the current width and height are passed back unchanged.
    MoveWindow(0, 0, r.Width(), r.Height());
    return TRUE;
}
