#include "commonui/dialogs/dlgslctfont.h"

#include "commonui/dialogs/fontsample.h"

#include <algorithm>
#include <cstring>

#include "drawbook/model/settings.h"
#include "drawbook/text/suitefont.h"
#include "platform/base/inifile.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/fontenum.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"

namespace {

struct ListTarget {
    CListBox* list;
    bool high; // names whose first byte is 0x80 or above
};

// Keeps TrueType families, not the "@" (vertical) ones, by the first byte of their name.
int CALLBACK AddFamilyProc(const LOGFONTA* lf, const TEXTMETRICA*, DWORD type, LPARAM data) {
    auto* target = reinterpret_cast<ListTarget*>(data);
    if (!lf || !target || !(type & TRUETYPE_FONTTYPE)) return 1;
    const unsigned char first = static_cast<unsigned char>(lf->lfFaceName[0]);
    if (first == 0 || first == '@') return 1;
    if ((first >= 0x80) != target->high) return 1;
    if (target->list->FindStringExact(-1, lf->lfFaceName) == LB_ERR) target->list->AddString(lf->lfFaceName);
    return 1;
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgSlctFont, CDialog)
ON_CBN_SELCHANGE(IDC_SLCTFONT_TYPE, &CDlgSlctFont::OnSelchangeCmbfonttye)
ON_LBN_SELCHANGE(IDC_SLCTFONT_NAME, &CDlgSlctFont::OnSelchangeListfontname)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CDlgSlctFont::CDlgSlctFont(CWnd* pParent) : CDialog(IDD_SLCTFONT, pParent) {
    std::memset(m_fonts, 0, sizeof m_fonts);
    for (FONTSTRUCT& f : m_fonts) {
        f.kind = -1;
        f.active = 0;
        f.charSet = 1;
    }
}

CDlgSlctFont::~CDlgSlctFont() = default;

BOOL CDlgSlctFont::OnInitDialog() {
    CDialog::OnInitDialog();
    m_cmbType.SubclassDlgItem(IDC_SLCTFONT_TYPE, this);
    m_listName.SubclassDlgItem(IDC_SLCTFONT_NAME, this);

    CStringArray groups;
    GetDialogININameString("SYSTEM FONT", groups);
    // The two system groups always take items 0 and 1, so library n stays item n + 1.
    for (int i = 0; i < 2; ++i) {
        const int item = m_cmbType.AddString(i < groups.GetSize() ? groups[i].GetString() : "");
        m_cmbType.SetItemData(item, DWORD_PTR(i));
    }
    CStringArray values, keys;
    GetININameString("FONT TYPE", values, keys);
    for (int i = 0; i < keys.GetSize(); ++i) {
        const int item = m_cmbType.AddString(keys[i]);
        m_cmbType.SetItemData(item, DWORD_PTR(GetStringValue(values[i], 1)));
    }
    if (m_nTypeIndex < 0 || m_nTypeIndex >= m_cmbType.GetCount()) m_nTypeIndex = 0;
    m_cmbType.SetCurSel(m_nTypeIndex);
    ResetListBox(m_nTypeIndex);
    const int preset = m_strFontName.IsEmpty() ? LB_ERR : m_listName.FindStringExact(-1, m_strFontName);
    if (preset != LB_ERR) m_listName.SetCurSel(preset);
    OnSelchangeListfontname();
    m_listName.SetColumnWidth(80);
    return TRUE;
}

CString CDlgSlctFont::LibrarySection(int nTypeIndex) {
    if (nTypeIndex < 2 || nTypeIndex >= m_cmbType.GetCount()) return CString();
    CString key;
    m_cmbType.GetLBText(nTypeIndex, key);
    char value[127] = {};
    GetINIString("FONT TYPE", key.GetString(), value);
    return GetStringString(CString(value), 0);
}

void CDlgSlctFont::ResetListBox(int nTypeIndex) {
    m_listName.ResetContent();
    if (nTypeIndex >= 2) {
        const CString section = LibrarySection(nTypeIndex);
        CStringArray values, keys;
        if (!section.IsEmpty()) GetININameString(section.GetString(), values, keys);
        for (int i = 0; i < keys.GetSize(); ++i) {
            if (keys[i].CompareNoCase("PATH") == 0) continue;
            const int use = GetStringValue(values[i], 1);
            if (use <= 0) continue;
            const int item = m_listName.AddString(keys[i]);
            m_listName.SetItemData(item, DWORD_PTR(use));
        }
    } else if (nTypeIndex >= 0) {
        ListTarget target{&m_listName, nTypeIndex == 0};
        LOGFONTA lf{};
        lf.lfCharSet = DEFAULT_CHARSET;
        EnumFontFamiliesExA(nullptr, &lf, AddFamilyProc, reinterpret_cast<LPARAM>(&target), 0);
    }
    if (m_listName.GetCount() > 0) m_listName.SetCurSel(0);
}

void CDlgSlctFont::OnSelchangeCmbfonttye() {
    const int sel = m_cmbType.GetCurSel();
    if (sel < 0) return;
    m_nTypeIndex = sel;
    ResetListBox(sel);
    OnSelchangeListfontname();
}

void CDlgSlctFont::OnSelchangeListfontname() {
    const int sel = m_listName.GetCurSel();
    if (sel >= 0)
        m_listName.GetText(sel, m_strFontName);
    else
        m_strFontName.Empty();
    if (CWnd* sample = GetDlgItem(IDC_SLCTFONT_SAMPLE)) sample->Invalidate();
}

void CDlgSlctFont::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (nIDCtl == IDC_SLCTFONT_SAMPLE)
        DrawFontSample(lpDrawItemStruct);
    else
        CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

void CDlgSlctFont::DrawFontSample(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (!lpDrawItemStruct || m_strFontName.IsEmpty()) return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    const CRect area(lpDrawItemStruct->rcItem);
    const int type = m_cmbType.GetCurSel();
    if (type < 0) return;
    CString sample;
    sample.LoadString(m_cmbType.GetItemData(type) == 1 ? IDS_SLCTFONT_SAMPLE_ASCII : IDS_SLCTFONT_SAMPLE);

    CRingArray rings;
    if (type >= 2) {
        const int library = type - 1;
        char folder[127] = {};
        GetINIString(LibrarySection(type), "PATH", folder);
        char file[SUITE_FILE_NAME_FIELD] = {};
        GetFontFileName(file, m_strFontName, library);
        CString path;
        CombinePathFileName(path, CString(folder), file);
        if (file[0] == 0 || !SuiteFileExists(path)) {
            CString missing;
            missing.LoadString(IDS_SLCTFONT_NOFILE);
            pDC->TextOut(10, 10, missing);
            return;
        }
        GetSuiteFontSampleRings(rings, path, GetFontAttribute(m_strFontName, library), sample);
    } else {
        GetSystemFontSampleRings(rings, pDC, m_strFontName, sample);
    }
    if (rings.GetRingNumbers() == 0) return;
    double scale = 1;
    CPoint origin;
    CDPoint offset;
    if (!FitSample(rings.GetOutRect(), area, scale, origin, offset)) return;
    CBrush brush(RGB(192, 192, 192));
    CBrush* oldBrush = pDC->SelectObject(&brush);
    CGdiObject* oldPen = pDC->SelectStockObject(NULL_PEN);
    rings.Draw(pDC, origin, offset, scale, scale);
    pDC->SelectObject(oldPen);
    pDC->SelectObject(oldBrush);
}

void CDlgSlctFont::SetUseFlag(int nFlag) {
    const int type = m_cmbType.GetCurSel();
    const int sel = m_listName.GetCurSel();
    if (type < 2 || sel < 0) return;
    const CString section = LibrarySection(type);
    CString name;
    m_listName.GetText(sel, name);
    char value[127] = {};
    GetINIString(section, name.GetString(), value);
    const CString entry(value);
    CString rewritten;
    rewritten.Format("%s,%d,%d,%s", GetStringString(entry, 0).GetString(), nFlag, GetStringValue(entry, 2),
                     GetStringString(entry, 3).GetString());
    CString ini;
    GetINIFileName(ini);
    if (WritePrivateProfileString(section.GetString(), name.GetString(), rewritten.GetString(),
                                  ini.GetString()))
        m_listName.SetItemData(sel, DWORD_PTR(nFlag));
}

void CDlgSlctFont::OnBttnnouse() {
    SetUseFlag(1);
}
void CDlgSlctFont::OnBttnsetuse() {
    SetUseFlag(2);
}

void CDlgSlctFont::OnOK() {
    const int sel = m_cmbType.GetCurSel();
    m_nResultType = sel >= 0 ? int(m_cmbType.GetItemData(sel)) : 0;
    CDialog::OnOK();
}
