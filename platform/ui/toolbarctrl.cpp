/*
 * Keeps a toolbar's buttons as an ordered vector of plain records, so that editing, saving and
 * restoring all work on one contiguous block. Create registers the window class when needed and
 * makes a child window of it. Customize and the two queries go through Notify, which asks the
 * parent window by a synchronous WM_NOTIFY and hands back its answer. Saving and restoring use the
 * application's profile if there is an application object, else a shared fallback store.
 */
#include "platform/ui/toolbarctrl.h"

#include <cstring>

#include "platform/base/profile.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"

IMPLEMENT_DYNAMIC(CToolBarCtrl, CWnd)

namespace {

constexpr const char* kClass = "ToolbarWindow32";

void RegisterToolbarClass() {
    WNDCLASS existing{};
    // Repeated creates find the class here, so it is registered once.
    if (::GetClassInfo(nullptr, kClass, &existing)) return;
    WNDCLASS wc{};
    wc.lpfnWndProc = ::DefWindowProc;
    wc.lpszClassName = kClass;
    // Index 15 is stored as 16, the class-brush form of a system colour.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    ::RegisterClass(&wc);
}

} // namespace

CToolBarCtrl::CToolBarCtrl() = default;

BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    RegisterToolbarClass();
    return CreateEx(0, kClass, "", dwStyle | WS_CHILD, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)));
}

BOOL CToolBarCtrl::AddButtons(int n, const TBBUTTON* b) {
    // A count of 0 with a null pointer succeeds and adds nothing.
    if (n < 0 || (n > 0 && !b)) return FALSE;
    m_buttons.insert(m_buttons.end(), b, b + n);
    return TRUE;
}

BOOL CToolBarCtrl::InsertButton(int i, const TBBUTTON* b) {
    // An index equal to the count is allowed and appends.
    if (!b || i < 0 || i > int(m_buttons.size())) return FALSE;
    m_buttons.insert(m_buttons.begin() + i, *b);
    return TRUE;
}

BOOL CToolBarCtrl::DeleteButton(int i) {
    if (i < 0 || i >= int(m_buttons.size())) return FALSE;
    m_buttons.erase(m_buttons.begin() + i);
    return TRUE;
}

int CToolBarCtrl::GetButtonCount() const {
    return int(m_buttons.size());
}

BOOL CToolBarCtrl::GetButton(int i, TBBUTTON* b) const {
    if (!b || i < 0 || i >= int(m_buttons.size())) return FALSE;
    *b = m_buttons[size_t(i)];
    return TRUE;
}

namespace {
platform::ProfileStore& SuiteProfile() {
    static platform::ProfileStore store("plotterpanel");
    return store;
}
} // namespace

void CToolBarCtrl::SaveState(HKEY, LPCSTR subKey, LPCSTR valueName) {
    const auto* data = reinterpret_cast<const BYTE*>(m_buttons.data());
    // Three buttons are stored as 3 * 20 = 60 bytes.
    const UINT bytes = UINT(m_buttons.size() * sizeof(TBBUTTON));
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileBinary(subKey, valueName, const_cast<LPBYTE>(data), bytes);
    else
        SuiteProfile().WriteProfileBinary(subKey, valueName, data, bytes);
}

BOOL CToolBarCtrl::RestoreState(HKEY, LPCSTR subKey, LPCSTR valueName) {
    BYTE* data = nullptr;
    UINT bytes = 0;
    const BOOL ok = AfxGetApp() ? AfxGetApp()->GetProfileBinary(subKey, valueName, &data, &bytes)
                                : SuiteProfile().GetProfileBinary(subKey, valueName, &data, &bytes);
    if (!ok || !data) return FALSE;
    BOOL restored = FALSE;
    // 40 bytes restore two buttons; 50 bytes are refused before the current buttons are touched.
    if (bytes % sizeof(TBBUTTON) == 0) {
        m_buttons.assign(bytes / sizeof(TBBUTTON), TBBUTTON{});
        if (bytes) std::memcpy(m_buttons.data(), data, bytes);
        restored = TRUE;
        if (m_hWnd) Invalidate();
    }
    // The profile call hands over an allocated buffer, so it is freed on the refused path too.
    delete[] data;
    return restored;
}

LRESULT CToolBarCtrl::Notify(UINT code, NMTOOLBAR& nm) {
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = UINT_PTR(GetDlgCtrlID());
    nm.hdr.code = code;
    HWND owner = ::GetParent(m_hWnd);
    // Without a parent the answer is 0, which the queries report as a refusal.
    return owner ? ::SendMessage(owner, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
}

void CToolBarCtrl::Customize() {
    NMTOOLBAR nm{};
    Notify(TBN_BEGINADJUST, nm);
    m_offered.clear();
    // The cap ends the session even if the owner answers nonzero for every index.
    for (int i = 0; i < 1024; ++i) {
        char text[128] = {};
        NMTOOLBAR info{};
        info.iItem = i;
        // The owner may write a caption here, but it lasts one turn and only the button record is
        // kept.
        info.pszText = text;
        info.cchText = int(sizeof text);
        if (!Notify(TBN_GETBUTTONINFO, info)) break;
        m_offered.push_back(info.tbButton);
    }
    NMTOOLBAR end{};
    Notify(TBN_ENDADJUST, end);
}

BOOL CToolBarCtrl::QueryInsert(int i) {
    NMTOOLBAR nm{};
    nm.iItem = i;
    return Notify(TBN_QUERYINSERT, nm) != 0;
}

BOOL CToolBarCtrl::QueryDelete(int i) {
    NMTOOLBAR nm{};
    nm.iItem = i;
    // An index outside the bar is still asked about, with a zeroed record.
    if (i >= 0 && i < int(m_buttons.size())) nm.tbButton = m_buttons[size_t(i)];
    return Notify(TBN_QUERYDELETE, nm) != 0;
}
