#include "commonui/dialogs/fonttoolbar.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "commonui/dialogs/dlgslctfont.h"
#include "commonui/dialogs/fontsample.h"
#include "commonui/view/fontenumprocs.h"
#include "drawbook/model/language.h"
#include "drawbook/model/settings.h"
#include "drawbook/text/suitefont.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/fontenum.h"
#include "platform/gdi/fontsystem.h"
#include "platform/ui/docview.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/paint.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"
#include "ringcore/model/ringarray.h"

namespace {

void CopyName(char (&dst)[30], const char* src) {
    std::memset(dst, 0, sizeof dst);
    std::strncpy(dst, src, sizeof dst - 1);
}

LRESULT SendToMain(UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd()) return 0;
    return main->SendMessage(message, wParam, lParam);
}

// Whether hwnd is a control of bar: it, or one of its ancestors, is a direct child of the bar.
bool InsideBar(HWND hwnd, HWND bar) {
    for (HWND w = hwnd; w; w = ::GetParent(w))
        if (::GetParent(w) == bar) return true;
    return false;
}

} // namespace

// ---- the sample popup -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CShowFontStyleWnd, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CShowFontStyleWnd::CShowFontStyleWnd() = default;
CShowFontStyleWnd::~CShowFontStyleWnd() = default;

BOOL CShowFontStyleWnd::OwnCreate(CWnd* pOwner) {
    LPCSTR cls = AfxRegisterWndClass(CS_SAVEBITS | CS_OWNDC);
    return CreateEx(0, cls, "", WS_POPUP | WS_DISABLED | WS_BORDER, 0, 0, 160, 40,
                    pOwner ? pOwner->GetSafeHwnd() : nullptr, nullptr);
}

void CShowFontStyleWnd::SetNewFontStyle(CString& face, int nKind, int nGroup) {
    m_strFace = face;
    m_nKind = nKind;
    m_nGroup = nGroup;
    if (GetSafeHwnd()) {
        CClientDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        DrawFontSample(&dc, rc);
    }
}

void CShowFontStyleWnd::SetNewFontStyle(CString& face) {
    m_strFace = face;
    if (GetSafeHwnd()) {
        CClientDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        DrawFontSample(&dc, rc);
    }
}

void CShowFontStyleWnd::MoveWindow(int x, int y) {
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CShowFontStyleWnd::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    DrawFontSample(&dc, rc);
}

void CShowFontStyleWnd::DrawFontSample(CDC* pDC, const CRect& rect) {
    CBrush yellow(RGB(255, 255, 0));
    pDC->FillRect(rect, &yellow);
    CString sample;
    sample.LoadString(m_nKind == 1 ? IDS_FONTSAMPLE_ASCII : IDS_FONTSAMPLE_TEXT);
    CRingArray rings;
    if (m_nGroup < 2) {
        GetSystemFontSampleRings(rings, pDC, m_strFace, sample);
    } else {
        char value[127] = {};
        char file[SUITE_FILE_NAME_FIELD] = {};
        CStringArray values, keys;
        GetININameString("FONT TYPE", values, keys);
        if (m_nGroup - 2 < keys.GetSize()) {
            const CString section = GetStringString(values[m_nGroup - 2], 0);
            GetINIString(section, "PATH", value);
            GetFontFileName(file, m_strFace, m_nGroup - 1);
        }
        CString path;
        CombinePathFileName(path, CString(value), file);
        SendToMain(WM_FONTSAMPLE, 0, 0);
        if (file[0] == 0 || !SuiteFileExists(path)) {
            CString missing;
            missing.LoadString(IDS_FONTSAMPLE_NOFILE);
            pDC->TextOut(10, 10, missing);
            return;
        }
        GetSuiteFontSampleRings(rings, path, GetFontAttribute(m_strFace, m_nGroup - 1), sample);
    }
    double scale = 1;
    CPoint origin;
    CDPoint offset;
    if (rings.GetRingNumbers() == 0 || !FitSample(rings.GetOutRect(), rect, scale, origin, offset)) return;
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* oldPen = pDC->SelectObject(&red);
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    rings.Draw(pDC, origin, offset, scale, scale);
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(oldPen);
}

// ---- the bar --------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CFontListCmbBox, CComboBox)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

HBRUSH CFontListCmbBox::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = CComboBox::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pDC) pDC->SetTextColor(RGB(255, 0, 0));
    if (nCtlColor != CTLCOLOR_LISTBOX || !GetSafeHwnd()) return brush;
    const int cur = GetCurSel();
    if (cur < 0) return brush;
    CString text;
    GetLBText(cur, text);
    if (auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd())) frame->SetMessageText(text);
    if (!m_pStyleWnd) return brush;
    // The last entry opens the font selection dialog: it has no sample of its own.
    if (cur != GetCount() - 1) m_pStyleWnd->SetNewFontStyle(text);
    CRect rc;
    GetWindowRect(&rc);
    m_pStyleWnd->MoveWindow(rc.right + 1, rc.top);
    return brush;
}

BEGIN_MESSAGE_MAP(CFontToolBar, CToolBar)
ON_WM_CREATE()
ON_WM_CTLCOLOR()
ON_CBN_SELCHANGE(IDC_FONTBAR_LANG, &CFontToolBar::OnSelChangeLangID)
ON_CBN_SELCHANGE(IDC_FONTBAR_GROUP, &CFontToolBar::OnSelchangeCmbfontgroup)
ON_CBN_SELCHANGE(IDC_FONTBAR_FACE, &CFontToolBar::OnSelchangeCmbfontname)
ON_CBN_SELCHANGE(IDC_FONTBAR_HEIGHT, &CFontToolBar::OnSelchangeCmbfontheight)
ON_CBN_SELCHANGE(IDC_FONTBAR_WIDTH, &CFontToolBar::OnSelchangeCmbfontwidth)
ON_CBN_DROPDOWN(IDC_FONTBAR_FACE, &CFontToolBar::OnFontNameDropDown)
ON_CBN_CLOSEUP(IDC_FONTBAR_FACE, &CFontToolBar::OnFontNameCloseUp)
END_MESSAGE_MAP()

CFontToolBar::CFontToolBar() {
    std::memset(m_fonts, 0, sizeof m_fonts);
    for (FONTSTRUCT& f : m_fonts) {
        f.kind = -1;
        f.charSet = 1;
    }
}

CFontToolBar::~CFontToolBar() = default;

int CFontToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CToolBar::OnCreate(lpCreateStruct) == -1) return -1;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL;
    if (!m_cmbLang.Create(style | CBS_DROPDOWNLIST, CRect(0, 0, 80, 240), this, IDC_FONTBAR_LANG)) return 0;
    if (!m_cmbGroup.Create(style | CBS_DROPDOWNLIST, CRect(0, 0, 112, 240), this, IDC_FONTBAR_GROUP))
        return 0;
    if (!m_cmbFace.Create(style | CBS_DROPDOWNLIST, CRect(0, 0, 112, 300), this, IDC_FONTBAR_FACE)) return 0;
    if (!m_cmbHeight.Create(style | CBS_DROPDOWN, CRect(0, 0, 96, 300), this, IDC_FONTBAR_HEIGHT)) return 0;
    if (!m_cmbWidth.Create(style | CBS_DROPDOWN, CRect(0, 0, 96, 300), this, IDC_FONTBAR_WIDTH)) return 0;
    CString text;
    text.LoadString(IDS_FONTBAR_HEIGHT);
    m_stcHeight.Create(text, WS_CHILD | WS_VISIBLE | SS_CENTER, CRect(0, 0, 16, 16), this,
                       IDC_FONTBAR_HEIGHTLABEL);
    text.LoadString(IDS_FONTBAR_WIDTH);
    m_stcWidth.Create(text, WS_CHILD | WS_VISIBLE | SS_CENTER, CRect(0, 0, 16, 16), this,
                      IDC_FONTBAR_WIDTHLABEL);

    CString sys;
    GetSystemParaFileName(sys);
    if (ReadSystemPara(sys, 8, &m_unit) <= 0 || !(m_unit.dFactor > 0)) {
        // No unit record: millimetres.
        std::memset(&m_unit, 0, sizeof m_unit);
        m_unit.nUnitCode = 1;
        m_unit.dFactor = 1;
        m_unit.nDecimals = 2;
        m_unit.dStep = 0.1;
        std::strcpy(m_unit.szUnitName, "mm");
    }
    LOGFONTA lf{};
    if (!SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0)) {
        std::memset(&lf, 0, sizeof lf);
        lf.lfHeight = -8;
        std::strcpy(lf.lfFaceName, "MS Sans Serif");
    }
    m_font.CreateFontIndirect(&lf);
    for (CWnd* w : std::initializer_list<CWnd*>{&m_cmbLang, &m_cmbGroup, &m_cmbFace, &m_cmbHeight,
                                                &m_cmbWidth, &m_stcHeight, &m_stcWidth})
        if (w->GetSafeHwnd())
            w->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);

    SetInitFontLangID();
    SetInitFontGroup();
    SetInitFontHeight();
    SetInitFontWidth();
    SetInitValue();

    m_wndStyle.OwnCreate(this);
    CString face;
    const int sel = m_cmbFace.GetCurSel();
    if (m_cmbFace.GetCount() > 0) m_cmbFace.GetLBText(sel >= 0 ? sel : 0, face);
    const int group = m_cmbGroup.GetCurSel();
    m_wndStyle.m_strFace = face;
    m_wndStyle.m_nKind = group >= 0 ? int(m_cmbGroup.GetItemData(group)) : 0;
    m_wndStyle.m_nGroup = group;
    m_wndStyle.ShowWindow(SW_HIDE);
    m_cmbFace.m_pStyleWnd = &m_wndStyle;
    return 0;
}

void CFontToolBar::SetItemRect() {
    struct Slot {
        int index;
        CWnd* ctrl;
    } slots[] = {{0, &m_cmbLang},   {2, &m_cmbGroup},  {4, &m_cmbFace},  {8, &m_stcHeight},
                 {9, &m_cmbHeight}, {11, &m_stcWidth}, {12, &m_cmbWidth}};
    for (const Slot& s : slots) {
        if (!s.ctrl->GetSafeHwnd() || s.index >= GetCount()) continue;
        CRect wr;
        s.ctrl->GetWindowRect(&wr);
        SetButtonInfo(s.index,
                      GetItemID(s.index) == ID_SEPARATOR ? ID_SEPARATOR : UINT(s.ctrl->GetDlgCtrlID()),
                      TBBS_SEPARATOR, wr.Width());
        CRect slot;
        GetItemRect(s.index, &slot);
        const int top = slot.top + (slot.Height() - wr.Height()) / 2;
        s.ctrl->SetWindowPos(nullptr, slot.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        s.ctrl->ShowWindow(SW_SHOW);
    }
}

void CFontToolBar::SetInitFontLangID() {
    m_cmbLang.ResetContent();
    CString none;
    none.LoadString(IDS_FONTBAR_NOLANG);
    m_cmbLang.SetItemData(m_cmbLang.AddString(none), 0);
    CStringArray names;
    CWordArray ids;
    if (ReadAllLanguageInfo(names, ids) > 0)
        for (int i = 0; i < names.GetSize() && i < ids.GetSize(); ++i)
            m_cmbLang.SetItemData(m_cmbLang.AddString(names[i]), ids[i]);
    m_cmbLang.SetCurSel(0);
}

void CFontToolBar::SetInitFontGroup() {
    m_cmbGroup.ResetContent();
    CString text;
    text.LoadString(IDS_FONTBAR_CHINESE);
    m_cmbGroup.SetItemData(m_cmbGroup.AddString(text), 0);
    text.LoadString(IDS_FONTBAR_WESTERN);
    m_cmbGroup.SetItemData(m_cmbGroup.AddString(text), 1);
    CStringArray values, keys;
    GetININameString("FONT TYPE", values, keys);
    for (int i = 0; i < keys.GetSize(); ++i)
        m_cmbGroup.SetItemData(m_cmbGroup.AddString(keys[i]), DWORD_PTR(GetStringValue(values[i], 1)));
}

CString CFontToolBar::FormatSize(double mm) const {
    CString fmt, out;
    fmt.Format("%%.%df%s", m_unit.nDecimals, m_unit.szUnitName);
    out.Format(fmt.GetString(), mm / m_unit.dFactor);
    return out;
}

void CFontToolBar::FillSizeList(CComboBox& box) {
    box.ResetContent();
    CString fmt, text;
    fmt.Format("%%.%df%s", m_unit.nDecimals, m_unit.szUnitName);
    if (m_unit.nUnitCode == 4) {
        static const double units[10] = {0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100};
        for (double v : units) {
            text.Format(fmt.GetString(), v);
            box.SetItemData(box.AddString(text), DWORD_PTR(DWORD(v * m_unit.dFactor * 100)));
        }
    } else {
        static const double mms[10] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};
        for (double v : mms) {
            text.Format(fmt.GetString(), v / m_unit.dFactor);
            box.SetItemData(box.AddString(text), DWORD_PTR(DWORD(v * 100)));
        }
    }
    CWordArray values;
    CStringArray keys;
    GetININameValue("FONTHEIGHT", values, keys);
    for (int i = 0; i < keys.GetSize() && i < values.GetSize(); ++i)
        box.SetItemData(box.AddString(keys[i]), DWORD_PTR(DWORD(values[i]) * 10));
}

void CFontToolBar::SetInitFontHeight() {
    FillSizeList(m_cmbHeight);
}
void CFontToolBar::SetInitFontWidth() {
    FillSizeList(m_cmbWidth);
}

// Shows mm in box, inserting the text at the top when it is not there yet.
void CFontToolBar::ShowSize(CComboBox& box, double mm) {
    const CString text = FormatSize(mm);
    int index = box.FindStringExact(-1, text);
    if (index == CB_ERR) {
        index = box.InsertString(0, text);
        box.SetItemData(index, DWORD_PTR(DWORD(mm * 100 + 0.5)));
    }
    box.SetCurSel(index);
    box.SetWindowText(text);
}

void CFontToolBar::ResetFontWH() {
    ShowSize(m_cmbHeight, m_dHeight);
    ShowSize(m_cmbWidth, m_dWidth);
}

void CFontToolBar::SetInitValue() {
    ResetFontWH();
    m_cmbGroup.SetCurSel(2);
    SetFontNameByGroup(2);
    m_cmbFace.SetCurSel(0);
    char name[127] = {};
    m_fonts[0].kind = 1;
    GetINIString("OPTION", "DEFCHNFONT", name);
    CopyName(m_fonts[0].name, name);
    std::memset(name, 0, sizeof name);
    m_fonts[1].kind = 2;
    GetINIString("OPTION", "DEFENGFONT", name);
    CopyName(m_fonts[1].name, name);
}

void CFontToolBar::SetFontNameByGroup(int nGroup) {
    if (nGroup < 0) return;
    if (nGroup == 0 || nGroup == 1) {
        if (nGroup == 0)
            SetSystemChineseFontName();
        else
            SetSystemEnglishFontName();
        m_cmbFace.SetCurSel(0);
        return;
    }
    if (nGroup >= m_cmbGroup.GetCount()) return;
    CString key;
    m_cmbGroup.GetLBText(nGroup, key);
    char value[127] = {};
    GetINIString("FONT TYPE", key.GetString(), value);
    const CString section = GetStringString(CString(value), 0);
    m_cmbFace.ResetContent();
    CStringArray values, keys;
    if (!section.IsEmpty()) GetININameString(section.GetString(), values, keys);
    for (int i = 0; i < keys.GetSize(); ++i) {
        if (keys[i].CompareNoCase("PATH") == 0 || GetStringValue(values[i], 1) != 2) continue;
        m_cmbFace.SetItemData(m_cmbFace.AddString(keys[i]), 2);
    }
    CString more;
    more.LoadString(IDS_FONTBAR_MOREFONTS);
    m_cmbFace.SetItemData(m_cmbFace.AddString(more), 0);
    m_cmbFace.SetCurSel(0);
}

void CFontToolBar::SetSystemChineseFontName() {
    m_cmbFace.ResetContent();
    g_pFontEnumBox = &m_cmbFace;
    const int lang = m_cmbLang.GetCurSel();
    tagLANGUAGEINFO info{};
    if (lang > 0 && GetLangInfobyLanguageID(info, int(m_cmbLang.GetItemData(lang))) >= 0) {
        if (info.codeType > 1 && info.charSet != 1) {
            LOGFONTA lf{};
            lf.lfCharSet = BYTE(info.charSet);
            EnumFontFamiliesExA(nullptr, &lf, EnumCharsetFontProc, 0, 0);
        } else if (info.codeType > 1) {
            EnumFontFamiliesA(nullptr, nullptr, EnumDoubleByteFontProc, 0);
        } else {
            g_pFontEnumBox = nullptr;
            m_cmbGroup.SetCurSel(1);
            SetSystemEnglishFontName();
            return;
        }
    } else {
        EnumFontFamiliesA(nullptr, nullptr, EnumDoubleByteFontProc, 0);
    }
    g_pFontEnumBox = nullptr;
}

void CFontToolBar::SetSystemEnglishFontName() {
    m_cmbFace.ResetContent();
    g_pFontEnumBox = &m_cmbFace;
    const int lang = m_cmbLang.GetCurSel();
    tagLANGUAGEINFO info{};
    if (lang > 0 && GetLangInfobyLanguageID(info, int(m_cmbLang.GetItemData(lang))) >= 0 &&
        info.charSet != 1) {
        LOGFONTA lf{};
        lf.lfCharSet = BYTE(info.charSet);
        EnumFontFamiliesExA(nullptr, &lf, EnumCharsetSingleByteFontProc, 0, 0);
    } else {
        EnumFontFamiliesA(nullptr, nullptr, EnumSingleByteFontProc, 0);
    }
    g_pFontEnumBox = nullptr;
}

void CFontToolBar::SetLanguageSlot(FONTSTRUCT& slot, const tagLANGUAGEINFO& info) {
    slot.charSet = info.charSet;
    slot.langId = info.langId;
    slot.codeType = info.codeType;
    slot.contextual = info.contextual;
    std::memset(slot.langName, 0, sizeof slot.langName);
    std::memcpy(slot.langName, info.name, sizeof slot.langName - 1);
}

CString CFontToolBar::SuiteFacePath(int nGroup, const CString& face) {
    CStringArray values, keys;
    GetININameString("FONT TYPE", values, keys);
    char folder[127] = {};
    if (nGroup - 2 >= 0 && nGroup - 2 < keys.GetSize())
        GetINIString(GetStringString(values[nGroup - 2], 0), "PATH", folder);
    char file[SUITE_FILE_NAME_FIELD] = {};
    GetFontFileName(file, face, nGroup - 1);
    if (file[0] == 0) return CString();
    CString path;
    CombinePathFileName(path, CString(folder), file);
    return path;
}

void CFontToolBar::OnSelchangeCmbfontname() {
    const int f = m_cmbFace.GetCurSel();
    if (f < 0) return;
    const DWORD d = DWORD(m_cmbFace.GetItemData(f));
    for (int i = 0; i < 2; ++i) {
        m_fonts[i].charSet = 1;
        m_fonts[i].langId = 0;
        m_fonts[i].codeType = 0;
        m_fonts[i].contextual = 0;
    }
    const int lang = m_cmbLang.GetCurSel();
    tagLANGUAGEINFO info{};
    if (lang > 0 && GetLangInfobyLanguageID(info, int(m_cmbLang.GetItemData(lang))) >= 0) {
        const int to = info.codeType > 1 ? 0 : 1;
        SetLanguageSlot(m_fonts[to], info);
        m_fonts[to].active = 1;
        m_fonts[1 - to].active = 0;
        m_fonts[to].cellHeight = int32_t(d & 0xFFFF);
        m_fonts[to].cellWidth = int32_t(d >> 16);
    }
    int g = m_cmbGroup.GetCurSel();
    if (g < 0) return;
    if (f == m_cmbFace.GetCount() - 1 && g >= 2) {
        DoSlctFont(g);
        return;
    }
    CString face;
    m_cmbFace.GetLBText(f, face);
    m_strFaceName = face;
    const int k = int(m_cmbGroup.GetItemData(g));
    const int type = g >= 2 ? g - 1 : 0;
    switch (k) {
    case 0:
        CopyName(m_fonts[0].name, face);
        m_fonts[0].kind = type;
        m_fonts[0].active = 1;
        CopyName(m_fonts[1].name, face);
        m_fonts[1].kind = -1;
        m_fonts[1].active = 0;
        break;
    case 1:
        CopyName(m_fonts[1].name, face);
        m_fonts[1].kind = type;
        m_fonts[1].active = 1;
        break;
    case 2:
        for (int i = 0; i < 2; ++i) {
            CopyName(m_fonts[i].name, face);
            m_fonts[i].kind = type;
            m_fonts[i].active = 1;
        }
        break;
    case 3:
        CopyName(m_fonts[2].name, face);
        m_fonts[2].kind = g - 1;
        m_fonts[2].active = 1;
        break;
    default:
        break;
    }
    if (g >= 2) {
        const CString path = SuiteFacePath(g, face);
        if (path.IsEmpty() || !SuiteFileExists(path)) {
            AfxMessageBox(IDS_FONTSAMPLE_NOFILE);
            return;
        }
    }
    SendToMain(WM_FONTTYPECHANGED, 0, reinterpret_cast<LPARAM>(m_fonts));
}

int CFontToolBar::RunSlctFontDialog(CDlgSlctFont& dlg) {
    return int(dlg.DoModal());
}

void CFontToolBar::DoSlctFont(int& nGroup) {
    CDlgSlctFont dlg(nullptr);
    dlg.m_nTypeIndex = nGroup;
    dlg.m_strFontName = m_strFaceName;
    if (RunSlctFontDialog(dlg) != IDOK) return;
    nGroup = dlg.m_nTypeIndex;
    m_strFaceName = dlg.m_strFontName;
    SetFontNameByGroup(nGroup);
    m_cmbGroup.SetCurSel(nGroup);
    const int face = m_cmbFace.FindStringExact(-1, m_strFaceName);
    if (face != CB_ERR) m_cmbFace.SetCurSel(face);
    int k = dlg.m_nResultType;
    const int type = nGroup >= 2 ? nGroup - 1 : 0;
    if (k == 0) {
        m_fonts[1].active = 0;
        m_fonts[1].kind = -1;
    } else if (k == 2) {
        m_fonts[0].kind = nGroup - 1;
        CopyName(m_fonts[0].name, m_strFaceName);
        m_fonts[1].kind = nGroup - 1;
        std::memcpy(m_fonts[1].name, m_fonts[0].name, sizeof m_fonts[1].name);
        k = 0;
    }
    if (k < 0 || k > 3) return; // a library type number that names no slot
    m_fonts[k].active = 1;
    m_fonts[k].kind = type;
    CopyName(m_fonts[k].name, m_strFaceName);
    SendToMain(WM_FONTTYPECHANGED, WPARAM(k), reinterpret_cast<LPARAM>(m_fonts));
}

void CFontToolBar::OnSelChangeLangID() {
    const int sel = m_cmbLang.GetCurSel();
    if (sel < 0) return;
    if (sel == 0) {
        SetFontNameByGroup(m_cmbGroup.GetCurSel());
        for (int i = 0; i < 2; ++i) {
            m_fonts[i].charSet = 1;
            m_fonts[i].langId = 0;
            m_fonts[i].codeType = 0;
            m_fonts[i].contextual = 0;
        }
    } else {
        tagLANGUAGEINFO info{};
        if (GetLangInfobyLanguageID(info, int(m_cmbLang.GetItemData(sel))) >= 0) {
            const int group = info.codeType > 1 ? 0 : 1;
            m_cmbGroup.SetCurSel(group);
            SetFontNameByGroup(group);
            SetLanguageSlot(m_fonts[group], info);
        }
        // The keyboard layout is left to the operator's input method.
    }
    m_cmbFace.SetCurSel(-1);
}

void CFontToolBar::OnSelchangeCmbfontgroup() {
    const int g = m_cmbGroup.GetCurSel();
    if (g < 0) return;
    if (g > 1) m_cmbLang.SetCurSel(0);
    SetFontNameByGroup(g);
    if (CWnd* main = AfxGetMainWnd()) {
        if (CFrameWnd* frame = dynamic_cast<CFrameWnd*>(main)) {
            if (CView* view = frame->GetActiveView()) view->SetFocus();
        }
    }
    m_cmbFace.SetCurSel(-1);
}

void CFontToolBar::OnSelchangeCmbfontheight() {
    const int sel = m_cmbHeight.GetCurSel();
    if (sel < 0) return;
    m_dHeight = m_dWidth = double(m_cmbHeight.GetItemData(sel)) / 100;
    ShowSize(m_cmbWidth, m_dWidth);
    // Two attribute records in a block of 400 bytes: the width (11) and the height (10).
    std::vector<BYTE> block(400, 0);
    auto* records = reinterpret_cast<tagWORDINFO*>(block.data());
    records[0].code = 11;
    std::memcpy(records[0].value, &m_dWidth, sizeof(double));
    records[1].code = 10;
    std::memcpy(records[1].value, &m_dHeight, sizeof(double));
    SendToMain(WM_FONTSTYLECHANGED, 2, reinterpret_cast<LPARAM>(records));
}

void CFontToolBar::SendWidth() {
    SendToMain(WM_FONTINFOCHANGED, 11, reinterpret_cast<LPARAM>(&m_dWidth));
}

void CFontToolBar::OnSelchangeCmbfontwidth() {
    const int sel = m_cmbWidth.GetCurSel();
    if (sel < 0) return;
    m_dWidth = double(m_cmbWidth.GetItemData(sel)) / 100;
    SendWidth();
}

HBRUSH CFontToolBar::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    HBRUSH brush = CToolBar::OnCtlColor(pDC, pWnd, nCtlColor);
    if (pDC) pDC->SetTextColor(RGB(0, 128, 0));
    return brush;
}

void CFontToolBar::OnFontNameDropDown() {
    int g = m_cmbGroup.GetCurSel();
    if (g < 0) g = 0;
    const int kind = m_cmbGroup.GetCount() > 0 ? int(m_cmbGroup.GetItemData(g)) : 0;
    int f = m_cmbFace.GetCurSel();
    if (f < 0 && m_cmbFace.GetCount() > 0) {
        f = 0;
        m_cmbFace.SetCurSel(0);
    }
    CString face;
    if (f >= 0) m_cmbFace.GetLBText(f, face);
    m_wndStyle.SetNewFontStyle(face, kind, g);
    CRect rc;
    m_cmbFace.GetWindowRect(&rc);
    m_wndStyle.MoveWindow(rc.right + 1, rc.top);
}

void CFontToolBar::OnFontNameCloseUp() {
    m_wndStyle.ShowWindow(SW_HIDE);
}

BOOL CFontToolBar::PreTranslateMessage(MSG* pMsg) {
    if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && GetSafeHwnd() &&
        InsideBar(pMsg->hwnd, GetSafeHwnd())) {
        // The edit of a combo is its child: the id is that of the bar's direct child.
        HWND ctrl = pMsg->hwnd;
        while (ctrl && ::GetParent(ctrl) != GetSafeHwnd())
            ctrl = ::GetParent(ctrl);
        const int id = ::GetDlgCtrlID(ctrl);
        if (id == int(IDC_FONTBAR_HEIGHT) || id == int(IDC_FONTBAR_WIDTH)) {
            CComboBox& box = id == int(IDC_FONTBAR_HEIGHT) ? m_cmbHeight : m_cmbWidth;
            char text[18] = {};
            box.GetWindowText(text, 18);
            const double value = std::atof(text) * m_unit.dFactor;
            if (id == int(IDC_FONTBAR_HEIGHT)) {
                m_dHeight = m_dWidth = value;
                ShowSize(m_cmbHeight, m_dHeight);
                ShowSize(m_cmbWidth, m_dWidth);
                OnSelchangeCmbfontheight();
            } else {
                m_dWidth = value;
                ShowSize(m_cmbWidth, m_dWidth);
                SendWidth();
            }
        }
    }
    return CToolBar::PreTranslateMessage(pMsg);
}

void CFontToolBar::ChangeFontInfo(EDITINFO* pInfo) {
    if (!pInfo) return;
    m_dHeight = pInfo->height;
    m_dWidth = pInfo->width;
    m_nTextAttr = pInfo->spare14;
    m_fonts[0] = pInfo->fonts[0];
    m_fonts[1] = pInfo->fonts[1];
    if (pInfo->font[1] < 0) m_fonts[1].kind = -1;
    m_fonts[2].kind = pInfo->fonts[2].kind;
    std::memcpy(m_fonts[2].name, pInfo->fonts[2].name, sizeof m_fonts[2].name);
    m_fonts[2].active = pInfo->fonts[2].active;
    if (m_fonts[2].active) {
        m_fonts[3].kind = pInfo->fonts[3].kind;
        std::memcpy(m_fonts[3].name, pInfo->fonts[3].name, sizeof m_fonts[3].name);
        m_fonts[3].active = pInfo->fonts[3].active;
    }
    int slot = 1;
    if (pInfo->code & 0x8000)
        slot = 0;
    else if (((pInfo->code >> 8) & 0xFF) >= 3)
        slot = 2;
    else if (m_fonts[1].kind < 0)
        slot = 0;
    const int group =
        m_fonts[slot].kind <= 0 ? (slot == 1 && m_fonts[1].kind == 0 ? 1 : 0) : m_fonts[slot].kind + 1;

    int langEntry = 0;
    const char* langName =
        m_fonts[0].langId ? m_fonts[0].langName : (m_fonts[1].langId ? m_fonts[1].langName : nullptr);
    if (langName) {
        char name[17] = {};
        std::memcpy(name, langName, 16);
        const int found = m_cmbLang.FindStringExact(-1, name);
        if (found != CB_ERR) langEntry = found;
    }
    m_cmbLang.SetCurSel(langEntry);
    ResetFontWH();
    if (group != m_cmbGroup.GetCurSel() && group < m_cmbGroup.GetCount()) {
        m_cmbGroup.SetCurSel(group);
        SetFontNameByGroup(group);
    }
    char name[31] = {};
    std::memcpy(name, m_fonts[slot].name, 30);
    const int face = m_cmbFace.FindStringExact(-1, name);
    if (face != CB_ERR && face != m_cmbFace.GetCurSel()) m_cmbFace.SetCurSel(face);
}

void CFontToolBar::GetFontInfo(EDITINFO* pInfo) {
    if (!pInfo) return;
    for (int& f : pInfo->font)
        f = -1;
    const int lang = m_cmbLang.GetCurSel();
    tagLANGUAGEINFO info{};
    if (lang > 0 && GetLangInfobyLanguageID(info, int(m_cmbLang.GetItemData(lang))) >= 0) {
        const int to = info.codeType > 1 ? 0 : 1;
        m_fonts[to].active = 1;
        m_fonts[1 - to].active = 0;
        const int f = m_cmbFace.GetCurSel();
        if (f >= 0) {
            const DWORD d = DWORD(m_cmbFace.GetItemData(f));
            m_fonts[to].cellHeight = int32_t(d & 0xFFFF);
            m_fonts[to].cellWidth = int32_t(d >> 16);
        }
    }
    pInfo->spare14 = m_nTextAttr;
    char text[128] = {};
    m_cmbHeight.GetWindowText(text, 128);
    const double h = std::atof(text) * m_unit.dFactor;
    if (std::fabs(h) > 0.00001) m_dHeight = h;
    std::memset(text, 0, sizeof text);
    m_cmbWidth.GetWindowText(text, 128);
    const double w = std::atof(text) * m_unit.dFactor;
    if (std::fabs(w) > 0.00001) m_dWidth = w;
    pInfo->height = m_dHeight;
    pInfo->width = m_dWidth;
    pInfo->border = kNoBorder;
    std::memcpy(pInfo->fonts, m_fonts, sizeof m_fonts);
}
