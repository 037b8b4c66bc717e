// Dialog data exchange: CDataExchange and the exchange functions of the layer.
//
// UpdateData builds a CDataExchange and calls DoDataExchange; an exchange function that refuses
// what the user typed calls Fail, which puts the focus on the control it prepared last and ends
// the exchange, so UpdateData returns FALSE and the dialog stays open.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/file.h"
#include "platform/ui/uitypes.h"

class CWnd;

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

// Text of the control: loading sets it, saving reads it.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
// Check state of a check box (0, 1 or 2).
void DDX_Check(CDataExchange* pDX, int nIDC, int& value);
