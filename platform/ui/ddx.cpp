// Dialog data exchange and validation.
#include "platform/ui/ddx.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"

using platform::ui::StandardMessage;

namespace {

// Moves values between dialog controls and variables, and checks what the user typed. An exchange
// function prepares its control through CDataExchange, which remembers the handle and whether it
// is an edit; m_bSaveAndValidate then picks the direction. On saving, numeric text is trimmed,
// parsed and range-checked before the variable is written, and a refusal shows a message and
// throws through Fail. The DDV checks take no control id: they act on the control prepared last,
// so each has to follow the exchange of its own control.
struct OwnString {
    UINT id;
    const char* text;
};

// The layer's own string table.
constexpr OwnString kOwnStrings[] = {
    {AFX_IDP_PARSE_INT, "Please enter an integer."},
    {AFX_IDP_PARSE_REAL, "Please enter a number."},
    {AFX_IDP_PARSE_INT_RANGE, "Please enter an integer between %1 and %2."},
    {AFX_IDP_PARSE_REAL_RANGE, "Please enter a number between %1 and %2."},
    {AFX_IDP_PARSE_STRING_SIZE, "Please enter no more than %1 characters."},
    {AFX_IDP_PARSE_RADIO_BUTTON, "Please select a button."},
    {AFX_IDP_PARSE_BYTE, "Please enter an integer between 0 and 255."},
    {AFX_IDP_PARSE_UINT, "Please enter a positive integer."},
    {0xF109, "The command could not be carried out."}, // a command that cannot run (the preview)
};

// Shows the standard message and fails the exchange.
[[noreturn]] void FailWith(CDataExchange* pDX, UINT id, const char* a1 = nullptr, const char* a2 = nullptr) {
    // The box comes before Fail because Fail moves the focus and throws; nothing after it would
    // run. The callers pass c_str() of temporaries, which live until the throw leaves their full
    // expression.
    AfxMessageBox(StandardMessage(id, a1, a2), MB_ICONEXCLAMATION);
    pDX->Fail();
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The text without the blanks around it; empty when there is nothing else.
std::string Trimmed(const CString& text) {
    // Only spaces and tabs are stripped, so a line break stays in the text and makes the number
    // parsers refuse it.
    std::string s(text);
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

// One integer with an optional sign (none for unsigned), nothing else; false when out of range.
bool ParseInteger(const std::string& s, bool isUnsigned, long long lo, long long hi, long long* out) {
    size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        negative = s[i] == '-';
        if (negative && isUnsigned) return false;
        ++i;
    }
    // An empty text or a lone sign ends here, so the loop below has at least one character to
    // read.
    if (i == s.size()) return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
        // The digits are gathered without their sign, so the bound is hi + 1 to let the lowest
        // negative value through. For int, "-2147483648" reaches 2147483648, which equals hi + 1,
        // and is negated into range; "2147483648" passes here too but fails the final check
        // against hi.
        if (v > hi + 1) return false; // keeps v far from overflow
    }
    if (negative) v = -v;
    if (v < lo || v > hi) return false;
    *out = v;
    return true;
}

// One decimal number ("1.5", "-2e3", ".5"), nothing else, in the C locale.
bool ParseReal(const std::string& s, double* out) {
    if (s.empty()) return false;
    // strtod also takes hexadecimal, infinities and NaN: only plain decimal forms pass.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == 'e' || c == 'E'))
            return false;
    // A private C locale keeps '.' as the decimal point whatever locale the process has set.
    locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    char* end = nullptr;
    errno = 0;
    const double v = strtod_l(s.c_str(), &end, c);
    // ERANGE is reported for overflow and for underflow. Only the large case counts as an error:
    // "1e999" is refused, while "1e-999" is taken as the value next to zero that strtod returns.
    // errno is read before freelocale, which might change it.
    const bool range = errno == ERANGE && std::fabs(v) > 1.0;
    freelocale(c);
    // The end pointer has to reach the end of the text, which refuses forms that pass the
    // character filter but are not one number, such as "1.5.2" or "2e".
    if (end != s.c_str() + s.size() || range || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

std::string FormatReal(double v, int digits) {
    locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    // uselocale changes the locale of the calling thread only. The old one is put back before
    // freelocale, since a locale still in use must not be freed.
    locale_t old = uselocale(c);
    char buf[64];
    // %g drops trailing zeros, so a float holding 0.1 prints as "0.1" with 6 digits, not as its
    // longer binary expansion. With at most 15 digits the result fits the buffer easily.
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    uselocale(old);
    freelocale(c);
    return buf;
}

// Without a window object for the handle the text is empty, which a numeric exchange then refuses
// as not a number.
CString ControlText(HWND h) {
    CString text;
    if (CWnd* w = CWnd::FromHandle(h)) w->GetWindowText(text);
    return text;
}

// Shared by the int and UINT exchanges; signedness and limits come from T. Both types fit in long
// long, so the range is tested before the cast. A missing control leaves the variable alone and is
// no failure.
template <class T> void IntegerText(CDataExchange* pDX, int nIDC, T& value) {
    constexpr bool isUnsigned = std::numeric_limits<T>::min() == 0;
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) {
        long long v = 0;
        if (!ParseInteger(Trimmed(ControlText(h)), isUnsigned, std::numeric_limits<T>::min(),
                          std::numeric_limits<T>::max(), &v))
            FailWith(pDX, isUnsigned ? AFX_IDP_PARSE_UINT : AFX_IDP_PARSE_INT);
        // Reached only after a successful parse, because FailWith does not return; a refused text
        // leaves the old value in place.
        value = static_cast<T>(v);
    } else {
        ::SetWindowText(h, std::to_string(value).c_str());
    }
}

template <class T> void RealText(CDataExchange* pDX, int nIDC, T& value, int digits) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        // The limit matters for float: "1e39" is a finite double but would not fit, so it is
        // refused before the cast.
        if (!ParseReal(Trimmed(ControlText(h)), &v) ||
            std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max()))
            FailWith(pDX, AFX_IDP_PARSE_REAL);
        value = static_cast<T>(v);
    } else {
        ::SetWindowText(h, FormatReal(static_cast<double>(value), digits).c_str());
    }
}

// Loading is not checked, so a variable outside its limits can still be shown; it is refused at
// the next save. Both limits are inclusive.
template <class T> void IntegerRange(CDataExchange* pDX, T value, T lo, T hi) {
    if (!pDX->m_bSaveAndValidate || (value >= lo && value <= hi)) return;
    FailWith(pDX, AFX_IDP_PARSE_INT_RANGE, std::to_string(lo).c_str(), std::to_string(hi).c_str());
}

// The test asks whether the value is inside, not outside, so a NaN would be refused. Float values
// and limits are both rounded to float before they widen to double: typing 0.1 against a maximum
// of 0.1f compares equal and passes.
void RealRange(CDataExchange* pDX, double value, double lo, double hi, int digits) {
    if (!pDX->m_bSaveAndValidate || (value >= lo && value <= hi)) return;
    FailWith(pDX, AFX_IDP_PARSE_REAL_RANGE, FormatReal(lo, digits).c_str(), FormatReal(hi, digits).c_str());
}

// Asks the control itself instead of testing its class or style, so any window that answers with
// DLGC_RADIOBUTTON counts.
bool IsRadio(HWND h) {
    return (::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0;
}

} // namespace

CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

// The handle is recorded even when it is NULL, so a missing control also clears the previous one
// and Fail cannot focus an unrelated field.
HWND CDataExchange::PrepareCtrl(int nIDC) {
    HWND h = m_pDlgWnd ? ::GetDlgItem(m_pDlgWnd->m_hWnd, nIDC) : nullptr;
    m_hWndLastControl = h;
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC) {
    HWND h = PrepareCtrl(nIDC);
    // Set after PrepareCtrl, which clears the flag.
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail() {
    // Throws in both directions, but touches the focus only when saving.
    if (m_bSaveAndValidate && m_hWndLastControl) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl) ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    throw CUserException();
}

namespace platform::ui {

CString StandardMessage(UINT id, const char* arg1, const char* arg2) {
    CString format;
    if (!FindString(id, format)) {
        // An id found in neither place leaves the format empty, and the message with it.
        for (const OwnString& s : kOwnStrings)
            if (s.id == id) format = s.text;
    }
    std::string out;
    const std::string f(format);
    for (size_t i = 0; i < f.size(); ++i) {
        // One pass over the format, so a "%1" inside an argument is not expanded again. With "1"
        // and "10", "between %1 and %2" becomes "between 1 and 10". A NULL argument becomes
        // nothing, and any other '%' is copied as it is.
        if (f[i] == '%' && i + 1 < f.size() && (f[i + 1] == '1' || f[i + 1] == '2')) {
            const char* arg = f[i + 1] == '1' ? arg1 : arg2;
            out += arg ? arg : "";
            ++i;
        } else {
            out += f[i];
        }
    }
    return CString(out.c_str());
}

} // namespace platform::ui

void DDX_Text(CDataExchange* pDX, int nIDC, CString& value) {
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate)
        value = ControlText(h);
    else
        ::SetWindowText(h, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value) {
    IntegerText(pDX, nIDC, value);
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value) {
    IntegerText(pDX, nIDC, value);
}
void DDX_Text(CDataExchange* pDX, int nIDC, float& value) {
    RealText(pDX, nIDC, value, 6);
}
void DDX_Text(CDataExchange* pDX, int nIDC, double& value) {
    RealText(pDX, nIDC, value, 15);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate)
        value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
    else
        ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void DDX_Radio(CDataExchange* pDX, int nIDC, int& value) {
    HWND first = pDX->PrepareCtrl(nIDC);
    if (!first) return;
    // Preset so that a group with nothing checked saves -1, and so that the loop can tell whether
    // it has already found one.
    if (pDX->m_bSaveAndValidate) value = -1;
    int index = 0;
    for (HWND h = first; h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        // The first button normally carries WS_GROUP itself, so only a later one ends the run.
        if (h != first && (::GetWindowLongPtr(h, GWL_STYLE) & WS_GROUP)) break;
        // Other controls inside the run are skipped without taking an index: for radio, label,
        // radio, the second radio button is 1.
        if (!IsRadio(h)) continue;
        if (pDX->m_bSaveAndValidate) {
            if (::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED && value == -1) value = index;
        } else {
            ::SendMessage(h, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index) {
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!h) return;
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // Returns before PrepareCtrl, so on later exchanges the last prepared control stays the one
    // before this call.
    if (rControl.m_hWnd) return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (h) rControl.SubclassWindow(h);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal) {
    IntegerRange(pDX, value, minVal, maxVal);
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal) {
    IntegerRange(pDX, value, minVal, maxVal);
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal) {
    // Widened to int, which holds every short and BYTE, so the comparison and the printed limits
    // are unchanged.
    IntegerRange<int>(pDX, value, minVal, maxVal);
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal) {
    IntegerRange<int>(pDX, value, minVal, maxVal);
}
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal) {
    IntegerRange(pDX, value, minVal, maxVal);
}
void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal) {
    RealRange(pDX, value, minVal, maxVal, 6);
}
void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal) {
    RealRange(pDX, value, minVal, maxVal, 15);
}

void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars) {
    if (pDX->m_bSaveAndValidate) {
        // The limit set on loading governs typing; the length is tested again here because text
        // can reach the edit in other ways.
        if (value.GetLength() > nChars)
            FailWith(pDX, AFX_IDP_PARSE_STRING_SIZE, std::to_string(nChars).c_str());
    } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
        ::SendMessage(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    }
}
