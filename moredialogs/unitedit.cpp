// Unit-aware length and speed edits and their data exchange.
#include "moredialogs/unitedit.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "drawbook/model/syspara.h"
#include "moredialogs/resource.h"
#include "platform/ui/dialog.h"

namespace {

constexpr int kMaxDecimals = 9;
constexpr double kZero = 0.00001;

tagUNITPARA Millimetres(int id) {
    tagUNITPARA unit{};
    unit.nUnitCode = 0;
    unit.dFactor = 1.0;
    unit.nDecimals = 2;
    unit.dStep = id == kSysParaSpeedUnit ? 1.0 : 0.1;
    // The speed fallback has no name: szUnitName stays zeroed from the initialisation above, so
    // its label is empty.
    if (id == kSysParaLengthUnit) std::strcpy(unit.szUnitName, "mm");
    return unit;
}

// Clamped here as well as in ReadUnitPara, because a unit can also reach RoundForDisplay straight
// from a caller.
int Decimals(const tagUNITPARA& unit) {
    return std::clamp<int>(unit.nDecimals, 0, kMaxDecimals);
}

// RoundForDisplay divides by this, so a zero, negative or non-finite factor is replaced by 1.
double Factor(const tagUNITPARA& unit) {
    return std::isfinite(unit.dFactor) && unit.dFactor > 0 ? unit.dFactor : 1.0;
}

CString UnitLabel(const tagUNITPARA& unit) {
    // The bounded length keeps the read inside the array even when all 16 bytes are used and no
    // terminator follows.
    return CString(unit.szUnitName, int(strnlen(unit.szUnitName, sizeof unit.szUnitName)));
}

// "%.<d>f" for the unit's decimals, built as the two-stage format "%%.%df".
CString DisplayFormat(const tagUNITPARA& unit) {
    CString format;
    format.Format("%%.%df", Decimals(unit));
    return format;
}

double EditNumber(const CWnd& edit) {
    CString text;
    edit.GetWindowText(text);
    char* end = nullptr;
    const double v = platform::StrToDouble(text, &end);
    // Text that converts to an infinity or NaN counts as 0, so callers start from a finite number.
    return std::isfinite(v) ? v : 0.0;
}

// The unit of the control nIDC when it is a length edit, else the system parameters' one.
tagUNITPARA MetricUnitOf(CDataExchange* pDX, int nIDC) {
    // Only a control already attached to a CUnitEdit object supplies its own unit, which matters
    // after SetNewUnit; a plain edit falls through to the system record.
    if (pDX->m_pDlgWnd)
        if (HWND h = ::GetDlgItem(pDX->m_pDlgWnd->m_hWnd, nIDC))
            if (auto* edit = dynamic_cast<CUnitEdit*>(CWnd::FromHandlePermanent(h))) return edit->Unit();
    return ReadUnitPara(kSysParaLengthUnit);
}

// The control is exchanged through a local in shown units, so value itself only ever holds
// internal units. With factor 10, a typed 2.5 is saved as 25, and 25 is loaded as 2.5.
void ExchangeInUnit(CDataExchange* pDX, int nIDC, float& value, const tagUNITPARA& unit) {
    if (pDX->m_bSaveAndValidate) {
        float shown = 0;
        DDX_Text(pDX, nIDC, shown);
        value = float(double(shown) * Factor(unit));
    } else {
        float shown = RoundForDisplay(value, unit);
        DDX_Text(pDX, nIDC, shown);
    }
}

} // namespace

tagUNITPARA ReadUnitPara(int id) {
    CString file;
    GetSystemParaFileName(file);
    tagUNITPARA unit{};
    // A record of any other size than the structure is rejected whole, before its fields are used.
    if (ReadSystemPara(file, id, &unit) != int(sizeof unit) || !std::isfinite(unit.dFactor) ||
        unit.dFactor <= 0)
        return Millimetres(id);
    unit.nDecimals = std::clamp<int>(unit.nDecimals, 0, kMaxDecimals);
    // A bad step replaces just the step; the record's factor, decimals and name are kept.
    if (!std::isfinite(unit.dStep)) unit.dStep = Millimetres(id).dStep;
    unit.szUnitName[sizeof unit.szUnitName - 1] = 0;
    return unit;
}

float RoundForDisplay(double value, const tagUNITPARA& unit) {
    const int d = Decimals(unit);
    double a = value / Factor(unit);
    for (int i = 0; i < d; ++i)
        a *= 10;
    // Adding half towards the value's own sign before truncating sends halves away from zero.
    // Value 5 with factor 4 and 1 decimal gives 1.25, then 12.5, then 13, and is scaled back to
    // 1.3; -5 gives -1.3.
    double n = a > 0 ? std::trunc(a + 0.5) : std::trunc(a - 0.5);
    for (int i = 0; i < d; ++i)
        n *= 0.1;
    // A value that rounds to zero shows as 0, never as -0.
    return n == 0 ? 0.0f : float(n);
}

// ---- CUnitEdit --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CUnitEdit, CEdit)

void CUnitEdit::CreateSpin() {
    CWnd* parent = GetParent();
    // The spin's handle marks the work as done; a second pass would narrow the edit again.
    if (!m_hWnd || !parent || m_spin.m_hWnd) return;
    CRect r;
    GetWindowRect(&r);
    parent->ScreenToClient(&r);
    // An edit from 100 to 180 with label width 24 is cut at 156. The maximum keeps the cut from
    // passing the left edge of an edit narrower than its label.
    const int labelLeft = std::max<int>(r.left, r.right - m_labelWidth);
    MoveWindow(r.left, r.top, labelLeft - r.left, r.Height());
    m_spin.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | UDS_ARROWKEYS | UDS_ALIGNRIGHT, CRect(0, 0, 0, 0),
                  parent, IDC_UNIT_SPIN);
    // Setting the buddy places the right-aligned spin against the edit, so the edit must already
    // have its reduced size.
    m_spin.SetBuddy(this);
    m_label.Create(UnitLabel(Unit()), WS_CHILD | WS_VISIBLE | WS_TABSTOP | SS_CENTERIMAGE,
                   CRect(labelLeft, r.top, r.right, r.bottom), parent, IDC_UNIT_LABEL);
    m_label.SendMessage(WM_SETFONT, WPARAM(SendMessage(WM_GETFONT)), FALSE);
}

CString CUnitEdit::Shown(double value) const {
    CString text;
    text.Format(DisplayFormat(Unit()), value);
    return text;
}

void CUnitEdit::UpdateSpin(int delta) {
    if (!m_hWnd) return;
    const tagUNITPARA unit = Unit();
    // A negative delta raises the number: 2.50 with step 0.1 and delta -1 becomes 2.60.
    double v = EditNumber(*this) - delta * unit.dStep;
    // Clears floating-point residue: 0.3 - 3 x 0.1 is slightly below zero and would be shown as
    // -0.00.
    if (std::fabs(v) < kZero) v = 0;
    SetWindowText(Shown(v));
}

int CUnitEdit::SetReadOnly(int readOnly) {
    if (m_spin.m_hWnd) m_spin.EnableWindow(!readOnly);
    return CEdit::SetReadOnly(readOnly);
}

int CUnitEdit::ShowWindow(int show) {
    if (m_spin.m_hWnd) m_spin.ShowWindow(show);
    if (m_label.m_hWnd) m_label.ShowWindow(show);
    return CEdit::ShowWindow(show);
}

void CUnitEdit::SetInitValue(float value) {
    // Rounding comes before formatting so that halves follow RoundForDisplay's rule and not the
    // formatter's.
    if (m_hWnd) SetWindowText(Shown(RoundForDisplay(value, Unit())));
}

float CUnitEdit::GetLastValue() {
    return m_hWnd ? float(EditNumber(*this) * Factor(Unit())) : 0.0f;
}

// ---- CEditMetric, CEditSpeed ------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CEditMetric, CUnitEdit)

CEditMetric::CEditMetric() : CUnitEdit(ReadUnitPara(kSysParaLengthUnit), 24) {}

void CEditMetric::SetNewUnit(int code) {
    m_unit = tagUNITPARA{};
    m_unit.nUnitCode = code;
    m_unit.dFactor = 1.0;
    m_unit.nDecimals = 0;
    m_unit.dStep = 1.0;
    CString label;
    if (code != 0) label.LoadString(IDS_UNIT_CODE);
    // Copies at most 15 characters; the zeroed structure supplies the terminator.
    std::strncpy(m_unit.szUnitName, label, sizeof m_unit.szUnitName - 1);
    // Before CreateSpin there is no label window; the name then waits in m_unit, from which
    // CreateSpin takes the label's text.
    if (m_label.m_hWnd) m_label.SetWindowText(label);
}

IMPLEMENT_DYNAMIC(CEditSpeed, CUnitEdit)

CEditSpeed::CEditSpeed() : CUnitEdit(ReadUnitPara(kSysParaSpeedUnit), 56) {}

tagUNITPARA CEditSpeed::Unit() const {
    return ReadUnitPara(kSysParaSpeedUnit);
}

// ---- Data exchange ----------------------------------------------------------------------------

void DDX_TextMetric(CDataExchange* pDX, int nIDC, float& value) {
    ExchangeInUnit(pDX, nIDC, value, MetricUnitOf(pDX, nIDC));
}

void DDX_TextSpeed(CDataExchange* pDX, int nIDC, float& value) {
    ExchangeInUnit(pDX, nIDC, value, ReadUnitPara(kSysParaSpeedUnit));
}

void DDV_NonNegativeDouble(CDataExchange*, const double&) {}
