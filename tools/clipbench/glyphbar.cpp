/*
 * Runs a toolbar for choosing a font and a 16-bit character code. The type list is filled from the
 * "FONT TYPE" settings, choosing a type fills the font list, and choosing a font updates the font
 * records. The code can be typed as a character or as two hex bytes, or stepped from outside;
 * these ways all end in SetCode, which stores it and refreshes the three boxes. GetFontInfo hands
 * the code and the records to the caller.
 */
#include "tools/clipbench/glyphbar.h"

#include <cstring>

#include "drawbook/model/settings.h"
#include "drawbook/text/suitefont.h"
#include "platform/gdi/fontsystem.h"
#include "platform/ui/docview.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/input.h"
#include "tools/clipbench/resource.h"

// Enter runs the callback and goes no further. The WM_CHAR that follows the key press is swallowed
// too, since a single-line edit control would answer it with a beep.
LRESULT CCodeEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == VK_RETURN && onEnter) {
        onEnter();
        return 0;
    }
    if (message == WM_CHAR && (wParam == '\r' || wParam == '\n')) return 0;
    return CEdit::WindowProc(message, wParam, lParam);
}

BEGIN_MESSAGE_MAP(CGlyphCodeBar, CToolBar)
ON_CBN_SELCHANGE(IDC_FONT_TYPE, &CGlyphCodeBar::OnFontTypeChange)
ON_CBN_SELCHANGE(IDC_FONT_NAME, &CGlyphCodeBar::OnFontChange)
END_MESSAGE_MAP()

namespace {

// Field 1 of a value ("the last field when there are fewer" would misread a one-field value).
bool FieldIs(const CString& list, int n, int value) {
    // Fields count from 0 and are split at commas. For "x,2" and n = 1 the search ends at index 2
    // and atoi reads 2; a value with too few commas gives false.
    int at = 0;
    for (int k = 0; k < n; ++k) {
        at = list.Find(',', at);
        if (at < 0) return false;
        ++at;
    }
    return std::atoi(list.Mid(at).GetString()) == value;
}

int HexValue(const CString& text) {
    int v = 0;
    for (int k = 0; k < text.GetLength(); ++k) {
        const char c = text[k];
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                             : -1;
        // Characters that are no hex digits are passed over, among them the blank ShowCode pads
        // with. The mask keeps the last four digits and prevents overflow on long text.
        if (d >= 0) v = (v * 16 + d) & 0xFFFF;
    }
    return v;
}

// Marks the record as unused; its name and character set stay as they were.
void ClearRecord(FONTSTRUCT& f) {
    f.kind = -1;
    f.active = 0;
}

void SetRecord(FONTSTRUCT& f, const CString& name, int position) {
    std::memset(f.name, 0, sizeof f.name);
    // Copying one byte less than the zeroed buffer keeps the terminator, so a longer name is cut.
    std::strncpy(f.name, name.GetString(), sizeof f.name - 1);
    f.kind = position;
    f.active = 1;
    f.charSet = 1;
}

} // namespace

CGlyphCodeBar::CGlyphCodeBar() {
    for (int k = 0; k < 4; ++k) {
        m_fonts[k].kind = -1;
        m_fonts[k].charSet = 1;
    }
}

CGlyphCodeBar::~CGlyphCodeBar() = default;

BOOL CGlyphCodeBar::CreateControls() {
    // The lists must stay unsorted: OnFontTypeChange uses the selected position as an index into
    // the settings.
    const DWORD combo = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_HASSTRINGS | CBS_DROPDOWNLIST;
    const DWORD edit = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    if (!m_cmbType.Create(combo, CRect(0, 0, 100, 240), this, IDC_FONT_TYPE) ||
        !m_cmbFont.Create(combo, CRect(0, 0, 100, 300), this, IDC_FONT_NAME) ||
        !m_editChar.Create(edit, CRect(0, 0, 24, 20), this, IDC_GLYPH_CHAR) ||
        !m_editHigh.Create(edit, CRect(0, 0, 24, 20), this, IDC_GLYPH_HIGH) ||
        !m_editLow.Create(edit, CRect(0, 0, 24, 20), this, IDC_GLYPH_LOW))
        return FALSE;
    m_editChar.onEnter = [this] { OnCharEntered(); };
    m_editHigh.onEnter = [this] { OnHexEntered(); };
    m_editLow.onEnter = [this] { OnHexEntered(); };
    LOGFONTA lf{};
    // When the system's icon title font cannot be had, the structure is cleared again and a fixed
    // face is used.
    if (!SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0)) {
        std::memset(&lf, 0, sizeof lf);
        lf.lfHeight = -8;
        std::strcpy(lf.lfFaceName, "MS Sans Serif");
    }
    m_font.CreateFontIndirect(&lf);
    struct Slot {
        int index;
        CWnd* ctrl;
        int width;
    } slots[] = {{0, &m_cmbType, 100},
                 {1, &m_cmbFont, 100},
                 {3, &m_editChar, 24},
                 {6, &m_editHigh, 24},
                 {10, &m_editLow, 24}};
    // Each toolbar item named here becomes a separator as wide as its control, which is then laid
    // over it. The buttons must be loaded before this runs; an index past the last one leaves its
    // control where it was created.
    for (const Slot& s : slots) {
        s.ctrl->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
        if (s.index >= GetCount()) continue;
        SetButtonInfo(s.index, UINT(s.ctrl->GetDlgCtrlID()), TBBS_SEPARATOR, s.width);
        CRect slot, wr;
        GetItemRect(s.index, &slot);
        s.ctrl->GetWindowRect(&wr);
        // The combos were created 240 and 300 high to make room for their lists, so 20 is used for
        // centring them. In a slot 26 high that puts them 3 below its top.
        const int h = s.ctrl == &m_cmbType || s.ctrl == &m_cmbFont ? 20 : wr.Height();
        s.ctrl->SetWindowPos(nullptr, slot.left, slot.top + (slot.Height() - h) / 2, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    FillFontTypes();
    ShowCode();
    return TRUE;
}

void CGlyphCodeBar::FillFontTypes() {
    if (!m_cmbType.GetSafeHwnd()) return;
    m_cmbType.ResetContent();
    CStringArray values, keys;
    GetININameString("FONT TYPE", values, keys);
    // Field 1 of the value travels as item data and later selects the case in OnFontChange,
    // independent of the position in the list.
    for (INT_PTR k = 0; k < keys.GetSize() && k < values.GetSize(); ++k)
        m_cmbType.SetItemData(m_cmbType.AddString(keys[k]), DWORD_PTR(GetStringValue(values[k], 1)));
}

void CGlyphCodeBar::OnFontTypeChange() {
    const int t = m_cmbType.GetCurSel();
    m_cmbFont.ResetContent();
    CStringArray values, keys;
    GetININameString("FONT TYPE", values, keys);
    if (t >= 0 && t < values.GetSize()) {
        // Field 0 of the type's value names the settings section that lists its fonts.
        const CString section = GetStringString(values[t], 0);
        CStringArray fv, fk;
        GetININameString(section, fv, fk);
        for (INT_PTR k = 0; k < fk.GetSize() && k < fv.GetSize(); ++k) {
            CString key = fk[k];
            key.MakeUpper();
            // The PATH key is a setting of the section and no font; of the others, those with 2 in
            // field 1 are offered.
            if (key != "PATH" && FieldIs(fv[k], 1, 2)) m_cmbFont.AddString(fk[k]);
        }
    }
    m_cmbFont.SetCurSel(-1);
    // Focus returns to the active view, so that the next keys reach the drawing and do not change
    // the list's selection.
    if (CFrameWnd* frame = GetDockingFrame())
        if (CFrameWnd* active = frame->GetActiveFrame())
            if (CView* view = active->GetActiveView(); view && view->m_hWnd) view->SetFocus();
}

void CGlyphCodeBar::OnFontChange() {
    const int t = m_cmbType.GetCurSel(), f = m_cmbFont.GetCurSel();
    if (t < 0 || f < 0) return;
    CString name;
    m_cmbFont.GetLBText(f, name);
    // The type's number decides which records change: 0 sets the first and clears the second, 1
    // sets the second alone, 2 sets both, 3 sets the third. Any other number changes nothing and
    // skips the file check.
    switch (int(m_cmbType.GetItemData(t))) {
    case 0:
        SetRecord(m_fonts[0], name, t);
        ClearRecord(m_fonts[1]);
        break;
    case 1:
        SetRecord(m_fonts[1], name, t);
        break;
    case 2:
        SetRecord(m_fonts[0], name, t);
        SetRecord(m_fonts[1], name, t);
        break;
    case 3:
        SetRecord(m_fonts[2], name, t - 1);
        break;
    default:
        return;
    }
    // The check uses a separate record with the unshifted list position, since case 3 stores one
    // less. A missing file brings a warning, but the choice stays in force.
    FONTSTRUCT probe{};
    SetRecord(probe, name, t);
    const CString path = clipbench::FontFilePath(probe);
    if (path.IsEmpty() || !SuiteFileExists(path)) {
        CString text;
        text.LoadString(IDS_FONTFILE_MISSING);
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
}

void CGlyphCodeBar::SetCode(WORD code) {
    m_nCode = code;
    ShowCode();
}

void CGlyphCodeBar::StepCode(int dh, int dl) {
    const int high = m_nCode >> 8, low = m_nCode & 0xFF;
    // The low byte wraps within itself without a carry: 41FF hex with dl = 1 becomes 4100. Adding
    // 256 before the second remainder is needed because C++ gives -1 for -1 % 256. The high byte
    // wraps as well, through the remainder and the WORD cast.
    SetCode(WORD(((high + dh) * 256 + ((low + dl) % 256 + 256) % 256) % 65536));
}

void CGlyphCodeBar::OnCharEntered() {
    CString text;
    m_editChar.GetWindowText(text);
    if (text.IsEmpty()) return;
    // The BYTE casts keep bytes above 127 from turning negative where char is signed. Two or more
    // bytes give a code with the first as high byte; a single "A" gives 65.
    const BYTE b0 = BYTE(text[0]);
    SetCode(text.GetLength() > 1 ? WORD(b0 * 256 + BYTE(text[1])) : WORD(b0));
}

void CGlyphCodeBar::OnHexEntered() {
    CString high, low;
    m_editHigh.GetWindowText(high);
    m_editLow.GetWindowText(low);
    // "41" and "42" give 4142 hex. An empty box counts as 0, and the mask drops what too many
    // digits in the high box would add.
    SetCode(WORD((HexValue(high) * 256 + HexValue(low)) & 0xFFFF));
}

void CGlyphCodeBar::ShowCode() {
    // A code may be set before the controls exist; it is stored, and CreateControls shows it at
    // its end.
    if (!m_editChar.GetSafeHwnd()) return;
    char chars[3] = {0, 0, 0};
    CString high, low;
    // Codes below 256 are shown as one byte with a high part of 0, matching how OnCharEntered
    // reads a single character.
    if (m_nCode < 256) {
        chars[0] = char(m_nCode);
        high.Format("%2x", 0);
        low.Format("%2x", m_nCode);
    } else {
        chars[0] = char(m_nCode >> 8);
        chars[1] = char(m_nCode & 0xFF);
        high.Format("%2x", m_nCode >> 8);
        low.Format("%2x", m_nCode & 0xFF);
    }
    m_editChar.SetWindowText(chars);
    m_editHigh.SetWindowText(high);
    m_editLow.SetWindowText(low);
}

void CGlyphCodeBar::GetFontInfo(EDITINFO* info) const {
    if (!info) return;
    for (int k = 0; k < 4; ++k)
        info->font[k] = -1;
    info->code = m_nCode;
    for (int k = 0; k < 4; ++k)
        info->fonts[k] = m_fonts[k];
}
