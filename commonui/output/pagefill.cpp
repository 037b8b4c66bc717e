// Helpers of the device setup pages.
#include "commonui/output/pagefill.h"

#include "drawbook/model/settings.h"
#include "platform/base/collections.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/ctltypes.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"

void FillComboFromIni(HWND combo, const char* section) {
    // The old entries go before the section is read, so calling this twice replaces the list
    // instead of doubling it.
    if (!combo) return;
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    CStringArray values;
    GetDialogININameString(section, values);
    for (INT_PTR i = 0; i < values.GetSize(); ++i)
        ::SendMessage(combo, CB_ADDSTRING, 0, LPARAM(LPCSTR(values[i])));
}

void FillComboFromStrings(HWND combo, UINT first, int count) {
    if (!combo) return;
    ::SendMessage(combo, CB_RESETCONTENT, 0, 0);
    // The string ids must be consecutive: first = 500 with count = 3 loads 500, 501 and 502.
    for (int i = 0; i < count; ++i) {
        CString text;
        text.LoadString(first + UINT(i));
        ::SendMessage(combo, CB_ADDSTRING, 0, LPARAM(LPCSTR(text)));
    }
}

void ShowTooLong(UINT format, UINT field) {
    CString name, pattern, message;
    name.LoadString(field);
    pattern.LoadString(format);
    // The loaded string is itself the format, so it must take exactly one string argument; the
    // LPCSTR cast passes a plain pointer through the variable argument list.
    message.Format(pattern, LPCSTR(name));
    AfxMessageBox(message, MB_ICONWARNING);
}
