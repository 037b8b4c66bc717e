// The knife-name question.
#include "moredialogs/knifename.h"

#include "moredialogs/knifestore.h"
#include "moredialogs/resource.h"

// Asks for a knife's name in a dialog with one edit, and shortens names to the knife record's
// field.
IMPLEMENT_DYNAMIC(CStringInputKnifeName, CDialog)

CStringInputKnifeName::CStringInputKnifeName(CWnd* pParent) : CDialog(IDD_KNIFE_NAME, pParent) {}

void CStringInputKnifeName::DoDataExchange(CDataExchange* pDX) {
    // Works in both directions: member to edit on opening, edit to member on OK.
    DDX_Text(pDX, IDC_KNIFE_NAME, m_strKnifeName);
}

namespace moredialogs {

CString FitKnifeName(const CString& name) {
    constexpr int kMax = int(sizeof(tagGRAVEKNIFEPARA::szKnifeName)) - 1;
    const char* s = name.GetString();
    int n = 0;
    while (n < name.GetLength()) {
        const int step = (static_cast<unsigned char>(s[n]) >= 0x80 && n + 1 < name.GetLength()) ? 2 : 1;
        // After 40 single bytes a two-byte character would make 42, over the 41 allowed, so the
        // name ends at 40.
        if (n + step > kMax) break;
        n += step;
    }
    return CString(s, n);
}

} // namespace moredialogs
