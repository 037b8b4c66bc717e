// Tree queries, window longs, text and properties.
#include <algorithm>
#include <cstring>

#include <unistd.h>

#include "platform/ui/display.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/otherprogramsimpl.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"
#include "platform/ui/wndtreeimpl.h"

using namespace platform::ui;
using namespace platform::ui::detail;

// A record in this program settles the answer. Other programs are asked only when there is none,
// after the tree lock is released.
BOOL IsWindow(HWND hWnd) {
    {
        std::lock_guard<std::recursive_mutex> lock(T().lock);
        WndData* d = LookupLocked(hWnd);
        if (d) return !d->dead ? TRUE : FALSE;
    }
    return OtherProgramWindow(hWnd) ? TRUE : FALSE;
}

HWND GetParent(HWND hWnd) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d || IsDesktop(d)) return nullptr;
    // WS_CHILD is tested before WS_POPUP, so a window with both styles reports its parent. An
    // overlapped window gives null even when it has an owner; GetWindow with GW_OWNER finds that
    // one.
    if (d->style & WS_CHILD) return d->parent && !IsDesktop(d->parent) ? d->parent->hwnd : nullptr;
    if (d->style & WS_POPUP) return d->owner ? d->owner->hwnd : nullptr;
    return nullptr;
}

// Returns the former parent, with the desktop standing in for none; null means failure. The window
// lands on top of its new siblings, and its style bits, WS_CHILD among them, stay as they were.
HWND SetParent(HWND hWndChild, HWND hWndNewParent) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWndChild);
    if (!d || IsDesktop(d)) return nullptr;
    WndData* np = hWndNewParent ? LookupLocked(hWndNewParent) : T().desktop.get();
    // A window must not go beneath its own descendant: the parent chain would become a ring, and
    // loops that climb it, as in GetAncestor, would not end.
    if (!np || IsDescendant(d, np)) return nullptr;
    WndData* old = d->parent;
    // Done while d->parent still names the old parent, whose list the window has to leave.
    RemoveFromSiblings(d);
    d->parent = np;
    InsertInSiblings(d, true);
    return old && !IsDesktop(old) ? old->hwnd : GetDesktopWindow();
}

HWND GetWindow(HWND hWnd, UINT uCmd) {
    HWND other;
    if (OtherProgramsGetWindow(hWnd, uCmd, &other)) return other;
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d) return nullptr;
    // The child and owner queries come before the parent test because they do not need a parent;
    // GetTopWindow relies on this when it asks for the desktop's first child.
    if (uCmd == GW_CHILD) return d->children.empty() ? nullptr : d->children.front()->hwnd;
    if (uCmd == GW_OWNER) return d->owner ? d->owner->hwnd : nullptr;
    if (!d->parent) return nullptr;
    const auto& v = d->parent->children;
    auto it = std::find(v.begin(), v.end(), d);
    if (it == v.end()) return nullptr;
    // Siblings run from top to bottom. Among {A, B, C}, the next of B is C and its previous is A;
    // next of C and previous of A are null.
    switch (uCmd) {
    case GW_HWNDFIRST:
        return v.front()->hwnd;
    case GW_HWNDLAST:
        return v.back()->hwnd;
    case GW_HWNDNEXT:
        return it + 1 == v.end() ? nullptr : (*(it + 1))->hwnd;
    case GW_HWNDPREV:
        return it == v.begin() ? nullptr : (*(it - 1))->hwnd;
    default:
        return nullptr;
    }
}

HWND GetTopWindow(HWND hWnd) {
    return GetWindow(hWnd ? hWnd : GetDesktopWindow(), GW_CHILD);
}
HWND GetDesktopWindow() {
    return T().desktop->hwnd;
}

HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hDlg);
    if (!d) return nullptr;
    // Only direct children are searched, from the top of the z-order, so with duplicate ids the
    // uppermost child is found. The cast lets a negative id such as -1 match its unsigned stored
    // form.
    for (WndData* c : d->children)
        if (c->id == static_cast<UINT>(nIDDlgItem)) return c->hwnd;
    return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    // Only children have an id; for other windows the creation argument was a menu. A result of 0
    // can therefore also mean an unknown window or one that is no child.
    return d && (d->style & WS_CHILD) ? static_cast<int>(d->id) : 0;
}

BOOL IsChild(HWND hWndParent, HWND hWnd) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* p = LookupLocked(hWndParent);
    WndData* d = LookupLocked(hWnd);
    if (!p || !d || p == d) return FALSE;
    // The climb stops at the first window without WS_CHILD. An owned popup is thus no child of its
    // owner, and an ordinary top-level window is no child of the desktop.
    for (WndData* w = d; w && (w->style & WS_CHILD); w = w->parent)
        if (w->parent == p) return TRUE;
    return FALSE;
}

HWND GetAncestor(HWND hWnd, UINT gaFlags) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d || IsDesktop(d)) return nullptr;
    // For a top-level window this is the desktop, whereas the other flags stop at the window just
    // below it.
    if (gaFlags == GA_PARENT) return d->parent ? d->parent->hwnd : nullptr;
    WndData* r = d;
    while (r->parent && !IsDesktop(r->parent))
        r = r->parent;
    // Owners are stored as top-level windows at creation, so following the owner links is enough,
    // with no climb through parents in between.
    if (gaFlags == GA_ROOTOWNER)
        while (r->owner)
            r = r->owner;
    return r->hwnd;
}

int GetClassName(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d || !lpClassName || nMaxCount <= 0) return 0;
    const std::string name = d->cls ? d->cls->name : std::string("#32769");
    // One byte is kept for the terminator. With the name "Button" and nMaxCount 4, n is 3 and the
    // buffer gets "But" and a zero.
    const int n = std::min<int>(static_cast<int>(name.size()), nMaxCount - 1);
    std::memcpy(lpClassName, name.data(), static_cast<size_t>(n));
    lpClassName[n] = 0;
    return n;
}

// Windows found here belong to this process, so its own id is reported. For an unknown handle the
// result is 0 and lpdwProcessId is not written.
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    std::shared_ptr<WndData> d = Lookup(hWnd);
    if (!d) return 0;
    if (lpdwProcessId) *lpdwProcessId = static_cast<DWORD>(getpid());
    return d->threadId;
}

LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d) return 0;
    switch (nIndex) {
    case GWL_STYLE:
        return static_cast<LONG_PTR>(d->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(d->exStyle);
    case GWL_ID:
        return static_cast<LONG_PTR>(d->id);
    case GWL_USERDATA:
        return d->userData;
    case GWL_WNDPROC:
        return reinterpret_cast<LONG_PTR>(d->proc);
    // Despite the index name this is the owner, not the parent in the tree.
    case GWL_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(d->owner ? d->owner->hwnd : nullptr);
    default:
        return 0;
    }
}

// Returns the previous value. A 0 can be a real old value, an unknown window, the desktop, or an
// index without a case, which changes nothing.
LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d || IsDesktop(d)) return 0;
    LONG_PTR old = 0;
    switch (nIndex) {
    case GWL_STYLE:
        old = static_cast<LONG_PTR>(d->style);
        // The whole style is replaced, not merged, so callers must pass back the bits they want to
        // keep. Changing WS_VISIBLE this way sends no message and moves neither focus nor
        // activation.
        d->style = static_cast<DWORD>(dwNewLong);
        SyncSurface(d);
        break;
    case GWL_EXSTYLE:
        old = static_cast<LONG_PTR>(d->exStyle);
        d->exStyle = static_cast<DWORD>(dwNewLong);
        SyncSurface(d);
        break;
    case GWL_ID:
        old = static_cast<LONG_PTR>(d->id);
        d->id = static_cast<UINT>(dwNewLong);
        break;
    case GWL_USERDATA:
        old = d->userData;
        d->userData = dwNewLong;
        break;
    case GWL_WNDPROC:
        old = reinterpret_cast<LONG_PTR>(d->proc);
        // A null procedure is ignored, so the window keeps one that can be called; the old value
        // is returned all the same.
        if (dwNewLong) d->proc = reinterpret_cast<WNDPROC>(dwNewLong);
        break;
    default:
        break;
    }
    return old;
}

LONG GetWindowLong(HWND hWnd, int nIndex) {
    return static_cast<LONG>(GetWindowLongPtr(hWnd, nIndex));
}
LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong) {
    LONG_PTR v = dwNewLong;
    // Styles and ids are bit patterns and must not be sign-extended where LONG_PTR is wider:
    // 0x80000000 stays that instead of becoming 0xFFFFFFFF80000000. Other values keep their sign,
    // so user data of -1 remains -1.
    if (nIndex == GWL_STYLE || nIndex == GWL_EXSTYLE || nIndex == GWL_ID)
        v = static_cast<LONG_PTR>(static_cast<DWORD>(dwNewLong));
    return static_cast<LONG>(SetWindowLongPtr(hWnd, nIndex, v));
}

// ---- Text -----------------------------------------------------------------------------------

BOOL SetWindowText(HWND hWnd, LPCSTR lpString) {
    if (!IsWindow(hWnd)) return FALSE;
    // The window procedure stores the text and may refuse it. A null string is sent as an empty
    // one, so handlers get a valid pointer.
    const BOOL done =
        ::SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : "")) ? TRUE : FALSE;
    platform::ui::detail::NotifyDisplay(hWnd, platform::ui::DisplayChange::Changed);
    return done;
}

int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount) {
    if (!lpString || nMaxCount <= 0) return 0;
    // Ended up front, so the caller has a valid empty string even if the window procedure writes
    // nothing.
    lpString[0] = 0;
    ipc::WindowEntry other;
    if (OtherProgramWindow(hWnd, &other)) return CopyGbkText(other.title, lpString, nMaxCount);
    return static_cast<int>(
        ::SendMessage(hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount), reinterpret_cast<LPARAM>(lpString)));
}

int GetWindowTextLength(HWND hWnd) {
    ipc::WindowEntry other;
    if (OtherProgramWindow(hWnd, &other)) return static_cast<int>(other.title.size());
    return static_cast<int>(::SendMessage(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

BOOL SetProp(HWND hWnd, LPCSTR lpString, HANDLE hData) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d || !lpString) return FALSE;
    // An existing property of the same name is overwritten, and its old handle is not returned;
    // use GetProp first if it is still needed.
    d->props[NameKey(lpString)] = hData;
    if (IsTopLevel(d)) NoteTopLevelChange();
    return TRUE;
}

HANDLE GetProp(HWND hWnd, LPCSTR lpString) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    ipc::WindowEntry other;
    // A window of another program has no record here, so its properties are read from the entry
    // that OtherProgramWindow fills in. A null result can mean no window, no such property, or a
    // stored null.
    if (!d && lpString && OtherProgramWindow(hWnd, &other)) {
        auto it = other.props.find(NameKey(lpString));
        return it == other.props.end() ? nullptr
                                       : reinterpret_cast<HANDLE>(static_cast<uintptr_t>(it->second));
    }
    if (!d || !lpString) return nullptr;
    auto it = d->props.find(NameKey(lpString));
    return it == d->props.end() ? nullptr : it->second;
}

HANDLE RemoveProp(HWND hWnd, LPCSTR lpString) {
    std::lock_guard<std::recursive_mutex> lock(T().lock);
    WndData* d = LookupLocked(hWnd);
    if (!d || !lpString) return nullptr;
    auto it = d->props.find(NameKey(lpString));
    if (it == d->props.end()) return nullptr;
    // Saved before the erase, which invalidates the iterator. The handle goes back to the caller
    // and is not freed here.
    HANDLE h = it->second;
    d->props.erase(it);
    if (IsTopLevel(d)) NoteTopLevelChange();
    return h;
}
