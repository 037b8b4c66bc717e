// Dialog data exchange: CDataExchange and the exchange functions of the layer.
//
// UpdateData builds a CDataExchange and calls DoDataExchange; an exchange function that refuses
// what the user typed shows the standard message, then calls Fail, which puts the focus on the
// control it prepared last and ends the exchange, so UpdateData returns FALSE and the dialog
// stays open.
//
// Numbers: loading writes "%d" or "%u", floats with 6 and doubles with 15 significant digits
// ("%.6g", "%.15g", C locale). Saving takes exactly one number with blanks (spaces and tabs)
// around it: an empty text, trailing characters ("1.5x"), a doubled sign ("--3") or an integer
// outside its type fails with the standard message. A UINT takes no minus sign.
//
// The standard messages are strings of the layer's own table (the ids below); a resource bundle
// that holds the same id overrides the text. "%1" and "%2" stand for the limits.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/file.h"
#include "platform/ui/uitypes.h"

class CWnd;

// The standard messages.
#define AFX_IDP_PARSE_INT 0xF110
#define AFX_IDP_PARSE_REAL 0xF111
#define AFX_IDP_PARSE_INT_RANGE 0xF112
#define AFX_IDP_PARSE_REAL_RANGE 0xF113
#define AFX_IDP_PARSE_STRING_SIZE 0xF114
#define AFX_IDP_PARSE_RADIO_BUTTON 0xF115
#define AFX_IDP_PARSE_BYTE 0xF116
#define AFX_IDP_PARSE_UINT 0xF117

// Thrown by CDataExchange::Fail; UpdateData catches it.
class CUserException : public CException {};

class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate);

    BOOL m_bSaveAndValidate; // TRUE: from the controls into the members
    CWnd* m_pDlgWnd;
    HWND m_hWndLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;

    // The control of the id (NULL when the dialog has none); it becomes the one Fail focuses.
    HWND PrepareCtrl(int nIDC);
    HWND PrepareEditCtrl(int nIDC);
    // Focuses the last prepared control (an edit with all its text selected) and throws.
    [[noreturn]] void Fail();
};

namespace platform::ui {

// The text of a standard message (the resource chain first, then the layer's own table), with
// %1 and %2 replaced.
CString StandardMessage(UINT id, const char* arg1 = nullptr, const char* arg2 = nullptr);

} // namespace platform::ui

// Text of the control: loading sets it, saving reads (and for numbers parses) it.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
void DDX_Text(CDataExchange* pDX, int nIDC, int& value);
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value);
void DDX_Text(CDataExchange* pDX, int nIDC, float& value);
void DDX_Text(CDataExchange* pDX, int nIDC, double& value);
// Check state of a check box (0, 1 or 2).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
// The index of the checked radio button among the radio buttons of the WS_GROUP run that starts
// at nIDC, or -1 when none is checked; loading checks that one and unchecks the others.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value);
// The selection of a combo box, or -1.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index);
// Attaches the control of the id to rControl (once; later exchanges leave it).
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

// Validation after the exchange of the same control: on saving, a value outside [min, max] (or
// a text longer than nChars bytes) shows the standard message and fails; on loading, MaxChars
// sets the edit's limit.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal);
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal);
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal);
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal);
void DDV_MinMaxDWord(CDataExchange* pDX, DWORD value, DWORD minVal, DWORD maxVal);
void DDV_MinMaxFloat(CDataExchange* pDX, float const& value, float minVal, float maxVal);
void DDV_MinMaxDouble(CDataExchange* pDX, double const& value, double minVal, double maxVal);
void DDV_MaxChars(CDataExchange* pDX, CString const& value, int nChars);
